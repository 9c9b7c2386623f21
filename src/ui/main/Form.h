// Makes a window's controls alike: the dialog font, translatable texts, the
// same look for every list. Where they go is the business of the layouts
// of the page or dialog that asks for them.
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

namespace ui {

class RowListView;
class RowTableView;

class Form {
public:
    // The parent takes the dialog font at `pointSize`; `units` follow it.
    explicit Form(QWidget* parent, int pointSize = 9);
    // Controls on `parent` whose texts take the translation context of
    // another class (a window's page of controls: the window's).
    Form(QWidget* parent, const char* context);

    const DialogUnits& units() const { return m_units; }
    QWidget* parent() const { return m_parent; }

    // Texts given as `const char*` are in the language they are written in,
    // marked with QT_TR_NOOP in the class of the parent: they show
    // translated and follow a change of language (Translatable.h). Each
    // control is made a child of `parent`; a layout then places it.

    QLabel* label(const char* source);
    // A text made by the program (already translated), or none.
    QLabel* label(const QString& text);
    // A line edit `chars` digits wide by default (it may grow).
    QLineEdit* edit(const char* name, int chars = 5, Qt::Alignment align = Qt::AlignLeft);
    // Multi-line edit with a vertical scroll bar, wrapping at the width.
    QPlainTextEdit* multiEdit(const char* name);
    // A read-only list of rows, as tall and wide as a multi-line edit;
    // Delete removes its selected rows (RowListView.h).
    RowListView* rowList(const char* name);
    // `toolTip`: what the button does, in a sentence (translated likewise).
    QPushButton* button(const char* name, const char* source, const char* toolTip = nullptr);
    // A drop-down list (no typing) of the sources; a null one is shown as it
    // is, untranslated (a model's name, a number).
    QComboBox* combo(const char* name, const QList<const char*>& sources);
    QComboBox* combo(const char* name, const QStringList& items);
    QGroupBox* group(const char* source);
    QCheckBox* check(const char* name, const char* source);
    QRadioButton* radio(const char* name, const char* source);
    // A read-only table of rows with grid lines and whole-row selection; its
    // model gives the columns and their titles (RowTableView.h).
    RowTableView* table(const char* name);

private:
    // The translation context of the parent's texts: its class.
    const char* context() const;

    QWidget* m_parent;
    const char* m_context = nullptr;
    DialogUnits m_units;
};

}  // namespace ui
