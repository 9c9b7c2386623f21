/*
 * Keeps the picture rows in one vector and serves them both to Qt views, through the model
 * overrides, and to callers that want copies, through getters that lock a mutex. A change
 * announces itself to the views around the edit or after it, and holds the lock just while the
 * vector is touched, because slots run by those signals may call the locking getters. The view
 * overrides read without the lock, which relies on changes being made on the views' own thread.
 * Each inserted row gets a running number that stays with it when it moves, so it can be found
 * again later.
 */
#include "ui/pages/picture/PictureListModel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

#include <iterator>

namespace ui {

namespace {

// Indexed by a value's position in imaging::kFits, so both tables have to keep the same order.
const char* const kFitTexts[] = {QT_TRANSLATE_NOOP("ui::PicturePage", "原样"), QT_TRANSLATE_NOOP("ui::PicturePage", "完整缩放"),
                                 QT_TRANSLATE_NOOP("ui::PicturePage", "填满裁切"), QT_TRANSLATE_NOOP("ui::PicturePage", "拉伸")};
const char* const kDitherTexts[] = {QT_TRANSLATE_NOOP("ui::PicturePage", "不抖动"),
                                    QT_TRANSLATE_NOOP("ui::PicturePage", "误差扩散"),
                                    QT_TRANSLATE_NOOP("ui::PicturePage", "有序抖动")};
// These catch a missing or extra text at compile time, but not two texts in the wrong order.
static_assert(std::size(kFitTexts) == std::size(imaging::kFits));
static_assert(std::size(kDitherTexts) == std::size(imaging::kDithers));

const char* const kColumnTitles[] = {QT_TRANSLATE_NOOP("ui::PictureListModel", "位号"),
                                     QT_TRANSLATE_NOOP("ui::PictureListModel", "名称"),
                                     QT_TRANSLATE_NOOP("ui::PictureListModel", "尺寸"),
                                     QT_TRANSLATE_NOOP("ui::PictureListModel", "缩放"),
                                     QT_TRANSLATE_NOOP("ui::PictureListModel", "抖动"),
                                     QT_TRANSLATE_NOOP("ui::PictureListModel", "下载结果")};
static_assert(std::size(kColumnTitles) == PictureListModel::ColumnCount);

// Gives the position of a value in its table, so the value in the second entry gives 1. A value
// that is not listed gives 0, which keeps the result usable as an index into the text tables.
template <class Value, size_t N>
int indexIn(const imaging::Named<Value> (&table)[N], Value value)
{
    for (size_t i = 0; i < N; ++i)
        if (table[i].value == value)
            return int(i);
    return 0;
}

QString pageText(const char* source)
{
    // The choice texts are recorded under the page's context. The model's own tr would look under
    // ui::PictureListModel and not find them.
    return QCoreApplication::translate("ui::PicturePage", source);
}

}  // namespace

QList<const char*> fitSources()
{
    // Hands out the untranslated texts, in the order that fitIndex counts in.
    return QList<const char*>(std::begin(kFitTexts), std::end(kFitTexts));
}

QList<const char*> ditherSources()
{
    return QList<const char*>(std::begin(kDitherTexts), std::end(kDitherTexts));
}

int fitIndex(imaging::Fit fit)
{
    return indexIn(imaging::kFits, fit);
}

int ditherIndex(imaging::Dither dither)
{
    return indexIn(imaging::kDithers, dither);
}

PictureListModel::PictureListModel(QObject* parent) : QAbstractTableModel(parent) {}

int PictureListModel::rowCount() const
{
    QMutexLocker l(&m_mutex);
    return int(m_entries.size());
}

int PictureListModel::selectedRow() const
{
    QMutexLocker l(&m_mutex);
    return m_selected;
}

app::PictureRow PictureListModel::row(int index) const
{
    // Shares the lock and the bounds check of numberedRow, so an index out of range gives an empty
    // row.
    return numberedRow(index).row;
}

app::PictureRowSource::NumberedRow PictureListModel::numberedRow(int index) const
{
    // The bounds check and both reads happen under one lock, so the row and its number belong
    // together even if another thread asks during a change.
    QMutexLocker l(&m_mutex);
    if (index < 0 || index >= m_entries.size())
        return {};
    return {m_entries.at(index).row, m_entries.at(index).number};
}

int PictureListModel::rowOfNumber(quint64 number) const
{
    // Number 0 is treated as no row, so it gives -1 without a search.
    if (number == 0)
        return -1;
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).number == number)
            return i;
    return -1;
}

QVector<app::PictureRow> PictureListModel::rows() const
{
    // The copy is made under a single lock and shows the list at one moment, where row-by-row
    // calls could straddle a change.
    QMutexLocker l(&m_mutex);
    QVector<app::PictureRow> rows;
    rows.reserve(m_entries.size());
    for (const Entry& e : m_entries)
        rows.append(e.row);
    return rows;
}

void PictureListModel::insert(int at, const QVector<app::PictureRow>& rows)
{
    if (rows.isEmpty())
        return;
    QVector<Entry> entries;
    // Done before the lock is taken, since reading sizes touches the files. An empty path or an
    // unreadable picture leaves an invalid size, which the size column shows as empty text.
    for (const app::PictureRow& row : rows)
        entries.append({row, row.path.isEmpty() ? QSize() : QImageReader(row.path).size(), State::None, ++m_lastNumber});
    // Clamps instead of refusing: in a list of 5, -1 becomes 0 and 99 becomes 5, the end.
    at = qBound(0, at, int(m_entries.size()));
    // Qt wants the last row inclusive: three rows at 2 are announced as 2 to 4.
    beginInsertRows({}, at, at + int(entries.size()) - 1);
    {
        QMutexLocker l(&m_mutex);
        // Opens a gap of default entries in one step, which the copy then fills.
        m_entries.insert(at, entries.size(), Entry());
        std::copy(entries.begin(), entries.end(), m_entries.begin() + at);
    }
    endInsertRows();
}

