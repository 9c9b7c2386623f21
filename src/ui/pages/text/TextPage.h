// The text page of the tool's window, third tab "文本操作": two groups.
//   "字库下载"  the font list (one row per library file), adding a folder's
//              libraries, clearing the list, erasing the module's font area,
//              downloading every listed library.
//   "字符显示"  text, size, position, spacing and colour flags; "发送>>" sends
//              the spacing, then the text.
// The page only renders and forwards: the font list, the download with its
// worker and the two text commands live in app::FontDownload and
// app::CharacterDisplay.
#pragma once

#include "app/CharacterDisplay.h"
#include "app/FontDownload.h"
#include "ui/main/FieldExchange.h"
#include "ui/main/UiContext.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace ui {

class FontListModel;
class RowTableView;

class TextPage : public QWidget {
    Q_OBJECT
public:
    TextPage(UiContext& ctx, QWidget* parent = nullptr);

    // Buttons of the page.
    void onAddFonts();       // "添加字库"
    void onClearFontList();  // "清除列表"
    void onEraseFonts();     // "擦除字库区"
    void onDownloadFonts();  // "下载字库"
    void onSendText();       // "发送>>"

    // Moves the values between the edits and the members, in the page's
    // fixed order. Reading stops at an edit that holds no whole number.
    bool readFields();
    void writeFields();

protected:
    void changeEvent(QEvent* e) override;

private:
    void build();
    void setInitialState();
    std::optional<app::TextFields> readTextFields();
    app::TextStyle readStyle() const;

    UiContext& m_context;
    FieldExchange m_fields;
    // The font list and its download.
    app::FontDownload m_download;
    app::CharacterDisplay m_display;

    QPlainTextEdit* m_textEdit;
    QLineEdit* m_textXEdit;
    QLineEdit* m_textYEdit;
    QLineEdit* m_spacingHEdit;
    QLineEdit* m_spacingVEdit;

    QCheckBox* m_backCheck;     // "文本背景色显示"
    QCheckBox* m_foreCheck;     // "文本前景色显示"
    QComboBox* m_sizeBox;   // "字符大小："
    RowTableView* m_fontsList;  // "字体大小" | "字库路径"
    FontListModel* m_fontRows;
    QString m_text;
    int m_textX = 0, m_textY = 0;
    int m_spacingH = 0, m_spacingV = 0;
};

}  // namespace ui
