#include "ui/pages/text/TextPage.h"

#include "app/FontList.h"
#include "app/Palette.h"
#include "ui/main/Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

namespace ui {

CTextPage::CTextPage(UiContext& ctx, QWidget* parent)
    : QWidget(parent),
      ctx_(ctx),
      dx_(ctx.prompts),
      m_download(ctx.link, this),
      m_display(ctx.link, this, [this] { return ReadTextFields(); }, [this] { return ReadStyle(); })
{
    // Plain boxes of this page name it as their owner.
    setObjectName(QStringLiteral("CTextPage"));
    Build();

    // The exchange order of the page; the check boxes, the size list and the
    // font list are read where they are used.
    dx_.Text(editText_, &m_strText);
    dx_.Int(editTextX_, &m_nTextX);
    dx_.Int(editTextY_, &m_nTextY);
    dx_.Int(editSpacingH_, &m_nSpacingH);
    dx_.Int(editSpacingV_, &m_nSpacingV);

    // Rows change on this thread (the buttons); the worker only reads them.
    connect(&m_download.Fonts(), &app::FontList::RowsChanged, this, &CTextPage::ShowFonts);

    OnInitDialog();
}

void CTextPage::Build()
{
    Form f(this);
    f.Resize(371, 191);
    const auto centred = Qt::AlignHCenter;

    f.Group(QStringLiteral("字库下载"), 0, 0, 370, 100);
    QList<QPair<QString, int>> columns;
    const QStringList titles = app::FontList::ColumnTitles();
    const QList<int> widths = app::FontList::ColumnWidths();
    for (int i = 0; i < titles.size(); ++i)
        columns.append({titles[i], widths[i]});
    m_listFonts = f.List("m_listFonts", columns, 0, 10, 295, 85);
    QPushButton* addFonts = f.Button("btnAddFonts", QStringLiteral("添加字库"), 310, 10, 50, 15);
    QPushButton* clearFonts = f.Button("btnClearFonts", QStringLiteral("清除列表"), 310, 31, 50, 15);
    QPushButton* eraseFonts = f.Button("btnEraseFonts", QStringLiteral("擦除字库区"), 310, 52, 50, 15);
    QPushButton* downloadFonts = f.Button("btnDownloadFonts", QStringLiteral("下载字库"), 310, 73, 50, 15);

    f.Group(QStringLiteral("字符显示"), 0, 105, 370, 85);
    f.Label(QStringLiteral("字符大小："), 10, 120);
    m_comboSize = f.Combo("m_comboSize", app::CharacterDisplay::SizeItems(), 55, 114, 70);
    // Wide enough for "24*24国标字符" in whatever CJK font the machine has; it
    // still ends before the check boxes.
    m_comboSize->resize(qMax(m_comboSize->width(), m_comboSize->sizeHint().width()), m_comboSize->height());
    m_chkFore = f.Check("chkFore", QStringLiteral("文本前景色显示"), 133, 114, 72, 10);
    m_chkBack = f.Check("chkBack", QStringLiteral("文本背景色显示"), 133, 124, 72, 10);
    f.Label(QStringLiteral("字符\n间距"), 214, 116, 18, 18);
    f.Label(QStringLiteral("横向："), 234, 116);
    f.Label(QStringLiteral("纵向："), 233, 126);
    editSpacingH_ = f.Edit("m_nSpacingH", 262, 112, 24, 14, centred);
    editSpacingV_ = f.Edit("m_nSpacingV", 262, 125, 24, 14, centred);
    f.Label(QStringLiteral("位置："), 293, 117);
    editTextX_ = f.Edit("m_nTextX", 319, 115, 20, 14, centred);
    editTextY_ = f.Edit("m_nTextY", 338, 115, 20, 14, centred);
    editText_ = f.MultiEdit("m_strText", 10, 140, 290, 40);
    QPushButton* sendText = f.Button("btnSendText", QStringLiteral("发送>>"), 310, 145, 50, 24);

    // The number edits take digits only; an emptied edit still reaches the
    // value exchange, which asks for a whole number.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (QLineEdit* e : {editSpacingH_, editSpacingV_, editTextX_, editTextY_})
        e->setValidator(digits);

    connect(addFonts, &QPushButton::clicked, this, &CTextPage::OnAddFonts);
    connect(clearFonts, &QPushButton::clicked, this, &CTextPage::OnClearFontList);
    connect(eraseFonts, &QPushButton::clicked, this, &CTextPage::OnEraseFonts);
    connect(downloadFonts, &QPushButton::clicked, this, &CTextPage::OnDownloadFonts);
    connect(sendText, &QPushButton::clicked, this, &CTextPage::OnSendText);
}

void CTextPage::OnInitDialog()
{
    WriteFields();  // every number edit shows 0, the text is empty
    m_comboSize->setCurrentIndex(0);  // the empty item: a size must be chosen
    m_chkFore->setChecked(false);
    m_chkBack->setChecked(false);
    ShowFonts();
}

bool CTextPage::ReadFields()
{
    return dx_.Read();
}

void CTextPage::WriteFields()
{
    dx_.Write();
}

void CTextPage::ShowFonts()
{
    m_listFonts->clear();
    for (const app::FontList::Row& row : m_download.Fonts().Rows())
        m_listFonts->addTopLevelItem(new QTreeWidgetItem(QStringList{row.label, row.path}));
}

// The edits are left as typed: the rows show through the list's own signal,
// so adding fonts does not write older values over the text group.
void CTextPage::OnAddFonts()
{
    m_download.OnAddFonts();
}

void CTextPage::OnClearFontList()
{
    m_download.OnClearFontList();
}

void CTextPage::OnEraseFonts()
{
    m_download.OnEraseFonts();
}

void CTextPage::OnDownloadFonts()
{
    m_download.OnDownloadFonts();
}

void CTextPage::OnSendText()
{
    m_display.OnSendText();
}

std::optional<app::TextFields> CTextPage::ReadTextFields()
{
    if (!ReadFields())
        return std::nullopt;
    return app::TextFields{m_strText, m_nTextX, m_nTextY, m_nSpacingH, m_nSpacingV};
}

app::TextStyle CTextPage::ReadStyle() const
{
    return app::TextStyle{m_comboSize->currentIndex(), m_chkFore->isChecked(), m_chkBack->isChecked(),
                          ctx_.palette.m_strForeColor, ctx_.palette.m_strBackColor};
}

}  // namespace ui
