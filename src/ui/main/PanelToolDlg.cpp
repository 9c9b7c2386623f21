/*
 * Builds the main window, wires it to the shared objects in UiContext and keeps its display in
 * step with them. The constructor draws the icon, then Build creates and places the controls, and
 * Bind connects them to the link, reports, device commands and palette; that order is required
 * because Bind uses the pointers Build fills in. Clicks travel out as slot calls on those objects,
 * and their signals come back to update the captions, colours, progress and tooltips. Bind also
 * lends the two log views and the window to the link, and the destructor takes them back.
 */
#include "ui/main/PanelToolDlg.h"

#include "app/DeviceCommands.h"
#include "app/Palette.h"
#include "protocol/LineRates.h"
#include "protocol/Models.h"
#include "comm/LinkController.h"
#include "comm/PortMap.h"
#include "comm/ReportHandler.h"
#include "core/Prompts.h"
#include "ui/demo/DemoDlg.h"
#include "ui/main/AboutDlg.h"
#include "ui/main/ColorSwatch.h"
#include "ui/main/Form.h"
#include "ui/main/LogView.h"
#include "ui/pages/graphics/GraphicsPage.h"
#include "ui/pages/picture/PicturePage.h"
#include "ui/pages/text/TextPage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>

namespace ui {

QIcon AppIcon()
{
    // A small panel with a lit screen.
    QIcon icon;
    // The shapes are fractions of the size, so one drawing serves all three pixmaps. At 32, for
    // example, the yellow bar starts at x 7.04, y 10.24 and is 9.6 wide and 3.84 high.
    for (int size : {16, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(40, 44, 52));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0.5, size * 0.12, size - 1, size * 0.76), size * 0.12, size * 0.12);
        p.setBrush(QColor(0, 120, 255));
        p.drawRect(QRectF(size * 0.14, size * 0.24, size * 0.72, size * 0.52));
        p.setBrush(QColor(255, 230, 0));
        p.drawRect(QRectF(size * 0.22, size * 0.32, size * 0.3, size * 0.12));
        // Painting ends before the pixmap goes to the icon, so the icon receives a finished image
        // that no painter still holds.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

namespace {
QStringList PortItems()
{
    QStringList items;
    // Both ends are included, and the numbers run upwards without gaps, so row 0 is kFirstCom and
    // row i is COM(kFirstCom + i). The combo boxes report rows, not port numbers, so this order
    // must hold.
    for (int i = comm::kFirstCom; i <= comm::kLastCom; ++i)
        items << QStringLiteral("COM%1").arg(i);
    return items;
}
}  // namespace

CPanelToolDlg::CPanelToolDlg(UiContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("CPanelToolDlg"));
    setWindowTitle(QStringLiteral("QOR-Z UART  TOOLS V1.06"));
    setWindowIcon(AppIcon());
    // Title bar, system menu and minimise box; no maximise box, fixed size.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    Build();
    Bind();
}

CPanelToolDlg::~CPanelToolDlg()
{
    // The link holds plain pointers to the logs and to this window. They are withdrawn here
    // because the child widgets are deleted later, in the base class destructor, while ctx_ is
    // only a reference and the link does not end with the window.
    ctx_.link.SetLogs(nullptr, nullptr);
    ctx_.link.SetBoxOwner(nullptr);
}

