#include "ui/main/MainWindow.h"

#include "app/BuiltinModule.h"
#include "app/CommandHistory.h"
#include "app/DeviceCommands.h"
#include "app/FlashRecord.h"
#include "app/Mirror.h"
#include "app/MirrorSession.h"
#include "app/DownloadJob.h"
#include "app/Palette.h"
#include "app/RateFinder.h"
#include "app/Script.h"
#include "app/Settings.h"
#include "protocol/LineRates.h"
#include "protocol/Models.h"
#include "comm/LinkController.h"
#include "comm/PortList.h"
#include "comm/PortMap.h"
#include "comm/ReportHandler.h"
#include "core/Clock.h"
#include "core/Files.h"
#include "core/Language.h"
#include "core/Prompts.h"
#include "engine/FirmwareHeader.h"
#include "ui/demo/DemoDialog.h"
#include "ui/main/AboutDialog.h"
#include "ui/main/ColorSwatch.h"
#include "ui/main/Form.h"
#include "ui/main/LinkGate.h"
#include "ui/main/LogView.h"
#include "ui/main/PortBox.h"
#include "ui/main/Translatable.h"
#include "ui/mirror/MirrorView.h"
#include "ui/pages/graphics/GraphicsPage.h"
#include "ui/pages/picture/PicturePage.h"
#include "ui/pages/text/TextPage.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ui {

namespace {
const char* const kFindRateText = QT_TRANSLATE_NOOP("ui::MainWindow", "查找模组的波特率");
const char* const kReopenWhenBackText = QT_TRANSLATE_NOOP("ui::MainWindow", "串口重新接入时自动打开");
const QString kReopenWhenBackKey = QStringLiteral("port/reopenWhenBack");
const char* const kBuiltinFastText = QT_TRANSLATE_NOOP("ui::MainWindow", "内置虚拟模组快速运行（不按波特率计时）");
const QString kBuiltinKey = QStringLiteral("port/builtin");
const QString kBuiltinFastKey = QStringLiteral("port/builtinFast");
const QString kMirrorShownKey = QStringLiteral("mirror/shown");
// Named as the check boxes once were: stores written then keep them.
const QString kShowCommandsKey = QStringLiteral("modes/showCommandsCheck");
const QString kShowDataKey = QStringLiteral("modes/showDataCheck");
// Room for the frame the desktop adds around the window.
const QSize kFrame(16, 40);

QRect roomOn(const QScreen* screen)
{
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}
const char* const kSaveScriptText = QT_TRANSLATE_NOOP("ui::MainWindow", "保存为脚本(&J)...");
const char* const kSaveHeaderText = QT_TRANSLATE_NOOP("ui::MainWindow", "保存为 C 头文件(&H)...");

// Each model with its screen: "VK-320A 320×240".
QStringList modelItems()
{
    QStringList items;
    for (const protocol::ModelInfo& m : protocol::kModels)
        items << QStringLiteral("%1 %2×%3").arg(QLatin1String(m.name)).arg(m.width).arg(m.height);
    return items;
}
}  // namespace

