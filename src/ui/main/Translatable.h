// Texts of the windows kept on their widgets in the language they are written
// in, with their translation context, so that a change of language sets every
// one of them again (retranslate). Mark the texts with QT_TR_NOOP in the class
// whose context they take, so that lupdate finds them.
#pragma once

#include <QList>
#include <QString>

class QComboBox;
class QTabWidget;
class QWidget;

namespace ui {

// The widget's text (label, button, check box, radio button, group title;
// the window title of a window) from `source`.
void setSourceText(QWidget* w, const char* context, const char* source);
// The combo box's items; a null source leaves that item's text as it is
// (a model's name, a number).
void setSourceItems(QComboBox* box, const char* context, const QList<const char*>& sources);
// The widget's tooltip from `source`.
void setSourceToolTip(QWidget* w, const char* context, const char* source);
// That tooltip in the language installed now; the widget's tooltip when it
// was given none.
QString sourceToolTip(const QWidget* w);
void setSourceTabs(QTabWidget* tabs, const char* context, const QList<const char*>& sources);

// Sets every text given above again on `root` and below, in the language of
// the translators installed now.
void retranslate(QWidget* root);

}  // namespace ui