void PictureListModel::clear()
{
    beginResetModel();
    {
        QMutexLocker l(&m_mutex);
        m_entries.clear();
        // Dropped under the same lock as the rows, so no reader sees an empty list with an old
        // selection. m_lastNumber is left alone, so numbers from before are not given out again.
        m_selected = -1;
    }
    endResetModel();
}

void PictureListModel::setSlotText(int row, const QString& slotText)
{
    if (row < 0 || row >= m_entries.size())
        return;
    {
        QMutexLocker l(&m_mutex);
        m_entries[row].row.slotText = slotText;
    }
    // Sent after the lock's block has ended, because slots may read the model.
    changed(row, SlotColumn);
}

void PictureListModel::setChoices(int row, imaging::Fit fit, imaging::Dither dither)
{
    if (row < 0 || row >= m_entries.size())
        return;
    {
        QMutexLocker l(&m_mutex);
        m_entries[row].row.fit = fit;
        m_entries[row].row.dither = dither;
    }
    // One signal covers both cells as a range, so the fit column has to stay before the dither
    // column.
    emit dataChanged(index(row, FitColumn), index(row, DitherColumn), {Qt::DisplayRole});
}

void PictureListModel::setState(int row, State state)
{
    if (row < 0 || row >= m_entries.size())
        return;
    {
        QMutexLocker l(&m_mutex);
        m_entries[row].state = state;
    }
    changed(row, StateColumn);
}

PictureListModel::State PictureListModel::state(int row) const
{
    QMutexLocker l(&m_mutex);
    // A row outside the list counts as having no result.
    return row >= 0 && row < m_entries.size() ? m_entries.at(row).state : State::None;
}

void PictureListModel::setSelectedRow(int row)
{
    QMutexLocker l(&m_mutex);
    // Stored as given, with no range check. Inserting, removing and moving rows do not adjust it,
    // so it has to be set again after them.
    m_selected = row;
}

void PictureListModel::retranslate()
{
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    // An empty list has no valid corner cells to name, so just the header is refreshed.
    if (!m_entries.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_entries.size()) - 1, ColumnCount - 1), {Qt::DisplayRole});
}

void PictureListModel::changed(int row, int column)
{
    emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

int PictureListModel::rowCount(const QModelIndex& parent) const
{
    // A table has no rows below a cell, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int PictureListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PictureListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Entry& e = m_entries.at(index.row());
    // Answered before the column is looked at, so each cell of a row shows the full path, while
    // the name column shows just the file name.
    if (role == Qt::ToolTipRole)
        return e.row.path;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case SlotColumn: return e.row.slotText;
    case NameColumn: return QFileInfo(e.row.path).fileName();
    case SizeColumn: return e.size.isValid() ? QStringLiteral("%1 * %2").arg(e.size.width()).arg(e.size.height()) : QString();
    case FitColumn: return pageText(kFitTexts[fitIndex(e.row.fit)]);
    case DitherColumn: return pageText(kDitherTexts[ditherIndex(e.row.dither)]);
    case StateColumn:
        switch (e.state) {
        case State::Stored: return tr("已存入");
        case State::Failed: return tr("失败");
        case State::None: break;
        }
        return QString();
    default: return {};
    }
}

QVariant PictureListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return tr(kColumnTitles[section]);
    if (role == Qt::ToolTipRole && section == SlotColumn)
        return tr("“下载全部”按列表顺序自上而下下载；可拖动行或用上移、下移改变顺序");
    return {};
}

Qt::ItemFlags PictureListModel::flags(const QModelIndex& index) const
{
    // Selectable and draggable, never editable; drops land between rows.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

bool PictureListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // The end may touch the size but not pass it: of 5 rows, two from row 3 can go, three from
    // there cannot.
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_entries.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    {
        QMutexLocker l(&m_mutex);
        m_entries.remove(row, count);
    }
    endRemoveRows();
    return true;
}

bool PictureListModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                                const QModelIndex& destinationParent, int destinationChild)
{
    const int size = int(m_entries.size());
    // destinationChild is a gap counted before the move. A gap from sourceRow to sourceRow + count
    // would leave the rows where they are, and Qt does not accept it as a move.
    if (sourceParent.isValid() || destinationParent.isValid() || count < 1 || sourceRow < 0 || sourceRow + count > size
        || destinationChild < 0 || destinationChild > size
        || (destinationChild >= sourceRow && destinationChild <= sourceRow + count))
        return false;
    if (!beginMoveRows(sourceParent, sourceRow, sourceRow + count - 1, destinationParent, destinationChild))
        return false;
    {
        QMutexLocker l(&m_mutex);
        // Copied out before the removal, with number and state, so a moved row keeps its identity
        // and its download result.
        const QVector<Entry> moving = m_entries.mid(sourceRow, count);
        m_entries.remove(sourceRow, count);
        // Removing the rows first shifts later gaps up by count. Moving B and C of A B C D E to
        // gap 4 leaves A D E and inserts at 4 - 2 = 2, giving A D B C E. A move upwards needs no
        // correction.
        const int at = destinationChild > sourceRow ? destinationChild - count : destinationChild;
        m_entries.insert(at, count, Entry());
        std::copy(moving.begin(), moving.end(), m_entries.begin() + at);
    }
    endMoveRows();
    return true;
}

}  // namespace ui