QIcon appIcon()
{
    // A small panel with a lit screen.
    QIcon icon;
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
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

MainWindow::MainWindow(UiContext& ctx, QWidget* parent) : QDialog(parent), m_context(ctx), m_linkPresenter(ctx.link)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(toolTitle());
    setWindowIcon(appIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    if (!m_context.settings)
        m_ownSettings = std::make_unique<app::Settings>();
    m_history = std::make_unique<app::CommandHistory>(settings());
    build();
    bind();
    addFindRateCommand();
    addReopenWhenBackChoice();
    addBuiltinPaceChoice();
    restoreSettings();
}

MainWindow::~MainWindow()
{
    delete m_mirrorView;  // it draws the session's mirror, which goes first
    if (m_portRefreshTimer)
        m_context.clock.stopTimer(m_portRefreshTimer);
    if (m_noteTimer)
        m_context.clock.stopTimer(m_noteTimer);
    // The module ends with the window: the link lets go of its pty first.
    if (m_builtin && m_context.link.isPortOpen())
        m_context.link.closePort();
    m_builtin.reset();
    m_context.link.setLogs(nullptr, nullptr);
    m_context.link.setBoxOwner(nullptr);
}

void MainWindow::build()
{
    // Everything lies on one page in a scroll area: a window held smaller
    // than its contents by a small screen keeps every control within reach.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    m_content = content;
    content->setObjectName(QStringLiteral("content"));
    // In its place before its controls are made: each then takes the
    // window's font once, not again when the page moves into the scroll area.
    scroll->setWidget(content);
    Form f(this);
    // The mirror pane beside the controls, hidden until asked for.
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(scroll);
    m_mirrorPane = new QWidget;
    m_mirrorPane->setObjectName(QStringLiteral("mirrorPane"));
    m_splitter->addWidget(m_mirrorPane);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    m_mirrorPane->hide();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_splitter);
    const DialogUnits& u = f.units();
    {
        Form pane(m_mirrorPane, metaObject()->className());
        m_noMirrorLabel = pane.label(QT_TR_NOOP("请选择模组型号：镜像按型号画出模组的屏幕。"));
        m_noMirrorLabel->setObjectName(QStringLiteral("noMirrorLabel"));
        m_noMirrorLabel->setWordWrap(true);
        m_noMirrorLabel->setAlignment(Qt::AlignCenter);
        auto* column = new QVBoxLayout(m_mirrorPane);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_noMirrorLabel);
    }

    // Made in the order Tab visits them: the settings, the pages, the touch
    // buttons, the send box and the logs, the progress.
    Form c(content, metaObject()->className());
    QGroupBox* system = c.group(QT_TR_NOOP("系统设置"));
    QLabel* portLabel = c.label(QT_TR_NOOP("端口号(&P)："));
    m_portBox = new PortBox(m_context.portList, content);
    m_portBox->setObjectName(QStringLiteral("portBox"));
    m_portBox->setMaxVisibleItems(10);
    m_portBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QLabel* baudLabel = c.label(QT_TR_NOOP("波特率(&B)："));
    m_baudBox = c.combo("baudBox", LinkPresenter::rateRows());
    m_modelBox = c.combo("modelBox", QStringList{QString()} + modelItems());
    setSourceItems(m_modelBox, metaObject()->className(), {QT_TR_NOOP("请选择模组型号")});
    m_portButton = c.button("portButton", QT_TR_NOOP("打开串口"), QT_TR_NOOP("打开或关闭所选的串口"));
    QPushButton* handshake = c.button("handshakeButton", QT_TR_NOOP("握    手(&H)"), QT_TR_NOOP("向模组发送握手指令，检查连接"));
    m_backlightButton = c.button("backlightButton", QT_TR_NOOP("打开背光"), QT_TR_NOOP("打开或关闭模组的背光"));
    QPushButton* demo = c.button("autoDemoButton", QT_TR_NOOP("自动演示"), QT_TR_NOOP("选择演示内容，在模组上演示"));
    QLabel* foreLabel = c.label(QT_TR_NOOP("前景色"));
    QLabel* backLabel = c.label(QT_TR_NOOP("背景色"));
    m_foreSwatch = new ColorSwatch(content);
    m_foreSwatch->setObjectName(QStringLiteral("foreSwatch"));
    m_backSwatch = new ColorSwatch(content);
    m_backSwatch->setObjectName(QStringLiteral("backSwatch"));
    for (ColorSwatch* swatch : {m_foreSwatch, m_backSwatch})
        swatch->setFixedSize(u.pixelsX(19), u.pixelsY(20));
    QPushButton* setPalette = c.button("setPaletteButton", QT_TR_NOOP("设置调色板"), QT_TR_NOOP("把前景色和背景色发送给模组"));
    portLabel->setBuddy(m_portBox);
    baudLabel->setBuddy(m_baudBox);
    {
        // The port list under its label, across the group: its own rows are
        // long (the built-in module) and shown whole.
        auto* rows = new QGridLayout;
        rows->addWidget(portLabel, 0, 0, 1, 2);
        rows->addWidget(m_portBox, 1, 0, 1, 2);
        rows->addWidget(baudLabel, 2, 0);
        rows->addWidget(m_baudBox, 2, 1);
        rows->setColumnStretch(1, 1);
        auto* swatches = new QGridLayout;
        swatches->addWidget(foreLabel, 0, 0, Qt::AlignHCenter);
        swatches->addWidget(backLabel, 0, 1, Qt::AlignHCenter);
        swatches->addWidget(m_foreSwatch, 1, 0, Qt::AlignHCenter);
        swatches->addWidget(m_backSwatch, 1, 1, Qt::AlignHCenter);
        auto* column = new QVBoxLayout(system);
        column->addLayout(rows);
        column->addWidget(m_modelBox);
        column->addStretch(1);
        for (QPushButton* b : {m_portButton, handshake, m_backlightButton, demo}) {
            b->setMinimumHeight(u.pixelsY(15));
            column->addWidget(b);
        }
        column->addStretch(1);
        column->addLayout(swatches);
        setPalette->setMinimumHeight(u.pixelsY(15));
        column->addWidget(setPalette);
    }

    m_tab = new QTabWidget(content);
    m_tab->setObjectName(QStringLiteral("tab"));
    // Tabs of equal width, at least.
    m_tab->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: %1px; }").arg(u.pixelsX(60)));
    m_graphicsPage = new GraphicsPage(m_context);
    m_picturePage = new PicturePage(m_context);
    m_textPage = new TextPage(m_context);
    m_tab->addTab(m_graphicsPage, QString());
    m_tab->addTab(m_picturePage, QString());
    m_tab->addTab(m_textPage, QString());
    setSourceTabs(m_tab, metaObject()->className(), {QT_TR_NOOP("图形操作"), QT_TR_NOOP("图片操作"), QT_TR_NOOP("文本操作")});
    m_tab->setCurrentIndex(0);
    // The pane's switch, in the room beside the tabs.
    m_mirrorButton = c.button("mirrorButton", QT_TR_NOOP("镜像(&I)"),
                              QT_TR_NOOP("在窗口右侧显示或隐藏模组屏幕的镜像：本工具发出的字节在模组上画出的画面"));
    m_mirrorButton->setCheckable(true);
    m_tab->setCornerWidget(m_mirrorButton, Qt::TopRightCorner);

    QGroupBox* touch = c.group(QT_TR_NOOP("触屏"));
    QPushButton* touchOn = c.button("touchOnButton", QT_TR_NOOP("开启\n触摸屏"), QT_TR_NOOP("开启模组的触摸屏"));
    QPushButton* calibrate = c.button("touchCalibrateButton", QT_TR_NOOP("触摸屏\n校准"), QT_TR_NOOP("在模组上校准触摸屏"));
    QPushButton* touchOff = c.button("touchOffButton", QT_TR_NOOP("关闭\n触摸屏"), QT_TR_NOOP("关闭模组的触摸屏"));
    QPushButton* buzzer = c.button("buzzerButton", QT_TR_NOOP("蜂鸣器"), QT_TR_NOOP("让模组的蜂鸣器响一声"));
    {
        auto* column = new QVBoxLayout(touch);
        for (QPushButton* b : {touchOn, calibrate, touchOff, buzzer}) {
            b->setMinimumHeight(u.pixelsY(20));
            b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
            column->addWidget(b);
        }
    }

    QGroupBox* commands = c.group(QT_TR_NOOP("指令状态区"));
    QLabel* sendLabel = c.label(QT_TR_NOOP("发送输入(&E)："));
    m_showCommandsCheck = c.check("showCommandsCheck", QT_TR_NOOP("显示指令(&M)"));
    m_commandLog = new LogView(content);
    m_commandLog->setObjectName(QStringLiteral("commandLog"));
    QPushButton* clearSend = c.button("clearSendButton", QT_TR_NOOP("清空发送区"), QT_TR_NOOP("清空发送输入框"));
    QPushButton* sendData = c.button("sendDataButton", QT_TR_NOOP("发送数据(&S)"), QT_TR_NOOP("发送输入框中的十六进制指令（Ctrl+Enter）"));
    QLabel* receiveLabel = c.label(QT_TR_NOOP("接收显示(&R)："));
    m_showDataCheck = c.check("showDataCheck", QT_TR_NOOP("显示数据(&W)"));
    m_receiveLog = new LogView(content);
    m_receiveLog->setObjectName(QStringLiteral("receiveLog"));
    // The module's reports and what the tool says: read, copied and saved,
    // never typed into.
    m_receiveLog->setReadOnly(true);
    sendLabel->setBuddy(m_commandLog);
    receiveLabel->setBuddy(m_receiveLog);
    QPushButton* clearReceive = c.button("clearReceiveButton", QT_TR_NOOP("清空接收区"), QT_TR_NOOP("清空接收显示"));
    {
        for (LogView* log : {m_commandLog, m_receiveLog}) {
            log->setMinimumSize(u.pixelsX(120), u.pixelsY(24));
            log->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        }
        for (QPushButton* b : {clearSend, sendData, clearReceive})
            b->setMinimumHeight(u.pixelsY(20));
        auto* sendSide = new QVBoxLayout;
        sendSide->addWidget(sendLabel);
        sendSide->addWidget(m_showCommandsCheck);
        sendSide->addStretch(1);
        auto* receiveSide = new QVBoxLayout;
        receiveSide->addWidget(receiveLabel);
        receiveSide->addWidget(m_showDataCheck);
        receiveSide->addStretch(1);
        auto* sendButtons = new QVBoxLayout;
        sendButtons->setSpacing(0);
        sendButtons->addWidget(clearSend);
        sendButtons->addWidget(sendData);
        sendButtons->addStretch(1);
        auto* grid = new QGridLayout(commands);
        grid->addLayout(sendSide, 0, 0);
        grid->addWidget(m_commandLog, 0, 1);
        grid->addLayout(sendButtons, 0, 2);
        grid->addLayout(receiveSide, 1, 0);
        grid->addWidget(m_receiveLog, 1, 1);
        grid->addWidget(clearReceive, 1, 2, Qt::AlignBottom);
        grid->setRowStretch(0, 2);
        grid->setRowStretch(1, 3);
        grid->setColumnStretch(1, 1);
    }

    m_statusLine = c.edit("statusLine", 0);
    m_statusLine->setFrame(false);
    m_statusLine->setReadOnly(true);
    QLabel* progressLabel = c.label(QT_TR_NOOP("进度："));
    progressLabel->setObjectName(QStringLiteral("progressLabel"));
    m_progressText = c.edit("progressText", 0, Qt::AlignHCenter);
    m_progressText->setFrame(false);
    m_progressText->setReadOnly(true);
    m_progressBar = new QProgressBar(content);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setMaximumHeight(u.pixelsY(11));
    m_cancelDownloadButton = c.button("cancelDownloadButton", QT_TR_NOOP("取消"), QT_TR_NOOP("停止正在进行的下载"));
    m_cancelDownloadButton->setEnabled(false);
    m_statusLine->setFocusPolicy(Qt::ClickFocus);
    m_progressText->setFocusPolicy(Qt::NoFocus);
    sizeBottomRow();

    {
        // Narrow margins inside the groups: the room goes to the logs.
        const int margin = u.pixelsX(3);
        for (QGroupBox* g : {system, touch, commands})
            g->layout()->setContentsMargins(margin, margin, margin, margin);
        auto* top = new QHBoxLayout;
        top->addWidget(system, 0);
        top->addWidget(m_tab, 1);
        auto* middle = new QHBoxLayout;
        middle->addWidget(touch, 0);
        middle->addWidget(commands, 1);
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(m_statusLine);
        bottom->addWidget(progressLabel);
        bottom->addWidget(m_progressText);
        bottom->addWidget(m_progressBar, 1);
        bottom->addWidget(m_cancelDownloadButton);
        auto* window = new QVBoxLayout(content);
        window->setContentsMargins(u.pixelsX(2), u.pixelsY(2), u.pixelsX(2), u.pixelsY(1));
        window->setSpacing(u.pixelsY(2));
        window->addLayout(top, 210);
        window->addLayout(middle, 115);
        window->addLayout(bottom, 0);
    }

    m_portBox->setCurrentIndex(0);
    m_baudBox->setCurrentIndex(LinkPresenter::rowOfRate(m_linkPresenter.rate()));
    // A model is chosen from the start (the last of the table) so that the
    // port opens at once; a remembered one replaces it.
    const int lastModel = protocol::kModels[std::size(protocol::kModels) - 1].code;
    m_modelBox->setCurrentIndex(lastModel);
    m_context.link.selectModel(lastModel);

    app::DeviceCommands& device = m_context.device;
    connect(handshake, &QPushButton::clicked, this, [this, &device] { showProblem(device.onHandshake()); });
    connect(m_backlightButton, &QPushButton::clicked, this, [this, &device] { showProblem(device.onBacklight()); });
    connect(demo, &QPushButton::clicked, this, &MainWindow::onAutoDemo);
    connect(setPalette, &QPushButton::clicked, this, [this] { showProblem(m_context.palette.onSetPalette()); });
    connect(touchOn, &QPushButton::clicked, this, [this, &device] { showProblem(device.onTouchOn()); });
    connect(calibrate, &QPushButton::clicked, this, [this, &device] { showProblem(device.onTouchCalibrate()); });
    connect(touchOff, &QPushButton::clicked, this, [this, &device] { showProblem(device.onTouchOff()); });
    connect(buzzer, &QPushButton::clicked, this, [this, &device] { showProblem(device.onBuzzer()); });
    connect(clearSend, &QPushButton::clicked, this, &MainWindow::onClearSendArea);
    connect(sendData, &QPushButton::clicked, this, &MainWindow::onSendData);
    new LinkGate(m_context.link, {sendData}, this);
    connect(clearReceive, &QPushButton::clicked, this, &MainWindow::onClearReceiveArea);

    // The about entry: where a dialog without a menu keeps it on every
    // desktop, the window's context menu, and F1.
    auto* about = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(about, &QShortcut::activated, this, &MainWindow::onAbout);

    // Ctrl+S saves the log being worked in, the receive log otherwise.
    auto* save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this,
            [this] { onSaveLog(m_commandLog->hasFocus() ? m_commandLog : m_receiveLog); });
    for (LogView* log : {m_commandLog, m_receiveLog})
        connect(log, &LogView::saveRequested, this, [this, log] { onSaveLog(log); });
    // What was sent, beside the send box's own save.
    m_saveScriptAction = new QAction(tr(kSaveScriptText), m_commandLog);
    m_saveScriptAction->setObjectName(QStringLiteral("saveScriptAction"));
    m_saveHeaderAction = new QAction(tr(kSaveHeaderText), m_commandLog);
    m_saveHeaderAction->setObjectName(QStringLiteral("saveHeaderAction"));
    for (QAction* action : {m_saveScriptAction, m_saveHeaderAction})
        m_commandLog->addMenuAction(action);
    connect(m_saveScriptAction, &QAction::triggered, this, &MainWindow::onSaveScript);
    connect(m_saveHeaderAction, &QAction::triggered, this, &MainWindow::onSaveHeader);
    connect(m_commandLog, &LogView::menuAboutToShow, this, [this] {
        const bool sent = !m_session->record().isEmpty();
        m_saveScriptAction->setEnabled(sent);
        m_saveHeaderAction->setEnabled(sent);
    });
    m_commandLog->setHistory(m_history.get());

    // Ctrl+Enter in the send box sends it, as the button does.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* send = new QShortcut(keys, m_commandLog);
        send->setContext(Qt::WidgetShortcut);
        connect(send, &QShortcut::activated, this, &MainWindow::onSendData);
    }
    // The first thing to choose is the port.
    m_portBox->setFocus();
}