void CPanelToolDlg::Build()
{
    Form f(this);
    f.Resize(477, 350);

    m_tab = new QTabWidget(this);
    m_tab->setObjectName(QStringLiteral("m_tab"));
    m_tab->setGeometry(f.Units().Rect(99, 5, 375, 210));
    // Tabs of equal width.
    m_tab->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; }").arg(f.Units().X(375) / 3 - 8));
    // The pages are created without a parent; addTab makes them children of the tab widget, which
    // then deletes them.
    m_graphicsPage = new CGraphicsPage(ctx_);
    m_picturePage = new CPicturePage(ctx_);
    m_textPage = new CTextPage(ctx_);
    m_tab->addTab(m_graphicsPage, QStringLiteral("图形操作"));
    m_tab->addTab(m_picturePage, QStringLiteral("图片操作"));
    m_tab->addTab(m_textPage, QStringLiteral("文本操作"));
    m_tab->setCurrentIndex(0);

    f.Group(QStringLiteral("系统设置"), 0, 1, 95, 215);
    f.Label(QStringLiteral("端口号："), 8, 15);
    m_comboPort = f.Combo("m_comboPort", PortItems(), 42, 14, 47);
    f.Label(QStringLiteral("波特率："), 8, 39);
    m_comboBaud = f.Combo("m_comboBaud", protocol::LineRateNames(), 42, 35, 47);
    // The prompt occupies row 0, so the first model name is row 1. OnModelChanged receives the row
    // with this offset included.
    m_comboModel = f.Combo("m_comboModel", QStringList{QStringLiteral("请选择模组型号")} + protocol::ModelNames(), 14, 61, 74);
    m_btnPort = f.Button("m_btnPort", QStringLiteral("打开串口"), 15, 81, 65, 15);
    QPushButton* handshake = f.Button("btnHandshake", QStringLiteral("握    手"), 15, 100, 65, 15);
    m_btnBacklight = f.Button("m_btnBacklight", QStringLiteral("打开背光"), 15, 119, 65, 15);
    QPushButton* demo = f.Button("btnAutoDemo", QStringLiteral("自动演示"), 15, 138, 65, 15);
    f.Label(QStringLiteral("前景色"), 24, 163);
    f.Label(QStringLiteral("背景色"), 50, 163);
    m_swatchFore = new ColorSwatch(this);
    m_swatchFore->setObjectName(QStringLiteral("m_swatchFore"));
    m_swatchFore->setGeometry(f.Units().Rect(25, 174, 20, 20));
    m_swatchBack = new ColorSwatch(this);
    m_swatchBack->setObjectName(QStringLiteral("m_swatchBack"));
    m_swatchBack->setGeometry(f.Units().Rect(52, 174, 18, 20));
    QPushButton* setPalette = f.Button("btnSetPalette", QStringLiteral("设置调色板"), 15, 195, 65, 15);

    f.Group(QStringLiteral("触屏"), 1, 221, 40, 113);
    QPushButton* touchOn = f.Button("btnTouchOn", QStringLiteral("开启\n触摸屏"), 5, 234, 31, 20);
    QPushButton* calibrate = f.Button("btnTouchCalibrate", QStringLiteral("触摸屏\n校准"), 5, 259, 31, 20);
    QPushButton* touchOff = f.Button("btnTouchOff", QStringLiteral("关闭\n触摸屏"), 5, 284, 31, 20);
    QPushButton* buzzer = f.Button("btnBuzzer", QStringLiteral("蜂鸣器"), 5, 308, 31, 20);

    f.Group(QStringLiteral("指令状态区"), 44, 220, 431, 115);
    f.Label(QStringLiteral("发送输入："), 53, 233);
    m_chkShowCommands = f.Check("m_chkShowCommands", QStringLiteral("显示指令"), 49, 241, 45, 25);
    m_editCommandLog = new LogView(this);
    m_editCommandLog->setObjectName(QStringLiteral("m_editCommandLog"));
    m_editCommandLog->setGeometry(f.Units().Rect(95, 230, 319, 40));
    f.Label(QStringLiteral("接收显示："), 53, 270);
    m_chkShowData = f.Check("m_chkShowData", QStringLiteral("显示数据"), 49, 286, 45, 25);
    m_editReceiveLog = new LogView(this);
    m_editReceiveLog->setObjectName(QStringLiteral("m_editReceiveLog"));
    m_editReceiveLog->setGeometry(f.Units().Rect(95, 273, 320, 59));
    QPushButton* clearSend = f.Button("btnClearSend", QStringLiteral("清空发送区"), 420, 230, 50, 20);
    QPushButton* sendData = f.Button("btnSendData", QStringLiteral("发送数据"), 420, 249, 50, 20);
    QPushButton* clearReceive = f.Button("btnClearReceive", QStringLiteral("清空接收区"), 420, 307, 50, 20);

    // The bottom row: heights here, widths from LayOutBottomRow.
    m_editStatus = f.Edit("m_editStatus", 0, 335, 0, 14);
    m_editStatus->setFrame(false);
    QLabel* progressLabel = f.Label(QStringLiteral("进度："), 0, 338);
    m_editProgress = f.Edit("m_editProgress", 0, 337, 0, 12, Qt::AlignHCenter);
    m_editProgress->setFrame(false);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("m_progress"));
    m_progress->setGeometry(f.Units().Rect(0, 337, 0, 11));
    m_progress->setTextVisible(false);
    // A provisional range, replaced as soon as the link announces the range of a download.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_btnCancelDownload = f.Button("btnCancelDownload", QStringLiteral("取消"), 0, 335, 0, 14);
    // Stays disabled until DownloadRunningChanged reports a running download.
    m_btnCancelDownload->setEnabled(false);
    LayOutBottomRow(f.Units(), progressLabel);

    // These starting rows are set before Bind makes its connections, so the link is not told of
    // them. Row 4 is the fifth line rate, and model row 0 is the prompt.
    m_comboPort->setCurrentIndex(0);
    m_comboBaud->setCurrentIndex(4);
    m_comboModel->setCurrentIndex(0);

    // Device and palette buttons go straight to the shared objects. Only actions that need this
    // window's own widgets, or a dialog on top of it, pass through its methods.
    connect(handshake, &QPushButton::clicked, &ctx_.device, &app::DeviceCommands::OnHandshake);
    connect(m_btnBacklight, &QPushButton::clicked, &ctx_.device, &app::DeviceCommands::OnBacklight);
    connect(demo, &QPushButton::clicked, this, &CPanelToolDlg::OnAutoDemo);
    connect(setPalette, &QPushButton::clicked, &ctx_.palette, &app::Palette::OnSetPalette);
    connect(touchOn, &QPushButton::clicked, &ctx_.device, &app::DeviceCommands::OnTouchOn);
    connect(calibrate, &QPushButton::clicked, &ctx_.device, &app::DeviceCommands::OnTouchCalibrate);
    connect(touchOff, &QPushButton::clicked, &ctx_.device, &app::DeviceCommands::OnTouchOff);
    connect(buzzer, &QPushButton::clicked, &ctx_.device, &app::DeviceCommands::OnBuzzer);
    connect(clearSend, &QPushButton::clicked, this, &CPanelToolDlg::OnClearSendArea);
    connect(sendData, &QPushButton::clicked, this, &CPanelToolDlg::OnSendData);
    connect(clearReceive, &QPushButton::clicked, this, &CPanelToolDlg::OnClearReceiveArea);

    // The about entry: where a dialog without a menu keeps it on every
    // desktop, the window's context menu, and F1.
    auto* about = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(about, &QShortcut::activated, this, &CPanelToolDlg::OnAbout);
}

