/*
 * Drives a table by whole rows. Delete goes to the removal function shared with the list view, and
 * a drop becomes a single moveRow call on the model instead of Qt's own insert and remove.
 * setRowsMovable puts the view into the InternalMove mode that dropEvent checks for;
 * dropSelectedRowAt then takes the single selected row as the one being dragged.
 */
#include "ui/main/RowTableView.h"

#include "ui/main/RowListView.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>

namespace ui {

RowTableView::RowTableView(QWidget* parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(true);
}

void RowTableView::setRowsMovable(bool movable)
{
    setDragEnabled(movable);
    setAcceptDrops(movable);
    setDropIndicatorShown(movable);
    setDragDropMode(movable ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

int RowTableView::selectedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void RowTableView::selectRow(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    setCurrentIndex(model()->index(row, 0));
    QTableView::selectRow(row);
}

void RowTableView::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Delete) || e->key() == Qt::Key_Backspace) {
        removeSelectedRows(*this);
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

bool RowTableView::dropSelectedRowAt(const QPoint& at)
{
    const int from = selectedRow();
    if (!model() || from < 0)
        return false;
    const QModelIndex over = indexAt(at);
    int to = model()->rowCount();
    // The target counts rows as they stand before the move, as moveRow expects: the lower half of
    // row 3 gives 4, meaning before row 4.
    if (over.isValid())
        to = over.row() + (at.y() > visualRect(over).center().y() ? 1 : 0);
    // Putting row 1 before row 1 or before row 2 leaves it where it is, so both count as no move.
    if (to == from || to == from + 1 || !model()->moveRow({}, from, {}, to))
        return false;
    // Moving down, the row's own departure shifts the target by one: from 1 to 4 it ends at row 3.
    selectRow(to > from ? to - 1 : to);
    return true;
}

// A drag from elsewhere never gets here: an internal move refuses it as it
// enters.
void RowTableView::dropEvent(QDropEvent* e)
{
    if (dragDropMode() != QAbstractItemView::InternalMove) {
        e->ignore();
        return;
    }
    dropSelectedRowAt(e->position().toPoint());
    // Moved here: the drag must not take the source row away as well.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    // QTableView::dropEvent is not called, so the end of the drag is done here: scrolling stops,
    // the dragging state is left and the drop indicator is painted over.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

}  // namespace ui
