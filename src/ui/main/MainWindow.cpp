#include "ui/main/MainWindow.h"

#include "app/CommandHistory.h"
#include "app/DeviceCommands.h"
#include "app/Palette.h"
#include "app/RateFinder.h"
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
#include "ui/demo/DemoDialog.h"
#include "ui/main/AboutDialog.h"
#include "ui/main/ColorSwatch.h"
#include "ui/main/Form.h"
#include "ui/main/LogView.h"
#include "ui/main/PortBox.h"
#include "ui/main/Translatable.h"
#include "ui/pages/graphics/GraphicsPage.h"
#include "ui/pages/picture/PicturePage.h"
#include "ui/pages/text/TextPage.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>

namespace ui {

namespace {
const char* const kFindRateText = QT_TRANSLATE_NOOP("ui::MainWindow", "查找模组的波特率");
const char* const kReopenWhenBackText = QT_TRANSLATE_NOOP("ui::MainWindow", "串口重新接入时自动打开");
const QString kReopenWhenBackKey = QStringLiteral("port/reopenWhenBack");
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

MainWindow::MainWindow(UiContext& ctx, QWidget* parent) : QDialog(parent), m_context(ctx)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("QOR-Z UART  TOOLS V1.06"));
    setWindowIcon(appIcon());
    // Title bar, system menu and minimise box; no maximise box, fixed size.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    if (!m_context.settings)
        m_ownSettings = std::make_unique<app::Settings>();
    m_history = std::make_unique<app::CommandHistory>(settings());
    build();
    bind();
    addFindRateCommand();
    addReopenWhenBackChoice();
    restoreSettings();
}

MainWindow::~MainWindow()
{
    if (m_portRefreshTimer)
        m_context.clock.stopTimer(m_portRefreshTimer);
    m_context.link.setLogs(nullptr, nullptr);
    m_context.link.setBoxOwner(nullptr);
}

