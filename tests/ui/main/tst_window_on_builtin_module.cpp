// The tool's window on its built-in virtual module: the last row of the port
// list, opened like any port, answers as a module does, and what the pages
// send shows on its screen. Opening and closing it, choosing another port and
// ending the window leave no thread or descriptor behind.
#include "../UiFixture.h"
#include "../pages/graphics/GraphicsSteps.h"
#include "../pages/picture/PictureSteps.h"
#include "../pages/text/TextSteps.h"
#include "app/BuiltinModule.h"
#include "app/FlashRecord.h"
#include "protocol/Frames.h"
#include "support/TestMain.h"
#include "ui/main/LinkPresenter.h"

#include <QAction>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using testing::UiFixture;
using testing::waitFor;

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlack = qRgb(0, 0, 0);

// A colour of its own for nearly every pixel of either screen.
QRgb colour(int x, int y)
{
    return qRgb(x * 255 / 479, y * 255 / 271, (x * 7 + y * 3) & 0xFF);
}

int builtinRow(UiFixture& f)
{
    return f.find<QComboBox>("portBox")->count() - 1;
}

// The built-in module chosen, at full speed, with the model of `modelIndex`.
void chooseBuiltin(UiFixture& f, int modelIndex = 1)
{
    f.find<QAction>("builtinFastAction")->setChecked(true);
    f.choose("portBox", builtinRow(f));
    f.choose("modelBox", modelIndex);
}

const peer::Device& moduleOf(UiFixture& f)
{
    const app::BuiltinModule* module = f.dlg.builtinModule();
    if (!module)
        qFatal("the built-in module is not running");
    return module->device();
}

int moduleBaud(UiFixture& f)
{
    return moduleOf(f).state().value(QStringLiteral("baud")).toInt();
}

// The process's open descriptors (what each one names) and threads.
QStringList openDescriptors()
{
    QStringList targets;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        targets << QFile::symLinkTarget(fds.filePath(fd));
    return targets;
}
QStringList threads()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task) + QStringLiteral("/comm"));
        names << (comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll().trimmed()) : task);
    }
    return names;
}
QStringList openPtys()
{
    QStringList ptys;
    for (const QString& target : openDescriptors()) {
        if (target.startsWith(QLatin1String("/dev/pts/")) || target == QLatin1String("/dev/ptmx"))
            ptys << target;
    }
    return ptys;
}

}  // namespace

class WindowOnBuiltinModuleTest : public QObject {
    Q_OBJECT
private slots:
    void theListEndsWithTheBuiltinModule()
    {
        UiFixture f;
        QComboBox* ports = f.find<QComboBox>("portBox");
        QCOMPARE(ports->count(), comm::kLastCom + 1);
        QCOMPARE(ports->itemText(builtinRow(f)), QStringLiteral("虚拟模组（内置）"));
        QVERIFY(!f.find<QAction>("builtinFastAction")->isChecked());  // a real module's pace by default
    }

