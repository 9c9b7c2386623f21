// The link controller: port, rate and model choices, the status line, the
// send path and the time-out recovery, seen on the wire and in the texts.
#include "comm/LinkController.h"
#include "comm/PortMap.h"
#include "comm/PseudoTerminal.h"
#include "support/LinkOnPty.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/Wait.h"

#include <QSignalSpy>
#include <QtTest>

using namespace comm;
using testing::waitFor;

namespace {
const QString kOpenAt115200 = QStringLiteral("当前状态：COM1打开,波特率：115200,无校验位，8数据位，2停止位");

struct Fixture : testing::LinkOnPty {
    Fixture() { ports.bind(3, pty.slavePath()); }
};
}  // namespace

class LinkControllerTest : public QObject {
    Q_OBJECT
private slots:
    void portButtonWithoutModelSaysSoAndChangesNothing()
    {
        Fixture f;
        f.controller.onOpenClosePort();
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("请先选择模组型号！")});
        QCOMPARE(f.prompts.boxes().first().kind, core::BoxKind::Plain);
        QCOMPARE(f.prompts.boxes().first().owner, QStringLiteral("main"));
        QVERIFY(!f.controller.isPortOpen());
        QCOMPARE(f.controller.statusText(), QStringLiteral("当前状态：串口关闭！"));

        // Also an open port cannot be closed with the button while no model is chosen.
        f.openWithModel();
        QVERIFY(f.controller.isPortOpen());
        f.controller.onModelChanged(0);
        f.prompts.clear();
        f.controller.onOpenClosePort();
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("请先选择模组型号！")});
        QVERIFY(f.controller.isPortOpen());
    }

    void openingAndClosingShowTheStateInCaptionAndStatusLine()
    {
        Fixture f;
        f.controller.onPortChanged(2);
        f.controller.setRate(57600);
        f.openWithModel(2);
        QVERIFY(f.controller.isPortOpen());
        QCOMPARE(f.controller.portButtonCaption(), QStringLiteral("关闭串口"));
        QCOMPARE(f.controller.statusText(), QStringLiteral("当前状态：COM3打开,波特率：57600,无校验位，8数据位，2停止位"));
        QCOMPARE(f.pty.slaveSettings().baud, 57600);
        QVERIFY(f.controller.deviceDescription().contains(f.pty.slavePath()));

        f.controller.onOpenClosePort();
        QVERIFY(!f.controller.isPortOpen());
        QCOMPARE(f.controller.portButtonCaption(), QStringLiteral("打开串口"));
        QCOMPARE(f.controller.statusText(), QStringLiteral("当前状态：串口关闭！"));
        QVERIFY(waitFor([&] { return !f.controller.serialLink().isOpen(); }));
        QCOMPARE(f.prompts.count(), 0);
    }

    void aMissingPortIsReportedAndTheWindowShowsClosed()
    {
        Fixture f;
        f.ports.bind(1, QStringLiteral("/dev/no-such-port"));
        f.openWithModel();
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("没有发现串口或串口被占用")});
        QCOMPARE(f.prompts.boxes().first().kind, core::BoxKind::Warning);
        QVERIFY(!f.controller.isPortOpen());
        QCOMPARE(f.controller.statusText(), QStringLiteral("当前状态：串口关闭！"));
    }

    void busyLinkRefusesThePortButton()
    {
        Fixture f;
        f.controller.onModelChanged(1);
        f.controller.holdBusy();
        f.controller.onOpenClosePort();
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("串口忙！")});
        QVERIFY(!f.controller.isPortOpen());
    }

    void aRunningDownloadKeepsTheLinkBusyBetweenItsSteps()
    {
        Fixture f;
        f.controller.onModelChanged(1);
        {
            const DownloadLease lease = f.controller.beginDownload();
            f.controller.completionReported();  // the module's report between two steps frees the link
            f.controller.onOpenClosePort();
            QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("串口忙！")});
        }
        f.controller.onOpenClosePort();
        QVERIFY(f.controller.isPortOpen());
    }

    void theEndOfADownloadRestoresTheLinkOnEveryPath_data()
    {
        QTest::addColumn<bool>("released");
        QTest::newRow("released by the job") << true;
        QTest::newRow("lease dropped") << false;
    }
    void theEndOfADownloadRestoresTheLinkOnEveryPath()
    {
        QFETCH(bool, released);
        Fixture f;
        QSignalSpy running(&f.controller, &LinkController::downloadRunningChanged);
        {
            DownloadLease lease = f.controller.beginDownload();
            QVERIFY(f.controller.isDownloadRunning());
            QVERIFY(!f.controller.isIdle());
            lease.setWriteSize(70000);
            QCOMPARE(f.controller.writeBufferSize(), 70000);
            DownloadLease moved = std::move(lease);
            QVERIFY(!lease);
            QVERIFY(f.controller.isDownloadRunning());  // a moved lease still holds the link
            if (released)
                moved.release();
        }
        QVERIFY(!f.controller.isDownloadRunning());
        QVERIFY(f.controller.isIdle());
        QCOMPARE(f.controller.writeBufferSize(), 1024);
        QCOMPARE(running.count(), 2);  // one start, one end
    }

    void changingTheRateWhileOpenTellsTheModuleFirstThenReopens()
    {
        Fixture f;
        f.openWithModel();
        f.controller.onBaudChanged(2);  // "38400"
        QCOMPARE(f.pty.readExactly(13, 2000), QByteArray::fromHex("aae05aa56996000500cc33c33c"));
        QCOMPARE(f.controller.baud(), 38400);
        QCOMPARE(f.pty.slaveSettings().baud, 38400);
        QCOMPARE(f.controller.statusText(), QStringLiteral("当前状态：COM1打开,波特率：38400,无校验位，8数据位，2停止位"));
        QVERIFY(f.controller.isPortOpen());
        QCOMPARE(f.prompts.count(), 0);
    }

    void changingTheRateWhileClosedKeepsTheRateAndTheListShowsIt()
    {
        Fixture f;
        QSignalSpy selection(&f.controller, &LinkController::baudSelectionChanged);
        f.controller.onBaudChanged(0);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("串口没有打开，请打开串口！")});
        QCOMPARE(f.controller.baud(), 115200);
        QCOMPARE(selection.count(), 1);
        QCOMPARE(selection.first().first().toInt(), 4);  // back to "115200"
    }

    void changingTheRateWhileADownloadRunsIsRefusedAndTheListShowsTheRunningRate()
    {
        Fixture f;
        f.openWithModel();
        QSignalSpy selection(&f.controller, &LinkController::baudSelectionChanged);
        {
            const DownloadLease lease = f.controller.beginDownload();
            f.controller.completionReported();  // between two pictures: only the download holds the link
            f.controller.onBaudChanged(2);  // "38400"
        }
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("串口忙！")});
        QCOMPARE(f.prompts.boxes().first().kind, core::BoxKind::Plain);
        QCOMPARE(f.controller.baud(), 115200);
        QCOMPARE(selection.count(), 1);
        QCOMPARE(selection.first().first().toInt(), 4);  // back to "115200"
        QCOMPARE(f.pty.readUntilQuiet(200), QByteArray());  // no rate command
        QVERIFY(f.controller.isPortOpen());
        QCOMPARE(f.pty.slaveSettings().baud, 115200);
    }

    void changingThePortWhileOpenIsRefusedAndTheListGoesBack()
    {
        Fixture f;
        f.openWithModel();
        QSignalSpy selection(&f.controller, &LinkController::portSelectionChanged);
        f.controller.onPortChanged(4);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("请先关闭串口！")});
        QCOMPARE(f.controller.port(), 1);
        QCOMPARE(selection.first().first().toInt(), 0);
    }

    void modelListSetsSizeAndRateAndTheEmptyItemKeepsThem()
    {
        Fixture f;
        f.controller.onModelChanged(1);
        QCOMPARE(f.controller.screenSize().width(), 320);
        QCOMPARE(f.controller.screenSize().height(), 240);
        f.controller.onModelChanged(2);
        QCOMPARE(f.controller.screenSize().width(), 480);
        QCOMPARE(f.controller.screenSize().height(), 272);
        QVERIFY(f.controller.model() != protocol::ModelNone);
        f.controller.onModelChanged(0);
        QCOMPARE(f.controller.model(), int(protocol::ModelNone));
        QCOMPARE(f.controller.screenSize().width(), 480);
        QCOMPARE(f.controller.screenSize().height(), 272);
        QCOMPARE(f.controller.maxBaud(), 115200);
        QCOMPARE(f.prompts.count(), 0);
    }

    void sendingEchoesWithATimeStampWhenAskedAndWritesTheBytes()
    {
        Fixture f;
        f.openWithModel();
        f.controller.sendCommandText(QStringLiteral("aa52cc33c33c"));
        QCOMPARE(f.commandLog.text(), QString());
        f.controller.setShowCommands(true);
        f.controller.sendCommandText(QStringLiteral("aa00cc33c33c"));
        QCOMPARE(f.commandLog.text(), QStringLiteral("\r\n  09:05:03  指令：aa00cc33c33c"));
        QCOMPARE(f.pty.readExactly(12, 2000), QByteArray::fromHex("aa52cc33c33caa00cc33c33c"));
    }

    void aTextOfMoreThan1024BytesIsRefusedAndNothingIsSent()
    {
        Fixture f;
        f.openWithModel();
        f.controller.setShowCommands(true);
        f.controller.sendCommandText(QString(2050, QLatin1Char('a')));
        f.controller.sendCommandText(QStringLiteral("aa52cc33c33c"));
        QCOMPARE(f.prompts.count(), 1);
        QCOMPARE(f.prompts.boxes().first().kind, core::BoxKind::Warning);
        QCOMPARE(f.pty.readExactly(6, 2000), QByteArray::fromHex("aa52cc33c33c"));
        QVERIFY(!f.commandLog.text().contains(QStringLiteral("aaaa")));
    }

    void timeOutRecoveryLogsAndReopensAtTheCurrentRate()
    {
        Fixture f;
        f.controller.setRate(57600);
        f.openWithModel();
        QSignalSpy pos(&f.controller, &LinkController::progressPositionChanged);
        QSignalSpy text(&f.controller, &LinkController::progressTextChanged);
        f.controller.recoverFromTimeout();
        QCOMPARE(f.receiveLog.text(), QStringLiteral("          下载超时！！！请重启串口模组！！！\r\n"));
        QVERIFY(f.controller.isPortOpen());
        QCOMPARE(f.pty.slaveSettings().baud, 57600);
        QVERIFY(f.controller.statusText().contains(QStringLiteral("57600")));
        QCOMPARE(pos.last().first().toInt(), 0);
        QCOMPARE(text.last().first().toString(), QString());
    }

    void aPulledAdapterLeavesTheWindowClosed()
    {
        Fixture f;
        f.openWithModel();
        f.pty.close();
        QVERIFY(waitFor([&] { return !f.controller.isPortOpen(); }));
        QCOMPARE(f.controller.portButtonCaption(), QStringLiteral("打开串口"));
        QCOMPARE(f.controller.statusText(), QStringLiteral("当前状态：串口关闭！"));
        QCOMPARE(f.prompts.count(), 1);
    }

    void secondsTimerCountsOnlyWhileRunning()
    {
        Fixture f;
        f.controller.startSecondsTimer();
        f.clock.advance(3500);
        QCOMPARE(f.controller.secondsWaited(), 3);
        f.controller.startSecondsTimer();  // restarting counts from 0 again, never doubles
        f.clock.advance(1000);
        QCOMPARE(f.controller.secondsWaited(), 1);
        f.controller.stopSecondsTimer();
        f.clock.advance(5000);
        QCOMPARE(f.controller.secondsWaited(), 1);
    }

    void portMapBindsNumbersFromTheCommandLine()
    {
        PortMap map;
        QStringList args{QStringLiteral("paneltool"), QStringLiteral("--com"), QStringLiteral("2=/dev/ttyUSB0"),
                         QStringLiteral("--com=19=/tmp/x"), QStringLiteral("-other")};
        QCOMPARE(map.takeArguments(args), QString());
        QCOMPARE(args, (QStringList{QStringLiteral("paneltool"), QStringLiteral("-other")}));
        QCOMPARE(map.deviceFor(2), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(map.deviceFor(19), QStringLiteral("/tmp/x"));
        QCOMPARE(map.deviceFor(1), PortMap::defaultDevice(1));
        for (const char* bad : {"20=/dev/x", "0=/dev/x", "1", "x=/dev/y", "3="}) {
            QStringList a{QStringLiteral("--com"), QLatin1String(bad)};
            QVERIFY2(!PortMap().takeArguments(a).isEmpty(), bad);
        }
    }
};

QTEST_GUILESS_MAIN(LinkControllerTest)
#include "tst_link_controller.moc"
