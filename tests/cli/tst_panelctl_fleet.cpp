// panelctl's module commands, scripts and several modules at once, as a
// production line's script sees them: bytes on the wire, pixels on
// panelsim's screen, exit status, the summary and its report file.
#include "protocol/CommandText.h"
#include "protocol/Frames.h"
#include "protocol/Rgb565.h"
#include "support/BmpFixture.h"
#include "support/Files.h"
#include "support/ModulePeer.h"
#include "support/Panelctl.h"
#include "support/SimProcess.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <memory>

using testing::PanelctlRun;
using testing::runPanelctl;
namespace cmd = protocol::cmd;

namespace {

// Gives the bytes that several commands put on the line one after another, so that a row can
// expect more than one frame from a single command line. Each builder's result carries its command
// as text; convertCommandText turns that text into bytes, and the argument order becomes the wire
// order.
QByteArray bytesOf(std::initializer_list<protocol::Built> commands)
{
    QByteArray bytes;
    for (const protocol::Built& b : commands)
        bytes += protocol::convertCommandText(b.text).bytes;
    return bytes;
}

// Goes from 8-bit channels to the four hex digits the builders take as a colour. Red (255, 0, 0)
// fills the top five bits of RGB565 and gives F800; blue (0, 0, 255) fills the lowest five and
// gives 001F.
QString colourText(int r, int g, int b)
{
    return protocol::fourDigitText(protocol::colorToRgb565(protocol::makeColorRef(r, g, b)));
}

}  // namespace

