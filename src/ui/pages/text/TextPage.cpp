#include "ui/pages/text/TextPage.h"

#include "core/Prompts.h"

#include "app/FontList.h"
#include "app/Palette.h"
#include "ui/main/Form.h"
#include "ui/main/Translatable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

namespace ui {

TextPage::TextPage(UiContext& ctx, QWidget* parent)
    : QWidget(parent),
      m_context(ctx),
      m_fields(ctx.prompts),
      m_download(ctx.link, this),
      m_display(ctx.link, [this] { return readTextFields(); }, [this] { return readStyle(); })
{
    // Plain boxes of this page name it as their owner.
    setObjectName(QStringLiteral("textPage"));
    build();

    // The exchange order of the page; the check boxes, the size list and the
    // font list are read where they are used.
    m_fields.text(m_textEdit, &m_text);
    m_fields.number(m_textXEdit, &m_textX);
    m_fields.number(m_textYEdit, &m_textY);
    m_fields.number(m_spacingHEdit, &m_spacingH);
    m_fields.number(m_spacingVEdit, &m_spacingV);

    // Rows change on this thread (the buttons); the worker only reads them.
    connect(&m_download.fonts(), &app::FontList::rowsChanged, this, &TextPage::showFonts);
    connect(&m_display, &app::CharacterDisplay::problemOccurred, this,
            [this](const core::Problem& problem) { core::showProblem(m_context.prompts, this, problem); });

    setInitialState();
}

void TextPage::build()
{
    Form f(this);
    f.resize(371, 191);
    const auto centred = Qt::AlignHCenter;

    f.group(QT_TR_NOOP("字库下载"), 0, 0, 370, 100);
    QList<QPair<const char*, int>> columns;
    const QList<const char*> titles = app::FontList::columnTitles();
    const QList<int> widths = app::FontList::columnWidths();
    for (int i = 0; i < titles.size(); ++i)
        columns.append({titles[i], widths[i]});
    m_fontsList = f.list("fontsList", columns, 0, 10, 295, 85);
    setSourceColumns(m_fontsList, "app::FontList", titles);
    QPushButton* addFonts = f.button("addFontsButton", QT_TR_NOOP("添加字库"), 310, 10, 50, 15);
    QPushButton* clearFonts = f.button("clearFontsButton", QT_TR_NOOP("清除列表"), 310, 31, 50, 15);
    QPushButton* eraseFonts = f.button("eraseFontsButton", QT_TR_NOOP("擦除字库区"), 310, 52, 50, 15);
    QPushButton* downloadFonts = f.button("downloadFontsButton", QT_TR_NOOP("下载字库"), 310, 73, 50, 15);

    f.group(QT_TR_NOOP("字符显示"), 0, 105, 370, 85);
    f.label(QT_TR_NOOP("字符大小："), 10, 120);
    m_sizeBox = f.combo("sizeBox", app::CharacterDisplay::sizeItems(), 55, 114, 70);
    setSourceItems(m_sizeBox, "app::CharacterDisplay", app::CharacterDisplay::sizeItems());
    // Wide enough for "24*24国标字符" in whatever CJK font the machine has; it
    // still ends before the check boxes.
    m_sizeBox->resize(qMax(m_sizeBox->width(), m_sizeBox->sizeHint().width()), m_sizeBox->height());
    m_foreCheck = f.check("foreCheck", QT_TR_NOOP("文本前景色显示"), 133, 114, 72, 10);
    m_backCheck = f.check("backCheck", QT_TR_NOOP("文本背景色显示"), 133, 124, 72, 10);
    f.label(QT_TR_NOOP("字符\n间距"), 214, 116, 18, 18);
    f.label(QT_TR_NOOP("横向："), 234, 116);
    f.label(QT_TR_NOOP("纵向："), 233, 126);
    m_spacingHEdit = f.edit("spacingHEdit", 262, 112, 24, 14, centred);
    m_spacingVEdit = f.edit("spacingVEdit", 262, 125, 24, 14, centred);
    f.label(QT_TR_NOOP("位置："), 293, 117);
    m_textXEdit = f.edit("textXEdit", 319, 115, 20, 14, centred);
    m_textYEdit = f.edit("textYEdit", 338, 115, 20, 14, centred);
    m_textEdit = f.multiEdit("textEdit", 10, 140, 290, 40);
    QPushButton* sendText = f.button("sendTextButton", QT_TR_NOOP("发送>>"), 310, 145, 50, 24);

    // The number edits take digits only; an emptied edit still reaches the
    // value exchange, which asks for a whole number.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (QLineEdit* e : {m_spacingHEdit, m_spacingVEdit, m_textXEdit, m_textYEdit})
        e->setValidator(digits);

    connect(addFonts, &QPushButton::clicked, this, &TextPage::onAddFonts);
    connect(clearFonts, &QPushButton::clicked, this, &TextPage::onClearFontList);
    connect(eraseFonts, &QPushButton::clicked, this, &TextPage::onEraseFonts);
    connect(downloadFonts, &QPushButton::clicked, this, &TextPage::onDownloadFonts);
    connect(sendText, &QPushButton::clicked, this, &TextPage::onSendText);
}

void TextPage::setInitialState()
{
    writeFields();  // every number edit shows 0, the text is empty
    m_sizeBox->setCurrentIndex(0);  // the empty item: a size must be chosen
    m_foreCheck->setChecked(false);
    m_backCheck->setChecked(false);
    showFonts();
}

void TextPage::changeEvent(QEvent* e)
{
    // The rows' sizes are named in the language shown.
    if (e->type() == QEvent::LanguageChange)
        showFonts();
    QWidget::changeEvent(e);
}

bool TextPage::readFields()
{
    return m_fields.read();
}

void TextPage::writeFields()
{
    m_fields.write();
}

void TextPage::showFonts()
{
    m_fontsList->clear();
    for (const app::FontList::Row& row : m_download.fonts().rows())
        m_fontsList->addTopLevelItem(new QTreeWidgetItem(QStringList{app::FontList::labelFor(QFileInfo(row.path).fileName()), row.path}));
}

// The edits are left as typed: the rows show through the list's own signal,
// so adding fonts does not write older values over the text group.
void TextPage::onAddFonts()
{
    m_download.onAddFonts();
}

void TextPage::onClearFontList()
{
    m_download.onClearFontList();
}

void TextPage::onEraseFonts()
{
    m_download.onEraseFonts();
}

void TextPage::onDownloadFonts()
{
    m_download.onDownloadFonts();
}

void TextPage::onSendText()
{
    m_display.onSendText();
}

std::optional<app::TextFields> TextPage::readTextFields()
{
    if (!readFields())
        return std::nullopt;
    return app::TextFields{m_text, m_textX, m_textY, m_spacingH, m_spacingV};
}

app::TextStyle TextPage::readStyle() const
{
    return app::TextStyle{m_sizeBox->currentIndex(), m_foreCheck->isChecked(), m_backCheck->isChecked(),
                          m_context.palette.foreColorText(), m_context.palette.backColorText()};
}

}  // namespace ui
