#include "ui/main/MainWindow.h"

#include "app/DeviceCommands.h"
#include "app/Palette.h"
#include "protocol/LineRates.h"
#include "protocol/Models.h"
#include "comm/LinkController.h"
#include "comm/PortMap.h"
#include "comm/ReportHandler.h"
#include "core/Language.h"
#include "core/Prompts.h"
#include "ui/demo/DemoDialog.h"
#include "ui/main/AboutDialog.h"
#include "ui/main/ColorSwatch.h"
#include "ui/main/Form.h"
#include "ui/main/LogView.h"
#include "ui/main/Translatable.h"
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
#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>

namespace ui {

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

namespace {
QStringList portItems()
{
    QStringList items;
    for (int i = comm::kFirstCom; i <= comm::kLastCom; ++i)
        items << QStringLiteral("COM%1").arg(i);
    return items;
}
}  // namespace

MainWindow::MainWindow(UiContext& ctx, QWidget* parent) : QDialog(parent), m_context(ctx)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("QOR-Z UART  TOOLS V1.06"));
    setWindowIcon(appIcon());
    // Title bar, system menu and minimise box; no maximise box, fixed size.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    build();
    bind();
}

MainWindow::~MainWindow()
{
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
    m_portBox = f.combo("portBox", portItems(), 42, 14, 47);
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
    link.setLogs(m_commandLog, m_receiveLog);
    link.setBoxOwner(this);

    connect(m_portButton, &QPushButton::clicked, &link, &comm::LinkController::onOpenClosePort);
    connect(m_portBox, qOverload<int>(&QComboBox::activated), &link, &comm::LinkController::onPortChanged);
    connect(m_baudBox, qOverload<int>(&QComboBox::activated), &link, &comm::LinkController::onBaudChanged);
    connect(m_modelBox, qOverload<int>(&QComboBox::activated), &link, &comm::LinkController::onModelChanged);

    // Read when shown, not carried by the signal: states announced from two
    // threads may arrive out of order, and the last shown must be the link's.
    connect(&link, &comm::LinkController::portStateChanged, this, &MainWindow::showPortState);
    showPortState();
    connect(&link, &comm::LinkController::portSelectionChanged, m_portBox, &QComboBox::setCurrentIndex);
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
}

void MainWindow::onSendData()
{
    m_commandLog->flush();
    m_receiveLog->flush();
    m_context.device.onSendData(m_commandLog->text());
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
    layOutBottomRow(DialogUnits(font()), findChild<QLabel*>(QStringLiteral("progressLabel")));
}

}  // namespace ui