// Measures the longest texts in the current font, then places the five widgets from left to right.
// The bar has no text to fit, so it takes the width the others leave. The widgets must already
// carry their text and frame setting, since size hints and TextChrome depend on them.
void CPanelToolDlg::LayOutBottomRow(const DialogUnits& units, QLabel* progressLabel)
{
    // The widest texts each part must hold: the open-port status of every
    // port at the top rate, and the waiting seconds of the longest library at
    // the lowest rate (3232.txt at 9600: 1296 s) or a row of a long list.
    const QFontMetrics fm(font());
    // The maximum starts from the closed text and grows with each port's open text, so the line
    // does not change width when a port opens or closes.
    int status = fm.horizontalAdvance(comm::LinkController::ClosedStatusText());
    for (int port = comm::kFirstCom; port <= comm::kLastCom; ++port)
        status = qMax(status, fm.horizontalAdvance(comm::LinkController::OpenStatusText(port, protocol::kHighestLineRate)));
    const int progress = qMax(fm.horizontalAdvance(QStringLiteral("9999/9999s")), fm.horizontalAdvance(QStringLiteral("第999个")));

    const int gap = units.X(3);
    const int right = units.X(473);
    int x = 0;
    // Moves one widget to x and advances x past it and the gap: at x 0 with width 100 and gap 6,
    // the next widget starts at 106. The calls must therefore follow the visual order.
    auto place = [&](QWidget* w, int width) {
        w->setGeometry(x, w->y(), width, w->height());
        x += width + gap;
    };
    place(m_editStatus, status + TextChrome(m_editStatus));
    place(progressLabel, progressLabel->sizeHint().width());
    place(m_editProgress, progress + TextChrome(m_editProgress));
    // The button's width is needed before the bar is placed, because the button comes last and
    // must end at the right edge. With right 946, cancel 60, gap 6 and x 400, the bar gets 480 px;
    // x then becomes 886 and the button ends at 946.
    const int cancel = m_btnCancelDownload->sizeHint().width();
    place(m_progress, right - cancel - gap - x);
    place(m_btnCancelDownload, cancel);
}

