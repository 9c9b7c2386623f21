// The mirror pane of the window and what was sent, saved: the pane shows the
// screen panelsim shows after the same session, pixel for pixel; it grows
// the window and gives the room back, and stays shown across a restart; a
// new model starts it afresh. The bytes sent save as a script that reads
// back to those very bytes with their pauses, and as a C header that
// compiles.
#include "../ScrollReach.h"
#include "../UiFixture.h"
#include "../pages/graphics/GraphicsSteps.h"
#include "../pages/picture/PictureSteps.h"
#include "app/Script.h"
#include "support/Files.h"
#include "support/Images.h"
#include "support/SimProcess.h"
#include "support/TestMain.h"
#include "ui/mirror/MirrorView.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QtTest>

using namespace testing;

namespace {

// The mirror's screen as its "保存为 PNG…" writes it.
QImage savedMirror(UiFixture& f, const QString& path)
{
    f.prompts.queueFile(path);
    f.find<ui::MirrorView>("mirrorView")->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

void pickColour(UiFixture& f, const char* swatch, int r, int g, int b)
{
    f.prompts.queueColor(protocol::makeColorRef(r, g, b));
    emit f.find<ui::ColorSwatch>(swatch)->clicked();
}

// The window with settings kept in a file, as the program keeps them.
struct StoredWindow : ToolOnLine {
    explicit StoredWindow(const QString& file)
    {
        core.settings.setStore(std::make_unique<QSettings>(file, QSettings::IniFormat));
        dlg = std::make_unique<ui::MainWindow>(ctx);
        dlg->show();
    }
    ui::UiContext ctx = ui::makeContext(core, prompts, clock);
    std::unique_ptr<ui::MainWindow> dlg;
};

// Every control of the window's page within reach of its scroll bars, and the
// mirror's screen inside the window.
void checkNothingIsCut(ui::MainWindow& dlg)
{
    auto* scroll = dlg.findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    QWidget* content = scroll->widget();
    const QSize reach = scrollReach(scroll);
    QVERIFY(reach.width() >= content->minimumSizeHint().width());
    QVERIFY(reach.height() >= content->minimumSizeHint().height());
    auto* view = dlg.findChild<ui::MirrorView*>(QStringLiteral("mirrorView"));
    QVERIFY(view->isVisible());
    QWidget* canvas = view->findChild<QWidget*>(QStringLiteral("mirrorCanvas"));
    const QRect screen(canvas->mapTo(&dlg, view->screenRect().topLeft()), view->screenRect().size());
    QVERIFY2(dlg.rect().contains(screen), qPrintable(QStringLiteral("%1,%2 %3×%4 in %5×%6")
                                                         .arg(screen.x()).arg(screen.y()).arg(screen.width())
                                                         .arg(screen.height()).arg(dlg.width()).arg(dlg.height())));
    QVERIFY(screen.width() >= 80);
    auto* saveButton = view->findChild<QPushButton*>(QStringLiteral("saveButton"));
    QVERIFY(dlg.rect().contains(QRect(saveButton->mapTo(&dlg, QPoint(0, 0)), saveButton->size())));
}

}  // namespace

class WindowMirrorTest : public QObject {
    Q_OBJECT
public:
    // Before the application exists: a desktop's screen, with room for the
    // pane at 2× beside the controls (the offscreen platform's own is 800 × 800).
    static void initMain()
    {
        static QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        writeFile(config, R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,
                                           "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    }

private slots:
    void theMirrorShowsWhatPanelsimShows()
    {
        QTemporaryDir dir;
        const QString bmp = makeBmpFile(dir, QStringLiteral("colours.bmp"), 320, 240,
                                        [](int x, int y) { return qRgb(x * 2, y * 3, (x ^ y) & 0xFF); });
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        UiFixture f(sim.linkPath());
        f.clock.setPeerGraceMs(10000);  // panelsim answers in real time
        f.click("mirrorButton");
        f.openPort();  // VK-320A
        pickColour(f, "foreSwatch", 255, 0, 0);
        pickColour(f, "backSwatch", 0, 0, 255);
        perform(f.find<ui::GraphicsPage>("graphicsPage"),
                {"rectLeftEdit=10", "rectTopEdit=20", "rectRightEdit=100", "rectBottomEdit=200", "addRectButton", "rectModeBox:2",
                 "drawRectsButton", "shapeModeBox:1", "circleRadio", "x1Edit=230", "y1Edit=170", "radiusEdit=30", "drawShapeButton"});

        f.find<QTabWidget>("tab")->setCurrentIndex(2);
        f.find<QPlainTextEdit>("textEdit")->setPlainText(QStringLiteral("Hi 你好"));
        f.find<QLineEdit>("textXEdit")->setText(QStringLiteral("150"));
        f.find<QLineEdit>("textYEdit")->setText(QStringLiteral("30"));
        f.find<QComboBox>("sizeBox")->setCurrentIndex(3);  // "24*24国标字符": no library, so its ground only
        f.find<QCheckBox>("foreCheck")->setChecked(true);
        f.find<QCheckBox>("backCheck")->setChecked(true);
        f.click("sendTextButton");
        QCOMPARE(f.prompts.texts(), QStringList());

        f.find<QTabWidget>("tab")->setCurrentIndex(1);
        add(f, {bmp});
        clickRow(f, 0);
        f.prompts.clear();
        f.prompts.queueAnswer(core::Answer::Yes);  // should the rate question come
        f.click("downloadSelectedButton");
        QVERIFY2(waitFor([&] { return f.receiveLog().contains(QStringLiteral("  下载完成！\r\n")); }, 60000),
                 qPrintable(f.receiveLog() + f.prompts.texts().join(QLatin1Char('\n'))));
        QVERIFY(waitFor([&] { return f.link.isIdle() && f.link.isPortOpen(); }));
        f.find<QLineEdit>("cropSlotEdit")->setText(QStringLiteral("0"));
        const std::pair<const char*, int> crop[] = {{"cropLeftEdit", 10}, {"cropTopEdit", 10}, {"cropRightEdit", 109},
                                                    {"cropBottomEdit", 69}, {"placeXEdit", 200}, {"placeYEdit", 150}};
        for (const auto& [edit, value] : crop)
            f.find<QLineEdit>(edit)->setText(QString::number(value));
        f.click("cropShowButton");
        QCOMPARE(f.prompts.count(), 0);

        QImage shot, mirrored;
        QVERIFY2(waitFor([&] {
                     f.clock.advance(20);  // gaps in the bytes pass for the mirror too
                     shot = sim.snapshot().convertToFormat(QImage::Format_RGB32);
                     mirrored = savedMirror(f, dir.filePath(QStringLiteral("mirror.png")));
                     return !shot.isNull() && shot == mirrored;
                 }, 10000),
                 qPrintable(imageDifference(mirrored, shot)));
        QCOMPARE(mirrored.pixel(50, 100), qRgb(255, 0, 0));  // the rectangle: a screen drawn on, not a blank one
    }

    // Hidden, the window keeps its size; shown, it grows by the pane where
    // the screen has room, and nothing is cut; hidden again, it is as before.
    void theWindowGrowsByThePaneAndGivesItBack()
    {
        UiFixture f;
        f.dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.dlg));
        auto* pane = f.find("mirrorPane");
        auto* button = f.find<QPushButton>("mirrorButton");
        QVERIFY(!pane->isVisible());
        QVERIFY(button->isCheckable());
        QVERIFY(!button->isChecked());
        QVERIFY(!button->toolTip().isEmpty());
        QVERIFY(button->text().contains(QStringLiteral("(&I)")));
        const QSize before = f.dlg.size();
        const int controls = f.find("scrollArea")->width();

        QTest::keyClick(&f.dlg, Qt::Key_I, Qt::AltModifier);  // its mnemonic: a click a moment later
        QTRY_VERIFY(button->isChecked());
        QVERIFY(pane->isVisible());
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(f.dlg.height(), before.height());
        QVERIFY2(f.dlg.width() >= qMin(before.width() + pane->width(), room.width() - 16),
                 qPrintable(QStringLiteral("%1 from %2, pane %3").arg(f.dlg.width()).arg(before.width()).arg(pane->width())));
        QVERIFY(f.dlg.frameGeometry().width() <= room.width() || f.dlg.width() == f.dlg.minimumWidth());
        if (before.width() + pane->sizeHint().width() + 16 < room.width())
            QVERIFY(f.find("scrollArea")->width() >= controls);  // the controls keep their room
        checkNothingIsCut(f.dlg);

        button->click();
        drain();
        QVERIFY(!pane->isVisible());
        QCOMPARE(f.dlg.size(), before);
    }