    // A whole session through the window: the port opened, a handshake, a
    // change of rate, a drawing, a command typed in the send box, a picture
    // downloaded (at the model's top rate, which the download offers) and
    // shown, each checked on the module's screen.
    void aSessionThroughTheWindow_data()
    {
        QTest::addColumn<int>("modelIndex");
        QTest::addColumn<int>("rate");  // chosen after the opening at 115200
        QTest::newRow("VK-320A, 115200") << 1 << 115200;
        QTest::newRow("VK-480B, 57600") << 2 << 57600;
    }
    void aSessionThroughTheWindow()
    {
        QFETCH(int, modelIndex);
        QFETCH(int, rate);
        const protocol::ModelInfo& model = *protocol::modelForCode(modelIndex);
        QTemporaryDir dir;
        const QString bmp = testing::makeBmpFile(dir, QStringLiteral("colours.bmp"), model.width, model.height, colour);
        UiFixture f;
        f.clock.setPeerGraceMs(10000);  // the module answers in real time
        chooseBuiltin(f, modelIndex);
        QCOMPARE(f.find<QComboBox>("portBox")->currentText(), QStringLiteral("虚拟模组（内置）"));
        QVERIFY(!f.dlg.builtinModule());  // made when the port opens
        f.click("portButton");
        QVERIFY(f.link.isPortOpen());
        QCOMPARE(f.find<QLineEdit>("statusLine")->text(),
                 QStringLiteral("当前状态：虚拟模组（内置）打开,波特率：115200,无校验位，8数据位，2停止位"));
        QCOMPARE(moduleOf(f).model().code, modelIndex);
        QCOMPARE(moduleOf(f).pace(), peer::Pace::Fast);
        QCOMPARE(f.link.listedPath(), f.dlg.builtinModule()->path());

        f.click("handshakeButton");
        QVERIFY2(waitFor([&] { return f.receiveLog().contains(QStringLiteral("握手成功！")); }), qPrintable(f.receiveLog()));

        if (rate != 115200) {
            f.choose("baudBox", ui::LinkPresenter::rowOfRate(rate));
            QVERIFY(waitFor([&] { return moduleBaud(f) == rate; }));
            QCOMPARE(f.link.baud(), rate);
            f.click("clearReceiveButton");
            f.click("handshakeButton");
            QVERIFY(waitFor([&] { return f.receiveLog().contains(QStringLiteral("握手成功！")); }));
        }

        f.prompts.queueColor(protocol::makeColorRef(255, 0, 0));
        emit f.find<ui::ColorSwatch>("foreSwatch")->clicked();
        f.prompts.queueColor(protocol::makeColorRef(0, 255, 0));
        emit f.find<ui::ColorSwatch>("backSwatch")->clicked();
        testing::perform(f.find<ui::GraphicsPage>("graphicsPage"),
                         {"rectLeftEdit=10", "rectTopEdit=20", "rectRightEdit=100", "rectBottomEdit=200", "addRectButton",
                          "rectModeBox:2", "drawRectsButton"});
        QVERIFY(waitFor([&] { return moduleOf(f).shown().pixel(55, 110) == kRed; }));
        QImage screen = moduleOf(f).shown();
        QCOMPARE(screen.size(), QSize(model.width, model.height));
        QCOMPARE(screen.pixel(10, 20), kRed);
        QCOMPARE(screen.pixel(100, 200), kRed);
        QCOMPARE(screen.pixel(9, 20), kBlack);
        QCOMPARE(screen.pixel(101, 200), kBlack);

        // A line in the background colour, typed as a command.
        QTest::keyClicks(f.find<ui::LogView>("commandLog"), protocol::cmd::Line(false, 150, 30, 250, 30).text);
        f.click("sendDataButton");
        QVERIFY(waitFor([&] { return moduleOf(f).shown().pixel(200, 30) == kGreen; }));
        screen = moduleOf(f).shown();
        QCOMPARE(screen.pixel(150, 30), kGreen);
        QCOMPARE(screen.pixel(250, 30), kGreen);
        QCOMPARE(screen.pixel(200, 31), kBlack);
        QCOMPARE(f.prompts.texts(), QStringList());

        f.find<QTabWidget>("tab")->setCurrentIndex(1);
        testing::add(f, {bmp});
        testing::clickRow(f, 0);
        f.prompts.clear();
        f.prompts.queueAnswer(core::Answer::Yes);  // the model's top rate, when offered
        f.click("downloadSelectedButton");
        QVERIFY2(waitFor([&] { return f.receiveLog().contains(QStringLiteral("  下载完成！\r\n")); }, 60000),
                 qPrintable(f.receiveLog()));
        QVERIFY(f.receiveLog().contains(QStringLiteral("成功下载一幅图片至Flash")));
        QVERIFY(waitFor([&] { return f.link.isIdle() && f.link.isPortOpen(); }));
        QCOMPARE(moduleBaud(f), 115200);
        QCOMPARE(f.link.baud(), 115200);
        f.find<QLineEdit>("showSlotEdit")->setText(QStringLiteral("0"));
        f.click("showPictureButton");
        auto wrongPixels = [&] {
            const QImage s = moduleOf(f).shown();
            QStringList wrong;
            for (int y = 0; y < model.height && wrong.size() < 5; y += 7)
                for (int x = 0; x < model.width && wrong.size() < 5; x += 5)
                    if (s.pixel(x, y) != testing::shownOnModule(colour(x, y)))
                        wrong << QStringLiteral("(%1,%2)").arg(x).arg(y);
            return wrong;
        };
        QStringList wrong;
        QVERIFY2(waitFor([&] { return (wrong = wrongPixels()).isEmpty(); }), qPrintable(wrong.join(QLatin1Char(' '))));
        QCOMPARE(f.prompts.count(), 0);

        QCOMPARE(app::FlashRecord().read(app::FlashRecord::moduleKey(f.link)).pictures.size(), 1);

        f.click("portButton");
        QVERIFY(!f.link.isPortOpen());
        QVERIFY(!f.dlg.builtinModule());
        QCOMPARE(f.find<QLineEdit>("statusLine")->text(), QStringLiteral("当前状态：串口关闭！"));
        // Opened again, it is a fresh module: nothing in its Flash, nor in the tool's record of it.
        f.click("portButton");
        QVERIFY(f.link.isPortOpen());
        QCOMPARE(moduleOf(f).state().value(QStringLiteral("pictures")).toArray().size(), 0);
        QVERIFY(app::FlashRecord().read(app::FlashRecord::moduleKey(f.link)).pictures.isEmpty());
    }

