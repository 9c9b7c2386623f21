/*
 * Adapts app::FontList to Qt's table model without a copy of its own: counts, paths and labels are
 * fetched on each call. Changes made through the list arrive as rowsChanged and reset the model,
 * while removals through the model announce the exact rows and mute that signal with m_removing.
 */
#include "ui/pages/text/FontListModel.h"

#include "app/FontList.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ui {

FontListModel::FontListModel(app::FontList& fonts, QObject* parent) : QAbstractTableModel(parent), m_fonts(fonts)
{
    // Rows change on the window's thread (the buttons); the worker only reads them.
    connect(&m_fonts, &app::FontList::rowsChanged, this, [this] {
        // A reset inside beginRemoveRows() and endRemoveRows() would break the model protocol.
        if (m_removing)
            return;
        beginResetModel();
        endResetModel();
    });
}

QString FontListModel::orderText()
{
    return tr("字库按列表顺序自上而下下载。添加文件夹时按文件名顺序逐个放入：3232.txt 放在第二行（列表为空时第一行），其余放在第一行。");
}

void FontListModel::retranslate()
{
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    // An empty table has no valid last row to name. Only column 0 is refreshed, as paths do not
    // change with the language.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DisplayRole});
}

int FontListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_fonts.count();
}

int FontListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(app::FontList::columnTitles().size());
}

QVariant FontListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QString path = m_fonts.pathAt(index.row());
    if (role == Qt::ToolTipRole)
        return path;
    if (role != Qt::DisplayRole)
        return {};
    // The size is named when the row is shown, so that it follows the language.
    return index.column() == 0 ? app::FontList::labelFor(QFileInfo(path).fileName()) : path;
}

QVariant FontListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QList<const char*> titles = app::FontList::columnTitles();
    if (orientation != Qt::Horizontal || section < 0 || section >= titles.size())
        return {};
    if (role == Qt::DisplayRole)
        return QCoreApplication::translate("app::FontList", titles[section]);
    if (role == Qt::ToolTipRole)
        return orderText();
    return {};
}

Qt::ItemFlags FontListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool FontListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // With 3 rows, row 2 and count 2 end at 4 and are refused before anything is announced.
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_removing = true;
    // The rows below move up after each removal, so the index stays put: two removals at row 1
    // take the old rows 1 and 2.
    for (int i = 0; i < count; ++i)
        m_fonts.removeAt(row);
    m_removing = false;
    endRemoveRows();
    return true;
}

}  // namespace ui