    // Switched to 2× once shown, the pane needs the whole doubled screen: the
    // window's least size follows it and the window grows to hold it, the
    // controls keeping their width; fitted again, the least size is as before.
    void theWindowFollowsThePanesScale()
    {
        UiFixture f;
        f.dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.dlg));
        f.choose("modelBox", 1);  // VK-320A: 640 × 480 at 2×
        f.click("mirrorButton");
        drain();
        auto* pane = f.find("mirrorPane");
        auto* view = f.find<ui::MirrorView>("mirrorView");
        QCOMPARE(view->scale(), ui::MirrorView::Scale::Fit);
        const QSize fitted = f.dlg.minimumSize();
        const int controls = f.find("scrollArea")->width();
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size() - QSize(16, 40);

        f.choose("scaleBox", int(ui::MirrorView::Scale::Double));
        drain();
        QCOMPARE(view->scale(), ui::MirrorView::Scale::Double);
        const QSize content = f.find("content")->minimumSizeHint();
        const QSize least(content.width() + f.find<QSplitter>("splitter")->handleWidth() + pane->minimumSizeHint().width(),
                          qMax(content.height(), pane->minimumSizeHint().height()));
        QVERIFY(least.width() > fitted.width());
        QVERIFY(least.width() <= room.width() && least.height() <= room.height());
        QCOMPARE(f.dlg.minimumSize(), least);
        QVERIFY(f.dlg.width() >= least.width() && f.dlg.height() >= least.height());
        QVERIFY(pane->width() >= pane->minimumSizeHint().width());
        QCOMPARE(view->screenRect().size(), QSize(640, 480));
        QVERIFY(f.find("scrollArea")->width() >= controls);
        checkNothingIsCut(f.dlg);