// Asks the style how much of a trial rectangle it leaves for text and returns the difference, so
// the result follows the active style instead of a fixed guess.
int CPanelToolDlg::TextChrome(const QLineEdit* edit)
{
    // What QLineEdit keeps around its text: the contents rectangle of its
    // frame, its text margins, and 2 px on either side.
    QStyleOptionFrame option;
    option.initFrom(edit);
    // The trial size cancels out in the subtraction; it only has to be larger than any frame. If
    // the style leaves the full 1000 px and the text margins are 0, the result is 0 + 0 + 4 = 4.
    option.rect = QRect(0, 0, 1000, 100);
    // Without a frame the line width is 0. Both callers have switched the frame off before
    // measuring.
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return option.rect.width() - contents.width() + margins.left() + margins.right() + 2 * 2;
}

// Connects both directions and then copies the current state once, because a signal only reports
// later changes and the shared objects may already hold values when the window is made.
void CPanelToolDlg::Bind()
{
    comm::LinkController& link = ctx_.link;
    link.SetLogs(m_editCommandLog, m_editReceiveLog);
    link.SetBoxOwner(this);

    connect(m_btnPort, &QPushButton::clicked, &link, &comm::LinkController::OnOpenClosePort);
    // QComboBox emits activated only when the user picks a row. The setCurrentIndex connections
    // below therefore do not come back to the link as new choices; currentIndexChanged here would
    // create that loop.
    connect(m_comboPort, qOverload<int>(&QComboBox::activated), &link, &comm::LinkController::OnPortChanged);
    connect(m_comboBaud, qOverload<int>(&QComboBox::activated), &link, &comm::LinkController::OnBaudChanged);
    connect(m_comboModel, qOverload<int>(&QComboBox::activated), &link, &comm::LinkController::OnModelChanged);

    // Read when shown, not carried by the signal: states announced from two
    // threads may arrive out of order, and the last shown must be the link's.
    connect(&link, &comm::LinkController::PortStateChanged, this, &CPanelToolDlg::ShowPortState);
    // Called after connecting, so a change that falls between the two steps is not lost.
    ShowPortState();
    connect(&link, &comm::LinkController::PortSelectionChanged, m_comboPort, &QComboBox::setCurrentIndex);
    connect(&link, &comm::LinkController::BaudSelectionChanged, m_comboBaud, &QComboBox::setCurrentIndex);
    // The device text appears in two tooltips: alone on the port list, and below the status on the
    // status line.
    connect(&link, &comm::LinkController::DeviceChanged, this, [this](const QString& device) {
        m_comboPort->setToolTip(device);
        UpdateStatusToolTip();
    });
    // The estimate is clamped to 1..65535: 0 becomes 1, 40 stays 40 and 70000 becomes 65535.
    connect(&link, &comm::LinkController::ProgressRangeChanged, m_progress, [this](int max) {
        // A download shorter than a second has an estimate of 0; a 0..0 bar
        // would be a busy bar, drawn full, that no position empties.
        m_progress->setRange(0, qBound(1, max, 65535));
    });
    connect(&link, &comm::LinkController::ProgressPositionChanged, m_progress, [this](int pos) {
        // QProgressBar ignores a value outside its range, so the range of a new download has to
        // arrive before positions beyond the former maximum.
        m_progress->setValue(pos);
        // The bar repaints itself only when it has moved by a chunk since it
        // was last painted, and a partial repaint (a neighbour's, a box's)
        // counts as painted: a bar of more than ~30 s would stay empty.
        m_progress->update();
    });
    connect(&link, &comm::LinkController::DownloadRunningChanged, m_btnCancelDownload, &QPushButton::setEnabled);
    connect(m_btnCancelDownload, &QPushButton::clicked, &link, &comm::LinkController::CancelDownload);
    connect(&link, &comm::LinkController::ProgressTextChanged, m_editProgress, &QLineEdit::setText);
    m_comboPort->setToolTip(link.DeviceDescription());
    UpdateStatusToolTip();

    // The two check boxes write their flags directly into the link and the report handler, which
    // have no setter for them in use here.
    connect(m_chkShowCommands, &QCheckBox::toggled, this, [this](bool on) { ctx_.link.m_bShowCommands = on; });
    connect(m_chkShowData, &QCheckBox::toggled, this, [this](bool on) { ctx_.reports.m_bShowData = on; });

    connect(&ctx_.device, &app::DeviceCommands::BacklightCaptionChanged, m_btnBacklight, &QPushButton::setText);
    // The caption belongs to DeviceCommands; this window shows it and does not work out the
    // backlight state itself.
    m_btnBacklight->setText(ctx_.device.BacklightCaption());

    // A click does not change the swatch. The palette handles it, and the swatch is repainted only
    // through the colour signal that comes back.
    connect(m_swatchFore, &ColorSwatch::clicked, &ctx_.palette, &app::Palette::OnClickForeSwatch);
    connect(m_swatchBack, &ColorSwatch::clicked, &ctx_.palette, &app::Palette::OnClickBackSwatch);
    connect(&ctx_.palette, &app::Palette::ForeColorChanged, m_swatchFore, &ColorSwatch::SetColor);
    connect(&ctx_.palette, &app::Palette::BackColorChanged, m_swatchBack, &ColorSwatch::SetColor);
    m_swatchFore->SetColor(ctx_.palette.m_crForeColor);
    m_swatchBack->SetColor(ctx_.palette.m_crBackColor);
}

