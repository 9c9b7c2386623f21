// The tool's window against panelsim, the virtual module: what the receive
// log says when the module answers, reports touches, finishes a calibration,
// follows a change of rate, or goes away.
#include "../UiFixture.h"
#include "../pages/picture/PictureSteps.h"
#include "support/SimProcess.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using testing::SimProcess;
using testing::UiFixture;
using testing::WaitFor;

class WindowOnPanelsimTest : public QObject {
    Q_OBJECT
private slots:
    void handshakeTouchAndCalibrationShowInTheReceiveLog()
    {
        SimProcess sim;
        QVERIFY2(sim.IsReady(), qPrintable(sim.Error()));
        UiFixture f(sim.LinkPath());
        f.OpenPort();
        f.Click("btnHandshake");
        QVERIFY(WaitFor([&] { return f.ReceiveLog().contains(QStringLiteral("握手成功！")); }));
        f.clock.Advance(200);  // answered: no failure text
        QVERIFY(!f.ReceiveLog().contains(QStringLiteral("握手失败")));

        f.Click("btnTouchOn");
        QVERIFY(WaitFor([&] { return sim.State().value(QStringLiteral("touch")).toBool(); }));
        QVERIFY(sim.Touch(100, 200).startsWith(QStringLiteral("ok")));
        QVERIFY(WaitFor([&] { return f.ReceiveLog().contains(QStringLiteral("触摸屏被按下，坐标为：(100,200)\r\n")); }));

        f.Click("btnTouchCalibrate");
        QVERIFY(WaitFor([&] { return sim.State().value(QStringLiteral("calibrating")).toBool(); }));
        for (int i = 0; i < 3; ++i)
            sim.Touch(10 + i, 10 + i);
        QVERIFY(WaitFor([&] { return f.ReceiveLog().contains(QStringLiteral("触摸屏校准完毕！\r\n")); }));
        QCOMPARE(f.prompts.Texts(), QStringList());
    }