void MainWindow::build()
{
    Form f(this);
    f.resize(477, 350);

    m_tab = new QTabWidget(this);
    m_tab->setObjectName(QStringLiteral("tab"));
    m_tab->setGeometry(f.units().rect(99, 5, 375, 210));
    // Tabs of equal width.
    m_tab->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; }").arg(f.units().pixelsX(375) / 3 - 8));
    m_graphicsPage = new GraphicsPage(m_context);
    m_picturePage = new PicturePage(m_context);
    m_textPage = new TextPage(m_context);
    m_tab->addTab(m_graphicsPage, QString());
    m_tab->addTab(m_picturePage, QString());
    m_tab->addTab(m_textPage, QString());
    setSourceTabs(m_tab, metaObject()->className(), {QT_TR_NOOP("图形操作"), QT_TR_NOOP("图片操作"), QT_TR_NOOP("文本操作")});
    m_tab->setCurrentIndex(0);

    f.group(QT_TR_NOOP("系统设置"), 0, 1, 95, 215);
    f.label(QT_TR_NOOP("端口号："), 8, 15);
    m_portBox = new PortBox(m_context.portList, this);
    m_portBox->setObjectName(QStringLiteral("portBox"));
    m_portBox->setMaxVisibleItems(10);
    m_portBox->setGeometry(f.units().rect(42, 14, 47, 0));
    m_portBox->resize(m_portBox->width(), qMax(m_portBox->sizeHint().height(), f.units().pixelsY(12)));
    QLabel* baudLabel = f.label(QT_TR_NOOP("波特率："), 8, 39);
    // "Baud rate" is wider than its Chinese: it starts further left.
    setEnglishGeometry(baudLabel, baudLabel->geometry().translated(f.units().pixelsX(4) - baudLabel->x(), 0));
    m_baudBox = f.combo("baudBox", protocol::lineRateNames(), 42, 35, 47);
    m_modelBox = f.combo("modelBox", QStringList{QString()} + protocol::modelNames(), 14, 61, 74);
    setSourceItems(m_modelBox, metaObject()->className(), {QT_TR_NOOP("请选择模组型号")});
    m_portButton = f.button("portButton", QT_TR_NOOP("打开串口"), 15, 81, 65, 15);
    QPushButton* handshake = f.button("handshakeButton", QT_TR_NOOP("握    手"), 15, 100, 65, 15);
    m_backlightButton = f.button("backlightButton", QT_TR_NOOP("打开背光"), 15, 119, 65, 15);
    QPushButton* demo = f.button("autoDemoButton", QT_TR_NOOP("自动演示"), 15, 138, 65, 15);
    f.label(QT_TR_NOOP("前景色"), 24, 163);
    f.label(QT_TR_NOOP("背景色"), 50, 163);
    m_foreSwatch = new ColorSwatch(this);
    m_foreSwatch->setObjectName(QStringLiteral("foreSwatch"));
    m_foreSwatch->setGeometry(f.units().rect(25, 174, 20, 20));
    m_backSwatch = new ColorSwatch(this);
    m_backSwatch->setObjectName(QStringLiteral("backSwatch"));
    m_backSwatch->setGeometry(f.units().rect(52, 174, 18, 20));
    QPushButton* setPalette = f.button("setPaletteButton", QT_TR_NOOP("设置调色板"), 15, 195, 65, 15);

    f.group(QT_TR_NOOP("触屏"), 1, 221, 40, 113);
    QPushButton* touchOn = f.button("touchOnButton", QT_TR_NOOP("开启\n触摸屏"), 5, 234, 31, 20);
    QPushButton* calibrate = f.button("touchCalibrateButton", QT_TR_NOOP("触摸屏\n校准"), 5, 259, 31, 20);
    QPushButton* touchOff = f.button("touchOffButton", QT_TR_NOOP("关闭\n触摸屏"), 5, 284, 31, 20);
    QPushButton* buzzer = f.button("buzzerButton", QT_TR_NOOP("蜂鸣器"), 5, 308, 31, 20);

    f.group(QT_TR_NOOP("指令状态区"), 44, 220, 431, 115);
    f.label(QT_TR_NOOP("发送输入："), 53, 233);
    m_showCommandsCheck = f.check("showCommandsCheck", QT_TR_NOOP("显示指令"), 49, 241, 45, 25);
    m_commandLog = new LogView(this);
    m_commandLog->setObjectName(QStringLiteral("commandLog"));
    m_commandLog->setGeometry(f.units().rect(95, 230, 319, 40));
    f.label(QT_TR_NOOP("接收显示："), 53, 270);
    m_showDataCheck = f.check("showDataCheck", QT_TR_NOOP("显示数据"), 49, 286, 45, 25);
    m_receiveLog = new LogView(this);
    m_receiveLog->setObjectName(QStringLiteral("receiveLog"));
    m_receiveLog->setGeometry(f.units().rect(95, 273, 320, 59));
    QPushButton* clearSend = f.button("clearSendButton", QT_TR_NOOP("清空发送区"), 420, 230, 50, 20);
    QPushButton* sendData = f.button("sendDataButton", QT_TR_NOOP("发送数据"), 420, 249, 50, 20);
    QPushButton* clearReceive = f.button("clearReceiveButton", QT_TR_NOOP("清空接收区"), 420, 307, 50, 20);

    // The bottom row: heights here, widths from LayOutBottomRow.
    m_statusLine = f.edit("statusLine", 0, 335, 0, 14);
    m_statusLine->setFrame(false);
    QLabel* progressLabel = f.label(QT_TR_NOOP("进度："), 0, 338);
    progressLabel->setObjectName(QStringLiteral("progressLabel"));
    m_progressText = f.edit("progressText", 0, 337, 0, 12, Qt::AlignHCenter);
    m_progressText->setFrame(false);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setGeometry(f.units().rect(0, 337, 0, 11));
    m_progressBar->setTextVisible(false);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_cancelDownloadButton = f.button("cancelDownloadButton", QT_TR_NOOP("取消"), 0, 335, 0, 14);
    m_cancelDownloadButton->setEnabled(false);
    layOutBottomRow(f.units(), progressLabel);

    m_portBox->setCurrentIndex(0);
    m_baudBox->setCurrentIndex(4);
    m_modelBox->setCurrentIndex(0);

    connect(handshake, &QPushButton::clicked, &m_context.device, &app::DeviceCommands::onHandshake);
    connect(m_backlightButton, &QPushButton::clicked, &m_context.device, &app::DeviceCommands::onBacklight);
    connect(demo, &QPushButton::clicked, this, &MainWindow::onAutoDemo);
    connect(setPalette, &QPushButton::clicked, &m_context.palette, &app::Palette::onSetPalette);
    connect(touchOn, &QPushButton::clicked, &m_context.device, &app::DeviceCommands::onTouchOn);
    connect(calibrate, &QPushButton::clicked, &m_context.device, &app::DeviceCommands::onTouchCalibrate);
    connect(touchOff, &QPushButton::clicked, &m_context.device, &app::DeviceCommands::onTouchOff);
    connect(buzzer, &QPushButton::clicked, &m_context.device, &app::DeviceCommands::onBuzzer);
    connect(clearSend, &QPushButton::clicked, this, &MainWindow::onClearSendArea);
    connect(sendData, &QPushButton::clicked, this, &MainWindow::onSendData);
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
    m_commandLog->setHistory(m_history.get());
}