void CPanelToolDlg::OnSendData()
{
    // Both logs are flushed before the text is read, since the content of the command log is
    // itself what gets sent.
    m_editCommandLog->Flush();
    m_editReceiveLog->Flush();
    ctx_.device.OnSendData(m_editCommandLog->Text());
}

void CPanelToolDlg::OnClearSendArea()
{
    m_editCommandLog->Clear();
}

void CPanelToolDlg::OnClearReceiveArea()
{
    m_editReceiveLog->Clear();
}

void CPanelToolDlg::OnAutoDemo()
{
    // DeviceCommands decides whether a demo may start; on refusal nothing is opened.
    if (!ctx_.device.MayStartDemo())
        return;
    // The dialog lives on the stack and exec blocks here, so it is destroyed as soon as the demo
    // is closed.
    CDemoDlg dlg(ctx_, this);
    dlg.exec();
}

// The tooltip is refreshed last because UpdateStatusToolTip reads the text back from the status
// line; called earlier, it would pair the old status with the device.
void CPanelToolDlg::ShowPortState()
{
    m_editStatus->setText(ctx_.link.StatusText());
    m_editStatus->setCursorPosition(0);  // a long status shows from its start
    m_btnPort->setText(ctx_.link.PortButtonCaption());
    UpdateStatusToolTip();
}

void CPanelToolDlg::UpdateStatusToolTip()
{
    m_editStatus->setToolTip(m_editStatus->text() + QLatin1Char('\n') + ctx_.link.DeviceDescription());
}

// Reached from both the F1 shortcut and the context menu.
void CPanelToolDlg::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void CPanelToolDlg::closeEvent(QCloseEvent* e)
{
    // Without a running download the window closes unasked. Otherwise the question runs its own
    // event loop, during which the flag can change, so it is tested again after a Yes.
    comm::LinkController& link = ctx_.link;
    if (link.m_bDownloadRunning) {
        const core::Answer answer = ctx_.prompts.Question(
            core::QuestionKind::YesNoWarning, this,
            QStringLiteral("正在下载，关闭窗口将中断下载。\r\n\r\n确定要关闭吗？"));
        if (answer != core::Answer::Yes) {
            // Any answer but Yes keeps the window open. Returning here matters, because the base
            // handler would go on to close the dialog.
            e->ignore();
            return;
        }
        // The download may have ended while the question was open; one that
        // runs on stops now, and the port is released before the window goes.
        if (link.m_bDownloadRunning)
            link.StopForExit();
    }
    QDialog::closeEvent(e);
}

void CPanelToolDlg::keyPressEvent(QKeyEvent* e)
{
    // A tool window is not a question to answer: Enter and Esc do not end it
    // (and with it the program and whatever was typed). It closes with its
    // close box.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Accepting the event ends it here. A focused child sees the key first, so this affects
        // only an Enter or Esc that no child has used.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void CPanelToolDlg::contextMenuEvent(QContextMenuEvent* e)
{
    // A right click arrives here only if the child under the pointer left it unhandled. exec
    // blocks until the menu closes, so the local menu outlives its use.
    QMenu menu(this);
    menu.addAction(QStringLiteral("关于 TAVRIN_PC(&A)..."), QKeySequence(Qt::Key_F1), this, &CPanelToolDlg::OnAbout);
    menu.exec(e->globalPos());
}

}  // namespace ui
