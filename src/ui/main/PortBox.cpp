#include "ui/main/PortBox.h"

#include "comm/PortList.h"
#include "comm/PortMap.h"

#include <QAbstractItemView>

namespace ui {

namespace {
constexpr int kPathRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;
}  // namespace

PortBox::PortBox(comm::PortList* ports, QWidget* parent) : QComboBox(parent), m_ports(ports)
{
    for (int i = comm::kFirstCom; i <= comm::kLastCom; ++i)
        addItem(QStringLiteral("COM%1").arg(i));
    refresh();
}

bool PortBox::isListedRow(int index)
{
    return index >= comm::kLastCom;
}

QString PortBox::pathAt(int index) const
{
    return itemData(index, kPathRole).toString();
}

QString PortBox::nameAt(int index) const
{
    return itemData(index, kNameRole).toString();
}

void PortBox::addListed(const QString& path, const QString& name, const QString& label, const QString& tip)
{
    addItem(label);
    const int row = count() - 1;
    setItemData(row, path, kPathRole);
    setItemData(row, name, kNameRole);
    setItemData(row, tip, Qt::ToolTipRole);
}

void PortBox::refresh()
{
    if (!m_ports)
        return;
    const int current = currentIndex();
    const bool listed = isListedRow(current);
    const QString chosenPath = listed ? pathAt(current) : QString();
    const QString chosenName = listed ? nameAt(current) : QString();

    const QList<comm::PortEntry> entries = m_ports->entries();
    QSignalBlocker quiet(this);
    while (count() > comm::kLastCom)
        removeItem(count() - 1);
    for (const comm::PortEntry& e : entries)
        addListed(e.path, e.record.name, e.label(), e.details());
    if (listed)
        showListed(chosenPath, chosenName);
    else
        setCurrentIndex(current);
    // The rows name their adapters in full; the closed list stays narrow.
    view()->setMinimumWidth(qMax(width(), view()->sizeHintForColumn(0) + 24));
}

void PortBox::showCom(int port)
{
    if (port >= comm::kFirstCom && port <= comm::kLastCom)
        setCurrentIndex(port - 1);
}

void PortBox::showListed(const QString& path, const QString& name)
{
    for (int i = comm::kLastCom; i < count(); ++i) {
        if (pathAt(i) == path) {
            setCurrentIndex(i);
            return;
        }
    }
    addListed(path, name, tr("%1（未连接）").arg(name), path);
    setCurrentIndex(count() - 1);
}

void PortBox::showPopup()
{
    refresh();
    QComboBox::showPopup();
}

}  // namespace ui