void MainWindow::layOutBottomRow(const DialogUnits& units, QLabel* progressLabel)
{
    // The widest texts each part must hold: the open-port status of every
    // port at the top rate, and the waiting seconds of the longest library at
    // the lowest rate (3232.txt at 9600: 1296 s) or a row of a long list.
    const QFontMetrics fm(font());
    int status = fm.horizontalAdvance(comm::LinkController::closedStatusText());
    for (int port = comm::kFirstCom; port <= comm::kLastCom; ++port)
        status = qMax(status, fm.horizontalAdvance(comm::LinkController::openStatusText(port, protocol::kHighestLineRate)));
    const int progress = qMax(fm.horizontalAdvance(QStringLiteral("9999/9999s")), fm.horizontalAdvance(tr("第%1个").arg(999)));

    const int gap = units.pixelsX(3);
    const int right = units.pixelsX(473);
    int x = 0;
    auto place = [&](QWidget* w, int width) {
        w->setGeometry(x, w->y(), width, w->height());
        x += width + gap;
    };
    place(m_statusLine, status + textChrome(m_statusLine));
    place(progressLabel, progressLabel->sizeHint().width());
    place(m_progressText, progress + textChrome(m_progressText));
    const int cancel = m_cancelDownloadButton->sizeHint().width();
    place(m_progressBar, right - cancel - gap - x);
    place(m_cancelDownloadButton, cancel);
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
    link.setLogs(m_echoLines.get(), m_receiveLog);
    link.setBoxOwner(this);

    connect(m_portButton, &QPushButton::clicked, &link, &comm::LinkController::onOpenClosePort);
    connect(m_portBox, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (PortBox::isListedRow(index))
            m_context.link.onListedPortChosen(m_portBox->pathAt(index), m_portBox->nameAt(index));
        else
            m_context.link.onPortChanged(index);
    });
    connect(m_baudBox, qOverload<int>(&QComboBox::activated), &link, &comm::LinkController::onBaudChanged);
    connect(m_modelBox, qOverload<int>(&QComboBox::activated), &link, &comm::LinkController::onModelChanged);

    // Read when shown, not carried by the signal: states announced from two
    // threads may arrive out of order, and the last shown must be the link's.
    connect(&link, &comm::LinkController::portStateChanged, this, &MainWindow::showPortState);
    showPortState();
    connect(&link, &comm::LinkController::portSelectionChanged, this, &MainWindow::showLinkPort);
    connect(&link, &comm::LinkController::baudSelectionChanged, m_baudBox, &QComboBox::setCurrentIndex);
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

    connect(m_foreSwatch, &ColorSwatch::clicked, &m_context.palette, &app::Palette::onClickForeSwatch);
    connect(m_backSwatch, &ColorSwatch::clicked, &m_context.palette, &app::Palette::onClickBackSwatch);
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
    if (link.port() == comm::kListedPort)
        m_portBox->showListed(link.listedPath(), link.listedName());
    else
        m_portBox->showCom(link.port());
}

app::Settings& MainWindow::settings()
{
    return m_context.settings ? *m_context.settings : *m_ownSettings;
}

namespace {
// The choices of the pages and logs that are remembered, by object name.
const char* const kRememberedModes[] = {"rectModeBox", "shapeModeBox", "multiModeBox", "showCommandsCheck",
                                        "showDataCheck"};
}  // namespace

