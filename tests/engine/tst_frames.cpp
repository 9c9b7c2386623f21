// How the module reads the byte stream: frames, garbage, broken and unknown
// frames, acknowledgements of its reports.
#include "ModuleRig.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QtTest>

using namespace protocol;
using testing::ModuleRig;

// Drives the module with hex text through rig.send or raw bytes through rig.feed, then reads the
// outcome back from pixels, the state() object and the bytes of replies(). Each test builds its
// own ModuleRig, so counters such as framesDropped start afresh. Slots ending in _data supply the
// rows for the slot of the same name, which QtTest runs once per row.
class FramesTest : public QObject {
    Q_OBJECT
private:
    // Hex text rather than a command object, so that it can be joined to other bytes and sent as
    // one unbroken stream.
    static QString pointFore(int x, int y) { return cmd::point(true, x, y).text; }

private slots:
    void aFrameStillRunsAfterWhatCameBeforeIt_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("dropped");
        // Bytes outside a frame are skipped without being counted, so this row and the next expect
        // 0 drops.
        QTest::newRow("garbage") << "00 11 22 33" << 0;
        QTest::newRow("a lone tail start") << "cc 33 c3 00" << 0;
        // The next frame's head follows at once where two more argument bytes were due. Had the
        // palette run with f800, the point would not come out in the power-on white.
        QTest::newRow("a frame cut short") << "aa40 f800" << 1;
        // From here to the circle the frames are whole, tail included, and are dropped for what
        // they contain.
        QTest::newRow("a frame with an unknown operation") << "aa99 0102 cc33c33c" << 1;
        QTest::newRow("a handshake with arguments") << "aa00 01 cc33c33c" << 1;
        QTest::newRow("a baud-rate command with a wrong guard") << "aae0 5aa56997 000500 cc33c33c" << 1;
        QTest::newRow("touch with a wrong guard") << "aae4 96695b ff cc33c33c" << 1;
        QTest::newRow("a circle with a colour byte of 2") << "aa57 02 0010 0010 05 cc33c33c" << 1;
        // Frames starting with 55 carry no tail here, so the module must resume at the very next
        // byte, the aa of the point frame.
        QTest::newRow("an unknown erase area") << "552f 33" << 1;
        QTest::newRow("an unknown 55 operation") << "5544" << 1;
    }
    void aFrameStillRunsAfterWhatCameBeforeIt()
    {
        QFETCH(QString, before);
        QFETCH(int, dropped);
        ModuleRig rig;
        rig.send(before + pointFore(7, 8));
        QCOMPARE(rig.px(7, 8), uint16_t(0xFFFF));  // the power-on foreground
        QCOMPARE(rig.state()[QStringLiteral("framesDropped")].toInt(), dropped);
        // A drop leaves an error text; skipped garbage leaves none.
        QCOMPARE(rig.state()[QStringLiteral("lastError")].toString().isEmpty(), dropped == 0);
        // A drop shows in the state alone: nothing goes out on the line.
        QCOMPARE(rig.replies(), QByteArray());
    }

    void aCommandWhoseBytesStopIsGivenUp()
    {
        ModuleRig rig;
        rig.send(QStringLiteral("aa51 00"));  // a stray head and operation
        // kCommandGap counts in the module's own time units and advance() takes milliseconds,
        // hence the division. Reaching the gap exactly is enough.
        rig.advance(engine::Module::kCommandGap / engine::Module::kMs);
        // Read before any further byte is sent, so it is the passing of time that ended the frame,
        // not the next head.
        QCOMPARE(rig.state()[QStringLiteral("receiving")].toString(), QStringLiteral("idle"));
        rig.send(pointFore(7, 8));
        QCOMPARE(rig.px(7, 8), uint16_t(0xFFFF));
        QCOMPARE(rig.state()[QStringLiteral("framesDropped")].toInt(), 1);
    }

    void framesMayArriveByteByByte()
    {
        ModuleRig rig;
        // Two frames back to back, the first setting the foreground to F800.
        const QByteArray bytes = ModuleRig::bytes(cmd::Palette(u"F800", u"0000").text + pointFore(3, 4));
        // The reader has to keep its place in a frame from one feed() to the next.
        for (char b : bytes)
            rig.feed(QByteArray(1, b));
        // F800 instead of the power-on FFFF shows that the palette frame ran as well as the point.
        QCOMPARE(rig.px(3, 4), uint16_t(0xF800));
    }

    void tailBytesInsideTheArgumentsDoNotEndTheFrame()
    {
        ModuleRig rig;
        // The two colours together spell the tail, so cc33c33c comes twice in a row: first as
        // arguments, then as the real end.
        rig.send(cmd::Palette(u"CC33", u"C33C"));
        rig.send(cmd::point(true, 1, 1));
        rig.send(cmd::point(false, 2, 2));
        // A true point takes the foreground and a false one the background, so the two pixels
        // check both halves of the palette.
        QCOMPARE(rig.px(1, 1), uint16_t(0xCC33));
        QCOMPARE(rig.px(2, 2), uint16_t(0xC33C));
        QCOMPARE(rig.state()[QStringLiteral("acksReceived")].toInt(), 0);
    }

    void aFrameLongerThanAnyCommandIsDropped()
    {
        ModuleRig rig;
        // 2000 argument bytes and no tail: length has to end this frame.
        rig.feed(ModuleRig::bytes(QStringLiteral("aa51")) + QByteArray(2000, '\x01'));
        rig.send(pointFore(9, 9));
        QCOMPARE(rig.px(9, 9), uint16_t(0xFFFF));
        // What is left of the 2000 bytes after the drop is skipped as garbage and adds nothing to
        // the count.
        QCOMPARE(rig.state()[QStringLiteral("framesDropped")].toInt(), 1);
    }

    void theModuleAnswersWithItsReports_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("report");
        QTest::newRow("handshake") << cmd::handshake().text << "aa00cc33c33c";
        QTest::newRow("erase fonts") << cmd::eraseFonts().text << "5571";
        QTest::newRow("erase pictures") << cmd::erasePictures().text << "5572";
        // An empty report means that the module must stay silent.
        QTest::newRow("no answer to drawing") << cmd::clearScreen().text << "";
    }
    void theModuleAnswersWithItsReports()
    {
        QFETCH(QString, command);
        QFETCH(QString, report);
        ModuleRig rig;
        rig.send(command);
        QCOMPARE(rig.replies(), ModuleRig::bytes(report));
    }

    void eachFlashReportWaitsForItsAcknowledgement()
    {
        ModuleRig rig;
        rig.send(cmd::acknowledge());  // nothing to acknowledge yet
        rig.send(cmd::erasePictures());
        rig.send(cmd::eraseFonts());
        // Two reports are open by now and one acknowledgement arrives. It settles the older one,
        // 55 72, and leaves 55 71 waiting.
        rig.send(cmd::acknowledge());
        const QJsonObject s = rig.state();
        // The acknowledgement sent before any report counts here and is not saved up for a later
        // one.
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
        rig.send(cmd::baudRate(baudRateCode(9600)));
        QCOMPARE(rig.module->baud(), 9600);
        rig.send(cmd::touchOn());
        QCOMPARE(rig.state()[QStringLiteral("touch")].toBool(), true);
        rig.send(cmd::touchOff());
        QCOMPARE(rig.state()[QStringLiteral("touch")].toBool(), false);
    }

    void touchReportsOnlyWhileTheTouchPanelIsOn()
    {
        ModuleRig rig;
        QString note;
        // A touch on the screen is accepted even with the panel off; it merely sends nothing.
        QVERIFY(rig.module->touch(100, 200, rig.now, &note));
        QCOMPARE(rig.replies(), QByteArray());
        rig.send(cmd::touchOn());
        QVERIFY(rig.module->touch(100, 200, rig.now, &note));
        // The coordinates go out as two bytes each, high byte first: 100 is 0064 and 200 is 00c8.
        QCOMPARE(rig.replies(), ModuleRig::bytes(QStringLiteral("aa73 0064 00c8 cc33c33c")));
        // Columns run from 0 to 319, so 320 is the first one refused.
        QVERIFY(!rig.module->touch(320, 0, rig.now, &note));
    }

    void calibrationEndsWhenEveryTargetIsTapped()
    {
        ModuleRig rig;
        rig.send(cmd::touchOn());
        rig.send(cmd::touchCalibrate());
        QString note;
        for (int i = 0; i < engine::Module::kCalibrationTargets; ++i) {
            // Checked before each tap, so calibration must last until the final target. The empty
            // replies show that earlier taps send no aa73 touch report.
            QCOMPARE(rig.state()[QStringLiteral("calibrating")].toBool(), true);
            QCOMPARE(rig.replies(), QByteArray());
            rig.module->touch(10 + i, 10, rig.now, &note);
        }
        // The last tap yields the calibration report alone, without a touch report beside it.
        QCOMPARE(rig.replies(), ModuleRig::bytes(QStringLiteral("aaf0cc33c33c")));
        QCOMPARE(rig.state()[QStringLiteral("calibrating")].toBool(), false);
    }

    void reportFaultsChangeWhatIsSent_data()
    {
        // A fault is a list of words: its name, then its argument if it takes one.
        QTest::addColumn<QStringList>("fault");
        QTest::addColumn<QString>("sent");  // for two handshakes
        QTest::newRow("none") << QStringList{QStringLiteral("clear")} << "aa00cc33c33c aa00cc33c33c";
        // The fault uses itself up on the first answer; the second goes out whole.
        QTest::newRow("drop-next-report") << QStringList{QStringLiteral("drop-next-report")} << "aa00cc33c33c";
        QTest::newRow("mute") << QStringList{QStringLiteral("mute")} << "";
        // Garbling flips the top bit of the first three bytes: aa becomes 2a, 00 becomes 80, cc
        // becomes 4c. The fourth byte and the second answer stay as they were.
        QTest::newRow("garble-next 3") << QStringList{QStringLiteral("garble-next"), QStringLiteral("3")}
                                       << "2a804c33c33c aa00cc33c33c";
    }
    void reportFaultsChangeWhatIsSent()
    {
        QFETCH(QStringList, fault);
        QFETCH(QString, sent);
        ModuleRig rig;
        QString note;
        QVERIFY2(rig.module->fault(fault, &note), qPrintable(note));
        rig.send(cmd::handshake().text + cmd::handshake().text);
        QCOMPARE(rig.replies(), ModuleRig::bytes(sent));
    }

    void delayedReportsWaitTheirTime()
    {
        ModuleRig rig;
        QString note;
        QVERIFY(rig.module->fault({QStringLiteral("delay-reports"), QStringLiteral("300")}, &note));
        rig.send(cmd::handshake());
        // Taken from the module directly, because replies() gives bytes without their times. The
        // reply is handed over at once, marked with the earliest moment it may be sent.
        const std::vector<engine::Reply> r = rig.module->takeReplies();
        QCOMPARE(int(r.size()), 1);
        QCOMPARE(r[0].notBefore, rig.now + 300 * engine::Module::kMs);
    }

    void anUnknownFaultIsRefused()
    {
        ModuleRig rig;
        QString note;
        QVERIFY(!rig.module->fault({QStringLiteral("melt")}, &note));
        // A known fault is refused too when its count is not a number.
        QVERIFY(!rig.module->fault({QStringLiteral("garble-next"), QStringLiteral("x")}, &note));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below; without it the
// Q_OBJECT members have no definition.
PANELTOOL_TEST_GUILESS_MAIN(FramesTest)
#include "tst_frames.moc"