    // The text page on the built-in module: a library picked from a folder
    // is erased and downloaded into its Flash, and text sent from the page
    // is drawn with the downloaded glyph.
    void theTextPageDrawsWithADownloadedLibrary()
    {
        QTemporaryDir folder;
        testing::writeFiles(folder, {{QStringLiteral("2424.txt"), testing::libraryWithTheTestGlyph()}});
        UiFixture f;
        f.clock.setPeerGraceMs(10000);  // the module answers in real time
        chooseBuiltin(f);
        f.click("portButton");
        QVERIFY(f.link.isPortOpen());
        testing::chooseColours(f, kRed, kGreen);
        testing::addLibraries(f, folder.path(), 1);
        testing::eraseLibraries(f);
        f.click("downloadFontsButton");
        QVERIFY2(waitFor([&] { return f.receiveLog().contains(QStringLiteral("  字库下载完成！\r\n")); }, 30000),
                 qPrintable(f.receiveLog()));
        QVERIFY(waitFor([&] { return f.link.isIdle() && f.link.isPortOpen(); }));

        testing::sendTheTestGlyph(f);
        QVERIFY2(waitFor([&] { return moduleOf(f).shown().pixel(10, 20) == kRed; }),
                 qPrintable(f.receiveLog() + f.prompts.texts().join(QLatin1Char('|'))));
        testing::verifyTheTestGlyph(moduleOf(f).shown(), kRed);
        QCOMPARE(f.prompts.texts(), QStringList());
    }

    // At a real module's pace the line takes its time and the module still answers.
    void atARealModulesPaceTheHandshakeIsAnswered()
    {
        UiFixture f;
        f.choose("portBox", builtinRow(f));
        f.choose("modelBox", 1);
        f.click("portButton");
        QVERIFY(f.link.isPortOpen());
        QCOMPARE(moduleOf(f).pace(), peer::Pace::Real);
        f.click("handshakeButton");
        QVERIFY(waitFor([&] { return f.receiveLog().contains(QStringLiteral("握手成功！")); }));
    }