void MainWindow::restoreSettings()
{
    app::Settings& s = settings();
    comm::LinkController& link = m_context.link;
    const QString port = s.value(QStringLiteral("port/path")).toString();
    if (!port.isEmpty()) {
        link.onListedPortChosen(port, s.value(QStringLiteral("port/name")).toString());
        showLinkPort();
    } else if (s.contains(QStringLiteral("port/com"))) {
        link.onPortChanged(s.value(QStringLiteral("port/com")).toInt() - 1);
        showLinkPort();
    }
    const int rate = protocol::lineRateIndex(s.value(QStringLiteral("rate")).toInt());
    if (rate >= 0) {
        link.setRate(protocol::kLineRates[rate]);
        m_baudBox->setCurrentIndex(rate);
    }
    m_reopenWhenBackAction->setChecked(s.value(kReopenWhenBackKey, true).toBool());
    if (const protocol::ModelInfo* model = protocol::modelByName(s.value(QStringLiteral("model")).toString())) {
        m_modelBox->setCurrentIndex(model->code);
        link.onModelChanged(model->code);
    }
    if (s.contains(QStringLiteral("palette/fore")))
        m_context.palette.setForeColor(protocol::ColorRef(s.value(QStringLiteral("palette/fore")).toUInt() & 0xFFFFFF));
    if (s.contains(QStringLiteral("palette/back")))
        m_context.palette.setBackColor(protocol::ColorRef(s.value(QStringLiteral("palette/back")).toUInt() & 0xFFFFFF));
    for (const char* name : kRememberedModes) {
        const QVariant v = s.value(QStringLiteral("modes/") + QLatin1String(name));
        if (!v.isValid())
            continue;
        if (auto* box = findChild<QComboBox*>(QLatin1String(name)); box && v.toInt() >= 0 && v.toInt() < box->count())
            box->setCurrentIndex(v.toInt());
        else if (auto* check = findChild<QCheckBox*>(QLatin1String(name)))
            check->setChecked(v.toBool());
    }
    const QPoint at = s.value(QStringLiteral("window/position")).toPoint();
    if (s.contains(QStringLiteral("window/position")) && QGuiApplication::screenAt(at))
        move(at);
}

void MainWindow::saveSettings()
{
    app::Settings& s = settings();
    const comm::LinkController& link = m_context.link;
    if (link.port() == comm::kListedPort) {
        s.setValue(QStringLiteral("port/path"), link.listedPath());
        s.setValue(QStringLiteral("port/name"), link.listedName());
    } else {
        s.setValue(QStringLiteral("port/path"), QString());
        s.setValue(QStringLiteral("port/com"), link.port());
    }
    s.setValue(QStringLiteral("rate"), link.baud());
    s.setValue(kReopenWhenBackKey, link.reopensWhenBack());
    const protocol::ModelInfo* model = protocol::modelForCode(link.model());
    s.setValue(QStringLiteral("model"), model ? QString::fromLatin1(model->name) : QString());
    s.setValue(QStringLiteral("palette/fore"), uint(m_context.palette.foreColor()));
    s.setValue(QStringLiteral("palette/back"), uint(m_context.palette.backColor()));
    for (const char* name : kRememberedModes) {
        if (auto* box = findChild<QComboBox*>(QLatin1String(name)))
            s.setValue(QStringLiteral("modes/") + QLatin1String(name), box->currentIndex());
        else if (auto* check = findChild<QCheckBox*>(QLatin1String(name)))
            s.setValue(QStringLiteral("modes/") + QLatin1String(name), check->isChecked());
    }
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

void MainWindow::onSendData()
{
    m_commandLog->flush();
    m_receiveLog->flush();
    const QString text = m_commandLog->text();
    m_context.device.onSendData(text);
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
    if (!m_context.device.mayStartDemo())
        return;
    DemoDialog dlg(m_context, this);
    dlg.exec();
}

void MainWindow::showPortState()
{
    m_statusLine->setText(m_context.link.statusText());
    m_statusLine->setCursorPosition(0);  // a long status shows from its start
    m_portButton->setText(m_context.link.portButtonCaption());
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
    menu.addAction(tr("关于 TAVRIN_PC(&A)..."), QKeySequence(Qt::Key_F1), this, &MainWindow::onAbout);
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
        m_context.rateFinder->find();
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
    layOutBottomRow(DialogUnits(font()), findChild<QLabel*>(QStringLiteral("progressLabel")));
}

}  // namespace ui
