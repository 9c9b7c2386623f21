// A read-only list of rows over a model its page owns: Delete takes the
// selected rows out of the model, Tab moves on to the next control, and
// nothing can be typed into it.
#pragma once

#include <QListView>

class QAbstractItemView;

namespace ui {

// Removes the view's selected rows from its model; the row after the last
// one removed becomes current, so Delete can be pressed again.
void removeSelectedRows(QAbstractItemView& view);

class RowListView : public QListView {
    Q_OBJECT
public:
    explicit RowListView(QWidget* parent = nullptr);

    // Removes the selected rows from the model; the row after the last one
    // removed becomes current, so Delete can be pressed again.
    void removeSelectedRows();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

}  // namespace ui
