// The link controller: port, rate and model choices, the status line, the
// send path and the time-out recovery, seen on the wire and in the texts.
#include "comm/LinkController.h"
#include "comm/PortMap.h"
#include "comm/PseudoTerminal.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/TestMain.h"
#include "support/ToolOnLine.h"
#include "support/Wait.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace comm;
using testing::waitFor;

namespace {
const QString kOpenAt115200 = QStringLiteral("当前状态：COM1打开,波特率：115200,无校验位，8数据位，2停止位");

struct Fixture : testing::ToolOnLine {
    Fixture() { ports.bind(3, module.device()); }
};
}  // namespace

class LinkControllerTest : public QObject {
    Q_OBJECT
private slots:
    void portButtonWithoutModelSaysSoAndChangesNothing()
    {
        Fixture f;
        f.link.onOpenClosePort();
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("请先选择模组型号！")});
        QCOMPARE(f.prompts.boxes().first().kind, core::BoxKind::Plain);
        QCOMPARE(f.prompts.boxes().first().owner, QStringLiteral("main"));
        QCOMPARE(f.link.isPortOpen(), 0);
        QCOMPARE(f.link.statusText(), QStringLiteral("当前状态：串口关闭！"));

        // Also an open port cannot be closed with the button while no model is chosen.
        f.openWithModel();
        QCOMPARE(f.link.isPortOpen(), 1);
        f.link.onModelChanged(0);
        f.prompts.clear();
        f.link.onOpenClosePort();
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("请先选择模组型号！")});
        QCOMPARE(f.link.isPortOpen(), 1);
    }

    void openingAndClosingShowTheStateInCaptionAndStatusLine()
    {
        Fixture f;
        f.link.onPortChanged(2);
        f.link.setRate(57600);
        f.openWithModel(2);
        QCOMPARE(f.link.isPortOpen(), 1);
        QCOMPARE(f.link.portButtonCaption(), QStringLiteral("关闭串口"));
        QCOMPARE(f.link.statusText(), QStringLiteral("当前状态：COM3打开,波特率：57600,无校验位，8数据位，2停止位"));
        QCOMPARE(f.module.settings().baud, 57600);
        QVERIFY(f.link.deviceDescription().contains(f.module.device()));

        f.link.onOpenClosePort();
        QCOMPARE(f.link.isPortOpen(), 0);
        QCOMPARE(f.link.portButtonCaption(), QStringLiteral("打开串口"));
        QCOMPARE(f.link.statusText(), QStringLiteral("当前状态：串口关闭！"));
        QVERIFY(waitFor([&] { return !f.link.serialLink().isOpen(); }));
        QCOMPARE(f.prompts.count(), 0);
    }

    void aMissingPortIsReportedAndTheWindowShowsClosed()
    {
        Fixture f;
        f.ports.bind(1, QStringLiteral("/dev/no-such-port"));
        f.openWithModel();
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("没有发现串口或串口被占用")});
        QCOMPARE(f.prompts.boxes().first().kind, core::BoxKind::Warning);
        QCOMPARE(f.link.isPortOpen(), 0);
        QCOMPARE(f.link.statusText(), QStringLiteral("当前状态：串口关闭！"));
    }

    void busyLinkRefusesThePortButton()
    {
        Fixture f;
        f.link.onModelChanged(1);
        f.link.holdBusy();
        f.link.onOpenClosePort();
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("串口忙！")});
        QCOMPARE(f.link.isPortOpen(), 0);
    }

    void aRunningDownloadKeepsTheLinkBusyBetweenItsSteps()
    {
        Fixture f;
        f.link.onModelChanged(1);
        {
            const DownloadLease lease = f.link.beginDownload();
            f.link.completionReported();  // the module's report between two steps frees the link
            f.link.onOpenClosePort();
            QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("串口忙！")});
        }
        f.link.onOpenClosePort();
        QVERIFY(f.link.isPortOpen());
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
        QSignalSpy running(&f.link, &LinkController::downloadRunningChanged);
        {
            DownloadLease lease = f.link.beginDownload();
            QVERIFY(f.link.isDownloadRunning());
            QVERIFY(!f.link.isIdle());
            DownloadLease moved = std::move(lease);
            QVERIFY(!lease);
            QVERIFY(f.link.isDownloadRunning());  // a moved lease still holds the link
            if (released)
                moved.release();
        }
        QVERIFY(!f.link.isDownloadRunning());
        QVERIFY(f.link.isIdle());
        QCOMPARE(running.count(), 2);  // one start, one end
    }

    void changingTheRateWhileOpenTellsTheModuleFirstThenReopens()
    {
        Fixture f;
        f.openWithModel();
        f.link.onBaudChanged(2);  // "38400"
        QCOMPARE(f.module.take(13, 2000), QByteArray::fromHex("aae05aa56996000500cc33c33c"));
        QCOMPARE(f.link.baud(), 38400);
        QCOMPARE(f.module.settings().baud, 38400);
        QCOMPARE(f.link.statusText(), QStringLiteral("当前状态：COM1打开,波特率：38400,无校验位，8数据位，2停止位"));
        QCOMPARE(f.link.isPortOpen(), 1);
        QCOMPARE(f.prompts.count(), 0);
    }

    void changingTheRateWhileClosedKeepsTheRateAndTheListShowsIt()
    {
        Fixture f;
        QSignalSpy selection(&f.link, &LinkController::baudSelectionChanged);
        f.link.onBaudChanged(0);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("串口没有打开，请打开串口！")});
        QCOMPARE(f.link.baud(), 115200);
        QCOMPARE(selection.count(), 1);
        QCOMPARE(selection.first().first().toInt(), 4);  // back to "115200"
    }

    void changingTheRateWhileADownloadRunsIsRefusedAndTheListShowsTheRunningRate()
    {
        Fixture f;
        f.openWithModel();
        QSignalSpy selection(&f.link, &LinkController::baudSelectionChanged);
        {
            const DownloadLease lease = f.link.beginDownload();
            f.link.completionReported();  // between two pictures: only the download holds the link
            f.link.onBaudChanged(2);  // "38400"
        }
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("串口忙！")});
        QCOMPARE(f.prompts.boxes().first().kind, core::BoxKind::Plain);
        QCOMPARE(f.link.baud(), 115200);
        QCOMPARE(selection.count(), 1);
        QCOMPARE(selection.first().first().toInt(), 4);  // back to "115200"
        QCOMPARE(f.module.takeUntilQuiet(200), QByteArray());  // no rate command
        QVERIFY(f.link.isPortOpen());
        QCOMPARE(f.module.settings().baud, 115200);
    }

    void changingThePortDuringADownloadIsRefusedAndTheListGoesBack()
    {
        Fixture f;
        QSignalSpy selection(&f.link, &LinkController::portSelectionChanged);
        {
            const DownloadLease lease = f.link.beginDownload();  // the port is closed between its steps
            f.link.onPortChanged(2);  // "COM3"
        }
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("串口忙！")});
        QCOMPARE(f.link.port(), 1);
        QCOMPARE(selection.count(), 1);
        QCOMPARE(selection.first().first().toInt(), 0);  // back to "COM1"
    }

    void changingThePortWhileOpenIsRefusedAndTheListGoesBack()
    {
        Fixture f;
        f.openWithModel();
        QSignalSpy selection(&f.link, &LinkController::portSelectionChanged);
        f.link.onPortChanged(4);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("请先关闭串口！")});
        QCOMPARE(f.link.port(), 1);
        QCOMPARE(selection.first().first().toInt(), 0);
    }

    void modelListSetsSizeAndRateAndTheEmptyItemKeepsThem()
    {
        Fixture f;
        f.link.onModelChanged(1);
        QCOMPARE(f.link.screenSize().width(), 320);
        QCOMPARE(f.link.screenSize().height(), 240);
        f.link.onModelChanged(2);
        QCOMPARE(f.link.screenSize().width(), 480);
        QCOMPARE(f.link.screenSize().height(), 272);
        QVERIFY(f.link.model() != protocol::ModelNone);
        f.link.onModelChanged(0);
        QCOMPARE(f.link.model(), int(protocol::ModelNone));
        QCOMPARE(f.link.screenSize().width(), 480);
        QCOMPARE(f.link.screenSize().height(), 272);
        QCOMPARE(f.link.maxBaud(), 115200);
        QCOMPARE(f.prompts.count(), 0);
    }

    void sendingEchoesWithATimeStampWhenAskedAndWritesTheBytes()
    {
        Fixture f;
        f.openWithModel();
        f.link.sendCommandText(QStringLiteral("aa52cc33c33c"));
        QCOMPARE(f.commandLog.text(), QString());
        f.link.setShowCommands(true);
        f.link.sendCommandText(QStringLiteral("aa00cc33c33c"));
        QCOMPARE(f.commandLog.text(), QStringLiteral("\r\n  09:05:03  指令：aa00cc33c33c"));
        QCOMPARE(f.module.take(12, 2000), QByteArray::fromHex("aa52cc33c33caa00cc33c33c"));
    }

    void aTextOfMoreThan1024BytesIsRefusedAndNothingIsSent()
    {
        Fixture f;
        f.openWithModel();
        f.link.setShowCommands(true);
        f.link.sendCommandText(QString(2050, QLatin1Char('a')));
        f.link.sendCommandText(QStringLiteral("aa52cc33c33c"));
        QCOMPARE(f.prompts.count(), 1);
        QCOMPARE(f.prompts.boxes().first().kind, core::BoxKind::Warning);
        QCOMPARE(f.module.take(6, 2000), QByteArray::fromHex("aa52cc33c33c"));
        QVERIFY(!f.commandLog.text().contains(QStringLiteral("aaaa")));
    }

    void timeOutRecoveryLogsAndReopensAtTheCurrentRate()
    {
        Fixture f;
        f.link.setRate(57600);
        f.openWithModel();
        QSignalSpy pos(&f.link, &LinkController::progressPositionChanged);
        QSignalSpy text(&f.link, &LinkController::progressTextChanged);
        f.link.recoverFromTimeout();
        QCOMPARE(f.receiveLog.text(), QStringLiteral("          下载超时！！！请重启串口模组！！！\r\n"));
        QCOMPARE(f.link.isPortOpen(), 1);
        QCOMPARE(f.module.settings().baud, 57600);
        QVERIFY(f.link.statusText().contains(QStringLiteral("57600")));
        QCOMPARE(pos.last().first().toInt(), 0);
        QCOMPARE(text.last().first().toString(), QString());
    }

    // No box: the receive log says when and which device, the status line
    // and the button say what now.
    void aPulledAdapterIsAStateNotABox_data()
    {
        QTest::addColumn<bool>("reopenWhenBack");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("caption");
        QTest::newRow("awaited") << true << QStringLiteral("当前状态：COM3 已断开，等待它重新接入…") << QStringLiteral("停止等待");
        QTest::newRow("not awaited") << false << QStringLiteral("当前状态：COM3 已断开！") << QStringLiteral("打开串口");
    }
    void aPulledAdapterIsAStateNotABox()
    {
        QFETCH(bool, reopenWhenBack);
        QFETCH(QString, status);
        QFETCH(QString, caption);
        Fixture f;
        f.link.setReopenWhenBack(reopenWhenBack);
        f.link.onPortChanged(2);
        f.openWithModel();
        f.clock.advance(61000);
        f.module.hangUp();
        QVERIFY(waitFor([&] { return f.link.isPortOpen() == 0; }));
        QVERIFY(f.link.isPortLost());
        QCOMPARE(f.link.portButtonCaption(), caption);
        QCOMPARE(f.link.statusText(), status);
        QCOMPARE(f.prompts.count(), 0);
        const QString log = f.receiveLog.text();
        QVERIFY2(log.startsWith(QStringLiteral("  09:06:04  COM3（%1）已断开：").arg(f.module.device())), qPrintable(log));
        QVERIFY2(log.endsWith(QStringLiteral("\r\n")), qPrintable(log));
    }

    // The adapter comes back under the same name (here a link re-pointed to
    // a new pty, as panelsim and udev's by-id names do): the port opens
    // again at its rate by itself, unless the user closed it meanwhile or
    // switched the reopening off.
    void aLostPortOpensAgainWhenItsDeviceIsBack_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("reopens");
        QTest::newRow("nothing") << QString() << true;
        QTest::newRow("the user closes it") << QStringLiteral("button") << false;
        QTest::newRow("reopening switched off") << QStringLiteral("setting") << false;
        QTest::newRow("another port chosen") << QStringLiteral("port") << false;
    }
    void aLostPortOpensAgainWhenItsDeviceIsBack()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, reopens);
        QTemporaryDir dir;
        const QString adapter = dir.filePath(QStringLiteral("adapter"));
        auto first = std::make_unique<PseudoTerminal>();
        QVERIFY(first->open() && first->linkTo(adapter));
        testing::ToolOnLine f(adapter);
        f.link.setRate(57600);
        f.openWithModel();
        QVERIFY(f.link.isPortOpen());
        QSignalSpy returned(&f.link, &LinkController::portReturned);
        first.reset();
        QVERIFY(waitFor([&] { return f.link.isPortLost(); }));
        f.clock.advance(2000);  // gone: nothing to open
        QVERIFY(!f.link.isPortOpen());
        if (meanwhile == QLatin1String("button"))
            f.link.onOpenClosePort();
        else if (meanwhile == QLatin1String("setting"))
            f.link.setReopenWhenBack(false);
        else if (meanwhile == QLatin1String("port"))
            f.link.onPortChanged(2);
        QCOMPARE(f.link.isAwaitingReturn(), reopens);
        if (!reopens) {
            QCOMPARE(f.link.statusText(), meanwhile == QLatin1String("setting") ? QStringLiteral("当前状态：COM1 已断开！")
                                                                               : QStringLiteral("当前状态：串口关闭！"));
            QCOMPARE(f.link.portButtonCaption(), QStringLiteral("打开串口"));
        }

        PseudoTerminal second;
        QVERIFY(second.open() && second.linkTo(adapter));
        f.clock.advance(500);
        QCOMPARE(f.link.isPortOpen(), reopens ? 1 : 0);
        QCOMPARE(returned.count(), reopens ? 1 : 0);
        QCOMPARE(f.link.receiveLogSink()->text().contains(QStringLiteral("已重新接入")), reopens);
        QCOMPARE(f.prompts.count(), 0);
        if (!reopens)
            return;
        QCOMPARE(second.slaveSettings().baud, 57600);
        QVERIFY(f.receiveLog.text().endsWith(
            QStringLiteral("  09:05:05  COM1（%1）已重新接入，串口已按波特率 57600 重新打开。\r\n").arg(adapter)));
        QCOMPARE(f.link.statusText(), QStringLiteral("当前状态：COM1打开,波特率：57600,无校验位，8数据位，2停止位"));
        f.link.sendCommandText(QStringLiteral("AA 00 CC 33 C3 3C"));
        QCOMPARE(second.readExactly(6, 2000), QByteArray::fromHex("aa00cc33c33c"));
    }

    void secondsTimerCountsOnlyWhileRunning()
    {
        Fixture f;
        f.link.startSecondsTimer();
        f.clock.advance(3500);
        QCOMPARE(f.link.secondsWaited(), 3);
        f.link.startSecondsTimer();  // restarting counts from 0 again, never doubles
        f.clock.advance(1000);
        QCOMPARE(f.link.secondsWaited(), 1);
        f.link.stopSecondsTimer();
        f.clock.advance(5000);
        QCOMPARE(f.link.secondsWaited(), 1);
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

PANELTOOL_TEST_GUILESS_MAIN(LinkControllerTest)
#include "tst_link_controller.moc"
