/*
 * Builds the demonstration dialog and starts and stops its two workers. The check boxes write into
 * m_choices, which both kinds of run pass to their runner. A single run locks both start buttons
 * and gives them back through a call queued from the worker to the window's thread; a loop run is
 * started and stopped by the same button, with m_looping telling which click it is. Closing by
 * button or title bar goes through onCloseDemo, and the destructor stops both runners as well.
 */
#include "ui/demo/DemoDialog.h"

#include "ui/main/Form.h"
#include "ui/main/Translatable.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QPushButton>

namespace ui {

namespace {
// Kept as source text, not as translated strings, because the loop button switches between them at
// run time and setSourceText is given the text with the class name as its context.
const char* const kLoopCaption = QT_TRANSLATE_NOOP("ui::DemoDialog", "循环演示");
const char* const kStopCaption = QT_TRANSLATE_NOOP("ui::DemoDialog", "停止演示");
}  // namespace

DemoDialog::DemoDialog(UiContext& ctx, QWidget* parent)
    : QDialog(parent), m_singleRun(ctx.link, ctx.clock, ctx.palette), m_loopRun(ctx.link, ctx.clock, ctx.palette)
{
    setObjectName(QStringLiteral("demoDialog"));
    setSourceText(this, metaObject()->className(), QT_TR_NOOP("自动演示"));
    // A modal frame with a system menu: title bar and close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    Form f(this);
    QGroupBox* content = f.group(QT_TR_NOOP("请选择演示内容"));
    QLabel* atLeastOne = f.label(QT_TR_NOOP("至少选择一项演示内容"));
    QCheckBox* color = addBox(f, "colorCheck", QT_TR_NOOP("色彩演示"), app::DemoBox::Color);
    QCheckBox* line = addBox(f, "lineCheck", QT_TR_NOOP("线条演示"), app::DemoBox::Line);
    QCheckBox* picture = addBox(f, "pictureCheck", QT_TR_NOOP("图片演示"), app::DemoBox::Picture);
    m_pictureHint = f.label(app::pictureDemoHint());
    m_pictureHint->setObjectName(QStringLiteral("pictureHintLabel"));
    QCheckBox* character = addBox(f, "characterCheck", QT_TR_NOOP("字符演示"), app::DemoBox::Character);
    QLabel* fontsHint = f.label(QT_TR_NOOP("请确保字库已经烧录"));
    QCheckBox* buzzer = addBox(f, "buzzerCheck", QT_TR_NOOP("蜂鸣器开"), app::DemoBox::Buzzer);

    QGroupBox* mode = f.group(QT_TR_NOOP("演示模式"));
    m_singleButton = f.button("singleButton", QT_TR_NOOP("单次演示"));
    // Has no caption here; setInitialState gives it one at the end of the constructor.
    m_loopButton = f.button("loopButton", nullptr);
    QPushButton* close = f.button("closeButton", QT_TR_NOOP("关闭"));

    {
        // The boxes in a column, each hint indented under its box.
        const int indent = f.units().pixelsX(12);
        // Column 0 is the left margin, column 1 the indent and column 2 the text. A box spans
        // columns 1 and 2 while a hint sits in column 2 alone, which moves it in by the width of
        // column 1.
        auto* boxes = new QGridLayout(content);
        boxes->setColumnMinimumWidth(0, f.units().pixelsX(30));
        boxes->addWidget(atLeastOne, 0, 0, 1, 3, Qt::AlignHCenter);
        int row = 1;
        // Each box uses up two rows, hint or not, and only the box's own row stretches, so a hint
        // stays close below its box. The boxes land on rows 1, 3, 5, 7 and 9, the hints on 6 and
        // 8.
        auto addRow = [&](QCheckBox* box, QLabel* hint) {
            boxes->setRowStretch(row, 1);
            boxes->addWidget(box, row++, 1, 1, 2);
            if (hint) {
                boxes->addWidget(hint, row, 2);
                boxes->setColumnMinimumWidth(1, indent);
            }
            ++row;
        };
        addRow(color, nullptr);
        addRow(line, nullptr);
        addRow(picture, m_pictureHint);
        addRow(character, fontsHint);
        addRow(buzzer, nullptr);
        boxes->setColumnStretch(2, 1);

        auto* buttons = new QVBoxLayout(mode);
        const int buttonHeight = f.units().pixelsY(29);
        for (QPushButton* b : {m_singleButton, m_loopButton, close}) {
            b->setMinimumHeight(buttonHeight);
            b->setMinimumWidth(f.units().pixelsX(88));
            // A stretch before each button and one after the last share the spare height equally.
            buttons->addStretch(1);
            buttons->addWidget(b, 0, Qt::AlignHCenter);
        }
        buttons->addStretch(1);

        auto* dialog = new QHBoxLayout(this);
        // The numbers are stretch factors: spare width is shared 162 to 136 between the two
        // groups.
        dialog->addWidget(content, 162);
        dialog->addWidget(mode, 136);
        const QSize wanted(f.units().pixelsX(316), f.units().pixelsY(244));
        // The wanted size is only a lower bound; longer translated texts widen the dialog.
        resize(wanted.expandedTo(minimumSizeHint()));
    }

    connect(m_singleButton, &QPushButton::clicked, this, &DemoDialog::onSingleRun);
    connect(m_loopButton, &QPushButton::clicked, this, &DemoDialog::onLoopRun);
    connect(close, &QPushButton::clicked, this, &DemoDialog::onCloseDemo);

    setInitialState();
}

DemoDialog::~DemoDialog()
{
    // However the dialog ends, no worker outlives it.
    m_loopRun.stop();
    m_singleRun.stop();
}

QCheckBox* DemoDialog::addBox(Form& f, const char* name, const char* text, app::DemoBox box)
{
    QCheckBox* c = f.check(name, text);
    // toggled is sent on a change only, so until a box is first clicked its entry in m_choices is
    // the default one.
    connect(c, &QCheckBox::toggled, this, [this, box](bool on) { m_choices.set(box, on); });
    return c;
}

// Puts the loop button's caption and m_looping into the stopped state together; the two must
// always change as a pair.
bool DemoDialog::setInitialState()
{
    // The boxes start unticked: nothing carries over from an earlier opening.
    setSourceText(m_loopButton, metaObject()->className(), kLoopCaption);
    m_looping = false;
    return true;
}

// Both start buttons are locked so that no second run can begin beside this one. The close button
// stays usable and stops the run.
void DemoDialog::onSingleRun()
{
    m_singleButton->setEnabled(false);
    m_loopButton->setEnabled(false);
    m_singleRun.start([this] { singleRunWorker(); });
}

// Runs on m_singleRun's worker thread. The end is posted whether the sequence finished or was
// stopped, and Qt drops the queued call if the dialog is destroyed first.
void DemoDialog::singleRunWorker()
{
    m_singleRun.runDemoSequence(m_choices);
    // Buttons belong to the window's thread.
    QMetaObject::invokeMethod(this, [this] { onSingleRunEnded(); }, Qt::QueuedConnection);
}

void DemoDialog::onSingleRunEnded()
{
    m_singleButton->setEnabled(true);
    m_loopButton->setEnabled(true);
}

// The first click starts the loop, the next one stops it. The single button is locked in between,
// so the two runners are not started side by side.
void DemoDialog::onLoopRun()
{
    if (!m_looping) {
        setSourceText(m_loopButton, metaObject()->className(), kStopCaption);
        m_looping = true;
        m_singleButton->setEnabled(false);
        m_loopRun.start([this] { loopRunWorker(); });
        return;
    }
    setSourceText(m_loopButton, metaObject()->className(), kLoopCaption);
    m_singleButton->setEnabled(true);
    m_looping = false;
    m_loopRun.stop();
}

// Runs on m_loopRun's worker thread and ends when runDemoSequence returns false. It posts nothing
// back: caption and flag are reset by the click or close handlers.
void DemoDialog::loopRunWorker()
{
    // Pass after pass with no pause between them, until stopped.
    while (m_loopRun.runDemoSequence(m_choices)) {
    }
}

void DemoDialog::onCloseDemo()
{
    if (m_looping) {
        setSourceText(m_loopButton, metaObject()->className(), kLoopCaption);
        m_looping = false;
        m_loopRun.stop();
    }
    // Called without a test, since no flag records whether a single run is going on.
    m_singleRun.stop();
    accept();
}

void DemoDialog::changeEvent(QEvent* e)
{
    // The hint's text comes from a function and not from this class's own source texts, so it is
    // fetched again in the new language.
    if (e->type() == QEvent::LanguageChange) {
        retranslate(this);
        m_pictureHint->setText(app::pictureDemoHint());
    }
    QDialog::changeEvent(e);
}

void DemoDialog::keyPressEvent(QKeyEvent* e)
{
    // QDialog would answer Escape with reject(), which hides the dialog without passing through
    // onCloseDemo, and Enter by clicking a default button.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The title bar's close box takes the same path as the close button, so the workers are stopped
// before the dialog goes.
void DemoDialog::closeEvent(QCloseEvent* e)
{
    onCloseDemo();
    e->accept();
}

}  // namespace ui
