// What the module draws for each command, read back pixel by pixel.
#include "ModuleRig.h"
#include "support/TestMain.h"

#include "imaging/FontLibrary.h"

#include <QtTest>

using namespace protocol;
using testing::ModuleRig;

namespace {
// Sends drawing commands to a module running in the test's process and reads its frame buffer
// back. One table checks chosen pixels of each shape; a second compares the whole 320 × 240 screen
// with that of another module which drew the same thing fully on screen. The remaining tests cover
// how 16-bit colours are shown, the backlight and the larger model. Tests build their own rigs, so
// nothing carries over between rows. The palette has to be sent before a shape, since the expected
// colours, pure red and pure green in RGB565, come from it.
constexpr uint16_t kFore = 0xF800, kBack = 0x07E0, kBlank = 0x0000;

// One pixel and the RGB565 value the frame buffer must hold there. Blank probes right beside a
// shape catch drawing that goes one pixel too far.
struct Probe {
    int x, y;
    uint16_t colour;
};
}  // namespace
Q_DECLARE_METATYPE(protocol::Built)
Q_DECLARE_METATYPE(QList<Probe>)

class DrawingTest : public QObject {
    Q_OBJECT
private:
    // A module with red as foreground and green as background.
    static void setPalette(ModuleRig& rig) { rig.send(cmd::Palette(u"F800", u"07E0")); }