void MainWindow::sizeBottomRow()
{
    // The widest texts each part must hold: the open-port status of every
    // port at the top rate, and the progress of a short run: a few items of
    // up to 99 KiB with seconds left (a longer one shows its end).
    const QFontMetrics fm(m_statusLine->font());
    int status = fm.horizontalAdvance(LinkPresenter::closedStatusText());
    for (int port = comm::kFirstCom; port <= comm::kLastCom; ++port)
        status = qMax(status, fm.horizontalAdvance(LinkPresenter::openStatusText(QStringLiteral("COM%1").arg(port), protocol::kHighestLineRate)));
    const int progress = fm.horizontalAdvance(app::runProgressText(0, 3, 99 * 1024, 99 * 1024, 9));
    m_statusLine->setMinimumWidth(status + textChrome(m_statusLine));
    m_progressText->setMinimumWidth(progress + textChrome(m_progressText));
}

int MainWindow::textChrome(const QLineEdit* edit)
{
    // What QLineEdit keeps around its text: the contents rectangle of its
    // frame, its text margins, and 2 px on either side.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = QRect(0, 0, 1000, 100);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return option.rect.width() - contents.width() + margins.left() + margins.right() + 2 * 2;
}

void MainWindow::bind()
{
    comm::LinkController& link = m_context.link;
    // The send box holds what the user typed and nothing else; echoes of the
    // commands sent join the module's reports.
    m_echoLines = std::make_unique<EchoLines>(*m_receiveLog);
    m_receiveLog->setTimeStamps([this] { return m_context.link.stampNow(); });
    link.setLogs(m_echoLines.get(), m_receiveLog);
    link.setBoxOwner(this);

    // The module's screen as the tool's bytes make it, fed shown or hidden.
    m_session = std::make_unique<app::MirrorSession>(link, m_context.clock);
    connect(m_session.get(), &app::MirrorSession::restarted, this, &MainWindow::showMirror);
    showMirror();
    connect(m_mirrorButton, &QPushButton::toggled, this, &MainWindow::setMirrorShown);

    connect(m_portButton, &QPushButton::clicked, this, &MainWindow::onOpenClosePort);
    connect(m_portBox, qOverload<int>(&QComboBox::activated), this, &MainWindow::onPortChosen);
    connect(m_baudBox, qOverload<int>(&QComboBox::activated), this, &MainWindow::onRateChosen);
    connect(m_modelBox, qOverload<int>(&QComboBox::activated), this, [this](int code) { m_context.link.selectModel(code); });
    // Problems nobody awaits (a reopening after a download's recovery). The
    // end of a calibration is routine: the log has its line, the status line
    // says it for a while.
    connect(&link, &comm::LinkController::problemOccurred, this, [this](const core::Problem& p) { showProblem(p); });
    connect(&m_context.reports, &comm::ReportHandler::calibrationFinished, this, [this] {
        showNote(QCoreApplication::translate("comm::ReportHandler", "触摸屏校准完毕！"));
    });

    // Read when shown, not carried by the signal: states announced from two
    // threads may arrive out of order, and the last shown must be the link's.
    connect(&link, &comm::LinkController::portStateChanged, this, &MainWindow::showPortState);
    showPortState();
    connect(&link, &comm::LinkController::rateChanged, this, &MainWindow::showRate);
    connect(&link, &comm::LinkController::deviceChanged, this, [this](const QString& device) {
        m_portBox->setToolTip(device);
        updateStatusToolTip();
    });
    connect(&link, &comm::LinkController::progressRangeChanged, m_progressBar, [this](int max) {
        // A download shorter than a second has an estimate of 0; a 0..0 bar
        // would be a busy bar, drawn full, that no position empties.
        m_progressBar->setRange(0, qBound(1, max, 65535));
    });
    connect(&link, &comm::LinkController::progressPositionChanged, m_progressBar, [this](int pos) {
        m_progressBar->setValue(pos);
        // The bar repaints itself only when it has moved by a chunk since it
        // was last painted, and a partial repaint (a neighbour's, a box's)
        // counts as painted: a bar of more than ~30 s would stay empty.
        m_progressBar->update();
    });
    connect(&link, &comm::LinkController::downloadRunningChanged, m_cancelDownloadButton, &QPushButton::setEnabled);
    connect(m_cancelDownloadButton, &QPushButton::clicked, &link, &comm::LinkController::cancelDownload);
    connect(&link, &comm::LinkController::progressTextChanged, m_progressText, &QLineEdit::setText);
    m_portBox->setToolTip(link.deviceDescription());
    updateStatusToolTip();

    connect(m_showCommandsCheck, &QCheckBox::toggled, this, [this](bool on) { m_context.link.setShowCommands(on); });
    connect(m_showDataCheck, &QCheckBox::toggled, this, [this](bool on) { m_context.reports.setShowData(on); });

    connect(&m_context.device, &app::DeviceCommands::backlightCaptionChanged, m_backlightButton, &QPushButton::setText);
    m_backlightButton->setText(m_context.device.backlightCaption());

    // The swatches look at the port first, the palette button at the busy link first.
    for (const bool fore : {true, false}) {
        connect(fore ? m_foreSwatch : m_backSwatch, &ColorSwatch::clicked, this, [this, fore] {
            app::Palette& palette = m_context.palette;
            if (!core::showProblem(m_context.prompts, this, palette.pickProblem()))
                return;
            if (const std::optional<protocol::ColorRef> picked = m_context.prompts.pickColor(this, app::Palette::kInitialPick))
                palette.choose(fore, *picked);
        });
    }
    connect(&m_context.palette, &app::Palette::foreColorChanged, m_foreSwatch, &ColorSwatch::setColor);
    connect(&m_context.palette, &app::Palette::backColorChanged, m_backSwatch, &ColorSwatch::setColor);
    m_foreSwatch->setColor(m_context.palette.foreColor());
    m_backSwatch->setColor(m_context.palette.backColor());

    // Adapters come and go: the closed list follows them every two seconds.
    if (m_context.portList && m_context.portList->hasSource())
        m_portRefreshTimer = m_context.clock.startTimer(this, 2000, true, [this] {
            if (!m_portBox->view()->isVisible())
                m_portBox->refresh();
        });
}

