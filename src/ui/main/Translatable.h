// Texts of the windows kept on their widgets in the language they are written
// in, with their translation context, so that a change of language sets every
// one of them again (retranslate). Mark the texts with QT_TR_NOOP in the class
// whose context they take, so that lupdate finds them.
#pragma once

#include <QList>
#include <QRect>

class QComboBox;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace ui {

// A label, check box or radio button with this property set takes the width
// of its text whenever its text is set again.
constexpr char kFitsTextProperty[] = "fitsText";

// The widget's text (label, button, check box, radio button, group title;
// the window title of a window) from `source`.
void setSourceText(QWidget* w, const char* context, const char* source);
// The combo box's items; a null source leaves that item's text as it is
// (a model's name, a number).
void setSourceItems(QComboBox* box, const char* context, const QList<const char*>& sources);
void setSourceTabs(QTabWidget* tabs, const char* context, const QList<const char*>& sources);
void setSourceColumns(QTreeWidget* list, const char* context, const QList<const char*>& sources);

// Where the control lies while the texts are English (pixels); in Chinese
// it stays where it is now. For the few controls whose English needs more
// room than their Chinese.
void setEnglishGeometry(QWidget* w, const QRect& english);

// Sets every text given above again on `root` and below, in the language of
// the translators installed now.
void retranslate(QWidget* root);

}  // namespace ui
