// Builds a window's controls at their places in dialog units. Pages and
// dialogs create every control through this so that they all look and size
// alike.
#pragma once

#include "ui/main/DialogUnits.h"

#include <QString>
#include <QStringList>
#include <Qt>

class QWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;
class QGroupBox;
class QCheckBox;
class QRadioButton;
class QPlainTextEdit;
class QTreeWidget;

namespace ui {

class Form {
public:
    // The parent takes the dialog font at `pointSize` (a few dialogs use a
    // larger one than the window's 9 points); units follow that font.
    explicit Form(QWidget* parent, int pointSize = 9);

    const DialogUnits& Units() const { return units_; }
    QWidget* Parent() const { return parent_; }

    // Sizes the parent itself (width × height in dialog units).
    void Resize(int w, int h);

    // A text; without a size it takes the width of its text.
    QLabel* Label(const QString& text, int x, int y, int w = 0, int h = 0);
    QLineEdit* Edit(const char* name, int x, int y, int w, int h, Qt::Alignment align = Qt::AlignLeft);
    // Multi-line edit with a vertical scroll bar, wrapping at the width.
    QPlainTextEdit* MultiEdit(const char* name, int x, int y, int w, int h);
    QPushButton* Button(const char* name, const QString& text, int x, int y, int w, int h);
    // A drop-down list (no typing); h is the height of the open list in the
    // template and does not size the closed box.
    QComboBox* Combo(const char* name, const QStringList& items, int x, int y, int w);
    QGroupBox* Group(const QString& text, int x, int y, int w, int h);
    QCheckBox* Check(const char* name, const QString& text, int x, int y, int w, int h);
    QRadioButton* Radio(const char* name, const QString& text, int x, int y, int w = 0, int h = 10);
    // A report-view list: grid lines, whole-row selection, the columns given
    // as (title, width in pixels); going to a row scrolls vertically only.
    QTreeWidget* List(const char* name, const QList<QPair<QString, int>>& columns, int x, int y, int w, int h);

private:
    void Place(QWidget* w, int x, int y, int width, int height);

    QWidget* parent_;
    DialogUnits units_;
};

}  // namespace ui