    // Red and green, a 40 × 30 picture in slot 1 whose every pixel differs,
    // an ASCII library whose 'A' and 'B' have a few pixels set and a 16 × 16
    // one with 啊.
    static void prepareForEveryCommand(ModuleRig& rig)
    {
        setPalette(rig);
        // y stays below 30 and so fits in the low six bits, with x above them: (1, 2) gives 66 and
        // (39, 29) gives 2525. A cut-out taken from the wrong place therefore shows as a wrong
        // colour.
        rig.downloadPicture(1, testing::pictureBytes(40, 30, [](int x, int y) { return uint16_t(x << 6 | y); }));
        QByteArray ascii(int(imaging::asciiFont().fileBytes), '\0');
        // Each glyph takes 8 bytes, found by character code: 'A' is 65, so its first byte is 520.
        // 'A' is marked in its first byte and 'B' in its last.
        ascii['A' * 8] = char(0xC3);
        ascii['B' * 8 + 7] = char(0x18);
        rig.downloadFont(FontAscii8, ascii);
        // A 16 × 16 glyph takes 32 bytes. The code B0 A1 lies 15 rows of 94 after A1 A1, hence 15
        // × 94 = 1410, and 1411 glyphs are just enough to hold it.
        QByteArray gb(1411 * 32, '\0');  // 啊 is glyph 1410
        gb[1410 * 32] = char(0x81);
        gb[1410 * 32 + 31] = char(0x01);
        rig.downloadFont(FontGb16, gb);
        // Takes the replies to the set-up out of the module and drops them.
        rig.replies();
    }

private slots:
    void shapesCoverExactlyTheirPixels_data()
    {
        QTest::addColumn<Built>("command");
        QTest::addColumn<QList<Probe>>("probes");
        QTest::newRow("foreground point") << cmd::point(true, 5, 6)
                                          << QList<Probe>{{5, 6, kFore}, {4, 6, kBlank}, {5, 7, kBlank}};
        QTest::newRow("background point") << cmd::point(false, 0, 0) << QList<Probe>{{0, 0, kBack}};
        QTest::newRow("point set") << cmd::pointSet(true, {{1, 2}, {319, 239}})
                                   << QList<Probe>{{1, 2, kFore}, {319, 239, kFore}, {2, 2, kBlank}};
        // (320, 0) and (0, 240) are each one past the last column or row. The blank probe at (319,
        // 0) shows that such a point isn't moved to the nearest edge instead.
        QTest::newRow("points outside the screen are ignored")
            << cmd::pointSet(true, {{320, 0}, {0, 240}, {10, 10}}) << QList<Probe>{{10, 10, kFore}, {319, 0, kBlank}};
        QTest::newRow("horizontal line, both ends")
            << cmd::Line(true, 10, 20, 30, 20)
            << QList<Probe>{{10, 20, kFore}, {30, 20, kFore}, {20, 20, kFore}, {9, 20, kBlank}, {31, 20, kBlank}};
        QTest::newRow("line drawn backwards, both ends")
            << cmd::Line(false, 30, 40, 10, 20)
            << QList<Probe>{{10, 20, kBack}, {30, 40, kBack}, {20, 30, kBack}, {31, 41, kBlank}, {9, 19, kBlank}};
        QTest::newRow("line off the screen is clipped")
            << cmd::Line(true, 300, 100, 400, 100) << QList<Probe>{{300, 100, kFore}, {319, 100, kFore}};
        // The first point is repeated at the end, which gives the closing edge through (10, 30).
        // (55, 30) is the middle of the slanting edge, and the blank (50, 11) lies inside, so the
        // shape isn't filled.
        QTest::newRow("closed polyline")
            << cmd::polyline(true, {{10, 10}, {100, 10}, {10, 50}, {10, 10}})
            << QList<Probe>{{100, 10, kFore}, {10, 50, kFore}, {10, 30, kFore}, {55, 30, kFore}, {50, 11, kBlank}};
        QTest::newRow("filled rectangle includes its edges")
            << cmd::rectangles(OpRectFillFore, {{10, 20, 100, 200}})
            << QList<Probe>{{10, 20, kFore}, {100, 200, kFore}, {10, 200, kFore}, {55, 110, kFore},
                            {9, 20, kBlank}, {101, 200, kBlank}, {10, 19, kBlank}, {100, 201, kBlank}};
        // Both corners belong to a rectangle, so equal corners still paint one pixel.
        QTest::newRow("background fill") << cmd::rectangles(OpRectFillBack, {{0, 0, 0, 0}})
                                         << QList<Probe>{{0, 0, kBack}, {1, 0, kBlank}, {0, 1, kBlank}};
        QTest::newRow("outlined rectangle: edges only")
            << cmd::rectangles(OpRectOutlineFore, {{10, 20, 100, 200}})
            << QList<Probe>{{10, 20, kFore}, {100, 20, kFore}, {10, 200, kFore}, {100, 200, kFore}, {55, 20, kFore},
                            {100, 110, kFore}, {11, 21, kBlank}, {55, 110, kBlank}, {101, 200, kBlank}};
        // The first rectangle is 3 × 3, the smallest with an inside: only (2, 3) must stay blank.
        QTest::newRow("background outline, two rectangles")
            << cmd::rectangles(OpRectOutlineBack, {{1, 2, 3, 4}, {50, 50, 60, 60}})
            << QList<Probe>{{1, 2, kBack}, {3, 4, kBack}, {2, 3, kBlank}, {60, 60, kBack}, {55, 55, kBlank}};
        QTest::newRow("rectangle to the screen size is clipped")
            << cmd::rectangles(OpRectFillFore, {{310, 230, 320, 240}}) << QList<Probe>{{319, 239, kFore}, {310, 230, kFore}};
        // The extremes are 160 ± 50 and 120 ± 50. Blank pixels at 209 and 211 show the outline is
        // one pixel thick there and goes no further.
        QTest::newRow("circle: radius 50 in the foreground")
            << cmd::circle(true, 160, 120, 50)
            << QList<Probe>{{210, 120, kFore}, {110, 120, kFore}, {160, 70, kFore}, {160, 170, kFore},
                            {211, 120, kBlank}, {209, 120, kBlank}, {160, 120, kBlank}};
        QTest::newRow("circle: radius 0 is its centre")
            << cmd::circle(false, 5, 5, 0) << QList<Probe>{{5, 5, kBack}, {6, 5, kBlank}};
        QTest::newRow("circle leaving the screen keeps its inside part")
            << cmd::circle(true, 0, 0, 10) << QList<Probe>{{10, 0, kFore}, {0, 10, kFore}};
    }
    void shapesCoverExactlyTheirPixels()
    {
        QFETCH(Built, command);
        QFETCH(QList<Probe>, probes);
        ModuleRig rig;
        setPalette(rig);
        rig.send(command);
        for (const Probe& p : probes)
            QVERIFY2(rig.px(p.x, p.y) == p.colour,
                     qPrintable(QStringLiteral("(%1,%2) is %3, expected %4")
                                    .arg(p.x).arg(p.y).arg(rig.px(p.x, p.y), 4, 16).arg(p.colour, 4, 16)));
        // The palette is one frame and the shape another, however many points or rectangles it
        // holds.
        QCOMPARE(rig.state()[QStringLiteral("framesExecuted")].toInt(), 2);
    }

