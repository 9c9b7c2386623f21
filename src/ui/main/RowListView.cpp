/*
 * Handles Delete and Backspace on a list by taking the selected rows out of the model. The work
 * sits in a free function over QAbstractItemView, which the row table calls as well.
 */
#include "ui/main/RowListView.h"

#include <QKeyEvent>

#include <algorithm>

namespace ui {

RowListView::RowListView(QWidget* parent) : QListView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setTabKeyNavigation(false);
    setUniformItemSizes(true);
}

void removeSelectedRows(QAbstractItemView& view)
{
    QAbstractItemModel* model = view.model();
    if (!model || !view.selectionModel())
        return;
    // Row numbers are copied out first, since each removal alters the selection they come from.
    QList<int> rows;
    for (const QModelIndex& index : view.selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty())
        return;
    // From the last, so that the rows still to go keep their numbers.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        model->removeRow(row, view.rootIndex());
    // rows.last() is the smallest removed row. With rows 1 and 3 of five gone, min(1, 2) picks row
    // 1, formerly row 2; an emptied model gives -1 and nothing becomes current.
    const int next = std::min(rows.last(), model->rowCount(view.rootIndex()) - 1);
    if (next >= 0)
        view.setCurrentIndex(model->index(next, 0, view.rootIndex()));
}

void RowListView::removeSelectedRows()
{
    ui::removeSelectedRows(*this);
}

void RowListView::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Delete) || e->key() == Qt::Key_Backspace) {
        removeSelectedRows();
        e->accept();
        return;
    }
    QListView::keyPressEvent(e);
}

}  // namespace ui