void MainWindow::showLinkPort()
{
    const comm::LinkController& link = m_context.link;
    if (m_builtinChosen)
        m_portBox->showBuiltin();
    else if (link.port() == comm::kListedPort)
        m_portBox->showListed(link.listedPath(), link.listedName());
    else
        m_portBox->showCom(link.port());
}

app::Settings& MainWindow::settings()
{
    return m_context.settings ? *m_context.settings : *m_ownSettings;
}

void MainWindow::restoreSettings()
{
    app::Settings& s = settings();
    comm::LinkController& link = m_context.link;
    const QString port = s.value(QStringLiteral("port/path")).toString();
    if (s.value(kBuiltinKey).toBool()) {
        m_builtinChosen = true;
        showLinkPort();
    } else if (!port.isEmpty()) {
        showProblem(link.selectListedPort(port, s.value(QStringLiteral("port/name")).toString()));
        showLinkPort();
    } else if (s.contains(QStringLiteral("port/com"))) {
        showProblem(link.selectPort(s.value(QStringLiteral("port/com")).toInt()));
        showLinkPort();
    }
    if (const int rate = s.value(QStringLiteral("rate")).toInt(); LinkPresenter::rowOfRate(rate) >= 0)
        showRate(rate);
    m_reopenWhenBackAction->setChecked(s.value(kReopenWhenBackKey, true).toBool());
    m_builtinFastAction->setChecked(s.value(kBuiltinFastKey, false).toBool());
    if (const protocol::ModelInfo* model = protocol::modelByName(s.value(QStringLiteral("model")).toString())) {
        m_modelBox->setCurrentIndex(model->code);
        link.selectModel(*model);
    }
    if (s.contains(QStringLiteral("palette/fore")))
        m_context.palette.setForeColor(protocol::ColorRef(s.value(QStringLiteral("palette/fore")).toUInt() & 0xFFFFFF));
    if (s.contains(QStringLiteral("palette/back")))
        m_context.palette.setBackColor(protocol::ColorRef(s.value(QStringLiteral("palette/back")).toUInt() & 0xFFFFFF));
    m_graphicsPage->restoreSettings(s);
    m_showCommandsCheck->setChecked(s.value(kShowCommandsKey, m_showCommandsCheck->isChecked()).toBool());
    m_showDataCheck->setChecked(s.value(kShowDataKey, m_showDataCheck->isChecked()).toBool());
    m_mirrorButton->setChecked(s.value(kMirrorShownKey, false).toBool());
    const QPoint at = s.value(QStringLiteral("window/position")).toPoint();
    fitToScreen(s.contains(QStringLiteral("window/position")) ? &at : nullptr);
}

