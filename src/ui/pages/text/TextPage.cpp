/*
 * Lays out the font group and the character group and connects them to the two app objects that do
 * the work. The font buttons go straight to m_download, whose list the view shows through
 * m_fontRows. Sending goes through m_display, which calls back into readTextFields() and
 * readStyle() for the values on the page. Widgets come first, then the field bindings, then the
 * initial state, since each step uses the one before.
 */
#include "ui/pages/text/TextPage.h"

#include "core/Prompts.h"

#include "app/FontList.h"
#include "app/Palette.h"
#include "ui/main/DownloadPresenter.h"
#include "ui/main/Form.h"
#include "ui/main/LinkGate.h"
#include "ui/main/RowTableView.h"
#include "ui/main/Translatable.h"
#include "ui/pages/text/FontListModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QRegularExpressionValidator>

namespace ui {

// The callbacks given to m_display read widgets that build() creates, so they must not run before
// it has finished.
TextPage::TextPage(UiContext& ctx, QWidget* parent)
    : QWidget(parent),
      m_context(ctx),
      m_fields(ctx.prompts),
      m_download(ctx.link, this),
      m_display(ctx.link, [this] { return readTextFields(); }, [this] { return readStyle(); })
{
    // Plain boxes of this page name it as their owner.
    setObjectName(QStringLiteral("textPage"));
    // Sets m_fontRows, which the presenter below dereferences, and creates the edits that are
    // bound after it.
    build();
    new DownloadPresenter(m_download, *m_fontRows, ctx.link, ctx.prompts, this);
    m_display.setPalette(&ctx.palette);

    // The exchange order of the page; the check boxes, the size list and the
    // font list are read where they are used.
    m_fields.text(m_textEdit, &m_text);
    // Reading follows this order and stops at the first bad number: with the x edit empty, y and
    // both spacings are not read.
    m_fields.number(m_textXEdit, &m_textX);
    m_fields.number(m_textYEdit, &m_textY);
    m_fields.number(m_spacingHEdit, &m_spacingH);
    m_fields.number(m_spacingVEdit, &m_spacingV);

    // m_display only reports a problem; the page turns it into a box with itself as owner.
    connect(&m_display, &app::CharacterDisplay::problemOccurred, this,
            [this](const core::Problem& problem) { core::showProblem(m_context.prompts, this, problem); });

    setInitialState();
}

void TextPage::build()
{
    Form f(this);
    const auto centred = Qt::AlignHCenter;

    QGroupBox* fonts = f.group(QT_TR_NOOP("字库下载"));
    // The model works on the list inside m_download, so the view shows the same rows that get
    // downloaded.
    m_fontRows = new FontListModel(m_download.fonts(), this);
    m_fontsList = f.table("fontsList");
    m_fontsList->setModel(m_fontRows);
    m_fontsList->setToolTip(FontListModel::orderText());
    m_fontsList->setColumnWidth(0, app::FontList::columnWidths().at(0));
    QPushButton* addFonts = f.button("addFontsButton", QT_TR_NOOP("添加字库"), QT_TR_NOOP("选择字库文件所在的文件夹"));
    QPushButton* clearFonts = f.button("clearFontsButton", QT_TR_NOOP("清除列表"), QT_TR_NOOP("清空字库列表"));
    QPushButton* eraseFonts = f.button("eraseFontsButton", QT_TR_NOOP("擦除字库区"), QT_TR_NOOP("擦除模组Flash中的字库区"));
    QPushButton* downloadFonts = f.button("downloadFontsButton", QT_TR_NOOP("下载字库"), QT_TR_NOOP("把列表中的字库下载到模组"));
    {
        auto* buttons = new QVBoxLayout;
        for (QPushButton* b : {addFonts, clearFonts, eraseFonts, downloadFonts})
            buttons->addWidget(b);
        buttons->addStretch(1);
        auto* row = new QHBoxLayout(fonts);
        row->addWidget(m_fontsList, 1);
        row->addLayout(buttons);
    }

    QGroupBox* characters = f.group(QT_TR_NOOP("字符显示"));
    QLabel* sizeLabel = f.label(QT_TR_NOOP("字符大小："));
    m_sizeBox = f.combo("sizeBox", app::CharacterDisplay::sizeItems());
    setSourceItems(m_sizeBox, "app::CharacterDisplay", app::CharacterDisplay::sizeItems());
    m_foreCheck = f.check("foreCheck", QT_TR_NOOP("文本前景色显示"));
    m_backCheck = f.check("backCheck", QT_TR_NOOP("文本背景色显示"));
    QLabel* spacing = f.label(QT_TR_NOOP("字符\n间距"));
    QLabel* across = f.label(QT_TR_NOOP("横向："));
    m_spacingHEdit = f.edit("spacingHEdit", 3, centred);
    QLabel* down = f.label(QT_TR_NOOP("纵向："));
    m_spacingVEdit = f.edit("spacingVEdit", 3, centred);
    QLabel* position = f.label(QT_TR_NOOP("位置："));
    m_textXEdit = f.edit("textXEdit", 3, centred);
    m_textYEdit = f.edit("textYEdit", 3, centred);
    m_textEdit = f.multiEdit("textEdit");
    QPushButton* sendText = f.button("sendTextButton", QT_TR_NOOP("发送>>"), QT_TR_NOOP("在模组上显示输入的文本"));
    {
        // Two rows: size and position, the colours, the spacings.
        auto* xy = new QHBoxLayout;
        xy->setSpacing(0);
        xy->addWidget(m_textXEdit);
        xy->addWidget(m_textYEdit);
        xy->addStretch(1);
        auto* settings = new QGridLayout;
        settings->setVerticalSpacing(0);
        settings->addWidget(sizeLabel, 0, 0);
        settings->addWidget(m_sizeBox, 0, 1);
        settings->addWidget(position, 1, 0);
        settings->addLayout(xy, 1, 1);
        settings->addWidget(m_foreCheck, 0, 2);
        settings->addWidget(m_backCheck, 1, 2);
        // Spans both rows, so one caption serves the horizontal and the vertical edit.
        settings->addWidget(spacing, 0, 3, 2, 1);
        settings->addWidget(across, 0, 4);
        settings->addWidget(m_spacingHEdit, 0, 5);
        settings->addWidget(down, 1, 4);
        settings->addWidget(m_spacingVEdit, 1, 5);
        // Column 6 holds nothing and takes the spare width, which keeps the settings together on
        // the left.
        settings->setColumnStretch(6, 1);
        auto* text = new QHBoxLayout;
        text->addWidget(m_textEdit, 1);
        text->addWidget(sendText, 0, Qt::AlignTop);
        auto* column = new QVBoxLayout(characters);
        column->addLayout(settings);
        column->addLayout(text, 1);
    }

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(f.units().pixelsX(2), f.units().pixelsY(2), f.units().pixelsX(2), f.units().pixelsY(2));
    // The groups share the height by stretch, about 3 to 2: of 500 pixels roughly 300 go to the
    // fonts and 200 to the characters.
    page->addWidget(fonts, 3);
    page->addWidget(characters, 2);

    // The number edits take digits only; an emptied edit still reaches the
    // value exchange, which asks for a whole number.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    // The pattern also keeps a minus sign from being typed, but it sets no upper limit; ranges are
    // checked when the text is sent.
    for (QLineEdit* e : {m_spacingHEdit, m_spacingVEdit, m_textXEdit, m_textYEdit})
        e->setValidator(digits);

    new LinkGate(m_context.link, {downloadFonts}, this);
    // With neither colour box ticked the module would draw nothing of the text.
    auto* sendGate = new LinkGate(m_context.link, {sendText}, this, [this] {
        // An empty string means no objection, and one ticked box is enough for that. Otherwise the
        // returned text is the reason.
        return m_foreCheck->isChecked() || m_backCheck->isChecked() ? QString() : tr("未勾选“文本前景色显示”或“文本背景色显示”：发送的文本不会显示。");
    });
    // The answer of the callback above depends on both boxes, so a toggle of either has to make
    // the gate ask again.
    connect(m_foreCheck, &QCheckBox::toggled, sendGate, &LinkGate::update);
    connect(m_backCheck, &QCheckBox::toggled, sendGate, &LinkGate::update);
    connect(addFonts, &QPushButton::clicked, this, &TextPage::onAddFonts);
    connect(clearFonts, &QPushButton::clicked, this, &TextPage::onClearFontList);
    connect(eraseFonts, &QPushButton::clicked, this, &TextPage::onEraseFonts);
    connect(downloadFonts, &QPushButton::clicked, this, &TextPage::onDownloadFonts);
    connect(sendText, &QPushButton::clicked, this, &TextPage::onSendText);
}

void TextPage::setInitialState()
{
    // Relies on the bindings made in the constructor and on the members still holding their
    // defaults.
    writeFields();  // every number edit shows 0, the text is empty
    m_sizeBox->setCurrentIndex(0);  // the empty item: a size must be chosen
    // With both boxes clear, the send gate has its objection from the start, until the user ticks
    // one.
    m_foreCheck->setChecked(false);
    m_backCheck->setChecked(false);
}

void TextPage::changeEvent(QEvent* e)
{
    // The rows' sizes are named in the language shown.
    if (e->type() == QEvent::LanguageChange) {
        // The model's labels and titles are translated when asked for, so it only has to tell the
        // view to ask again. The view's tooltip was stored as a finished string and must be set
        // anew.
        m_fontRows->retranslate();
        m_fontsList->setToolTip(FontListModel::orderText());
    }
    QWidget::changeEvent(e);
}

bool TextPage::readFields()
{
    return m_fields.read();
}

void TextPage::writeFields()
{
    // Copies the members over the edits, so anything typed since the last read is lost.
    m_fields.write();
}

// The edits are left as typed: the rows show through the list's own signal,
// so adding fonts does not write older values over the text group.
void TextPage::onAddFonts()
{
    // Rows added here reach the view through rowsChanged and a model reset; the page does not
    // touch the view itself.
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
    // No value tells m_display to send nothing. The field exchange has already asked for a whole
    // number, so no second box is needed.
    if (!readFields())
        return std::nullopt;
    // The members were refreshed by the read just above; the order is text, x, y, horizontal
    // spacing, vertical spacing.
    return app::TextFields{m_text, m_textX, m_textY, m_spacingH, m_spacingV};
}

app::TextStyle TextPage::readStyle() const
{
    // Read separately from the text fields, at the moment m_display asks, so a box toggled during
    // the pause after the spacing command still counts. The size is passed as the item's position,
    // where 0 is the empty item and means that none was chosen.
    return app::TextStyle{m_sizeBox->currentIndex(), m_foreCheck->isChecked(), m_backCheck->isChecked(),
                          m_context.palette.foreColorText(), m_context.palette.backColorText()};
}

}  // namespace ui
