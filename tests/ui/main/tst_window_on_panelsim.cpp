// The tool's window against panelsim, the virtual module: what the receive
// log says when the module answers, reports touches, finishes a calibration,
// follows a change of rate, or goes away.
#include "../UiFixture.h"
#include "../pages/picture/PictureSteps.h"
#include "../pages/text/TextSteps.h"
#include "app/RateFinder.h"
#include "support/SimProcess.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using testing::SimProcess;
using testing::UiFixture;
using testing::waitFor;

class WindowOnPanelsimTest : public QObject {
    Q_OBJECT
private slots:
    void handshakeTouchAndCalibrationShowInTheReceiveLog()
    {
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        UiFixture f(sim.linkPath());
        f.openPort();
        f.click("handshakeButton");
        QVERIFY(waitFor([&] { return f.receiveLog().contains(QStringLiteral("握手成功！")); }));
        f.clock.advance(200);  // answered: no failure text
        QVERIFY(!f.receiveLog().contains(QStringLiteral("握手失败")));

        f.click("touchOnButton");
        QVERIFY(waitFor([&] { return sim.state().value(QStringLiteral("touch")).toBool(); }));
        QVERIFY(sim.touch(100, 200).startsWith(QStringLiteral("ok")));
        QVERIFY(waitFor([&] { return f.receiveLog().contains(QStringLiteral("触摸屏被按下，坐标为：(100,200)\r\n")); }));

        f.click("touchCalibrateButton");
        QVERIFY(waitFor([&] { return sim.state().value(QStringLiteral("calibrating")).toBool(); }));
        for (int i = 0; i < 3; ++i)
            sim.touch(10 + i, 10 + i);
        QVERIFY(waitFor([&] { return f.receiveLog().contains(QStringLiteral("触摸屏校准完毕！\r\n")); }));
        QCOMPARE(f.prompts.texts(), QStringList());
    }

    void calibrationInHexDisplayIsALogLineAndAStatusNote()
    {
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        UiFixture f(sim.linkPath());
        f.openPort();
        f.find<QCheckBox>("showDataCheck")->setChecked(true);
        f.click("touchOnButton");
        f.click("touchCalibrateButton");
        QVERIFY(waitFor([&] { return sim.state().value(QStringLiteral("calibrating")).toBool(); }));
        for (int i = 0; i < 3; ++i)
            sim.touch(5, 5);
        // The bytes on their line, the words on the next, timed.
        QVERIFY2(waitFor([&] { return f.receiveLog().endsWith(QStringLiteral("C3 3C \r\n  09:05:03  触摸屏校准完毕！\r\n")); }),
                 qPrintable(f.receiveLog()));
        QVERIFY(f.receiveLog().contains(QStringLiteral("AA F0")));
        QCOMPARE(f.find<QLineEdit>("statusLine")->text(), QStringLiteral("触摸屏校准完毕！"));
        QCOMPARE(f.prompts.count(), 0);
    }

    void theModuleFollowsAChangeOfRate()
    {
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        UiFixture f(sim.linkPath());
        f.openPort();
        // A pty carries no line rate: panelsim judges the tool's bytes by the
        // settings it saw around them, so let it see the port in use first.
        f.click("handshakeButton");
        QVERIFY(waitFor([&] { return f.receiveLog().contains(QStringLiteral("握手成功！")); }));
        f.click("clearReceiveButton");
        f.choose("baudBox", 0);  // 9600
        QCOMPARE(f.find<QLineEdit>("statusLine")->text(), QStringLiteral("当前状态：COM1打开,波特率：9600,无校验位，8数据位，2停止位"));
        QVERIFY2(waitFor([&] { return sim.state().value(QStringLiteral("baud")).toInt() == 9600; }),
                 qPrintable(QJsonDocument(sim.state()).toJson()));
        f.click("handshakeButton");
        QVERIFY(waitFor([&] { return f.receiveLog().contains(QStringLiteral("握手成功！")); }));
    }