void MainWindow::fitToScreen(const QPoint* remembered)
{
    // The screen the window opens on: the remembered place's, if that lies
    // on a screen at all; else the one the window would open on.
    QScreen* rememberedScreen = remembered ? QGuiApplication::screenAt(*remembered) : nullptr;
    QScreen* on = rememberedScreen ? rememberedScreen : screen();
    const QRect room = roomOn(on);
    const QSize frame = kFrame;
    const QSize bound = room.size() - frame;
    const DialogUnits units(font());
    // Below its contents' least size only where the screen is smaller: the
    // scroll area then keeps every control within reach.
    const QSize plain = QSize(units.pixelsX(477), units.pixelsY(350)).boundedTo(bound).expandedTo(m_content->minimumSizeHint().boundedTo(bound));
    setMinimumSize(leastSize().boundedTo(bound));
    QSize wanted = plain;
    if (isMirrorShown())
        wanted.setWidth(qMin(plain.width() + mirrorRoom(), qMax(plain.width(), bound.width())));
    wanted = wanted.expandedTo(minimumSize());
    resize(wanted);
    if (isMirrorShown()) {
        splitPane(wanted.width());
        m_widthWithoutPane = plain.width();
        m_widthWithPane = wanted.width();
    }
    if (!rememberedScreen)
        return;
    // The whole window on that screen, its title bar within reach.
    QPoint at = *remembered;
    at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - wanted.width() - frame.width())));
    at.setY(qBound(room.top(), at.y(), qMax(room.top(), room.bottom() - wanted.height() - frame.height())));
    move(at);
}