    void calibrationInHexDisplayIsAnnouncedInABox()
    {
        SimProcess sim;
        QVERIFY2(sim.IsReady(), qPrintable(sim.Error()));
        UiFixture f(sim.LinkPath());
        f.OpenPort();
        f.dlg.m_chkShowData->setChecked(true);
        f.Click("btnTouchOn");
        f.Click("btnTouchCalibrate");
        QVERIFY(WaitFor([&] { return sim.State().value(QStringLiteral("calibrating")).toBool(); }));
        for (int i = 0; i < 3; ++i)
            sim.Touch(5, 5);
        QVERIFY(WaitFor([&] { return f.prompts.Count() > 0; }));
        QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("触摸屏校准完毕！")});
        QVERIFY(WaitFor([&] { return f.ReceiveLog().endsWith(QStringLiteral("AA F0 CC 33 C3 3C ")); }));
    }

    void theModuleFollowsAChangeOfRate()
    {
        SimProcess sim;
        QVERIFY2(sim.IsReady(), qPrintable(sim.Error()));
        UiFixture f(sim.LinkPath());
        f.OpenPort();
        // A pty carries no line rate: panelsim judges the tool's bytes by the
        // settings it saw around them, so let it see the port in use first.
        f.Click("btnHandshake");
        QVERIFY(WaitFor([&] { return f.ReceiveLog().contains(QStringLiteral("握手成功！")); }));
        f.Click("btnClearReceive");
        f.Choose("m_comboBaud", 0);  // 9600
        QCOMPARE(f.dlg.m_editStatus->text(), QStringLiteral("当前状态：COM1打开,波特率：9600,无校验位，8数据位，2停止位"));
        QVERIFY2(WaitFor([&] { return sim.State().value(QStringLiteral("baud")).toInt() == 9600; }),
                 qPrintable(QJsonDocument(sim.State()).toJson()));
        f.Click("btnHandshake");
        QVERIFY(WaitFor([&] { return f.ReceiveLog().contains(QStringLiteral("握手成功！")); }));
    }

    void aModuleThatGoesAwayLeavesTheWindowClosed()
    {
        SimProcess sim;
        QVERIFY2(sim.IsReady(), qPrintable(sim.Error()));
        UiFixture f(sim.LinkPath());
        f.OpenPort();
        QVERIFY(sim.Fault(QStringLiteral("unplug")).startsWith(QStringLiteral("ok")));
        QVERIFY(WaitFor([&] { return f.link.m_bPortOpen == 0; }));
        QCOMPARE(f.dlg.m_btnPort->text(), QStringLiteral("打开串口"));
        QCOMPARE(f.dlg.m_editStatus->text(), QStringLiteral("当前状态：串口关闭！"));
        QCOMPARE(f.prompts.Count(), 1);
        QCOMPARE(f.prompts.Boxes().first().kind, core::BoxKind::Error);
        // When it is back, the port opens again.
        QVERIFY(sim.WaitForReady(2));
        f.Click("m_btnPort");
        QCOMPARE(f.link.m_bPortOpen.load(), 1);
        f.Click("btnHandshake");
        QVERIFY(WaitFor([&] { return f.ReceiveLog().contains(QStringLiteral("握手成功！")); }));
    }

    // Pulled while a picture waits for its report: the download ends at once
    // with the port lost, nothing reopens it behind the user's back, the
    // button, the status line and the link agree, and one click opens it.
    void aModuleUnpluggedDuringADownloadEndsItAtOnce()
    {
        QTemporaryDir dir;
        const QString bmp = testing::Bmp(dir, QStringLiteral("full.bmp"), 320, 240);
        SimProcess sim;
        QVERIFY2(sim.IsReady(), qPrintable(sim.Error()));
        UiFixture f(sim.LinkPath());
        f.clock.SetPeerGraceMs(30000);  // a wait that missed the loss would hang here
        f.OpenPort();
        f.dlg.m_tab->setCurrentIndex(1);
        testing::Add(f, {bmp});
        testing::ClickRow(f, 0);
        f.prompts.Clear();
        QCOMPARE(sim.Fault(QStringLiteral("mute")), QStringLiteral("ok mute"));  // stored, never reported
        f.Click("btnDownloadSelected");
        QVERIFY(WaitFor([&] { return sim.State().value(QStringLiteral("pictures")).toArray().contains(0); }, 10000));
        QVERIFY(f.link.m_bDownloadRunning);

        QVERIFY(sim.Fault(QStringLiteral("unplug")).startsWith(QStringLiteral("ok")));
        QVERIFY(WaitFor([&] { return !f.link.m_bDownloadRunning; }, 5000));
        testing::Drain();
        QCOMPARE(f.prompts.Count(), 1);  // the link's box only
        QCOMPARE(f.prompts.Boxes().first().kind, core::BoxKind::Error);
        QVERIFY(!f.ReceiveLog().contains(QStringLiteral("下载超时")));
        QCOMPARE(f.dlg.m_progress->value(), 0);
        QCOMPARE(f.link.m_bPortOpen.load(), 0);
        QVERIFY(!f.link.m_link.IsOpen());
        QCOMPARE(f.link.m_bLinkIdle.load(), 1);
        QCOMPARE(f.dlg.m_btnPort->text(), QStringLiteral("打开串口"));
        QCOMPARE(f.dlg.m_editStatus->text(), QStringLiteral("当前状态：串口关闭！"));

        QVERIFY(sim.WaitForReady(2));
        f.Click("m_btnPort");
        QCOMPARE(f.link.m_bPortOpen.load(), 1);
        QVERIFY(f.link.m_link.IsOpen());
        QCOMPARE(f.dlg.m_btnPort->text(), QStringLiteral("关闭串口"));
        QCOMPARE(f.dlg.m_editStatus->text(), QStringLiteral("当前状态：COM1打开,波特率：115200,无校验位，8数据位，2停止位"));
    }
};

QTEST_MAIN(WindowOnPanelsimTest)
#include "tst_window_on_panelsim.moc"