    // While open it stays chosen; once closed another port may be chosen, and
    // the module is gone with the choice.
    void anotherPortIsChosenOnlyOnceItIsClosed()
    {
        UiFixture f;
        chooseBuiltin(f);
        f.click("portButton");
        QVERIFY(f.dlg.builtinModule());
        f.choose("portBox", 0);
        QCOMPARE(f.prompts.lastText(), QStringLiteral("请先关闭串口！"));
        QCOMPARE(f.find<QComboBox>("portBox")->currentIndex(), builtinRow(f));
        QVERIFY(f.dlg.builtinModule());
        f.click("portButton");
        QVERIFY(!f.dlg.builtinModule());
        f.choose("portBox", 0);
        QCOMPARE(f.link.port(), 1);
        f.click("portButton");  // COM1 is the test's own module again
        QVERIFY(f.link.isPortOpen());
        QVERIFY(!f.dlg.builtinModule());
        QCOMPARE(f.find<QLineEdit>("statusLine")->text(),
                 QStringLiteral("当前状态：COM1打开,波特率：115200,无校验位，8数据位，2停止位"));
    }

    void theChoiceAndThePaceAreRemembered()
    {
        UiFixture f;
        chooseBuiltin(f);
        QVERIFY(f.dlg.close());
        QVERIFY(f.core.settings.value(QStringLiteral("port/builtin")).toBool());
        QVERIFY(f.core.settings.value(QStringLiteral("port/builtinFast")).toBool());
        ui::MainWindow again(f.ctx);
        QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("portBox"))->currentText(), QStringLiteral("虚拟模组（内置）"));
        QVERIFY(again.findChild<QAction*>(QStringLiteral("builtinFastAction"))->isChecked());
    }

    void openingAndClosingAgainLeavesNothingOpen()
    {
        UiFixture f;
        chooseBuiltin(f);
        auto openAndClose = [&] {
            f.click("portButton");
            QVERIFY(f.link.isPortOpen());
            QVERIFY(f.dlg.builtinModule());
            f.click("handshakeButton");
            QVERIFY(waitFor([&] { return f.link.isHandshakePending() == 0; }));
            f.click("portButton");
            QVERIFY(!f.link.isPortOpen());
            QVERIFY(!f.dlg.builtinModule());
            QVERIFY(waitFor([&] { return !f.link.serialLink().isOpen(); }));
        };
        openAndClose();  // what the first opening makes for good (the port's notifiers)
        const qsizetype descriptors = openDescriptors().size(), running = threads().size();
        const QStringList ptys = openPtys();
        for (int i = 0; i < 5; ++i)
            openAndClose();
        QCOMPARE(openPtys(), ptys);
        QCOMPARE(openDescriptors().size(), descriptors);
        QCOMPARE(threads().size(), running);
    }

    void aWindowEndingWithThePortOpenLeavesNothingOpen()
    {
        {
            UiFixture warm;  // what the first window makes for good
        }
        const QStringList descriptors = openDescriptors(), running = threads();
        const QStringList ptys = openPtys();
        {
            UiFixture f;
            chooseBuiltin(f);
            f.click("portButton");
            QVERIFY(f.link.isPortOpen());
        }
        // Counted, with what is open named when the counts differ.
        const bool back = waitFor([&] {
            return openDescriptors().size() == descriptors.size() && threads().size() == running.size();
        });
        QVERIFY2(back, qPrintable(QStringLiteral("descriptors %1 -> %2, threads %3 -> %4")
                                      .arg(descriptors.join(QLatin1Char(',')), openDescriptors().join(QLatin1Char(',')),
                                           running.join(QLatin1Char(',')), threads().join(QLatin1Char(',')))));
        QCOMPARE(openPtys(), ptys);
    }
};

PANELTOOL_TEST_MAIN(WindowOnBuiltinModuleTest)
#include "tst_window_on_builtin_module.moc"
