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
using testing::WaitFor;

namespace {
const QString kOpenAt115200 = QStringLiteral("当前状态：COM1打开,波特率：115200,无校验位，8数据位，2停止位");

struct Fixture : testing::LinkOnPty {
    Fixture() { ports.Bind(3, pty.SlavePath()); }
};
}  // namespace

class LinkControllerTest : public QObject {
    Q_OBJECT
private slots:
    void portButtonWithoutModelSaysSoAndChangesNothing()
    {
        Fixture f;
        f.controller.OnOpenClosePort();
        QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("请先选择模组型号！")});
        QCOMPARE(f.prompts.Boxes().first().kind, core::BoxKind::Plain);
        QCOMPARE(f.prompts.Boxes().first().owner, QStringLiteral("main"));
        QCOMPARE(f.controller.m_bPortOpen.load(), 0);
        QCOMPARE(f.controller.StatusText(), QStringLiteral("当前状态：串口关闭！"));

        // Also an open port cannot be closed with the button while no model is chosen.
        f.OpenWithModel();
        QCOMPARE(f.controller.m_bPortOpen.load(), 1);
        f.controller.OnModelChanged(0);
        f.prompts.Clear();
        f.controller.OnOpenClosePort();
        QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("请先选择模组型号！")});
        QCOMPARE(f.controller.m_bPortOpen.load(), 1);
    }

    void openingAndClosingShowTheStateInCaptionAndStatusLine()
    {
        Fixture f;
        f.controller.OnPortChanged(2);
        f.controller.m_nBaud = 57600;
        f.OpenWithModel(2);
        QCOMPARE(f.controller.m_bPortOpen.load(), 1);
        QCOMPARE(f.controller.PortButtonCaption(), QStringLiteral("关闭串口"));
        QCOMPARE(f.controller.StatusText(), QStringLiteral("当前状态：COM3打开,波特率：57600,无校验位，8数据位，2停止位"));
        QCOMPARE(f.pty.SlaveSettings().baud, 57600);
        QVERIFY(f.controller.DeviceDescription().contains(f.pty.SlavePath()));

        f.controller.OnOpenClosePort();
        QCOMPARE(f.controller.m_bPortOpen.load(), 0);
        QCOMPARE(f.controller.PortButtonCaption(), QStringLiteral("打开串口"));
        QCOMPARE(f.controller.StatusText(), QStringLiteral("当前状态：串口关闭！"));
        QVERIFY(WaitFor([&] { return !f.controller.m_link.IsOpen(); }));
        QCOMPARE(f.prompts.Count(), 0);
    }

    void aMissingPortIsReportedAndTheWindowShowsClosed()
    {
        Fixture f;
        f.ports.Bind(1, QStringLiteral("/dev/no-such-port"));
        f.OpenWithModel();
        QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("没有发现串口或串口被占用")});
        QCOMPARE(f.prompts.Boxes().first().kind, core::BoxKind::Warning);
        QCOMPARE(f.controller.m_bPortOpen.load(), 0);
        QCOMPARE(f.controller.StatusText(), QStringLiteral("当前状态：串口关闭！"));
    }

    void busyLinkRefusesThePortButton()
    {
        Fixture f;
        f.controller.OnModelChanged(1);
        f.controller.m_bLinkIdle = 0;
        f.controller.OnOpenClosePort();
        QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("串口忙！")});
        QCOMPARE(f.controller.m_bPortOpen.load(), 0);
    }

    void aRunningDownloadKeepsTheLinkBusyBetweenItsSteps()
    {
        Fixture f;
        f.controller.OnModelChanged(1);
        f.controller.m_bDownloadRunning = true;  // the module's report has just freed m_bLinkIdle
        f.controller.OnOpenClosePort();
        QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("串口忙！")});
        f.controller.m_bDownloadRunning = false;
        f.controller.OnOpenClosePort();
        QCOMPARE(f.controller.m_bPortOpen.load(), 1);
    }

    void changingTheRateWhileOpenTellsTheModuleFirstThenReopens()
    {
        Fixture f;
        f.OpenWithModel();
        f.controller.OnBaudChanged(2);  // "38400"
        QCOMPARE(f.pty.ReadExactly(13, 2000), QByteArray::fromHex("aae05aa56996000500cc33c33c"));
        QCOMPARE(f.controller.m_nBaud.load(), 38400);
        QCOMPARE(f.pty.SlaveSettings().baud, 38400);
        QCOMPARE(f.controller.StatusText(), QStringLiteral("当前状态：COM1打开,波特率：38400,无校验位，8数据位，2停止位"));
        QCOMPARE(f.controller.m_bPortOpen.load(), 1);
        QCOMPARE(f.prompts.Count(), 0);
    }

    void changingTheRateWhileClosedKeepsTheRateAndTheListShowsIt()
    {
        Fixture f;
        QSignalSpy selection(&f.controller, &LinkController::BaudSelectionChanged);
        f.controller.OnBaudChanged(0);
        QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("串口没有打开，请打开串口！")});
        QCOMPARE(f.controller.m_nBaud.load(), 115200);
        QCOMPARE(selection.count(), 1);
        QCOMPARE(selection.first().first().toInt(), 4);  // back to "115200"
    }

    void changingThePortWhileOpenIsRefusedAndTheListGoesBack()
    {
        Fixture f;
        f.OpenWithModel();
        QSignalSpy selection(&f.controller, &LinkController::PortSelectionChanged);
        f.controller.OnPortChanged(4);
        QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("请先关闭串口！")});
        QCOMPARE(f.controller.m_nPort.load(), 1);
        QCOMPARE(selection.first().first().toInt(), 0);
    }

    void modelListSetsSizeAndRateAndTheEmptyItemKeepsThem()
    {
        Fixture f;
        f.controller.OnModelChanged(1);
        QCOMPARE(f.controller.m_nScreenWidth.load(), 320);
        QCOMPARE(f.controller.m_nScreenHeight.load(), 240);
        f.controller.OnModelChanged(2);
        QCOMPARE(f.controller.m_nScreenWidth.load(), 480);
        QCOMPARE(f.controller.m_nScreenHeight.load(), 272);
        QVERIFY(f.controller.m_nModel != protocol::ModelNone);
        f.controller.OnModelChanged(0);
        QCOMPARE(f.controller.m_nModel.load(), int(protocol::ModelNone));
        QCOMPARE(f.controller.m_nScreenWidth.load(), 480);
        QCOMPARE(f.controller.m_nScreenHeight.load(), 272);
        QCOMPARE(f.controller.m_nMaxBaud.load(), 115200);
        QCOMPARE(f.prompts.Count(), 0);
    }

    void sendingEchoesWithATimeStampWhenAskedAndWritesTheBytes()
    {
        Fixture f;
        f.OpenWithModel();
        f.controller.SendCommandText(QStringLiteral("aa52cc33c33c"));
        QCOMPARE(f.commandLog.Text(), QString());
        f.controller.m_bShowCommands = true;
        f.controller.SendCommandText(QStringLiteral("aa00cc33c33c"));
        QCOMPARE(f.commandLog.Text(), QStringLiteral("\r\n  09:05:03  指令：aa00cc33c33c"));
        QCOMPARE(f.pty.ReadExactly(12, 2000), QByteArray::fromHex("aa52cc33c33caa00cc33c33c"));
    }

    void aTextOfMoreThan1024BytesIsRefusedAndNothingIsSent()
    {
        Fixture f;
        f.OpenWithModel();
        f.controller.m_bShowCommands = true;
        f.controller.SendCommandText(QString(2050, QLatin1Char('a')));
        f.controller.SendCommandText(QStringLiteral("aa52cc33c33c"));
        QCOMPARE(f.prompts.Count(), 1);
        QCOMPARE(f.prompts.Boxes().first().kind, core::BoxKind::Warning);
        QCOMPARE(f.pty.ReadExactly(6, 2000), QByteArray::fromHex("aa52cc33c33c"));
        QVERIFY(!f.commandLog.Text().contains(QStringLiteral("aaaa")));
    }

    void timeOutRecoveryLogsAndReopensAtTheCurrentRate()
    {
        Fixture f;
        f.controller.m_nBaud = 57600;
        f.OpenWithModel();
        QSignalSpy pos(&f.controller, &LinkController::ProgressPositionChanged);
        QSignalSpy text(&f.controller, &LinkController::ProgressTextChanged);
        f.controller.RecoverFromTimeout();
        QCOMPARE(f.receiveLog.Text(), QStringLiteral("          下载超时！！！请重启串口模组！！！\r\n"));
        QCOMPARE(f.controller.m_bPortOpen.load(), 1);
        QCOMPARE(f.pty.SlaveSettings().baud, 57600);
        QVERIFY(f.controller.StatusText().contains(QStringLiteral("57600")));
        QCOMPARE(pos.last().first().toInt(), 0);
        QCOMPARE(text.last().first().toString(), QString());
    }

    void aPulledAdapterLeavesTheWindowClosed()
    {
        Fixture f;
        f.OpenWithModel();
        f.pty.Close();
        QVERIFY(WaitFor([&] { return f.controller.m_bPortOpen == 0; }));
        QCOMPARE(f.controller.PortButtonCaption(), QStringLiteral("打开串口"));
        QCOMPARE(f.controller.StatusText(), QStringLiteral("当前状态：串口关闭！"));
        QCOMPARE(f.prompts.Count(), 1);
    }

    void secondsTimerCountsOnlyWhileRunning()
    {
        Fixture f;
        f.controller.StartSecondsTimer();
        f.clock.Advance(3500);
        QCOMPARE(f.controller.m_nSeconds.load(), 3);
        f.controller.StartSecondsTimer();  // restarting replaces, never doubles
        f.clock.Advance(1000);
        QCOMPARE(f.controller.m_nSeconds.load(), 4);
        f.controller.StopSecondsTimer();
        f.clock.Advance(5000);
        QCOMPARE(f.controller.m_nSeconds.load(), 4);
    }

    void portMapBindsNumbersFromTheCommandLine()
    {
        PortMap map;
        QStringList args{QStringLiteral("paneltool"), QStringLiteral("--com"), QStringLiteral("2=/dev/ttyUSB0"),
                         QStringLiteral("--com=19=/tmp/x"), QStringLiteral("-other")};
        QCOMPARE(map.TakeArguments(args), QString());
        QCOMPARE(args, (QStringList{QStringLiteral("paneltool"), QStringLiteral("-other")}));
        QCOMPARE(map.DeviceFor(2), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(map.DeviceFor(19), QStringLiteral("/tmp/x"));
        QCOMPARE(map.DeviceFor(1), PortMap::DefaultDevice(1));
        for (const char* bad : {"20=/dev/x", "0=/dev/x", "1", "x=/dev/y", "3="}) {
            QStringList a{QStringLiteral("--com"), QLatin1String(bad)};
            QVERIFY2(!PortMap().TakeArguments(a).isEmpty(), bad);
        }
    }
};

QTEST_GUILESS_MAIN(LinkControllerTest)
#include "tst_link_controller.moc"
