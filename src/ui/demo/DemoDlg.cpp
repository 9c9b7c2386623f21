/*
 * Lays out the demonstration dialog at fixed positions and runs the chosen shows on two worker
 * threads. Ticking a box updates choices_, which is handed to the runner on each pass. A single
 * run plays one pass and then unlocks the buttons through a call queued to the window's thread; a
 * loop run repeats until the same button is clicked again or the dialog closes. m_bLooping is the
 * switch between the loop button's two meanings.
 */
#include "ui/demo/DemoDlg.h"

#include "ui/main/Form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace ui {

namespace {
const QString kLoopCaption = QStringLiteral("循环演示");
const QString kStopCaption = QStringLiteral("停止演示");
}  // namespace

CDemoDlg::CDemoDlg(UiContext& ctx, QWidget* parent)
    : QDialog(parent), m_hSingleThread(ctx.link, ctx.clock), m_hLoopThread(ctx.link, ctx.clock)
{
    setObjectName(QStringLiteral("CDemoDlg"));
    setWindowTitle(QStringLiteral("自动演示"));
    // A modal frame with a system menu: title bar and close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    Form f(this);
    // Positions are in the form's units. The groups leave a margin of 7 on each side: 173 + 136 +
    // 7 = 316 across and 7 + 230 + 7 = 244 down.
    f.Resize(316, 244);
    f.Group(QStringLiteral("请选择演示内容"), 7, 7, 162, 230);
    f.Label(QStringLiteral("至少选择一项演示内容"), 40, 25);
    AddBox(f, "chkColor", QStringLiteral("色彩演示"), 55, app::DemoBox::Color);
    AddBox(f, "chkLine", QStringLiteral("线条演示"), 92, app::DemoBox::Line);
    AddBox(f, "chkPicture", QStringLiteral("图片演示"), 129, app::DemoBox::Picture);
    // Placed 12 units below its box at 129 and 12 to the right of the boxes' x of 49, so it reads
    // as a note to that box.
    f.Label(app::PictureDemoHint(), 61, 141);
    AddBox(f, "chkCharacter", QStringLiteral("字符演示"), 166, app::DemoBox::Character);
    f.Label(QStringLiteral("请确保字库已经烧录"), 62, 177);
    AddBox(f, "chkBuzzer", QStringLiteral("蜂鸣器开"), 202, app::DemoBox::Buzzer);

    f.Group(QStringLiteral("演示模式"), 173, 7, 136, 230);
    btnSingle_ = f.Button("btnSingle", QStringLiteral("单次演示"), 197, 30, 88, 29);
    // Left blank until OnInitDialog sets the caption below.
    m_btnLoop = f.Button("btnLoop", QString(), 197, 94, 88, 29);
    QPushButton* close = f.Button("btnClose", QStringLiteral("关闭"), 197, 158, 88, 29);

    connect(btnSingle_, &QPushButton::clicked, this, &CDemoDlg::OnSingleRun);
    connect(m_btnLoop, &QPushButton::clicked, this, &CDemoDlg::OnLoopRun);
    connect(close, &QPushButton::clicked, this, &CDemoDlg::OnCloseDemo);

    OnInitDialog();
}

CDemoDlg::~CDemoDlg()
{
    // However the dialog ends, no worker outlives it.
    m_hLoopThread.Stop();
    m_hSingleThread.Stop();
}

QCheckBox* CDemoDlg::AddBox(Form& f, const char* name, const QString& text, int y, app::DemoBox box)
{
    // Only y differs between the boxes; the shared x and size keep them in one column.
    QCheckBox* c = f.Check(name, text, 49, y, 48, 10);
    connect(c, &QCheckBox::toggled, this, [this, box](bool on) { choices_.Set(box, on); });
    return c;
}

bool CDemoDlg::OnInitDialog()
{
    // The boxes start unticked: nothing carries over from an earlier opening.
    m_btnLoop->setText(kLoopCaption);
    m_bLooping = 0;
    return true;
}

void CDemoDlg::OnSingleRun()
{
    // Locked until OnSingleRunEnded, so no other run can start meanwhile; closing is still
    // possible.
    btnSingle_->setEnabled(false);
    m_btnLoop->setEnabled(false);
    m_hSingleThread.Start([this] { SingleRunWorker(); });
}

// Runs on the worker thread, and posts the end after a stopped run as well as a finished one.
void CDemoDlg::SingleRunWorker()
{
    m_hSingleThread.RunDemoSequence(choices_);
    // Buttons belong to the window's thread.
    QMetaObject::invokeMethod(this, [this] { OnSingleRunEnded(); }, Qt::QueuedConnection);
}

void CDemoDlg::OnSingleRunEnded()
{
    btnSingle_->setEnabled(true);
    m_btnLoop->setEnabled(true);
}

void CDemoDlg::OnLoopRun()
{
    // Caption, flag and single button change together here and are changed back together below;
    // the flag decides what the next click does.
    if (!m_bLooping) {
        m_btnLoop->setText(kStopCaption);
        m_bLooping = 1;
        btnSingle_->setEnabled(false);
        m_hLoopThread.Start([this] { LoopRunWorker(); });
        return;
    }
    m_btnLoop->setText(kLoopCaption);
    btnSingle_->setEnabled(true);
    m_bLooping = 0;
    m_hLoopThread.Stop();
}

// Runs on the loop's worker thread; a false result from RunDemoSequence is what ends it.
void CDemoDlg::LoopRunWorker()
{
    // Pass after pass with no pause between them, until stopped.
    while (m_hLoopThread.RunDemoSequence(choices_)) {
    }
}

void CDemoDlg::OnCloseDemo()
{
    if (m_bLooping) {
        m_btnLoop->setText(kLoopCaption);
        m_bLooping = 0;
        m_hLoopThread.Stop();
    }
    // Stopped without a test, as nothing records whether a single run is active; accept() comes
    // after both stops.
    m_hSingleThread.Stop();
    accept();
}

void CDemoDlg::keyPressEvent(QKeyEvent* e)
{
    // Swallowed here because QDialog would close on Escape without going through OnCloseDemo.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void CDemoDlg::closeEvent(QCloseEvent* e)
{
    OnCloseDemo();
    e->accept();
}

}  // namespace ui
