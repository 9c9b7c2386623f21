#include "ui/main/PortBox.h"

#include "app/BuiltinModule.h"
#include "comm/PortList.h"
#include "comm/PortMap.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace ui {

namespace {
constexpr int kPathRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kBuiltinRole = Qt::UserRole + 2;
const char* const kBuiltinTip = QT_TRANSLATE_NOOP("ui::PortBox", "本程序内运行的虚拟模组：无需硬件，也无需 panelsim，即可试用本工具");
}  // namespace

PortBox::PortBox(comm::PortList* ports, QWidget* parent) : QComboBox(parent), m_ports(ports)
{
    for (int i = comm::kFirstCom; i <= comm::kLastCom; ++i)
        addItem(QStringLiteral("COM%1").arg(i));
    // The machine's ports, named by their drivers at any length, show whole
    // in the open list and the tooltip; the closed box fits its own rows.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(5);
    refresh();
}

bool PortBox::isListedRow(int index)
{
    return index >= comm::kLastCom;
}

bool PortBox::isBuiltinRow(int index) const
{
    return index >= 0 && itemData(index, kBuiltinRole).toBool();
}

QString PortBox::pathAt(int index) const
{
    return itemData(index, kPathRole).toString();
}

QString PortBox::nameAt(int index) const
{
    return itemData(index, kNameRole).toString();
}

void PortBox::insertListed(int row, const QString& path, const QString& name, const QString& label, const QString& tip)
{
    insertItem(row, label);
    setItemData(row, path, kPathRole);
    setItemData(row, name, kNameRole);
    setItemData(row, tip, Qt::ToolTipRole);
}

void PortBox::addBuiltin()
{
    addItem(app::BuiltinModule::name());
    setItemData(builtinRow(), true, kBuiltinRole);
    setItemData(builtinRow(), tr(kBuiltinTip), Qt::ToolTipRole);
}

void PortBox::refresh()
{
    const int current = currentIndex();
    const bool builtin = isBuiltinRow(current);
    const bool listed = isListedRow(current) && !builtin;
    const QString chosenPath = listed ? pathAt(current) : QString();
    const QString chosenName = listed ? nameAt(current) : QString();

    const QList<comm::PortEntry> entries = m_ports ? m_ports->entries() : QList<comm::PortEntry>();
    QSignalBlocker quiet(this);
    while (count() > comm::kLastCom)
        removeItem(count() - 1);
    for (const comm::PortEntry& e : entries)
        insertListed(count(), e.path, e.record.name, e.label(), e.details());
    addBuiltin();
    if (builtin)
        showBuiltin();
    else if (listed)
        showListed(chosenPath, chosenName);
    else
        setCurrentIndex(current);
    fitView();
}

int PortBox::ownRowsWidth() const
{
    // The box's own rows (COMn, the built-in module), in the window's
    // language and font, and the room the style puts around a text. (Qt's
    // own measure by minimumContentsLength is kept from the first language.)
    const QFontMetrics fm = fontMetrics();
    const int text = qMax(fm.horizontalAdvance(itemText(comm::kLastCom - 1)), fm.horizontalAdvance(app::BuiltinModule::shortName()));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    constexpr int kLabelMargin = 4;  // the style draws the text inset by a pixel each side
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text + kLabelMargin, fm.height()), this).width();
}

QSize PortBox::sizeHint() const
{
    QSize size = QComboBox::sizeHint();
    size.setWidth(qMax(size.width(), ownRowsWidth()));
    return size;
}

QSize PortBox::minimumSizeHint() const
{
    QSize size = QComboBox::minimumSizeHint();
    size.setWidth(qMax(size.width(), ownRowsWidth()));
    return size;
}

void PortBox::fitView()
{
    // The rows name their ports in full; the closed list stays narrow.
    view()->setMinimumWidth(qMax(width(), view()->sizeHintForColumn(0) + 24));
}

void PortBox::showCom(int port)
{
    if (port >= comm::kFirstCom && port <= comm::kLastCom)
        setCurrentIndex(port - 1);
}

void PortBox::showListed(const QString& path, const QString& name)
{
    for (int i = comm::kLastCom; i < builtinRow(); ++i) {
        if (pathAt(i) == path) {
            setCurrentIndex(i);
            return;
        }
    }
    insertListed(builtinRow(), path, name, tr("%1（未连接）").arg(name), path);
    setCurrentIndex(builtinRow() - 1);
}

void PortBox::showBuiltin()
{
    setCurrentIndex(builtinRow());
}

QString PortBox::shownText(int index) const
{
    return isBuiltinRow(index) ? app::BuiltinModule::shortName() : itemText(index);
}

void PortBox::paintEvent(QPaintEvent*)
{
    // As QComboBox paints a closed box, with the shown text in place of the row's.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = shownText(currentIndex());
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void PortBox::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange && count() > comm::kLastCom) {
        setItemText(builtinRow(), app::BuiltinModule::name());
        setItemData(builtinRow(), tr(kBuiltinTip), Qt::ToolTipRole);
        fitView();
    }
    QComboBox::changeEvent(e);
    if (e->type() == QEvent::LanguageChange)
        updateGeometry();
}

void PortBox::showPopup()
{
    refresh();
    QComboBox::showPopup();
}

}  // namespace ui