    // The baud list's right-click command against a module at another rate:
    // each rate that gets no answer ends when its wait is over (the clock
    // moves only after panelsim has taken that handshake, garbled); the one
    // that is answered is chosen.
    void findingTheRateChoosesTheRateTheModuleAnswersAt_data()
    {
        QTest::addColumn<int>("moduleRate");
        QTest::addColumn<int>("unanswered");  // tries before it: 115200 first, then down from 57600
        QTest::newRow("9600") << 9600 << 4;
        QTest::newRow("57600") << 57600 << 1;
    }
    void findingTheRateChoosesTheRateTheModuleAnswersAt()
    {
        QFETCH(int, moduleRate);
        QFETCH(int, unanswered);
        SimProcess sim(QStringLiteral("VK-320A"), QStringLiteral("fast"), {QStringLiteral("--baud"), QString::number(moduleRate)});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        UiFixture f(sim.linkPath());
        f.openPort();  // at 115200
        f.find<QAction>("findRateAction")->trigger();
        for (int i = 1; i <= unanswered; ++i) {
            QVERIFY2(waitFor([&] { return sim.state().value(QStringLiteral("garbledReads")).toInt() >= i; }),
                     qPrintable(QJsonDocument(sim.state()).toJson()));
            f.clock.advance(app::RateFinder::kAnswerWaitMs);
        }
        const QString found = QStringLiteral("模组的波特率：%1\r\n").arg(moduleRate);
        QVERIFY2(waitFor([&] { return f.receiveLog().contains(found); }), qPrintable(f.receiveLog()));
        QVERIFY(f.receiveLog().contains(QStringLiteral("握手成功！")));
        QCOMPARE(f.find<QComboBox>("baudBox")->currentText(), QString::number(moduleRate));
        QCOMPARE(f.find<QLineEdit>("statusLine")->text(),
                 QStringLiteral("当前状态：COM1打开,波特率：%1,无校验位，8数据位，2停止位").arg(moduleRate));
        QCOMPARE(f.prompts.texts(), QStringList());
        // The link works at the rate found.
        f.click("clearReceiveButton");
        f.click("handshakeButton");
        QVERIFY(waitFor([&] { return f.receiveLog().contains(QStringLiteral("握手成功！")); }));
        QCOMPARE(sim.state().value(QStringLiteral("baud")).toInt(), moduleRate);
    }

    // Pulled and plugged in again: the log, the status line and the button
    // say the port is lost, then open again at its rate, and no box comes.
    // Once the user has closed the port (or stopped waiting for it), another
    // return opens nothing.
    void aModuleUnpluggedAndBackIsReopenedWithoutABox_data()
    {
        QTest::addColumn<bool>("stopWaiting");
        QTest::newRow("awaited") << false;
        QTest::newRow("the user stops waiting") << true;
    }
    void aModuleUnpluggedAndBackIsReopenedWithoutABox()
    {
        QFETCH(bool, stopWaiting);
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        UiFixture f(sim.linkPath());
        f.openPort();
        auto button = [&] { return f.find<QPushButton>("portButton")->text(); };
        auto status = [&] { return f.find<QLineEdit>("statusLine")->text(); };
        auto returns = [&] { return f.receiveLog().count(QStringLiteral("已重新接入")); };
        QVERIFY(sim.fault(QStringLiteral("unplug 1500")).startsWith(QStringLiteral("ok")));
        QVERIFY(waitFor([&] { return f.link.isPortLost(); }));
        QCOMPARE(button(), QStringLiteral("停止等待"));
        QCOMPARE(status(), QStringLiteral("当前状态：COM1 已断开，等待它重新接入…"));
        QVERIFY2(f.receiveLog().contains(QStringLiteral("  09:05:03  COM1（%1）已断开：").arg(sim.linkPath())),
                 qPrintable(f.receiveLog()));
        if (stopWaiting) {
            f.click("portButton");
            QCOMPARE(button(), QStringLiteral("打开串口"));
            QCOMPARE(status(), QStringLiteral("当前状态：串口关闭！"));
        } else {
            QVERIFY(waitFor([&] {
                f.clock.advance(500);
                return f.link.isPortOpen();
            }, 10000));
            QCOMPARE(button(), QStringLiteral("关闭串口"));
            QCOMPARE(status(), QStringLiteral("当前状态：COM1打开,波特率：115200,无校验位，8数据位，2停止位"));
            QCOMPARE(returns(), 1);
            QVERIFY(f.receiveLog().contains(QStringLiteral("COM1（%1）已重新接入，串口已按波特率 115200 重新打开。\r\n").arg(sim.linkPath())));
            f.click("handshakeButton");
            QVERIFY(waitFor([&] { return f.receiveLog().contains(QStringLiteral("握手成功！")); }));
            f.click("portButton");  // closed by the user
            QVERIFY(!f.link.isPortOpen());
            QVERIFY(sim.fault(QStringLiteral("unplug 100")).startsWith(QStringLiteral("ok")));
        }
        QVERIFY(sim.waitForReady(stopWaiting ? 2 : 3));
        for (int i = 0; i < 6; ++i)
            f.clock.advance(500);
        testing::drain();
        QVERIFY(!f.link.isPortOpen());
        QCOMPARE(returns(), stopWaiting ? 0 : 1);
        QCOMPARE(button(), QStringLiteral("打开串口"));
        QCOMPARE(f.prompts.count(), 0);
        QCOMPARE(f.prompts.questions().size(), 0);
        // It opens again with one click.
        f.click("portButton");
        QVERIFY(f.link.isPortOpen());
    }