void MainWindow::saveSettings()
{
    app::Settings& s = settings();
    const comm::LinkController& link = m_context.link;
    // The built-in module's pty has no lasting path: only the choice is kept.
    s.setValue(kBuiltinKey, m_builtinChosen);
    s.setValue(kBuiltinFastKey, m_builtinFastAction->isChecked());
    if (!m_builtinChosen && link.port() == comm::kListedPort) {
        s.setValue(QStringLiteral("port/path"), link.listedPath());
        s.setValue(QStringLiteral("port/name"), link.listedName());
    } else if (!m_builtinChosen) {
        s.setValue(QStringLiteral("port/path"), QString());
        s.setValue(QStringLiteral("port/com"), link.port());
    }
    s.setValue(QStringLiteral("rate"), m_linkPresenter.rate());
    s.setValue(kReopenWhenBackKey, link.reopensWhenBack());
    const protocol::ModelInfo* model = protocol::modelForCode(link.model());
    s.setValue(QStringLiteral("model"), model ? QString::fromLatin1(model->name) : QString());
    s.setValue(QStringLiteral("palette/fore"), uint(m_context.palette.foreColor()));
    s.setValue(QStringLiteral("palette/back"), uint(m_context.palette.backColor()));
    m_graphicsPage->saveSettings(s);
    s.setValue(kShowCommandsKey, m_showCommandsCheck->isChecked());
    s.setValue(kShowDataKey, m_showDataCheck->isChecked());
    s.setValue(kMirrorShownKey, isMirrorShown());
    s.setValue(QStringLiteral("window/position"), pos());
    s.sync();
}

void MainWindow::onSaveLog(LogView* log)
{
    log->flush();
    const QString path = m_context.prompts.saveFile(this, tr("文本文件(*.txt);;所有文件(*)"));
    if (path.isEmpty())
        return;
    QByteArray text = log->toPlainText().toUtf8();
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
    if (const core::FileError e = core::writeOutputFile(path, text); !e.ok())
        m_context.prompts.message(core::BoxKind::Warning, nullptr, tr("无法保存到 %1：%2").arg(path, e.text));
}

QString MainWindow::sentOrigin() const
{
    const protocol::ModelInfo* model = m_session->mirror() ? &m_session->mirror()->model() : nullptr;
    return tr("%1 发给 %2（%3）的字节").arg(toolName(), model ? QString::fromLatin1(model->name) : tr("未选型号"),
                                              m_context.link.portName());
}

QByteArray MainWindow::sentScript() const
{
    const app::SentRecord& record = m_session->record();
    QStringList comments{sentOrigin() + tr("；pause 为两次写入之间的毫秒数。")};
    if (record.droppedBytes() > 0)
        comments << tr("更早发出的 %1 字节没有保留。").arg(record.droppedBytes());
    return app::scriptText(record.steps(), comments);
}

void MainWindow::writeOutput(const QString& path, const QByteArray& bytes)
{
    if (const core::FileError e = core::writeOutputFile(path, bytes); !e.ok())
        m_context.prompts.message(core::BoxKind::Warning, nullptr, tr("无法保存到 %1：%2").arg(path, e.text));
}

void MainWindow::onSaveScript()
{
    if (m_session->record().isEmpty())
        return;  // the command is offered once something was sent
    const QString path = m_context.prompts.saveFile(this, tr("脚本(*.txt);;所有文件(*)"));
    if (!path.isEmpty())
        writeOutput(path, sentScript());
}

void MainWindow::onSaveHeader()
{
    if (m_session->record().isEmpty())
        return;
    const QString path = m_context.prompts.saveFile(this, tr("C 头文件(*.h);;所有文件(*)"));
    if (path.isEmpty())
        return;
    // The header of the very script "保存为脚本" writes; no script file for
    // its comments to point into.
    QVector<engine::FirmwareStep> steps = app::firmwareSteps(app::parseScript(sentScript()), QString());
    for (engine::FirmwareStep& step : steps)
        step.where.clear();
    writeOutput(path, engine::firmwareHeader(QFileInfo(path).completeBaseName(), sentOrigin(), steps, toolName()));
}

bool MainWindow::isMirrorShown() const
{
    return !m_mirrorPane->isHidden();
}

int MainWindow::mirrorRoom() const
{
    return m_mirrorPane->sizeHint().width() + m_splitter->handleWidth();
}

QSize MainWindow::leastSize() const
{
    QSize least = m_content->minimumSizeHint();
    if (isMirrorShown()) {
        const QSize pane = m_mirrorPane->minimumSizeHint();
        least = QSize(least.width() + m_splitter->handleWidth() + pane.width(), qMax(least.height(), pane.height()));
    }
    return least;
}

void MainWindow::setMirrorShown(bool shown)
{
    if (m_mirrorButton->isChecked() != shown) {
        m_mirrorButton->setChecked(shown);  // comes back here through toggled
        return;
    }
    if (isMirrorShown() == shown)
        return;
    const QSize bound = roomOn(screen()).size() - kFrame;
    if (shown) {
        m_widthWithoutPane = width();
        const int given = mirrorRoom();
        m_mirrorPane->show();  // the window may take its new least width at once
        setMinimumSize(leastSize().boundedTo(bound));
        const int total = qMin(m_widthWithoutPane + given, qMax(m_widthWithoutPane, bound.width()));
        resize(total, height());
        splitPane(total);
        m_widthWithPane = width();
        return;
    }
    // The width it had without the pane, unless the user has changed it since.
    const int without = width() == m_widthWithPane ? m_widthWithoutPane : width() - m_mirrorPane->width() - m_splitter->handleWidth();
    m_mirrorPane->hide();
    setMinimumSize(leastSize().boundedTo(bound));
    resize(qMax(without, minimumWidth()), height());
}