// The tests pick their far end by what they check. ModulePeer hands back the raw bytes that
// reached the line and answers nothing by itself; SimProcess executes the frames and can be asked
// for its screen and state. Through all of them runs one scheme of exit statuses: 0 when every
// port did its work, 1 when something failed on a port, 2 when the arguments or the script were
// refused. Qt Test calls a slot once per row of the slot with the same name plus _data.
class PanelctlFleetTest : public QObject {
    Q_OBJECT
private slots:
    // Each command sends what the window's operation sends: the same builders.
    void eachCommandSendsTheWindowsBytes_data()
    {
        // The rows leave out --port because the device name exists only once the test has its
        // ModulePeer. The subcommand must come first in each list: the test inserts the port right
        // behind it.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("wire");
        const QString red = colourText(255, 0, 0), black = colourText(0, 0, 0), white = colourText(255, 255, 255);
        QTest::newRow("handshake") << QStringList{"handshake"} << bytesOf({cmd::handshake()});
        QTest::newRow("backlight on") << QStringList{"backlight", "on"} << bytesOf({cmd::backlightOn()});
        QTest::newRow("backlight off") << QStringList{"backlight", "off"} << bytesOf({cmd::backlightOff()});
        QTest::newRow("buzzer") << QStringList{"buzzer"} << bytesOf({cmd::buzzer(0x0A)});
        QTest::newRow("touch on") << QStringList{"touch", "on"} << bytesOf({cmd::touchOn()});
        QTest::newRow("touch off") << QStringList{"touch", "off"} << bytesOf({cmd::touchOff()});
        // Two frames are expected from one word: touch is switched on before the calibration is
        // asked for. The comparison covers the order as well.
        QTest::newRow("touch calibrate") << QStringList{"touch", "calibrate"} << bytesOf({cmd::touchOn(), cmd::touchCalibrate()});
        // The rate command at the old rate, then the handshake at the new one.
        QTest::newRow("rate") << QStringList{"rate", "9600"}
                              << bytesOf({cmd::baudRate(protocol::baudRateCode(9600)), cmd::handshake()});
        QTest::newRow("palette") << QStringList{"palette", "--fore", "ff0000", "--back", "000000"}
                                 << bytesOf({cmd::Palette(red, black)});
        // Without colours the palette command still sends one: black on blue, 0000 and 001F. The
        // row "text foreground only" expects the same two defaults.
        QTest::newRow("palette as the window starts") << QStringList{"palette"}
                                                     << bytesOf({cmd::Palette(colourText(0, 0, 0), colourText(0, 0, 255))});
        QTest::newRow("clear") << QStringList{"draw", "clear"} << bytesOf({cmd::clearScreen()});
        // Colours given to draw travel as a palette frame ahead of the shape, so that the shape is
        // drawn with them. The plain "clear" row above expects no palette frame at all.
        QTest::newRow("clear in colours") << QStringList{"draw", "--fore", "ffffff", "--back", "ff0000", "clear"}
                                          << bytesOf({cmd::Palette(white, red), cmd::clearScreen()});
        // Both rectangles go out in a single command. The next four rows share this list and
        // differ only in the opcode, which covers each pairing of --fill with --colour; leaving
        // --colour out means the foreground.
        const QVector<protocol::Rect> rects{{1, 2, 30, 40}, {5, 5, 6, 6}};
        QTest::newRow("rect outline fore") << QStringList{"draw", "rect", "1,2,30,40", "5,5,6,6"}
                                           << bytesOf({cmd::rectangles(protocol::OpRectOutlineFore, rects)});
        QTest::newRow("rect outline back") << QStringList{"draw", "--colour", "back", "rect", "1,2,30,40", "5,5,6,6"}
                                           << bytesOf({cmd::rectangles(protocol::OpRectOutlineBack, rects)});
        QTest::newRow("rect fill fore") << QStringList{"draw", "--fill", "rect", "1,2,30,40", "5,5,6,6"}
                                        << bytesOf({cmd::rectangles(protocol::OpRectFillFore, rects)});
        QTest::newRow("rect fill back") << QStringList{"draw", "--fill", "--colour", "back", "rect", "1,2,30,40", "5,5,6,6"}
                                        << bytesOf({cmd::rectangles(protocol::OpRectFillBack, rects)});
        // The first argument of this builder, like that of point, pointSet, Line and polyline, is
        // true for the foreground and false for the background. That is why --colour back goes
        // with false here, and rows without the option go with true.
        QTest::newRow("circle") << QStringList{"draw", "--colour", "back", "circle", "100,100", "20"}
                                << bytesOf({cmd::circle(false, 100, 100, 20)});
        QTest::newRow("point") << QStringList{"draw", "point", "3,4"} << bytesOf({cmd::point(true, 3, 4)});
        // The last point sits on the limit: x = 320 is still accepted on the default model, while
        // the usage rows below refuse 321,0.
        QTest::newRow("points") << QStringList{"draw", "points", "1,1", "2,2", "320,240"}
                                << bytesOf({cmd::pointSet(true, {{1, 1}, {2, 2}, {320, 240}})});
        QTest::newRow("line") << QStringList{"draw", "line", "0,0", "319,239"} << bytesOf({cmd::Line(true, 0, 0, 319, 239)});
        QTest::newRow("polyline") << QStringList{"draw", "--colour", "back", "polyline", "0,0", "10,10", "20,0"}
                                  << bytesOf({cmd::polyline(false, {{0, 0}, {10, 10}, {20, 0}})});
        // x = 470 is beyond what the default model accepts, so this row passes only if --model is
        // taken into account by the range check.
        QTest::newRow("wider screen") << QStringList{"draw", "--model", "VK-480B", "point", "470,260"}
                                      << bytesOf({cmd::point(true, 470, 260)});
        // The literal is split before the A because a hex escape takes in every hex digit that
        // follows: "\xc3A" would be read as one escape. Two bytes for each Chinese character and
        // one for the letter make the length of 5.
        QByteArray gbk("\xc4\xe3\xba\xc3" "A", 5);  // 你好A
        // Three frames in a fixed order: palette, spacing, characters. The colours are given
        // twice, once in the palette and once in the characters command itself. Without --show the
        // flag byte is 0xC1.
        QTest::newRow("text") << QStringList{"text", "--size", "16", "--at", "5,6", "--spacing", "1,2", "--fore", "ffffff",
                                             "--back", "000000", QString::fromUtf8("你好A")}
                              << bytesOf({cmd::Palette(white, black), cmd::spacing(1, 2),
                                          cmd::characters(5, 6, protocol::Size16, 0xC1, white, black, gbk)});
        // With no colours on the command line no palette frame goes out, yet the characters
        // command still has to carry two colours and takes the defaults. Spacing is sent even when
        // nobody asked for it, as 0,0. --show fore turns 0xC1 into 0x81, which clears bit 0x40.
        QTest::newRow("text foreground only") << QStringList{"text", "--size", "32", "--show", "fore", "x"}
                                              << bytesOf({cmd::spacing(0, 0),
                                                          cmd::characters(0, 0, protocol::Size32, 0x81, colourText(0, 0, 0),
                                                                          colourText(0, 0, 255), "x")});
        QTest::newRow("show") << QStringList{"show", "7"} << bytesOf({cmd::showPicture(7)});
        QTest::newRow("crop") << QStringList{"crop", "7", "0,0,50,50", "10,10"} << bytesOf({cmd::cropPicture(7, 0, 0, 50, 50, 10, 10)});
    }
    void eachCommandSendsTheWindowsBytes()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, wire);
        testing::ModulePeer module;
        QProcess p;
        // Inserting at 1 and then at 2 keeps the pair together behind the subcommand: draw point
        // 3,4 becomes draw --port DEVICE point 3,4. The row's own options and positional arguments
        // keep their order.
        args.insert(1, QStringLiteral("--port"));
        args.insert(2, module.device());
        p.start(qEnvironmentVariable("PANELCTL"), args);
        QVERIFY(p.waitForFinished(10000));
        // Both sides are compared as spaced hex text so that a failure prints readable bytes. This
        // check comes before the exit status, so a wrong frame is reported as a wrong frame.
        QCOMPARE(module.takeUntilQuiet(100).toHex(' '), wire.toHex(' '));
        // No module answers here: only the handshake's commands fail for it.
        const bool answerWanted = args.first() == QLatin1String("handshake") || args.first() == QLatin1String("rate");
        QCOMPARE(p.exitCode(), answerWanted ? 1 : 0);
    }

    void usageErrorsExitTwoWithOneLine_data()
    {
        QTest::addColumn<QStringList>("args");
        // The port is a device that exists, so a row fails for the mistake it names and not for a
        // missing port. A port that cannot be opened would end with 1 instead of 2.
        const QString port = QStringLiteral("/dev/null");
        QTest::newRow("no shape") << QStringList{"draw", "--port", port};
        QTest::newRow("unknown shape") << QStringList{"draw", "--port", port, "hexagon", "1,1"};
        // 10 - 11 = -1: the circle would cross the left and the top edge by one pixel, although
        // its centre is on the screen.
        QTest::newRow("circle off the screen") << QStringList{"draw", "--port", port, "circle", "10,10", "11"};
        QTest::newRow("point off the screen") << QStringList{"draw", "--port", port, "point", "321,0"};
        // The first corner has x = 30 and the second x = 10; a rectangle has to run from its left
        // to its right edge.
        QTest::newRow("corners out of order") << QStringList{"draw", "--port", port, "rect", "30,0,10,10"};
        QTest::newRow("one point polyline") << QStringList{"draw", "--port", port, "polyline", "1,1"};
        QTest::newRow("bad colour") << QStringList{"draw", "--port", port, "--fore", "red", "clear"};
        QTest::newRow("no port") << QStringList{"buzzer"};
        QTest::newRow("port twice") << QStringList{"buzzer", "--port", port, "--port", port};
        QTest::newRow("unknown model") << QStringList{"handshake", "--port", port, "--model", "VK-1"};
        QTest::newRow("backlight dim") << QStringList{"backlight", "--port", port, "dim"};
        QTest::newRow("touch word") << QStringList{"touch", "--port", port};
        QTest::newRow("rate not in the table") << QStringList{"rate", "--port", port, "1234"};
        QTest::newRow("text without size") << QStringList{"text", "--port", port, "hi"};
        // GBK has no code for this emoji, so the text cannot be put into bytes for the module.
        QTest::newRow("text beyond GBK") << QStringList{"text", "--port", port, "--size", "16", QString::fromUtf8("😀")};
        QTest::newRow("text too long") << QStringList{"text", "--port", port, "--size", "16", QString(201, 'a')};
        // 65536 is one more than a 16-bit slot number can hold.
        QTest::newRow("slot too large") << QStringList{"show", "--port", port, "65536"};
        // The area cut out is within the limits; it is the target at x = 400 that lies beyond the
        // default model's screen.
        QTest::newRow("crop off the screen") << QStringList{"crop", "--port", port, "1", "0,0,50,50", "400,0"};
        QTest::newRow("erase without yes") << QStringList{"erase", "--port", port, "pictures"};
        QTest::newRow("bad retries") << QStringList{"download-picture", "--port", port, "--slot", "1", "--retries", "x", "p.bmp"};
        // Both devices exist, so it is the number of ports that is refused and not one of the
        // names.
        QTest::newRow("listen to two") << QStringList{"listen", "--port", port, "--port", "/dev/zero"};
        QTest::newRow("script missing") << QStringList{"run", "--port", port, "/no/such/script"};
    }
    void usageErrorsExitTwoWithOneLine()
    {
        QFETCH(QStringList, args);
        const PanelctlRun r = runPanelctl(args);
        QCOMPARE(r.exitCode, 2);
        // Exactly one line end means one message: no usage text behind it and no second complaint
        // about the same arguments.
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("panelctl ")), qPrintable(r.err));
    }

    void helpDescribesEachCommand()
    {
        // --help has to win over the check for required arguments: these calls name no port, shape
        // or slot, which would otherwise end with 2.
        for (const char* c : {"handshake", "backlight", "buzzer", "touch", "rate", "palette", "draw", "text", "show", "crop",
                              "erase", "run"}) {
            const PanelctlRun r = runPanelctl({QLatin1String(c), "--help"});
            QCOMPARE(r.exitCode, 0);
            QVERIFY2(r.out.contains(QStringLiteral("--port")), c);
        }
    }

    // A script draws on panelsim; its expect meets the handshake's answer.
    void aScriptDrawsOnTheModule()
    {
        testing::SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QTemporaryDir dir;
        const QString script = QStringLiteral("# red on blue, a red square\n%1\n  %2   # clear\npause 10\n%3\n%4\nexpect %5 2000\n")
                                   .arg(cmd::Palette(u"f800", u"001f").text, cmd::clearScreen().text,
                                        cmd::rectangles(protocol::OpRectFillFore, {{10, 10, 19, 19}}).text, cmd::handshake().text,
                                        cmd::handshake().text);
        const PanelctlRun r = runPanelctl({"run", "--port", sim.linkPath(), testing::writeTestFile(dir, "draw.txt", script.toUtf8())});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("draw.txt:7: expect AA 00 CC 33 C3 3C")), qPrintable(r.out));
        const QImage screen = sim.snapshot();
        // The rectangle runs from 10 to 19 with both ends included: (15, 15) is inside, (10, 19)
        // is a corner that must still be red, and (20, 15) is the first column past the edge.
        // (200, 200) shows that the clear painted the background blue.
        QCOMPARE(screen.pixel(15, 15), qRgb(255, 0, 0));
        QCOMPARE(screen.pixel(10, 19), qRgb(255, 0, 0));
        QCOMPARE(screen.pixel(20, 15), qRgb(0, 0, 255));
        QCOMPARE(screen.pixel(200, 200), qRgb(0, 0, 255));
    }

    // From standard input; the module never sends 55 74, so line 3 fails
    // and the step after it is not played.
    void anExpectTheModuleNeverMeetsFailsWithItsLine()
    {
        testing::SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QProcess p;
        // The "-" stands for standard input, which the messages then call stdin. The language is
        // set because the test compares English words.
        p.start(qEnvironmentVariable("PANELCTL"), {"--lang", "en", "run", "--port", sim.linkPath(), "-"});
        p.write(QStringLiteral("%1\n\nexpect 5574 100\n%2\n").arg(cmd::handshake().text, cmd::clearScreen().text).toUtf8());
        // Closing the channel is what gives panelctl the end of its script; standard input would
        // otherwise stay open.
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(10000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(err.contains(QStringLiteral("stdin:3: 55 74 did not come within 100 ms")), qPrintable(err));
        QCOMPARE(sim.state().value(QStringLiteral("framesExecuted")).toInt(), 1);
    }

    void aScriptThatCannotBeReadNamesItsLine_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("message");
        QTest::newRow("typo") << QByteArray("aa00cc33c33c\naa5gcc\n") << "script.txt:2: 'aa5gcc' is not a command text";
        QTest::newRow("pause without time") << QByteArray("\n\npause\n") << "script.txt:3: expected 'pause MS'";
        // The bytes to expect must be one word, because a space separates them from the waiting
        // time.
        QTest::newRow("expect in two words") << QByteArray("expect aa 00 100\n") << "script.txt:1: expected 'expect HEX [MS]'";
        QTest::newRow("wait too long") << QByteArray("expect aa00 99999999\n") << "script.txt:1: expect: MS must be";
    }
    void aScriptThatCannotBeReadNamesItsLine()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, message);
        testing::ModulePeer module;
        QTemporaryDir dir;
        const PanelctlRun r = runPanelctl({"run", "--port", module.device(), testing::writeTestFile(dir, "script.txt", script)}, dir.path());
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(module.takeNow(), QByteArray());  // nothing of it was played
    }

    // Three modules at once, one of them muted: the two others store the
    // picture; the summary, the report and the exit status name the third.
    void oneMutedModuleFailsAloneAndTheSummarySaysSo()
    {
        // Held by pointer, so that a growing vector moves the pointers and leaves each SimProcess
        // where it is.
        std::vector<std::unique_ptr<testing::SimProcess>> sims;
        for (int i = 0; i < 3; ++i) {
            sims.push_back(std::make_unique<testing::SimProcess>());
            QVERIFY2(sims.back()->isReady(), qPrintable(sims.back()->error()));
        }
        // The middle module is the muted one, which puts a working port on either side of the
        // failure: the result must neither stop the later port nor slip into a neighbour's row.
        QVERIFY(sims[1]->fault(QStringLiteral("mute")).startsWith(QStringLiteral("ok")));
        QTemporaryDir dir;
        const QString bmp = testing::writeTestFile(dir, "p.bmp", testing::testBmp(16, 16));
        const QString report = dir.filePath(QStringLiteral("report.json"));
        const PanelctlRun r = runPanelctl({"download-picture", "--slot", "5", "--port", sims[0]->linkPath(), "--port",
                                           sims[1]->linkPath(), "--port", sims[2]->linkPath(), "--report", report, bmp});
        QCOMPARE(r.exitCode, 1);
        for (int i : {0, 2})
            QCOMPARE(sims[i]->state().value(QStringLiteral("pictures")).toArray(), QJsonArray{5});
        QCOMPARE(sims[1]->state().value(QStringLiteral("pictures")).toArray(), QJsonArray{5});  // stored, never reported

        // Every line names its port; the table has a row each.
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The header's position divides the output: progress lines above it, one row per port
        // below.
        const qsizetype table = lines.indexOf(QRegularExpression(QStringLiteral("^PORT +RESULT +BYTES +SECONDS$")));
        // Greater than 0, not just found: at least one progress line must come first, or the loop
        // below would check nothing.
        QVERIFY2(table > 0, qPrintable(r.out));
        for (qsizetype i = 0; i < table; ++i)
            QVERIFY2(lines[i].startsWith(QLatin1Char('[')), qPrintable(lines[i]));
        // The lines before the header number exactly table; the header and three rows add 4. With
        // the header at index 6 there are 10 lines, and nothing may follow the last row.
        QCOMPARE(lines.size(), table + 4);
        // Two bytes per pixel and a four-byte size header: 16 × 16 × 2 + 4 = 516. It is a lower
        // bound, since the command frames count as sent bytes too, and it holds for the failed
        // port because the picture did go out there.
        const QString picture = QString::number(16 * 16 * 2 + 4);
        for (int i = 0; i < 3; ++i) {
            // Skipping empty parts removes the padding between columns, so the cells can be read
            // by number whatever the column widths are.
            const QStringList cells = lines[table + 1 + i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QCOMPARE(cells[0], sims[i]->linkPath());
            QCOMPARE(cells[1], i == 1 ? QStringLiteral("FAILED") : QStringLiteral("ok"));
            QVERIFY2(cells[2].toLongLong() >= picture.toLongLong(), qPrintable(cells[2]));
        }
        QVERIFY(lines[table + 2].contains(QStringLiteral("did not report the picture stored in time")));

        // The report must tell the same story as the table: ports in the order they were given,
        // and one failure makes the overall ok false. Results are lower case here, where the table
        // prints FAILED.
        const QJsonObject json = QJsonDocument::fromJson(testing::readFile(report)).object();
        QCOMPARE(json.value(QStringLiteral("ok")).toBool(), false);
        const QJsonArray ports = json.value(QStringLiteral("ports")).toArray();
        QCOMPARE(ports.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QJsonObject port = ports[i].toObject();
            QCOMPARE(port.value(QStringLiteral("port")).toString(), sims[i]->linkPath());
            QCOMPARE(port.value(QStringLiteral("result")).toString(), i == 1 ? QStringLiteral("failed") : QStringLiteral("ok"));
            QVERIFY(port.value(QStringLiteral("seconds")).toDouble() > 0);
        }
    }

    // A port that cannot be opened fails alone; its name is printed as
    // given, even when it looks like a placeholder.
    void aMissingPortFailsAloneUnderItsOwnName()
    {
        testing::ModulePeer module;
        // If the name went through another QString::arg, its %2 and %1 would be replaced; the last
        // comparison wants it back unchanged.
        const QString missing = QStringLiteral("/no/such%2port%1");
        const PanelctlRun r = runPanelctl({"send", "--port", module.device(), "--port", missing, "aa52cc33c33c"});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(module.take(6, 10000), QByteArray::fromHex("aa52cc33c33c"));
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const qsizetype table = lines.indexOf(QRegularExpression(QStringLiteral("^PORT +RESULT +BYTES +SECONDS$")));
        // Guards the two row accesses below. Unlike the download test, this one allows the header
        // to be the very first line.
        QVERIFY2(table >= 0 && lines.size() >= table + 3, qPrintable(r.out));
        // Only the port and the result are compared; byte count, time and any reason that follows
        // are left open.
        QCOMPARE(lines[table + 1].split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 2), (QStringList{module.device(), "ok"}));
        QCOMPARE(lines[table + 2].split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 2), (QStringList{missing, "FAILED"}));
    }

    // A report that does not come: the picture is sent again after the
    // recovery, and the second report ends the download well.
    void aRetrySendsThePictureWhoseReportDidNotCome()
    {
        testing::SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        // Must be set before the download starts, as it applies to the next report the module
        // would send.
        QVERIFY(sim.fault(QStringLiteral("drop-next-report")).startsWith(QStringLiteral("ok")));
        QTemporaryDir dir;
        const QString bmp = testing::writeTestFile(dir, "p.bmp", testing::testBmp(16, 16));
        const PanelctlRun r = runPanelctl({"download-picture", "--slot", "9", "--retries", "1", "--port", sim.linkPath(), bmp});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("sending it again (retry 1 of 1)")), qPrintable(r.out));
        // The dropped report is not counted, so the 1 is the second attempt's. A download that
        // went well at once would give 1 too; only the retry line checked above proves that the
        // picture was sent again.
        QCOMPARE(sim.state().value(QStringLiteral("reportsSent")).toInt(), 1);
    }
};

PANELTOOL_TEST_GUILESS_MAIN(PanelctlFleetTest)
#include "tst_panelctl_fleet.moc"
