// Bytes from the module: what the receive log shows, what goes back on the
// wire, and the link state afterwards.
#include "comm/LinkController.h"
#include "comm/PortMap.h"
#include "comm/PseudoTerminal.h"
#include "comm/ReportHandler.h"
#include "support/LinkOnPty.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/Wait.h"

#include <QSignalSpy>
#include <QtTest>

using namespace comm;

namespace {
const QByteArray kAck = QByteArray::fromHex("cc33c33c");
const QString kStamp = QStringLiteral("  09:05:03  ");

struct Fixture : testing::LinkOnPty {
    Fixture() : LinkOnPty(60) { OpenWithModel(1); }
    void Feed(const QByteArray& bytes)
    {
        for (char b : bytes)
            handler.OnLinkByte(quint8(b));
    }
    QByteArray Wire(int n) { return pty.ReadExactly(n, 2000); }
    QByteArray WireNow() { return pty.Read(4096, 50); }

    ReportHandler handler{controller};
};
}  // namespace

class ReportHandlerTest : public QObject {
    Q_OBJECT
private slots:
    void plainModeShowsEachReportWithItsTimeStamp_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("acknowledged");
        QTest::addColumn<int>("idleAfter");  // starting busy
        QTest::newRow("handshake") << QByteArray::fromHex("aa00") << kStamp + "握手成功！\r\n" << false << 0;
        QTest::newRow("font stored") << QByteArray::fromHex("5573") << kStamp + "当前字库下载完成！\r\n" << true << 1;
        QTest::newRow("font area erased") << QByteArray::fromHex("5571") << kStamp + "Flash字库区已擦除！\r\n" << true << 0;
        QTest::newRow("picture stored") << QByteArray::fromHex("5574") << kStamp + "成功下载一幅图片至Flash！\r\n" << true << 1;
        QTest::newRow("picture stored in B") << QByteArray::fromHex("5575")
                                             << kStamp + "成功下载一幅图片至Flash的B区！\r\n" << true << 1;
        QTest::newRow("picture area erased") << QByteArray::fromHex("5572") << kStamp + "Flash图片区已擦除！\r\n" << true << 0;
        QTest::newRow("calibrated") << QByteArray::fromHex("aaf0") << kStamp + "触摸屏校准完毕！\r\n" << false << 0;
        QTest::newRow("other bytes leave no trace") << QByteArray::fromHex("0155aa7455cc") << QString() << false << 0;
    }
    void plainModeShowsEachReportWithItsTimeStamp()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, log);
        QFETCH(bool, acknowledged);
        QFETCH(int, idleAfter);
        Fixture f;
        f.controller.m_bLinkIdle = 0;
        f.controller.m_bHandshakePending = 1;
        QSignalSpy progress(&f.controller, &LinkController::ProgressTextChanged);
        f.Feed(bytes);
        QCOMPARE(f.receiveLog.Text(), log);
        QCOMPARE(f.controller.m_bLinkIdle.load(), idleAfter);
        QCOMPARE(f.controller.m_bHandshakePending.load(), bytes == QByteArray::fromHex("aa00") ? 0 : 1);
        QCOMPARE(progress.count(), idleAfter);  // completion reports empty the progress text
        if (acknowledged)
            QCOMPARE(f.Wire(4), kAck);
        QCOMPARE(f.WireNow(), QByteArray());
        QCOMPARE(f.prompts.Count(), 0);
    }

    void hexModeShowsEveryByteAndStillActsOnReports()
    {
        Fixture f;
        f.handler.m_bShowData = true;
        f.controller.m_bHandshakePending = 1;
        f.controller.m_bLinkIdle = 0;
        f.Feed(QByteArray::fromHex("aa00cc33c33c5574"));
        QCOMPARE(f.receiveLog.Text(), QStringLiteral("AA 00 CC 33 C3 3C 55 74 "));
        QCOMPARE(f.controller.m_bHandshakePending.load(), 0);
        QCOMPARE(f.controller.m_bLinkIdle.load(), 1);
        QCOMPARE(f.Wire(4), kAck);
    }

    void acknowledgementsAreEchoedLikeAnyCommand()
    {
        Fixture f;
        f.controller.m_bShowCommands = true;
        f.Feed(QByteArray::fromHex("5571"));
        QCOMPARE(f.commandLog.Text(), QStringLiteral("\r\n") + kStamp + QStringLiteral("指令：cc33c33c"));
    }

    void touchReportGivesTheCoordinatesAfterItsSeventhByte()
    {
        Fixture f;
        f.Feed(QByteArray::fromHex("aa73012c00f0cc33c3"));
        QCOMPARE(f.receiveLog.Text(), kStamp + QStringLiteral("触摸屏被按下，坐标为：(300,240)\r\n"));
        QCOMPARE(f.handler.m_nTouchCount, 0);
        f.Feed(QByteArray::fromHex("3c"));  // handled as an ordinary byte
        QCOMPARE(f.receiveLog.Text(), kStamp + QStringLiteral("触摸屏被按下，坐标为：(300,240)\r\n"));
    }

    void pairsInsideTouchCoordinatesFollowTheirOwnRules()
    {
        Fixture f;
        f.controller.m_bHandshakePending = 1;
        f.controller.m_bLinkIdle = 0;
        // x = AA 00 is no handshake; y = 55 74 is a picture report.
        f.Feed(QByteArray::fromHex("aa73aa005574cc33c3"));
        const QString log = f.receiveLog.Text();
        QVERIFY(!log.contains(QStringLiteral("握手成功")));
        QCOMPARE(f.controller.m_bHandshakePending.load(), 1);
        QVERIFY(log.contains(QStringLiteral("成功下载一幅图片至Flash！")));
        QVERIFY(log.endsWith(QStringLiteral("(43520,21876)\r\n")));
        QCOMPARE(f.controller.m_bLinkIdle.load(), 1);
        QCOMPARE(f.Wire(4), kAck);
    }

    void hexModeDoesNotAdvanceATouchCollection()
    {
        Fixture f;
        f.Feed(QByteArray::fromHex("aa730001"));
        f.handler.m_bShowData = true;
        f.Feed(QByteArray::fromHex("ffff"));
        f.handler.m_bShowData = false;
        f.Feed(QByteArray::fromHex("0002000000"));
        QVERIFY(f.receiveLog.Text().endsWith(QStringLiteral("(1,2)\r\n")));
    }

    void calibrationInHexModeOpensABoxOfTheMainWindow()
    {
        Fixture f;
        f.handler.m_bShowData = true;
        f.Feed(QByteArray::fromHex("aaf0"));
        QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("触摸屏校准完毕！")});
        QCOMPARE(f.prompts.Boxes().first().kind, core::BoxKind::Plain);
        QCOMPARE(f.prompts.Boxes().first().owner, QStringLiteral("main"));
        QCOMPARE(f.receiveLog.Text(), QStringLiteral("AA F0 "));
    }

    void theByteThatBringsTheLogTo501LinesEmptiesIt()
    {
        Fixture f;
        f.handler.m_bShowData = true;
        // 60 characters a line: 20 bytes fill a line; 500 lines take 10,000 bytes.
        f.Feed(QByteArray(10000, char(0x11)));
        QCOMPARE(f.receiveLog.LineCount(), 500);
        QVERIFY(f.receiveLog.Text().startsWith(QStringLiteral("11 11")));
        f.Feed(QByteArray(1, char(0x22)));
        QCOMPARE(f.receiveLog.Text(), QStringLiteral("记录区数据过多，自动清空！\r\n"));
    }

    void handshakeWithoutAnswerIsReportedAfter200msInPlainModeOnly()
    {
        Fixture f;
        f.controller.m_bHandshakePending = 1;
        f.handler.StartHandshakeTimer();
        f.clock.Advance(199);
        QCOMPARE(f.receiveLog.Text(), QString());
        f.clock.Advance(1);
        QCOMPARE(f.receiveLog.Text(), QStringLiteral("  09:05:03  握手失败！\r\n\t    请检查模组是否正常供电，与PC机相连的串口连接是否正常，波特率设置是否正确。\r\n"));
        QCOMPARE(f.clock.ActiveTimers(), 0);
        // A late answer still succeeds.
        f.Feed(QByteArray::fromHex("aa00"));
        QVERIFY(f.receiveLog.Text().endsWith(QStringLiteral("握手成功！\r\n")));
        QCOMPARE(f.controller.m_bHandshakePending.load(), 0);

        Fixture hex;
        hex.handler.m_bShowData = true;
        hex.controller.m_bHandshakePending = 1;
        hex.handler.StartHandshakeTimer();
        hex.clock.Advance(500);
        QCOMPARE(hex.receiveLog.Text(), QString());
    }

    void answeredHandshakeWritesNoFailure()
    {
        Fixture f;
        f.controller.m_bHandshakePending = 1;
        f.handler.StartHandshakeTimer();
        f.Feed(QByteArray::fromHex("aa00"));
        f.clock.Advance(1000);
        QCOMPARE(f.receiveLog.Text(), kStamp + QStringLiteral("握手成功！\r\n"));
    }

    void firstByteAfterStartCompletesNoPair()
    {
        Fixture f;
        f.Feed(QByteArray::fromHex("00"));
        f.Feed(QByteArray::fromHex("74"));
        QCOMPARE(f.receiveLog.Text(), QString());
        QCOMPARE(f.WireNow(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(ReportHandlerTest)
#include "tst_report_handler.moc"