    void reopeningWhenBackIsAChoiceRememberedOnByDefault()
    {
        UiFixture f;
        auto* choice = f.dlg.findChild<QAction*>(QStringLiteral("reopenWhenBackAction"));
        QVERIFY(choice);
        QVERIFY(choice->isChecked());
        QVERIFY(f.link.reopensWhenBack());
        choice->setChecked(false);
        QVERIFY(!f.link.reopensWhenBack());
        f.dlg.close();
        QCOMPARE(f.core.settings.value(QStringLiteral("port/reopenWhenBack")).toBool(), false);
    }

    // Pulled while a picture or a font library waits for its report: the
    // download ends at once with the port lost and says so, with no box and
    // no time-out; once the port is back, a question of the page offers what
    // was not stored, only a yes sends it, and it is offered once.
    void aModuleUnpluggedDuringADownloadEndsItAndTheRestIsOffered_data()
    {
        QTest::addColumn<bool>("fonts");
        QTest::addColumn<bool>("resend");
        QTest::addColumn<bool>("listChanged");  // a row deleted while the port was away: nothing is offered
        QTest::newRow("picture, yes") << false << true << false;
        QTest::newRow("picture, no") << false << false << false;
        QTest::newRow("picture, list changed") << false << true << true;
        QTest::newRow("fonts, yes") << true << true << false;
        QTest::newRow("fonts, no") << true << false << false;
    }
    void aModuleUnpluggedDuringADownloadEndsItAndTheRestIsOffered()
    {
        QFETCH(bool, fonts);
        QFETCH(bool, resend);
        QFETCH(bool, listChanged);
        QTemporaryDir dir;
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        UiFixture f(sim.linkPath());
        f.clock.setPeerGraceMs(30000);  // a wait that missed the loss would hang here
        f.openPort();
        if (fonts) {
            // Listed 88.txt first: the loss comes while it waits, 1212.txt is still to go.
            testing::writeFiles(dir, {{QStringLiteral("88.txt"), testing::blankLibrary(QStringLiteral("88.txt"))},
                                      {QStringLiteral("1212.txt"), testing::blankLibrary(QStringLiteral("1212.txt"))}});
            testing::addLibraries(f, dir.path(), 2);
        } else {
            f.find<QTabWidget>("tab")->setCurrentIndex(1);
            testing::add(f, {testing::makeBmpFile(dir, QStringLiteral("full.bmp"), 320, 240)});
            testing::clickRow(f, 0);
        }
        const QString stored = fonts ? QStringLiteral("fonts") : QStringLiteral("pictures");
        const QString offered = fonts ? QStringLiteral("还有 2 个字库没有存入模组（从“88.txt”起）")
                                      : QStringLiteral("还有 1 张图片没有存入模组（从“full.bmp”起）");
        const QString resent = fonts ? QStringLiteral("准备下载第 2 个字库文件,共2个。") : QStringLiteral("正在分析列表中文件");
        const QString done = fonts ? QStringLiteral("  字库下载完成！\r\n") : QStringLiteral("全部1张图片下载完成！\r\n");
        f.prompts.clear();
        QCOMPARE(sim.fault(QStringLiteral("mute")), QStringLiteral("ok mute"));  // stored, never reported
        f.click(fonts ? "downloadFontsButton" : "downloadSelectedButton");
        QVERIFY(waitFor([&] { return !sim.state().value(stored).toArray().isEmpty(); }, 10000));
        QVERIFY(f.link.isDownloadRunning());

        QVERIFY(sim.fault(QStringLiteral("unplug 1500")).startsWith(QStringLiteral("ok")));
        QVERIFY(waitFor([&] { return !f.link.isDownloadRunning(); }, 5000));
        testing::drain();
        QCOMPARE(f.prompts.count(), 0);
        QVERIFY(!f.receiveLog().contains(QStringLiteral("下载超时")));
        QVERIFY2(f.receiveLog().contains(QStringLiteral("下载中止：串口已断开或无法重新打开，之后的项目没有发出。\r\n")),
                 qPrintable(f.receiveLog()));
        QCOMPARE(f.find<QProgressBar>("progressBar")->value(), 0);
        QVERIFY(!f.link.isPortOpen());
        QVERIFY(!f.link.serialLink().isOpen());
        QVERIFY(f.link.isIdle());
        QCOMPARE(f.find<QPushButton>("portButton")->text(), QStringLiteral("停止等待"));
        QCOMPARE(f.find<QLineEdit>("statusLine")->text(), QStringLiteral("当前状态：COM1 已断开，等待它重新接入…"));

        if (listChanged) {
            testing::clickRow(f, 0);
            f.click("deleteSelectedButton");
            QCOMPARE(f.find<QAbstractItemView>("picturesList")->model()->rowCount(), 0);
        }
        QCOMPARE(sim.fault(QStringLiteral("clear")), QStringLiteral("ok clear"));
        QVERIFY(sim.waitForReady(2));
        f.prompts.queueAnswer(resend ? core::Answer::Yes : core::Answer::No);
        const auto reopened = [&] {
            return waitFor([&] {
                f.clock.advance(500);
                return f.link.isPortOpen();
            }, 10000);
        };
        QVERIFY(reopened());
        if (listChanged) {
            testing::drain();
            QVERIFY2(f.prompts.questions().isEmpty(), qPrintable(f.prompts.questions().value(0).text));
            QVERIFY(!f.link.isDownloadRunning());
            return;
        }
        QCOMPARE(f.prompts.questions().size(), 1);
        QCOMPARE(f.prompts.questions().first().owner, fonts ? QStringLiteral("textPage") : QStringLiteral("picturePage"));
        QVERIFY2(f.prompts.questions().first().text.contains(offered), qPrintable(f.prompts.questions().first().text));
        // A yes starts the download at once, and it runs to its end.
        QVERIFY(waitFor([&] { return !f.link.isDownloadRunning(); }, 30000));
        testing::drain();
        QCOMPARE(f.receiveLog().count(resent), resend ? 1 : 0);
        QCOMPARE(f.prompts.count(), 0);  // the download's end is said in the log
        // The worker's last line may reach the log just after the running flag.
        QVERIFY2(waitFor([&] { return f.receiveLog().contains(done) == resend; }), qPrintable(f.receiveLog()));
        QVERIFY(waitFor([&] { return f.link.isIdle(); }));
        QCOMPARE(f.find<QPushButton>("portButton")->text(), QStringLiteral("关闭串口"));
        QCOMPARE(f.find<QLineEdit>("statusLine")->text(), QStringLiteral("当前状态：COM1打开,波特率：115200,无校验位，8数据位，2停止位"));

        // Another loss and return asks nothing: the offer was made.
        QVERIFY(sim.fault(QStringLiteral("unplug 100")).startsWith(QStringLiteral("ok")));
        QVERIFY(waitFor([&] { return f.link.isPortLost(); }));
        QVERIFY(sim.waitForReady(3));
        QVERIFY(reopened());
        testing::drain();
        QCOMPARE(f.prompts.questions().size(), 1);
    }
};

PANELTOOL_TEST_MAIN(WindowOnPanelsimTest)
#include "tst_window_on_panelsim.moc"
