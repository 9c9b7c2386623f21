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

    const DialogUnits& units() const { return m_units; }
    QWidget* parent() const { return m_parent; }

    // Sizes the parent itself (width × height in dialog units).
    void resize(int w, int h);

    // Texts given as `const char*` are in the language they are written in,
    // marked with QT_TR_NOOP in the class of the parent: they show
    // translated and follow a change of language (Translatable.h).

    // A text; without a size it takes the width of its text.
    QLabel* label(const char* source, int x, int y, int w = 0, int h = 0);
    // A text made by the program (already translated), or none.
    QLabel* label(const QString& text, int x, int y, int w = 0, int h = 0);
    QLineEdit* edit(const char* name, int x, int y, int w, int h, Qt::Alignment align = Qt::AlignLeft);
    // Multi-line edit with a vertical scroll bar, wrapping at the width.
    QPlainTextEdit* multiEdit(const char* name, int x, int y, int w, int h);
    QPushButton* button(const char* name, const char* source, int x, int y, int w, int h);
    // A drop-down list (no typing) of the sources; a null one is shown as it
    // is, untranslated (a model's name, a number).
    QComboBox* combo(const char* name, const QList<const char*>& sources, int x, int y, int w);
    // A drop-down list (no typing); h is the height of the open list in the
    // template and does not size the closed box.
    QComboBox* combo(const char* name, const QStringList& items, int x, int y, int w);
    QGroupBox* group(const char* source, int x, int y, int w, int h);
    QCheckBox* check(const char* name, const char* source, int x, int y, int w, int h);
    QRadioButton* radio(const char* name, const char* source, int x, int y, int w = 0, int h = 10);
    // A report-view list: grid lines, whole-row selection, the columns given
    // as (title, width in pixels); going to a row scrolls vertically only.
    QTreeWidget* list(const char* name, const QList<QPair<const char*, int>>& columns, int x, int y, int w, int h);

private:
    // The translation context of the parent's texts: its class.
    const char* context() const;
    void place(QWidget* w, int x, int y, int width, int height);

    QWidget* m_parent;
    DialogUnits m_units;
};

}  // namespace ui
