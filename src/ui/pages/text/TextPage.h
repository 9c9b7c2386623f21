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
class QTreeWidget;

namespace ui {

class CTextPage : public QWidget {
    Q_OBJECT
public:
    CTextPage(UiContext& ctx, QWidget* parent = nullptr);

    QCheckBox* m_chkBack;     // "文本背景色显示"
    QCheckBox* m_chkFore;     // "文本前景色显示"
    QComboBox* m_comboSize;   // "字符大小："
    QTreeWidget* m_listFonts; // "字体大小" | "字库路径"
    QString m_strText;
    int m_nTextX = 0, m_nTextY = 0;
    int m_nSpacingH = 0, m_nSpacingV = 0;

    // Buttons of the page.
    void OnAddFonts();       // "添加字库"
    void OnClearFontList();  // "清除列表"
    void OnEraseFonts();     // "擦除字库区"
    void OnDownloadFonts();  // "下载字库"
    void OnSendText();       // "发送>>"

    // Moves the values between the edits and the members, in the page's
    // fixed order. Reading stops at an edit that holds no whole number.
    bool ReadFields();
    void WriteFields();

private:
    void Build();
    void OnInitDialog();
    // Rewrites the list's rows from the font list.
    void ShowFonts();
    std::optional<app::TextFields> ReadTextFields();
    app::TextStyle ReadStyle() const;

    UiContext& ctx_;
    FieldExchange dx_;
    // Holds the download worker's thread (m_hFontThread) and the font list.
    app::FontDownload m_download;
    app::CharacterDisplay m_display;

    QPlainTextEdit* editText_;
    QLineEdit* editTextX_;
    QLineEdit* editTextY_;
    QLineEdit* editSpacingH_;
    QLineEdit* editSpacingV_;
};

}  // namespace ui