    // Every command that draws, placed partly or wholly beyond the screen,
    // against the same drawing placed wholly on the screen of another module:
    // what falls on the screen is drawn, nothing else changes, and the module
    // goes on executing commands.
    void drawingBeyondTheScreenKeepsToTheScreen_data()
    {
        QTest::addColumn<Built>("command");
        QTest::addColumn<Built>("reference");  // none: nothing drawn
        QTest::addColumn<QPoint>("shift");     // pixel (x, y) of the reference lands on (x, y) + shift
        const Built none;
        const QPoint here(0, 0);
        const auto fill = [](const QVector<Rect>& r) { return cmd::rectangles(OpRectFillFore, r); };
        const auto fillBack = [](const QVector<Rect>& r) { return cmd::rectangles(OpRectFillBack, r); };
        const QByteArray hanzi("\xB0\xA1", 2);

        QTest::newRow("fill wholly right of the screen") << fill({{400, 16, 450, 32}}) << none << here;
        QTest::newRow("fill wholly below the screen") << fill({{10, 240, 50, 300}}) << none << here;
        QTest::newRow("fill at the far corner") << fill({{65535, 65535, 65535, 65535}}) << none << here;
        QTest::newRow("fill beyond, corners swapped") << fill({{450, 32, 400, 16}}) << none << here;
        QTest::newRow("fill across the right edge") << fill({{300, 16, 450, 32}}) << fill({{300, 16, 319, 32}}) << here;
        QTest::newRow("fill over the whole screen and beyond")
            << fillBack({{0, 0, 65535, 65535}}) << fillBack({{0, 0, 319, 239}}) << here;
        // The first and last rectangles miss the screen; neither may keep the middle one from
        // being drawn.
        QTest::newRow("fills beyond and on the screen in one frame")
            << fill({{400, 16, 450, 32}, {5, 5, 6, 6}, {0, 500, 9, 600}}) << fill({{5, 5, 6, 6}}) << here;
        QTest::newRow("outline wholly beyond the screen")
            << cmd::rectangles(OpRectOutlineFore, {{400, 16, 450, 32}}) << none << here;
        // The right side at x = 400 is lost, leaving two rows and the left column. An outline
        // clipped by moving its corner would wrongly draw a side at x = 319.
        QTest::newRow("outline across the right edge")
            << cmd::rectangles(OpRectOutlineFore, {{300, 10, 400, 20}})
            << fill({{300, 10, 319, 10}, {300, 20, 319, 20}, {300, 10, 300, 20}}) << here;
        QTest::newRow("background outline across the bottom-right corner")
            << cmd::rectangles(OpRectOutlineBack, {{310, 230, 330, 250}})
            << fillBack({{310, 230, 319, 230}, {310, 230, 310, 239}}) << here;
        QTest::newRow("clear") << cmd::clearScreen() << fillBack({{0, 0, 319, 239}}) << here;
        QTest::newRow("points beyond the screen and on its last pixel")
            << cmd::pointSet(true, {{320, 0}, {0, 240}, {65535, 65535}, {319, 239}}) << cmd::point(true, 319, 239) << here;
        QTest::newRow("line wholly beyond the screen") << cmd::Line(true, 400, 10, 500, 100) << none << here;
        // The reference runs from x = 200 and is read 100 pixels further right, so clipping must
        // not change which pixels the line passes through.
        QTest::newRow("line across the right edge")
            << cmd::Line(true, 300, 0, 400, 100) << cmd::Line(true, 200, 0, 300, 100) << QPoint(100, 0);
        // With equal steps in x and y, the visible part runs from (0, 0) to (239, 239), where the
        // rows end before the columns.
        QTest::newRow("line from the far corner")
            << cmd::Line(false, 65535, 65535, 0, 0) << cmd::Line(false, 0, 0, 239, 239) << here;
        // The side at x = 400 is beyond the screen and no edge joins the last point to the first,
        // so just the rows 100 and 200 remain.
        QTest::newRow("polyline leaving and coming back")
            << cmd::polyline(true, {{100, 100}, {400, 100}, {400, 200}, {100, 200}})
            << fill({{100, 100, 319, 100}, {100, 200, 319, 200}}) << here;
        QTest::newRow("circle across the right edge")
            << cmd::circle(true, 330, 120, 20) << cmd::circle(true, 200, 120, 20) << QPoint(130, 0);
        // The centre is off the screen, yet the circle reaches back to x = 280. The reference at
        // 110 spans 10 to 210, wholly on screen, and 110 + 270 = 380.
        QTest::newRow("large circle centred beyond the screen")
            << cmd::circle(true, 380, 120, 100) << cmd::circle(true, 110, 120, 100) << QPoint(270, 0);
        QTest::newRow("circle across the bottom edge")
            << cmd::circle(false, 160, 250, 30) << cmd::circle(false, 160, 120, 30) << QPoint(0, 130);
        QTest::newRow("circle wholly beyond the screen") << cmd::circle(true, 1000, 1000, 255) << none << here;
        // 65535 + 255 is 65790, which kept in 16 bits would wrap to 254 and land on the screen.
        QTest::newRow("circle at the far corner") << cmd::circle(true, 65535, 65535, 255) << none << here;
        QTest::newRow("cut-out placed across the right edge")
            << cmd::cropPicture(1, 0, 0, 39, 29, 300, 100) << cmd::cropPicture(1, 0, 0, 39, 29, 200, 100)
            << QPoint(100, 0);
        // The area is 35 × 25 pixels, of which 20 columns and 10 rows fit: picture columns 5 to 24
        // and rows 5 to 14.
        QTest::newRow("cut-out placed across the bottom-right corner")
            << cmd::cropPicture(1, 5, 5, 39, 29, 300, 230) << cmd::cropPicture(1, 5, 5, 39, 29, 200, 130)
            << QPoint(100, 100);
        QTest::newRow("cut-out placed wholly beyond the screen") << cmd::cropPicture(1, 0, 0, 39, 29, 320, 0) << none << here;
        QTest::newRow("cut-out placed at the far corner")
            << cmd::cropPicture(1, 0, 0, 39, 29, 65535, 65535) << none << here;
        QTest::newRow("cut-out area beyond the picture") << cmd::cropPicture(1, 50, 50, 60, 60, 0, 0) << none << here;
        QTest::newRow("cut-out area at the far corner of the picture")
            << cmd::cropPicture(1, 65535, 65535, 65535, 65535, 0, 0) << none << here;
        // The area is cut down to the picture's last pixel, (39, 29), which leaves 10 × 10 pixels.
        QTest::newRow("cut-out area partly beyond the picture")
            << cmd::cropPicture(1, 30, 20, 65535, 65535, 10, 10) << cmd::cropPicture(1, 30, 20, 39, 29, 10, 10) << here;
        QTest::newRow("text across the right edge")
            << cmd::characters(310, 10, Size16, 0xC1, u"F800", u"07E0", "AB" + hanzi)
            << cmd::characters(210, 10, Size16, 0xC1, u"F800", u"07E0", "AB" + hanzi) << QPoint(100, 0);
        QTest::newRow("text across the bottom edge, second line beyond")
            << cmd::characters(10, 230, Size16, 0xC1, u"F800", u"07E0", "A" + hanzi + "\r\nB")
            << cmd::characters(10, 100, Size16, 0xC1, u"F800", u"07E0", "A" + hanzi + "\r\nB") << QPoint(0, 130);
        QTest::newRow("text wholly beyond the screen")
            << cmd::characters(320, 0, Size16, 0xC1, u"F800", u"07E0", "AB" + hanzi) << none << here;
        QTest::newRow("text at the far corner")
            << cmd::characters(65535, 65535, Size16, 0xC1, u"F800", u"07E0", "AB" + hanzi) << none << here;
    }
    void drawingBeyondTheScreenKeepsToTheScreen()
    {
        QFETCH(Built, command);
        QFETCH(Built, reference);
        QFETCH(QPoint, shift);
        // A table row whose command failed to build might otherwise pass for one that draws
        // nothing.
        QVERIFY2(command.ok() && reference.ok(), qPrintable(command.error + reference.error));
        ModuleRig rig, expected;
        // Both modules get the same set-up, so a difference between the screens can come only from
        // the command under test.
        prepareForEveryCommand(rig);
        prepareForEveryCommand(expected);
        rig.send(command);
        if (!reference.text.isEmpty())
            expected.send(reference);
        // A command that lies off the screen still counts as valid and isn't dropped.
        QCOMPARE(rig.state()[QStringLiteral("framesDropped")].toInt(), 0);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                // Undoes the shift: with (100, 0), pixel (319, 5) is compared with (219, 5) of the
                // reference. Columns 0 to 99 then have no counterpart and must be blank.
                const int rx = x - shift.x(), ry = y - shift.y();
                const uint16_t want = rx >= 0 && ry >= 0 ? expected.px(rx, ry) : kBlank;
                if (rig.px(x, y) != want)
                    QFAIL(qPrintable(QStringLiteral("(%1,%2) is %3, expected %4")
                                         .arg(x).arg(y).arg(rig.px(x, y), 4, 16).arg(want, 4, 16)));
            }
        // Read after the screen comparison, because the point sent next changes (0, 0). The count
        // is compared relative to this value, as the set-up has already executed frames.
        const int executed = rig.state()[QStringLiteral("framesExecuted")].toInt();
        rig.send(cmd::point(true, 0, 0));
        QCOMPARE(rig.state()[QStringLiteral("framesExecuted")].toInt(), executed + 1);
        QCOMPARE(rig.px(0, 0), kFore);
    }

    void clearFillsTheScreenWithTheBackgroundColour()
    {
        ModuleRig rig;
        rig.send(cmd::Palette(u"0000", u"001F"));
        rig.send(cmd::clearScreen());
        QCOMPARE(rig.px(0, 0), uint16_t(0x001F));
        QCOMPARE(rig.px(319, 239), uint16_t(0x001F));
        // px gives the raw 16-bit value, while shown() gives the picture as seen: blue 31, the
        // highest 5-bit value, becomes 255.
        QCOMPARE(rig.module->shown().pixel(319, 239), qRgb(0, 0, 255));
    }

    void theScreenExpandsRgb565ToRgb888()
    {
        ModuleRig rig;
        // 8410 holds red 16, green 32 and blue 16. Repeating the top bits below gives 128 + 4 =
        // 132 and 128 + 2 = 130; shifting alone would give 128 for all three.
        rig.send(cmd::Palette(u"8410", u"0000"));
        rig.send(cmd::point(true, 0, 0));
        // 5-bit 16 -> 132, 6-bit 32 -> 130.
        QCOMPARE(rig.module->shown().pixel(0, 0), qRgb(132, 130, 132));
    }

    void backlightOffDarkensWhatIsShownAndKeepsTheFrameBuffer()
    {
        ModuleRig rig;
        rig.send(cmd::Palette(u"FFFF", u"FFFF"));
        rig.send(cmd::clearScreen());
        rig.send(cmd::backlightOff());
        QCOMPARE(rig.px(7, 7), uint16_t(0xFFFF));
        // 63 is a quarter of 255, rounded down. Only the shown picture is dimmed, so switching the
        // light on again brings back full white without redrawing.
        QCOMPARE(rig.module->shown().pixel(7, 7), qRgb(63, 63, 63));
        QCOMPARE(rig.state()[QStringLiteral("backlight")].toBool(), false);
        rig.send(cmd::backlightOn());
        QCOMPARE(rig.module->shown().pixel(7, 7), qRgb(255, 255, 255));
    }

    void theLargerModelHasItsOwnScreen()
    {
        ModuleRig rig("VK-480B");
        rig.send(cmd::Palette(u"F800", u"07E0"));
        // The far corner is one past the last pixel in both directions and is clipped. (479, 271)
        // would be off the smaller model's screen, so it proves the size follows the model.
        rig.send(cmd::rectangles(OpRectFillFore, {{0, 0, 480, 272}}));
        QCOMPARE(rig.px(479, 271), kFore);
        QCOMPARE(rig.module->shown().size(), QSize(480, 272));
    }
};

PANELTOOL_TEST_GUILESS_MAIN(DrawingTest)
#include "tst_drawing.moc"