void MainWindow::splitPane(int total)
{
    // The pane as wide as it asks where there is room, else what the
    // controls' least width leaves it.
    const int handle = m_splitter->handleWidth();
    const int least = m_mirrorPane->minimumSizeHint().width();
    const int pane = qBound(least, total - handle - m_content->minimumSizeHint().width(), qMax(least, m_mirrorPane->sizeHint().width()));
    m_splitter->setSizes({total - handle - pane, pane});
}

void MainWindow::followPaneLeastSize()
{
    if (!isMirrorShown())
        return;
    const QSize bound = roomOn(screen()).size() - kFrame;
    const QSize was = size();
    const int lacking = qMax(0, m_mirrorPane->minimumSizeHint().width() - m_mirrorPane->width());
    setMinimumSize(leastSize().boundedTo(bound));  // a smaller window grows to it
    if (lacking == 0)
        return;  // the split the user chose stays
    // The controls keep their width: the room the pane lacks is added to the window.
    const int total = qMax(minimumWidth(), qMin(was.width() + lacking, qMax(was.width(), bound.width())));
    resize(total, qMax(was.height(), minimumHeight()));
    splitPane(total);
}

void MainWindow::showMirror()
{
    const MirrorView::Scale scale = m_mirrorView ? m_mirrorView->scale() : MirrorView::Scale::Fit;
    delete m_mirrorView;
    m_mirrorView = nullptr;
    if (app::Mirror* mirror = m_session->mirror()) {
        m_mirrorView = new MirrorView(*mirror, m_context.prompts, m_mirrorPane);
        m_mirrorView->setScale(scale);
        // Narrow margins, as the window's page has: the room goes to the screen.
        const DialogUnits u(font());
        m_mirrorView->layout()->setContentsMargins(0, u.pixelsY(2), u.pixelsX(2), u.pixelsY(1));
        m_mirrorPane->layout()->addWidget(m_mirrorView);
        connect(m_mirrorView, &MirrorView::scaleChanged, this, &MainWindow::followPaneLeastSize);
    }
    m_noMirrorLabel->setVisible(!m_mirrorView);
    followPaneLeastSize();  // another model's screen at the same scale
}

void MainWindow::onSendData()
{
    m_commandLog->flush();
    m_receiveLog->flush();
    const QString text = m_commandLog->text();
    showProblem(m_context.device.onSendData(text));
    // What went out: the leading pairs of the first line.
    if (m_context.link.isPortOpen())
        m_history->add(text.section(QLatin1Char('\n'), 0, 0));
}

void MainWindow::onClearSendArea()
{
    m_commandLog->clearLog();
}

void MainWindow::onClearReceiveArea()
{
    m_receiveLog->clearLog();
}

void MainWindow::onAutoDemo()
{
    if (!core::showProblem(m_context.prompts, this, m_context.device.demoProblem()))
        return;
    DemoDialog dlg(m_context, this);
    dlg.exec();
}

void MainWindow::showNote(const QString& text)
{
    if (m_noteTimer)
        m_context.clock.stopTimer(m_noteTimer);
    m_statusLine->setText(text);
    m_statusLine->setCursorPosition(0);
    updateStatusToolTip();
    m_noteTimer = m_context.clock.startTimer(this, kNoteMs, false, [this] {
        m_noteTimer = 0;
        showPortState();
    });
}

void MainWindow::showPortState()
{
    m_statusLine->setText(m_linkPresenter.statusText());
    m_statusLine->setCursorPosition(0);  // a long status shows from its start
    m_portButton->setText(m_linkPresenter.portButtonCaption());
    updateStatusToolTip();
}

void MainWindow::updateStatusToolTip()
{
    m_statusLine->setToolTip(m_statusLine->text() + QLatin1Char('\n') + m_context.link.deviceDescription());
}

void MainWindow::onAbout()
{
    AboutDialog about(this);
    about.exec();
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    comm::LinkController& link = m_context.link;
    if (link.isDownloadRunning()) {
        const core::Answer answer = m_context.prompts.question(
            core::QuestionKind::YesNoWarning, this,
            tr("正在下载，关闭窗口将中断下载。\r\n\r\n确定要关闭吗？"));
        if (answer != core::Answer::Yes) {
            e->ignore();
            return;
        }
        // The download may have ended while the question was open; one that
        // runs on stops now, and the port is released before the window goes.
        if (link.isDownloadRunning())
            link.stopForExit();
    }
    saveSettings();
    QDialog::closeEvent(e);
}

void MainWindow::keyPressEvent(QKeyEvent* e)
{
    // A tool window is not a question to answer: Enter and Esc do not end it
    // (and with it the program and whatever was typed). It closes with its
    // close box.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    menu.addAction(tr("关于 %1(&A)...").arg(toolName()), QKeySequence(Qt::Key_F1), this, &MainWindow::onAbout);
    if (m_language) {
        // Each language under its own name, as its readers look for it.
        QMenu* languages = menu.addMenu(tr("语言(&L)"));
        languages->setObjectName(QStringLiteral("languageMenu"));
        auto* group = new QActionGroup(languages);
        const std::pair<core::Language, QString> choices[] = {{core::Language::Chinese, QStringLiteral("中文")},
                                                              {core::Language::English, QStringLiteral("English")}};
        for (const auto& [language, name] : choices) {
            QAction* action = languages->addAction(name);
            action->setObjectName(QStringLiteral("language_") + core::languageCode(language));
            action->setCheckable(true);
            action->setChecked(m_language->language() == language);
            action->setActionGroup(group);
            connect(action, &QAction::triggered, this, [this, language = language] { chooseLanguage(language); });
        }
    }
    menu.exec(e->globalPos());
}

