// The mirror: the tool's bytes fed to it give the very pixels panelsim shows
// after the same bytes; pictures it was not given are hatched and named;
// touch reports fade; a flood of commands repaints once a frame.
#include "app/Mirror.h"
#include "imaging/FontLibrary.h"
#include "protocol/CommandText.h"
#include "protocol/Frames.h"
#include "protocol/Rgb565.h"
#include "support/FakeClock.h"
#include "support/Images.h"
#include "support/SimProcess.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QtTest>

using namespace protocol;

namespace {

// Feeds app::Mirror with command bytes, download data and touch reports, then checks its image,
// its unknown areas, its touch marks and how often it signals a change. Commands built by the cmd
// functions pass through bytes(), which turns their text into what goes over the line. session()
// joins such commands and generated download data into one list of writes, which drives both the
// mirror and panelsim so that their screens can be compared. The mirror runs on a FakeClock, so
// frames and fading move on only when a test advances it.
QByteArray bytes(const Built& b)
{
    return convertCommandText(b.text).bytes;
}

// Picture data: width, height, then a colour per pixel, high byte first.
QByteArray pictureData(int w, int h)
{
    // A 60 x 40 picture starts 00 3C 00 28 and is 4 + 60 * 40 * 2 = 4804 bytes long.
    QByteArray d;
    d.append(char(w >> 8)).append(char(w)).append(char(h >> 8)).append(char(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Steps differ along x and y, so a shifted or transposed picture would show. Pixel (1,
            // 0) is 2113, sent as 08 41; the mask is needed because x = 59 alone gives 124667,
            // beyond 16 bits.
            const int v = (x * 2113 + y * 467) & 0xFFFF;
            d.append(char(v >> 8)).append(char(v));
        }
    return d;
}

// Not real letters: each byte depends on its position, so a glyph read from a wrong offset would
// very likely draw differently. Byte 4, for example, is 292 ^ 1 = 293, cut to 0x25. The length has
// to be the font's full file size, as the data carries no length of its own.
QByteArray asciiLibrary()
{
    QByteArray lib(int(imaging::asciiFont().fileBytes), '\0');
    for (int i = 0; i < lib.size(); ++i)
        lib[i] = char((i * 73) ^ (i >> 2));
    return lib;
}

// What the tool sends, write by write: each command on its own, each
// download's data after its command.
QVector<QByteArray> session(bool backlightOff)
{
    QVector<QByteArray> w;
    w << bytes(cmd::FontDownload(FontAscii8)) << asciiLibrary();
    // Slot 3 is filled before the commands below show it, which is why the comparison may expect
    // no unknown areas.
    w << bytes(cmd::pictureDownload(3)) << pictureData(60, 40);
    // Several shapes leave the screen on purpose, so clipping is compared too: the rectangle to
    // (500, 300) and the circle around (0, 0) do so on both models. The last cut-out, 60 x 40 at
    // (290, 220), would reach (349, 259): cut off at 320 x 240, whole at 480 x 272.
    for (const Built& b :
         {cmd::Palette(u"F800", u"001F"), cmd::clearScreen(), cmd::rectangles(OpRectFillFore, {{10, 10, 60, 40}, {300, 200, 500, 300}}),
          cmd::rectangles(OpRectOutlineBack, {{5, 5, 100, 80}}), cmd::Line(true, 0, 0, 479, 271), cmd::circle(true, 160, 120, 90),
          cmd::circle(false, 0, 0, 30), cmd::pointSet(false, {{20, 200}, {21, 201}, {22, 202}}), cmd::Palette(u"FFE0", u"0010"),
          cmd::polyline(true, {{40, 100}, {80, 140}, {120, 100}}), cmd::spacing(1, 2),
          cmd::characters(4, 150, Size12, kTextFlagBase | kTextFlagFore, u"FFFF", u"0000", QByteArray("Size 12")),
          cmd::characters(4, 166, Size16, kTextFlagBase | kTextFlagFore | kTextFlagBack, u"07E0", u"0000", QByteArray("Size 16")),
          cmd::characters(4, 186, Size24, kTextFlagBase | kTextFlagFore, u"F81F", u"0000", QByteArray("Size 24")),
          cmd::characters(100, 200, Size32, kTextFlagBase | kTextFlagFore | kTextFlagBack, u"FFFF", u"F800", QByteArray("32!")),
          cmd::showPicture(3), cmd::cropPicture(3, 5, 5, 30, 20, 200, 150), cmd::cropPicture(3, 0, 0, 59, 39, 290, 220)})
        w << bytes(b);
    if (backlightOff)
        w << bytes(cmd::backlightOff());
    return w;
}

// Expands a 16-bit colour to the form QImage::pixel() returns, so the two can be compared
// directly.
QRgb rgb(uint16_t c)
{
    uint8_t r, g, b;
    rgb565ToRgb888(c, r, g, b);
    return qRgb(r, g, b);
}

const ModelInfo& vk320()
{
    return *modelByName(QStringLiteral("VK-320A"));
}

// Feeds each write as the line would, a millisecond apart.
void feedAll(app::Mirror& mirror, testing::FakeClock& clock, const QVector<QByteArray>& writes)
{
    for (const QByteArray& w : writes) {
        mirror.feed(w);
        clock.advance(1);
    }
}

}  // namespace

class MirrorTest : public QObject {
    Q_OBJECT
private slots:
    // Two screen sizes, each with the backlight left on and switched off at the end.
    void showsWhatPanelsimShows_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("backlightOff");
        for (const char* model : {"VK-320A", "VK-480B"}) {
            QTest::addRow("%s, backlight on", model) << QString::fromLatin1(model) << false;
            QTest::addRow("%s, backlight off", model) << QString::fromLatin1(model) << true;
        }
    }
    void showsWhatPanelsimShows()
    {
        QFETCH(QString, model);
        QFETCH(bool, backlightOff);
        const QVector<QByteArray> writes = session(backlightOff);

        testing::FakeClock clock;
        app::Mirror mirror(*modelByName(model), 115200, clock);
        // Downloads come in pieces, as the line delivers them.
        for (const QByteArray& w : writes)
            for (int at = 0; at < w.size(); at += 256) {
                // The 4804 bytes of picture data arrive in 19 pieces, so the mirror has to
                // remember between calls that it is inside a download.
                mirror.feed(w.mid(at, 256));
                clock.advance(1);
            }
        // The backlight is reported apart from the image; the pixels are compared with panelsim's
        // in both cases.
        QCOMPARE(mirror.backlight(), !backlightOff);
        QVERIFY(mirror.unknownAreas().isEmpty());
        // QImage's equality also compares the format, so both sides are converted to the same one.
        const QImage mirrored = mirror.image().convertToFormat(QImage::Format_RGB32);

        testing::SimProcess sim(model);
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QSerialPort port(sim.linkPath());
        port.setBaudRate(115200);
        port.setStopBits(QSerialPort::TwoStop);
        QVERIFY(port.open(QIODevice::ReadWrite));
        // The same writes now go over a real serial line, whole this time; cutting them up must
        // make no difference to the picture.
        for (const QByteArray& w : writes) {
            port.write(w);
            QVERIFY(port.waitForBytesWritten(5000));
        }
        QImage shot;
        // panelsim draws in its own time, so snapshots are taken until one matches. The result is
        // not used: on a time-out the check below fails and tells how the images differ.
        testing::waitFor([&] {
            shot = sim.snapshot().convertToFormat(QImage::Format_RGB32);
            return shot == mirrored;
        });
        QVERIFY2(shot == mirrored, qPrintable(testing::imageDifference(mirrored, shot)));
    }

    void hatchesWhatItWasNotGiven_data()
    {
        QTest::addColumn<QVector<QByteArray>>("writes");
        QTest::addColumn<QRect>("area");    // null: no unknown area
        QTest::addColumn<int>("slot");
        QTest::addColumn<QPoint>("inside");  // hatched when an area is expected
        QTest::addColumn<QPoint>("outside");  // the background
        // Sets a known background, 001F, so that a point outside the hatching can be told by its
        // colour.
        const QVector<QByteArray> start{bytes(cmd::Palette(u"FFFF", u"001F")), bytes(cmd::clearScreen())};
        QTest::newRow("a whole picture never downloaded")
            << start + QVector<QByteArray>{bytes(cmd::showPicture(9))} << QRect(0, 0, 320, 240) << 9 << QPoint(17, 33) << QPoint(-1, -1);
        QTest::newRow("a cut-out never downloaded")
            << start + QVector<QByteArray>{bytes(cmd::cropPicture(12, 0, 0, 19, 9, 100, 50))} << QRect(100, 50, 20, 10) << 12
            << QPoint(119, 59) << QPoint(99, 50);
        // The cut-out is 100 x 100, but from (300, 200) only 20 x 40 of it fits on a 320 x 240
        // screen; the area reported is the clipped one.
        QTest::newRow("a cut-out beyond the edge")
            << start + QVector<QByteArray>{bytes(cmd::cropPicture(12, 0, 0, 99, 99, 300, 200))} << QRect(300, 200, 20, 40) << 12
            << QPoint(319, 239) << QPoint(299, 239);
        // The full-screen picture covers the whole earlier cut-out, so a single area is left,
        // under the newer slot.
        QTest::newRow("the newer of two unknown pictures")
            << start + QVector<QByteArray>{bytes(cmd::cropPicture(5, 0, 0, 99, 99, 0, 0)), bytes(cmd::showPicture(6))}
            << QRect(0, 0, 320, 240) << 6 << QPoint(50, 50) << QPoint(-1, -1);
        // The 8 x 8 picture fills (0, 0) to (7, 7), so (8, 0) is the first pixel to its right and
        // keeps the background.
        QTest::newRow("a slot downloaded through the mirror")
            << start + QVector<QByteArray>{bytes(cmd::pictureDownload(9)), pictureData(8, 8), bytes(cmd::showPicture(9))} << QRect()
            << 0 << QPoint() << QPoint(8, 0);
        // An erase makes the slot's content known: there is nothing in it. Showing it then leaves
        // the background alone instead of hatching it.
        QTest::newRow("after the picture area was erased")
            << start + QVector<QByteArray>{bytes(cmd::erasePictures()), bytes(cmd::showPicture(9))} << QRect() << 0 << QPoint()
            << QPoint(17, 33);
        QTest::newRow("drawn over")
            << start + QVector<QByteArray>{bytes(cmd::cropPicture(12, 0, 0, 19, 9, 100, 50)), bytes(cmd::clearScreen())} << QRect() << 0
            << QPoint() << QPoint(110, 55);
    }
    void hatchesWhatItWasNotGiven()
    {
        QFETCH(QVector<QByteArray>, writes);
        QFETCH(QRect, area);
        QFETCH(int, slot);
        QFETCH(QPoint, inside);
        QFETCH(QPoint, outside);
        testing::FakeClock clock;
        app::Mirror mirror(vk320(), 115200, clock);
        feedAll(mirror, clock, writes);
        clock.advance(app::Mirror::kFrameMs);
        const QImage image = mirror.image();
        // A negative x marks a row without an outside point, as when the hatching fills the
        // screen.
        if (outside.x() >= 0) {
            QCOMPARE(image.pixel(outside), rgb(0x001F));
            QCOMPARE(mirror.unknownSlotAt(outside), std::nullopt);
        }
        if (area.isNull()) {
            QVERIFY(mirror.unknownAreas().isEmpty());
            return;
        }
        QCOMPARE(mirror.unknownAreas().size(), 1);
        QCOMPARE(mirror.unknownAreas().first().rect, area);
        QCOMPARE(mirror.unknownAreas().first().slot, slot);
        QCOMPARE(mirror.unknownSlotAt(inside), std::optional<int>(slot));
        // Stripes in two greys, across the whole area.
        QSet<QRgb> colours;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                colours.insert(image.pixel(x, y));
        // Comparing sets proves two things: both greys occur, and no pixel of the area has another
        // colour.
        QCOMPARE(colours, (QSet<QRgb>{rgb(app::Mirror::hatchColour(0, 0)), rgb(app::Mirror::hatchColour(0, 4))}));
        QVERIFY(image.pixel(inside) == rgb(app::Mirror::hatchColour(inside.x(), inside.y())));
    }

    // Drawing over part of a hatched area leaves the rest named; a point
    // drawn over is no longer the unknown picture.
    void namesOnlyWhatStillShows()
    {
        // The rectangle covers columns 0 to 159 of a full-screen hatching. The area stays in the
        // list, yet unknownSlotAt() answers point by point: nothing at x = 10, slot 2 at x = 200.
        testing::FakeClock clock;
        app::Mirror mirror(vk320(), 115200, clock);
        feedAll(mirror, clock, {bytes(cmd::showPicture(2)), bytes(cmd::Palette(u"F800", u"0000")),
                                bytes(cmd::rectangles(OpRectFillFore, {{0, 0, 159, 239}}))});
        clock.advance(app::Mirror::kFrameMs);
        QCOMPARE(mirror.unknownSlotAt({10, 10}), std::nullopt);
        QCOMPARE(mirror.unknownSlotAt({200, 10}), std::optional<int>(2));
        QCOMPARE(mirror.unknownAreas().size(), 1);
    }

    void marksTouchesThatFade_data()
    {
        QTest::addColumn<QVector<QByteArray>>("reports");
        QTest::addColumn<QVector<QPoint>>("marks");
        // AA 73, then x and y as two bytes each, high byte first, then the tail CC 33 C3 3C: 0064
        // is 100 and 00C8 is 200.
        const QByteArray touch = QByteArray::fromHex("aa73006400c8cc33c33c");
        QTest::newRow("one report") << QVector<QByteArray>{touch} << QVector<QPoint>{{100, 200}};
        QVector<QByteArray> single;
        // Ten calls of one byte each: a report must be put together across calls.
        for (char c : touch)
            single << QByteArray(1, c);
        QTest::newRow("byte by byte") << single << QVector<QPoint>{{100, 200}};
        // The first piece ends with the AA 73 of the next report, so the start of a touch has to
        // survive the piece boundary after an unrelated report.
        QTest::newRow("after other reports")
            << QVector<QByteArray>{QByteArray::fromHex("5574aa00cc33c33caa73"), QByteArray::fromHex("000100efcc33c33c")}
            << QVector<QPoint>{{1, 239}};
        QTest::newRow("two touches") << QVector<QByteArray>{touch + QByteArray::fromHex("aa73000000ef cc33c33c")}
                                     << QVector<QPoint>{{100, 200}, {0, 239}};
        // 0140 is x = 320, one past the last column of a 320-wide screen, so no mark is made.
        QTest::newRow("outside the screen") << QVector<QByteArray>{QByteArray::fromHex("aa730140000acc33c33c")} << QVector<QPoint>{};
        // 73 counts as a touch only after AA; here it follows 55.
        QTest::newRow("no touch report") << QVector<QByteArray>{QByteArray::fromHex("aaf0cc33c33c5573")} << QVector<QPoint>{};
    }
    void marksTouchesThatFade()
    {
        QFETCH(QVector<QByteArray>, reports);
        QFETCH(QVector<QPoint>, marks);
        testing::FakeClock clock;
        app::Mirror mirror(vk320(), 115200, clock);
        QSignalSpy changed(&mirror, &app::Mirror::changed);
        for (const QByteArray& r : reports)
            mirror.received(r);
        auto points = [&] {
            QVector<QPoint> p;
            for (const app::Mirror::TouchMark& m : mirror.touchMarks())
                p << m.point;
            return p;
        };
        QCOMPARE(points(), marks);
        // The clock has not moved yet, so even two touches give one signal, and reports without a
        // mark give none.
        QCOMPARE(changed.count(), marks.isEmpty() ? 0 : 1);
        if (marks.isEmpty())
            return;
        QCOMPARE(mirror.touchMarks().first().strength, 1.0);
        clock.advance(app::Mirror::kMarkMs / 2);
        // Strength falls evenly with time: half the life leaves about half the strength, with a
        // small tolerance for timer steps.
        QVERIFY(qAbs(mirror.touchMarks().first().strength - 0.5) < 0.02);
        const int halfway = changed.count();
        QVERIFY(halfway > 10);  // the view repaints as they fade
        clock.advance(app::Mirror::kMarkMs / 2);
        QVERIFY(mirror.touchMarks().isEmpty());
        // Lets the repaint that removes the last mark go out before the signals are counted.
        clock.advance(app::Mirror::kFrameMs * 2);
        const int gone = changed.count();
        // The repaint timer has to stop once the marks are gone; the further second below confirms
        // that no signal follows.
        QCOMPARE(clock.activeTimers(), 0);  // nothing more to repaint
        clock.advance(1000);
        QCOMPARE(changed.count(), gone);
    }

    // The upper limits allow one signal per frame, plus one for the change shown at once and one
    // for the last change held back. A burst of 50 within one frame may therefore signal twice.
    void coalescesChanges_data()
    {
        QTest::addColumn<int>("commands");
        QTest::addColumn<int>("apartMs");
        QTest::addColumn<int>("atMost");
        QTest::newRow("one command") << 1 << 0 << 1;
        QTest::newRow("a burst in one frame") << 50 << 0 << 2;
        QTest::newRow("a flood, 1 ms apart") << 400 << 1 << 400 / app::Mirror::kFrameMs + 2;
        QTest::newRow("commands a frame apart") << 20 << app::Mirror::kFrameMs << 20;
    }
    void coalescesChanges()
    {
        QFETCH(int, commands);
        QFETCH(int, apartMs);
        QFETCH(int, atMost);
        testing::FakeClock clock;
        app::Mirror mirror(vk320(), 115200, clock);
        QSignalSpy changed(&mirror, &app::Mirror::changed);
        QImage seen;
        // Takes the image at the moment of each signal. If the final change were made without a
        // signal after it, seen would differ from the mirror's image at the end.
        connect(&mirror, &app::Mirror::changed, this, [&] { seen = mirror.image(); });
        for (int i = 0; i < commands; ++i) {
            // Each command draws a pixel of its own, row by row: i = 399 gives (79, 1). A lost
            // command could thus not be hidden by a later one.
            mirror.feed(bytes(cmd::point(true, i % 320, i / 320)));
            if (i == 0)
                QCOMPARE(changed.count(), 1);  // the first change after a quiet frame shows at once
            clock.advance(apartMs);
        }
        clock.advance(app::Mirror::kFrameMs);
        QVERIFY2(changed.count() <= atMost, qPrintable(QString::number(changed.count())));
        // The lower limit catches merging that goes too far. It asks for about half the possible
        // frames: 20 commands a frame apart need at least 1 + 20 / 2 = 11 signals, while a burst
        // needs one.
        QVERIFY(changed.count() >= qMin(commands, 1 + commands * apartMs / app::Mirror::kFrameMs / 2));
        QCOMPARE(seen, mirror.image());  // the last change was told
        const int last = (commands - 1);
        // No palette was sent, so this also relies on the mirror starting with a white foreground.
        QCOMPARE(seen.pixel(last % 320, last / 320), qRgb(255, 255, 255));
        clock.advance(1000);
        QCOMPARE(changed.count() <= atMost, true);
    }
};

PANELTOOL_TEST_MAIN(MirrorTest)
#include "tst_mirror.moc"
