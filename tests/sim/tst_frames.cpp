// How the module reads the byte stream: frames, garbage, broken and unknown
// frames, acknowledgements of its reports.
#include "ModuleRig.h"

#include <QJsonArray>
#include <QtTest>

using namespace protocol;
using testing::ModuleRig;

// Feeds the simulated module well-formed, damaged and split byte streams and checks what it
// executes, counts and answers. Many tests end with a point command, whose pixel shows that the
// reader has found its place in the stream again. State gives the counters and modes, while
// Replies empties the queue of sent bytes, so each call shows only what is new. Time stands still
// unless a test calls Advance, so the order of the calls decides the outcome.
class FramesTest : public QObject {
    Q_OBJECT
private:
    // Returns the text instead of a Built so that tests can join it to raw hex and send both as
    // one stream.
    static QString PointFore(int x, int y) { return cmd::Point(true, x, y).text; }

private slots:
    void aFrameStillRunsAfterWhatCameBeforeIt_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("dropped");
        QTest::newRow("garbage") << "00 11 22 33" << 0;
        // The first three bytes match the start of the tail and the fourth does not, so this
        // counts neither as an acknowledgement nor as a dropped frame.
        QTest::newRow("a lone tail start") << "cc 33 c3 00" << 0;
        // A palette needs four argument bytes, but only two come before the head of the point
        // command. The broken frame must not swallow the good one after it.
        QTest::newRow("a frame cut short") << "aa40 f800" << 1;
        QTest::newRow("a frame with an unknown operation") << "aa99 0102 cc33c33c" << 1;
        QTest::newRow("a handshake with arguments") << "aa00 01 cc33c33c" << 1;
        // The last guard byte is 97 where the builder writes 96. One wrong byte is enough to
        // refuse the command, so the line speed stays as it was.
        QTest::newRow("a baud-rate command with a wrong guard") << "aae0 5aa56997 000500 cc33c33c" << 1;
        QTest::newRow("touch with a wrong guard") << "aae4 96695b ff cc33c33c" << 1;
        QTest::newRow("a circle with a colour byte of 2") << "aa57 02 0010 0010 05 cc33c33c" << 1;
        // The erase commands name their area with 02 for fonts or 20 for pictures; 33 is neither.
        QTest::newRow("an unknown erase area") << "552f 33" << 1;
        QTest::newRow("an unknown 55 operation") << "5544" << 1;
    }
    void aFrameStillRunsAfterWhatCameBeforeIt()
    {
        QFETCH(QString, before);
        QFETCH(int, dropped);
        ModuleRig rig;
        // Both parts go out in one call with no pause, so the reader has to recover from the bytes
        // alone and not from a time gap.
        rig.Send(before + PointFore(7, 8));
        QCOMPARE(rig.Px(7, 8), uint16_t(0xFFFF));  // the power-on foreground
        QCOMPARE(rig.State()[QStringLiteral("framesDropped")].toInt(), dropped);
        // An error text is kept exactly when a frame was dropped; plain garbage leaves it empty.
        QCOMPARE(rig.State()[QStringLiteral("lastError")].toString().isEmpty(), dropped == 0);
        QCOMPARE(rig.Replies(), QByteArray());
    }

    void aCommandWhoseBytesStopIsGivenUp()
    {
        ModuleRig rig;
        rig.Send(QStringLiteral("aa51 00"));  // a stray head and operation
        // Advance takes milliseconds and calls Tick, which notices the silence. Without the gap,
        // the bytes sent next could be taken as arguments of the unfinished point command.
        rig.Advance(sim::Module::kCommandGap / sim::Module::kMs);
        QCOMPARE(rig.State()[QStringLiteral("receiving")].toString(), QStringLiteral("idle"));
        rig.Send(PointFore(7, 8));
        QCOMPARE(rig.Px(7, 8), uint16_t(0xFFFF));
        QCOMPARE(rig.State()[QStringLiteral("framesDropped")].toInt(), 1);
    }

    void framesMayArriveByteByByte()
    {
        ModuleRig rig;
        const QByteArray bytes = ModuleRig::Bytes(cmd::Palette(u"F800", u"0000").text + PointFore(3, 4));
        // Each byte arrives in its own Receive call, so a half-read frame has to be kept between
        // calls.
        for (char b : bytes)
            rig.Feed(QByteArray(1, b));
        QCOMPARE(rig.Px(3, 4), uint16_t(0xF800));
    }

    void tailBytesInsideTheArgumentsDoNotEndTheFrame()
    {
        ModuleRig rig;
        // The two colours together spell the tail cc33c33c. A reader that ended the frame at the
        // first tail would lose the palette and take the real tail for something separate.
        rig.Send(cmd::Palette(u"CC33", u"C33C"));
        rig.Send(cmd::Point(true, 1, 1));
        rig.Send(cmd::Point(false, 2, 2));
        QCOMPARE(rig.Px(1, 1), uint16_t(0xCC33));
        QCOMPARE(rig.Px(2, 2), uint16_t(0xC33C));
        QCOMPARE(rig.State()[QStringLiteral("acksReceived")].toInt(), 0);
    }

    void aFrameLongerThanAnyCommandIsDropped()
    {
        ModuleRig rig;
        // 2000 bytes of 01 hold neither a head nor a tail. The overlong frame is counted once, not
        // again for the bytes that follow it.
        rig.Feed(ModuleRig::Bytes(QStringLiteral("aa51")) + QByteArray(2000, '\x01'));
        rig.Send(PointFore(9, 9));
        QCOMPARE(rig.Px(9, 9), uint16_t(0xFFFF));
        QCOMPARE(rig.State()[QStringLiteral("framesDropped")].toInt(), 1);
    }

    void theModuleAnswersWithItsReports_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("report");
        QTest::newRow("handshake") << cmd::Handshake().text << "aa00cc33c33c";
        QTest::newRow("erase fonts") << cmd::EraseFonts().text << "5571";
        QTest::newRow("erase pictures") << cmd::ErasePictures().text << "5572";
        QTest::newRow("no answer to drawing") << cmd::ClearScreen().text << "";
    }
    void theModuleAnswersWithItsReports()
    {
        QFETCH(QString, command);
        QFETCH(QString, report);
        ModuleRig rig;
        rig.Send(command);
        QCOMPARE(rig.Replies(), ModuleRig::Bytes(report));
    }

    // Two reports are outstanding when the only useful acknowledgement arrives. It goes to the
    // older one, 55 72, and leaves 55 71 waiting.
    void eachFlashReportWaitsForItsAcknowledgement()
    {
        ModuleRig rig;
        // A tail that no report is waiting for is counted in strayTails and must not be credited
        // to a later report.
        rig.Send(cmd::Acknowledge());  // nothing to acknowledge yet
        rig.Send(cmd::ErasePictures());
        rig.Send(cmd::EraseFonts());
        rig.Send(cmd::Acknowledge());
        const QJsonObject s = rig.State();
        QCOMPARE(s[QStringLiteral("strayTails")].toInt(), 1);
        QCOMPARE(s[QStringLiteral("reportsSent")].toInt(), 2);
        QCOMPARE(s[QStringLiteral("acksReceived")].toInt(), 1);
        QCOMPARE(s[QStringLiteral("unacknowledged")].toInt(), 1);
        const QJsonArray reports = s[QStringLiteral("flashReports")].toArray();
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports[0].toObject()[QStringLiteral("report")].toString(), QStringLiteral("55 72"));
        QCOMPARE(reports[0].toObject()[QStringLiteral("acked")].toBool(), true);
        QCOMPARE(reports[1].toObject()[QStringLiteral("report")].toString(), QStringLiteral("55 71"));
        QCOMPARE(reports[1].toObject()[QStringLiteral("acked")].toBool(), false);
    }

    void guardedCommandsChangeTheLineAndTheTouchPanel()
    {
        ModuleRig rig;
        // The rig starts at 115200, so 9600 proves that the command took effect.
        rig.Send(cmd::BaudRate(BaudRateCode(9600)));
        QCOMPARE(rig.module->baud(), 9600);
        rig.Send(cmd::TouchOn());
        QCOMPARE(rig.State()[QStringLiteral("touch")].toBool(), true);
        rig.Send(cmd::TouchOff());
        QCOMPARE(rig.State()[QStringLiteral("touch")].toBool(), false);
    }

    void touchReportsOnlyWhileTheTouchPanelIsOn()
    {
        ModuleRig rig;
        QString note;
        // Touch succeeds while the panel is off, because the position is valid; there is just no
        // report. Only a position outside the screen, such as column 320 below, makes it return
        // false.
        QVERIFY(rig.module->Touch(100, 200, rig.now, &note));
        QCOMPARE(rig.Replies(), QByteArray());
        rig.Send(cmd::TouchOn());
        QVERIFY(rig.module->Touch(100, 200, rig.now, &note));
        // The report carries the position as two-byte values: 100 is 0064 and 200 is 00c8.
        QCOMPARE(rig.Replies(), ModuleRig::Bytes(QStringLiteral("aa73 0064 00c8 cc33c33c")));
        QVERIFY(!rig.module->Touch(320, 0, rig.now, &note));
    }

    void calibrationEndsWhenEveryTargetIsTapped()
    {
        ModuleRig rig;
        rig.Send(cmd::TouchOn());
        rig.Send(cmd::TouchCalibrate());
        QString note;
        for (int i = 0; i < sim::Module::kCalibrationTargets; ++i) {
            // Checked before each tap, so calibration must last until the final one. The empty
            // replies show that these taps send no touch reports, although the panel is on.
            QCOMPARE(rig.State()[QStringLiteral("calibrating")].toBool(), true);
            QCOMPARE(rig.Replies(), QByteArray());
            rig.module->Touch(10 + i, 10, rig.now, &note);
        }
        QCOMPARE(rig.Replies(), ModuleRig::Bytes(QStringLiteral("aaf0cc33c33c")));
        QCOMPARE(rig.State()[QStringLiteral("calibrating")].toBool(), false);
    }

    void reportFaultsChangeWhatIsSent_data()
    {
        // The first string names the fault and the rest are its arguments.
        QTest::addColumn<QStringList>("fault");
        QTest::addColumn<QString>("sent");  // for two handshakes
        QTest::newRow("none") << QStringList{QStringLiteral("clear")} << "aa00cc33c33c aa00cc33c33c";
        // The fault is used up by one report, so one of the two answers still goes out; mute holds
        // back both.
        QTest::newRow("drop-next-report") << QStringList{QStringLiteral("drop-next-report")} << "aa00cc33c33c";
        QTest::newRow("mute") << QStringList{QStringLiteral("mute")} << "";
        // The top bit is flipped in the first three bytes: aa becomes 2a, 00 becomes 80 and cc
        // becomes 4c. The rest of that report and the whole second one are intact.
        QTest::newRow("garble-next 3") << QStringList{QStringLiteral("garble-next"), QStringLiteral("3")}
                                       << "2a804c33c33c aa00cc33c33c";
    }
    void reportFaultsChangeWhatIsSent()
    {
        QFETCH(QStringList, fault);
        QFETCH(QString, sent);
        ModuleRig rig;
        QString note;
        QVERIFY2(rig.module->Fault(fault, &note), qPrintable(note));
        rig.Send(cmd::Handshake().text + cmd::Handshake().text);
        QCOMPARE(rig.Replies(), ModuleRig::Bytes(sent));
    }

    void delayedReportsWaitTheirTime()
    {
        ModuleRig rig;
        QString note;
        QVERIFY(rig.module->Fault({QStringLiteral("delay-reports"), QStringLiteral("300")}, &note));
        rig.Send(cmd::Handshake());
        // The delayed report is handed over at once, marked with the earliest time it may be sent;
        // holding it back is left to whoever takes the replies.
        const std::vector<sim::Reply> r = rig.module->TakeReplies();
        QCOMPARE(int(r.size()), 1);
        QCOMPARE(r[0].notBefore, rig.now + 300 * sim::Module::kMs);
    }

    void anUnknownFaultIsRefused()
    {
        ModuleRig rig;
        QString note;
        QVERIFY(!rig.module->Fault({QStringLiteral("melt")}, &note));
        // A known fault name is refused as well when its count is not a number.
        QVERIFY(!rig.module->Fault({QStringLiteral("garble-next"), QStringLiteral("x")}, &note));
    }
};

QTEST_GUILESS_MAIN(FramesTest)
#include "tst_frames.moc"
