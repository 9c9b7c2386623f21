// A read-only table of rows over a model its page owns, one row per entry:
// whole rows are selected, Delete takes the selected row out of the model,
// Tab moves on to the next control, nothing can be typed into it. Where the
// order matters, rows may be dragged to another place (the model's
// moveRows); a drop never copies or removes a row.
#pragma once

#include <QTableView>

namespace ui {

class RowTableView : public QTableView {
    Q_OBJECT
public:
    explicit RowTableView(QWidget* parent = nullptr);

    // Rows may be dragged within the table.
    void setRowsMovable(bool movable);
    // The selected row, or -1.
    int selectedRow() const;
    void selectRow(int row);
    // What a drop at `at` (in the viewport) does: the selected row goes
    // before the row under the upper half of a row, after it under its lower
    // half, last below the rows. False when nothing moved.
    bool dropSelectedRowAt(const QPoint& at);
    // Its least size: it takes the room its layout has left.
    QSize sizeHint() const override { return minimumSize(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

}  // namespace ui