// On the port button's context menu: whether a port whose adapter was
// pulled opens again by itself when the adapter is back.
void MainWindow::addReopenWhenBackChoice()
{
    m_reopenWhenBackAction = new QAction(m_portButton);
    m_reopenWhenBackAction->setObjectName(QStringLiteral("reopenWhenBackAction"));
    m_reopenWhenBackAction->setText(tr(kReopenWhenBackText));
    m_reopenWhenBackAction->setCheckable(true);
    m_reopenWhenBackAction->setChecked(m_context.link.reopensWhenBack());
    m_portButton->addAction(m_reopenWhenBackAction);
    m_portButton->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_reopenWhenBackAction, &QAction::toggled, &m_context.link, &comm::LinkController::setReopenWhenBack);
}

// On the port list's context menu: the built-in module's line at the
// rate's pace (a real module's timing) or at full speed (quick tries).
void MainWindow::addBuiltinPaceChoice()
{
    m_builtinFastAction = new QAction(m_portBox);
    m_builtinFastAction->setObjectName(QStringLiteral("builtinFastAction"));
    m_builtinFastAction->setText(tr(kBuiltinFastText));
    m_builtinFastAction->setCheckable(true);
    m_portBox->addAction(m_builtinFastAction);
    m_portBox->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void MainWindow::addFindRateCommand()
{
    if (!m_context.rateFinder)
        return;
    m_findRateAction = new QAction(m_baudBox);
    m_findRateAction->setObjectName(QStringLiteral("findRateAction"));
    m_findRateAction->setText(tr(kFindRateText));
    m_baudBox->addAction(m_findRateAction);
    m_baudBox->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_findRateAction, &QAction::triggered, this, &MainWindow::onFindRate);
    connect(m_context.rateFinder, &app::RateFinder::finished, this, &MainWindow::showFoundRate);
}

void MainWindow::onFindRate()
{
    if (m_context.rateFinder)
        showProblem(m_context.rateFinder->find());
}

void MainWindow::onOpenClosePort()
{
    comm::LinkController& link = m_context.link;
    // While a lost port is awaited, the button stops the waiting.
    if (link.isPortOpen() || link.isAwaitingReturn()) {
        const std::optional<core::Problem> problem = link.close();
        if (!problem)
            m_builtin.reset();
        showProblem(problem);
        return;
    }
    showProblem(m_builtinChosen ? openBuiltinModule() : link.open(m_linkPresenter.rate()));
}

std::optional<core::Problem> MainWindow::openBuiltinModule()
{
    comm::LinkController& link = m_context.link;
    // Refused as the opening would be, before a module is made for nothing.
    if (auto problem = core::firstProblem({link.modelProblem(), link.idleProblem()}))
        return problem;
    const int rate = m_linkPresenter.rate();
    const peer::Pace pace = m_builtinFastAction->isChecked() ? peer::Pace::Fast : peer::Pace::Real;
    std::optional<core::Problem> problem;
    m_builtin = app::BuiltinModule::start(*protocol::modelForCode(link.model()), rate, pace, &problem);
    if (!m_builtin)
        return problem;
    problem = link.selectListedPort(m_builtin->path(), app::BuiltinModule::name());
    if (!problem)
        problem = link.open(rate);
    if (problem) {
        m_builtin.reset();
        return problem;
    }
    // Its Flash starts empty, whatever an earlier module on the same pty held.
    app::FlashRecord record;
    const QString key = app::FlashRecord::moduleKey(link);
    const app::ModuleFlash held = record.read(key);
    if (!held.pictures.isEmpty())
        record.clearPictures(key);
    if (!held.fonts.isEmpty())
        record.clearFonts(key);
    return std::nullopt;
}

void MainWindow::onPortChosen(int row)
{
    comm::LinkController& link = m_context.link;
    const bool builtin = m_portBox->isBuiltinRow(row);
    // The built-in module's pty comes with its opening: no device is named yet.
    const std::optional<core::Problem> problem = builtin ? link.selectListedPort(QString(), QString())
        : PortBox::isListedRow(row) ? link.selectListedPort(m_portBox->pathAt(row), m_portBox->nameAt(row))
                                     : link.selectPort(row + 1);
    if (!problem) {
        m_builtinChosen = builtin;
        m_builtin.reset();  // the port is closed: a module left by a failed reopening goes
        if (builtin)
            m_portBox->setToolTip(app::BuiltinModule::name());
    }
    if (problem)
        showLinkPort();  // the list shows the port in use again
    showProblem(problem);
}

void MainWindow::onRateChosen(int row)
{
    const std::optional<core::Problem> problem = m_context.link.changeRate(LinkPresenter::rateAtRow(row));
    if (problem)
        showRate(m_linkPresenter.rate());  // the list shows the rate in use again
    showProblem(problem);
}

void MainWindow::showRate(int baud)
{
    m_linkPresenter.setRate(baud);
    m_baudBox->setCurrentIndex(LinkPresenter::rowOfRate(baud));
}

void MainWindow::showProblem(const std::optional<core::Problem>& problem)
{
    core::showProblem(m_context.prompts, this, problem);
}

void MainWindow::showFoundRate(int baud)
{
    comm::LinkController& link = m_context.link;
    const QString text = baud ? app::RateFinder::foundText(baud) : app::RateFinder::notFoundText();
    link.appendToLog(comm::Log::Receive, link.stampNow() + text + QStringLiteral("\r\n"));
}

void MainWindow::setLanguageSetting(core::LanguageSetting* language)
{
    m_language = language;
}

void MainWindow::chooseLanguage(core::Language language)
{
    if (m_language)
        m_language->choose(language);
}

void MainWindow::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(e);
}

void MainWindow::retranslateUi()
{
    retranslate(this);
    // Texts that depend on the state: set again from it.
    showPortState();
    m_backlightButton->setText(m_context.device.backlightCaption());
    if (m_findRateAction)
        m_findRateAction->setText(tr(kFindRateText));
    m_reopenWhenBackAction->setText(tr(kReopenWhenBackText));
    m_builtinFastAction->setText(tr(kBuiltinFastText));
    m_saveScriptAction->setText(tr(kSaveScriptText));
    m_saveHeaderAction->setText(tr(kSaveHeaderText));
    sizeBottomRow();
}

}  // namespace ui
