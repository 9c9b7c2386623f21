// Bytes from the module: what the receive log shows, what goes back on the
// wire, and the link state afterwards.
#include "comm/LinkController.h"
#include "comm/PortMap.h"
#include "comm/ReportHandler.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/TestMain.h"
#include "support/ToolOnLine.h"
#include "support/Wait.h"

#include <QSignalSpy>
#include <QtTest>

using namespace comm;

namespace {
// Both the answer expected on the wire and, in the bytes fed below, the four bytes that end a
// module's frame.
const QByteArray kAck = QByteArray::fromHex("cc33c33c");
// The spaces on both sides belong to the logged text; most comparisons below are exact and would
// fail without them.
const QString kStamp = QStringLiteral("  09:05:03  ");

struct HandlerFixture : testing::ToolOnLine {
    HandlerFixture() : ToolOnLine(QString(), 60) { openWithModel(1); }
    // Hands the bytes straight to the handler, one at a time and without the serial line. The
    // handler keeps its state between calls, so a report may be split over several feeds.
    void feed(const QByteArray& bytes)
    {
        for (char b : bytes)
            reports.onLinkByte(quint8(b));
    }
    // A handshake has gone out (and been read by the module).
    void awaitHandshake()
    {
        // Taking the six handshake bytes off the module's side leaves it empty, so that whatever a
        // test reads there later was sent in answer to a report.
        link.sendHandshake();
        module.take(6);
    }
    // Something holds the link until the module's completion report.
    void holdLink() { hold = link.holdLink(); }
    // Kept as a member so that the hold outlasts holdLink() and lives as long as the fixture. As a
    // member of the derived struct it is destroyed before the link it came from.
    LinkHold hold;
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
        // The two erase reports are acknowledged but complete nothing: the link stays busy, unlike
        // after 55 73, 55 74 and 55 75.
        QTest::newRow("font area erased") << QByteArray::fromHex("5571") << kStamp + "Flash字库区已擦除！\r\n" << true << 0;
        QTest::newRow("picture stored") << QByteArray::fromHex("5574") << kStamp + "成功下载一幅图片至Flash！\r\n" << true << 1;
        QTest::newRow("picture stored in B") << QByteArray::fromHex("5575")
                                             << kStamp + "成功下载一幅图片至Flash的B区！\r\n" << true << 1;
        QTest::newRow("picture area erased") << QByteArray::fromHex("5572") << kStamp + "Flash图片区已擦除！\r\n" << true << 0;
        QTest::newRow("calibrated") << QByteArray::fromHex("aaf0") << kStamp + "触摸屏校准完毕！\r\n" << false << 0;
        // The second byte counts only straight after its first: here 55 is followed by AA, AA by
        // 74, and the last 55 by CC, so no known pair forms.
        QTest::newRow("other bytes leave no trace") << QByteArray::fromHex("0155aa7455cc") << QString() << false << 0;
    }
    // Runs each row on a fresh fixture with both a hold and a handshake outstanding, so that a
    // report clearing the wrong one of the two is noticed.
    void plainModeShowsEachReportWithItsTimeStamp()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, log);
        QFETCH(bool, acknowledged);
        QFETCH(int, idleAfter);
        HandlerFixture f;
        f.holdLink();
        f.awaitHandshake();
        // Created after the setup, so it counts only the signals caused by the fed bytes.
        QSignalSpy progress(&f.link, &LinkController::progressTextChanged);
        f.feed(bytes);
        QCOMPARE(f.receiveLog.text(), log);
        QCOMPARE(f.link.isIdle(), idleAfter);
        // Only AA 00 settles the handshake; after the other rows it must still be pending.
        QCOMPARE(f.link.isHandshakePending(), bytes == QByteArray::fromHex("aa00") ? 0 : 1);
        QCOMPARE(progress.count(), idleAfter);  // completion reports empty the progress text
        if (acknowledged)
            QCOMPARE(f.module.take(4), kAck);
        // After the expected acknowledgement nothing more may have been sent, and for the
        // unacknowledged rows nothing at all.
        QCOMPARE(f.module.takeNow(), QByteArray());
        QCOMPARE(f.prompts.count(), 0);
    }

    void hexModeShowsEveryByteAndStillActsOnReports()
    {
        HandlerFixture f;
        f.reports.setShowData(true);
        f.awaitHandshake();
        f.holdLink();
        // A whole handshake frame, AA 00 with its four end bytes, and then a bare picture report.
        // The picture report gets no words here, yet it must still free the link and be
        // acknowledged.
        f.feed(QByteArray::fromHex("aa00cc33c33c5574"));
        // The answer to the handshake is said in words once its frame has ended.
        QCOMPARE(f.receiveLog.text(), QStringLiteral("AA 00 CC 33 C3 3C   09:05:03  握手成功！\r\n55 74 "));
        QCOMPARE(f.link.isHandshakePending(), 0);
        QCOMPARE(f.link.isIdle(), 1);
        // These four bytes are what the tool sent, not the equal ones in the fed frame, which went
        // to the handler only.
        QCOMPARE(f.module.take(4), kAck);
    }

    void acknowledgementsAreEchoedLikeAnyCommand()
    {
        HandlerFixture f;
        f.link.setShowCommands(true);
        // No hold is taken here: an erase report is acknowledged whether or not something is
        // waiting on the link.
        f.feed(QByteArray::fromHex("5571"));
        QCOMPARE(f.commandLog.text(), QStringLiteral("\r\n") + kStamp + QStringLiteral("指令：cc33c33c"));
    }

    // The module takes the acknowledgement of a completion report no sooner
    // than 5 ms after the report: the handler pauses first, then sends it.
    void theAcknowledgementOfACompletionGoesOutAfterTheFiveMillisecondPause_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<bool>("paused");
        QTest::newRow("font stored") << QByteArray::fromHex("5573") << true;
        QTest::newRow("picture stored") << QByteArray::fromHex("5574") << true;
        QTest::newRow("picture stored in B") << QByteArray::fromHex("5575") << true;
        QTest::newRow("font area erased: no pause") << QByteArray::fromHex("5571") << false;
        QTest::newRow("picture area erased: no pause") << QByteArray::fromHex("5572") << false;
    }
    void theAcknowledgementOfACompletionGoesOutAfterTheFiveMillisecondPause()
    {
        QFETCH(QByteArray, report);
        QFETCH(bool, paused);
        // The pause and the acknowledgement must not depend on how the bytes are displayed.
        for (bool hex : {false, true}) {
            HandlerFixture f;
            f.reports.setShowData(hex);
            f.link.setShowCommands(true);
            f.holdLink();
            QStringList echoedAtPause;
            // Notes the length of the pause and the command log at that moment. "5:" thus means a
            // 5 ms pause with nothing echoed yet; if the acknowledgement went first, its echo
            // would follow the colon.
            f.clock.onPause([&](int ms) { echoedAtPause << QString::number(ms) + QLatin1Char(':') + f.commandLog.text(); });
            f.feed(report);
            QCOMPARE(echoedAtPause, paused ? QStringList{QStringLiteral("5:")} : QStringList());
            QCOMPARE(f.commandLog.text(), QStringLiteral("\r\n") + kStamp + QStringLiteral("指令：cc33c33c"));
            QCOMPARE(f.module.take(4), kAck);
            QCOMPARE(f.module.takeNow(), QByteArray());
        }
    }

    void touchReportGivesTheCoordinatesAfterItsSeventhByte()
    {
        HandlerFixture f;
        // After AA 73 come x and y, high byte first: 01 2C is 300 and 00 F0 is 240. CC 33 C3 bring
        // the count to seven, and the line is written without waiting for the final 3C.
        f.feed(QByteArray::fromHex("aa73012c00f0cc33c3"));
        QCOMPARE(f.receiveLog.text(), kStamp + QStringLiteral("触摸屏被按下，坐标为：(300,240)\r\n"));
        QCOMPARE(f.reports.touchBytesCollected(), 0);
        f.feed(QByteArray::fromHex("3c"));  // handled as an ordinary byte
        QCOMPARE(f.receiveLog.text(), kStamp + QStringLiteral("触摸屏被按下，坐标为：(300,240)\r\n"));
    }

    void pairsInsideTouchCoordinatesFollowTheirOwnRules()
    {
        HandlerFixture f;
        f.awaitHandshake();
        f.holdLink();
        // x = AA 00 is no handshake; y = 55 74 is a picture report.
        f.feed(QByteArray::fromHex("aa73aa005574cc33c3"));
        const QString log = f.receiveLog.text();
        QVERIFY(!log.contains(QStringLiteral("握手成功")));
        QCOMPARE(f.link.isHandshakePending(), 1);
        QVERIFY(log.contains(QStringLiteral("成功下载一幅图片至Flash！")));
        QVERIFY(log.endsWith(QStringLiteral("(43520,21876)\r\n")));
        QCOMPARE(f.link.isIdle(), 1);
        QCOMPARE(f.module.take(4), kAck);
    }

    void hexModeDoesNotAdvanceATouchCollection()
    {
        HandlerFixture f;
        // Collects x = 1, two of the seven bytes. FF FF arrives in hexadecimal display and is not
        // counted, or y would be 65535. Then 00 02 gives y and three more bytes finish the
        // collection; their values don't matter, zeros do as well as CC 33 C3.
        f.feed(QByteArray::fromHex("aa730001"));
        f.reports.setShowData(true);
        f.feed(QByteArray::fromHex("ffff"));
        f.reports.setShowData(false);
        f.feed(QByteArray::fromHex("0002000000"));
        QVERIFY(f.receiveLog.text().endsWith(QStringLiteral("(1,2)\r\n")));
    }

    void calibrationIsToldInEitherDisplay()
    {
        for (const bool hex : {true, false}) {
            HandlerFixture f;
            f.reports.setShowData(hex);
            QSignalSpy calibrated(&f.reports, &ReportHandler::calibrationFinished);
            f.feed(QByteArray::fromHex("aaf0"));
            // The signal comes with the pair itself, before the frame's end has been fed.
            QCOMPARE(calibrated.count(), 1);
            QCOMPARE(f.prompts.count(), 0);
            // In hexadecimal the words follow the frame's end.
            f.feed(QByteArray::fromHex("cc33c33c"));
            QCOMPARE(f.receiveLog.text(), hex ? QStringLiteral("AA F0 CC 33 C3 3C   09:05:03  触摸屏校准完毕！\r\n")
                                              : QStringLiteral("  09:05:03  触摸屏校准完毕！\r\n"));
        }
    }

    void theByteThatBringsTheLogTo501LinesEmptiesIt()
    {
        HandlerFixture f;
        f.reports.setShowData(true);
        // 60 characters a line: 20 bytes fill a line; 500 lines take 10,000 bytes.
        f.feed(QByteArray(10000, char(0x11)));
        QCOMPARE(f.receiveLog.lineCount(), 500);
        QVERIFY(f.receiveLog.text().startsWith(QStringLiteral("11 11")));
        f.feed(QByteArray(1, char(0x22)));
        QCOMPARE(f.receiveLog.text(), QStringLiteral("记录区数据过多，自动清空！\r\n"));
    }

    void handshakeWithoutAnswerIsReportedAfter200msInPlainModeOnly()
    {
        HandlerFixture f;
        f.awaitHandshake();
        // The timer is started separately from sending the handshake, so a test that skips this
        // call sees no failure line however long it waits.
        f.reports.startHandshakeTimer();
        f.clock.advance(199);
        QCOMPARE(f.receiveLog.text(), QString());
        f.clock.advance(1);
        QCOMPARE(f.receiveLog.text(), QStringLiteral("  09:05:03  握手失败！\r\n\t    请检查模组是否正常供电，与PC机相连的串口连接是否正常，波特率设置是否正确。\r\n"));
        // The timer fires once and doesn't rearm, so the failure isn't repeated.
        QCOMPARE(f.clock.activeTimers(), 0);
        // A late answer still succeeds.
        f.feed(QByteArray::fromHex("aa00"));
        QVERIFY(f.receiveLog.text().endsWith(QStringLiteral("握手成功！\r\n")));
        QCOMPARE(f.link.isHandshakePending(), 0);

        HandlerFixture hex;
        hex.reports.setShowData(true);
        hex.awaitHandshake();
        hex.reports.startHandshakeTimer();
        // Far beyond the 200 ms limit, so a failure line would have appeared by now.
        hex.clock.advance(500);
        QCOMPARE(hex.receiveLog.text(), QString());
    }

    void answeredHandshakeWritesNoFailure()
    {
        HandlerFixture f;
        f.awaitHandshake();
        f.reports.startHandshakeTimer();
        f.feed(QByteArray::fromHex("aa00"));
        f.clock.advance(1000);
        // An exact comparison, so a failure line written after the answer would show up here.
        QCOMPARE(f.receiveLog.text(), kStamp + QStringLiteral("握手成功！\r\n"));
    }

    void firstByteAfterStartCompletesNoPair()
    {
        HandlerFixture f;
        // With no byte before it, 00 must not be taken for the end of AA 00. The 74 then follows
        // 00 and not 55, so it completes nothing either.
        f.feed(QByteArray::fromHex("00"));
        f.feed(QByteArray::fromHex("74"));
        QCOMPARE(f.receiveLog.text(), QString());
        QCOMPARE(f.module.takeNow(), QByteArray());
    }
};

PANELTOOL_TEST_GUILESS_MAIN(ReportHandlerTest)
#include "tst_report_handler.moc"