        f.choose("scaleBox", int(ui::MirrorView::Scale::Fit));
        drain();
        QCOMPARE(f.dlg.minimumSize(), fitted);
    }

    void theShownPaneIsRememberedAcrossARestart()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("paneltool.conf"));
        int hiddenWidth;
        {
            StoredWindow w(file);
            hiddenWidth = w.dlg->width();
            w.dlg->findChild<QPushButton*>(QStringLiteral("mirrorButton"))->click();
            w.dlg->close();
        }
        {
            StoredWindow w(file);
            QVERIFY(QTest::qWaitForWindowExposed(w.dlg.get()));
            QVERIFY(w.dlg->findChild<QPushButton*>(QStringLiteral("mirrorButton"))->isChecked());
            QVERIFY(w.dlg->findChild<QWidget*>(QStringLiteral("mirrorPane"))->isVisible());
            QVERIFY(w.dlg->width() > hiddenWidth);
            checkNothingIsCut(*w.dlg);
            w.dlg->findChild<QPushButton*>(QStringLiteral("mirrorButton"))->click();
            w.dlg->close();
        }
        StoredWindow w(file);
        QVERIFY(!w.dlg->findChild<QWidget*>(QStringLiteral("mirrorPane"))->isVisible());
        QCOMPARE(w.dlg->width(), hiddenWidth);
    }

    // Another model is another module's screen: the mirror starts afresh, at
    // its size. The same port opened again is the same module.
    void aNewModelStartsTheMirrorAfresh()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("m.png"));
        UiFixture f;
        f.click("mirrorButton");
        f.openPort();  // VK-320A
        pickColour(f, "foreSwatch", 255, 255, 255);
        pickColour(f, "backSwatch", 255, 255, 255);
        f.find<ui::LogView>("commandLog")->setPlainText(QStringLiteral("aa52cc33c33c"));  // clear to the background
        f.click("sendDataButton");
        QVERIFY(waitFor([&] { return savedMirror(f, png).pixel(5, 5) == qRgb(255, 255, 255); }));

        f.click("portButton");
        f.click("portButton");  // closed and opened again
        QVERIFY(f.link.isPortOpen());
        QCOMPARE(savedMirror(f, png).pixel(5, 5), qRgb(255, 255, 255));

        f.click("portButton");
        f.choose("modelBox", 2);  // VK-480B
        const QImage fresh = savedMirror(f, png);
        QCOMPARE(fresh.size(), QSize(480, 272));
        QVERIFY(fresh.pixel(5, 5) != qRgb(255, 255, 255));
        QCOMPARE(f.prompts.texts(), QStringList());
    }

    // What was sent, with the clock's pauses between: the script reads back
    // to the bytes the module got, and the header compiles as C99.
    void theSentBytesSaveAsAScriptAndAHeader()
    {
        QTemporaryDir dir;
        UiFixture f;
        auto* saveScript = f.dlg.findChild<QAction*>(QStringLiteral("saveScriptAction"));
        auto* saveHeader = f.dlg.findChild<QAction*>(QStringLiteral("saveHeaderAction"));
        QVERIFY(saveScript && saveHeader);
        f.shakeHands();  // answered, then 200 ms on
        QByteArray got = QByteArray::fromHex("aa00cc33c33c");
        pickColour(f, "foreSwatch", 255, 0, 0);
        got += f.module.takeUntilQuiet(50);
        f.clock.advance(1500);
        auto* send = f.find<ui::LogView>("commandLog");
        send->setPlainText(QStringLiteral("aa 52 cc33c33c"));
        f.click("sendDataButton");
        got += f.module.take(6);
        QVERIFY(got.size() > 12);
        testing::drain();

        const QString scriptPath = dir.filePath(QStringLiteral("session.txt"));
        f.prompts.queueFile(scriptPath);
        saveScript->trigger();
        const app::Script script = app::parseScript(readFile(scriptPath));
        QVERIFY2(script.error.isEmpty(), qPrintable(script.error));
        QByteArray replayed;
        QList<int> pauses;
        for (const app::ScriptStep& s : script.steps) {
            if (s.kind == app::ScriptStep::Kind::Send)
                replayed += s.bytes;
            else if (s.kind == app::ScriptStep::Kind::Pause)
                pauses << s.ms;
        }
        QCOMPARE(replayed, got);
        QCOMPARE(pauses, (QList<int>{200, 1500}));
        QVERIFY(readFile(scriptPath).startsWith("# "));

        const QString headerPath = dir.filePath(QStringLiteral("session.h"));
        f.prompts.queueFile(headerPath);
        saveHeader->trigger();
        const QByteArray header = readFile(headerPath);
        QVERIFY(header.contains("static const uint8_t session_frame_"));
        QVERIFY(!header.contains("export-c"));  // made by the window
        QVERIFY(header.contains("0xAA, 0x00, 0xCC, 0x33, 0xC3, 0x3C"));
        QCOMPARE(f.prompts.texts(), QStringList());
        const QString gcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
        if (gcc.isEmpty())
            QSKIP("gcc is not installed");
        writeFile(dir.filePath(QStringLiteral("use.c")), "#include \"session.h\"\nint uses_it(void) { return (int)SESSION_STEP_COUNT; }\n");
        QProcess cc;
        cc.setWorkingDirectory(dir.path());
        cc.setProcessChannelMode(QProcess::MergedChannels);
        cc.start(gcc, {QStringLiteral("-std=c99"), QStringLiteral("-Wall"), QStringLiteral("-Wextra"), QStringLiteral("-pedantic"),
                       QStringLiteral("-Werror"), QStringLiteral("-c"), QStringLiteral("use.c")});
        QVERIFY(cc.waitForFinished(60000));
        QVERIFY2(cc.exitStatus() == QProcess::NormalExit && cc.exitCode() == 0, cc.readAll().constData());
    }
};

PANELTOOL_TEST_MAIN(WindowMirrorTest)
#include "tst_window_mirror.moc"
