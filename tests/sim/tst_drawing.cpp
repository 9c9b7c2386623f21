// What the module draws for each command, read back pixel by pixel.
#include "ModuleRig.h"

#include <QtTest>

using namespace proto;
using testing::ModuleRig;

namespace {
// Sends drawing commands to a simulated module and checks chosen pixels afterwards. The table test
// gives each shape a new rig, sets the palette first because the shapes take their colours from
// it, then sends one command and probes the frame buffer. Red, green and black differ, so a probe
// tells foreground, background and untouched pixels apart. The later tests compare the stored
// pixels, read through Px, with the image that Shown returns, which also depends on the backlight.
constexpr uint16_t kFore = 0xF800, kBack = 0x07E0, kBlank = 0x0000;

// One pixel and the colour it must have. Rows pair pixels on the shape with blank ones just beside
// it, so drawing too much fails as well as drawing too little.
struct Probe {
    int x, y;
    uint16_t colour;
};
}  // namespace
Q_DECLARE_METATYPE(proto::Built)
Q_DECLARE_METATYPE(QList<Probe>)

class DrawingTest : public QObject {
    Q_OBJECT
private:
    // A module with red as foreground and green as background.
    static void Palette(ModuleRig& rig) { rig.Send(cmd::Palette(u"F800", u"07E0")); }

private slots:
    void shapesCoverExactlyTheirPixels_data()
    {
        QTest::addColumn<Built>("command");
        QTest::addColumn<QList<Probe>>("probes");
        QTest::newRow("foreground point") << cmd::Point(true, 5, 6)
                                          << QList<Probe>{{5, 6, kFore}, {4, 6, kBlank}, {5, 7, kBlank}};
        QTest::newRow("background point") << cmd::Point(false, 0, 0) << QList<Probe>{{0, 0, kBack}};
        QTest::newRow("point set") << cmd::PointSet(true, {{1, 2}, {319, 239}})
                                   << QList<Probe>{{1, 2, kFore}, {319, 239, kFore}, {2, 2, kBlank}};
        // 320 and 240 are one past the last column and row. The blank probe at (319, 0) shows that
        // a point outside is left out, not moved to the nearest edge.
        QTest::newRow("points outside the screen are ignored")
            << cmd::PointSet(true, {{320, 0}, {0, 240}, {10, 10}}) << QList<Probe>{{10, 10, kFore}, {319, 0, kBlank}};
        QTest::newRow("horizontal line, both ends")
            << cmd::Line(true, 10, 20, 30, 20)
            << QList<Probe>{{10, 20, kFore}, {30, 20, kFore}, {20, 20, kFore}, {9, 20, kBlank}, {31, 20, kBlank}};
        // The line has a slope of one, so (20, 30) lies exactly on it, and the blank probes are
        // one step beyond each end.
        QTest::newRow("line drawn backwards, both ends")
            << cmd::Line(false, 30, 40, 10, 20)
            << QList<Probe>{{10, 20, kBack}, {30, 40, kBack}, {20, 30, kBack}, {31, 41, kBlank}, {9, 19, kBlank}};
        // Only the part up to column 319 is drawn; an end outside the screen does not discard the
        // whole line.
        QTest::newRow("line off the screen is clipped")
            << cmd::Line(true, 300, 100, 400, 100) << QList<Probe>{{300, 100, kFore}, {319, 100, kFore}};
        // (55, 30) is the middle of the slanted side and (10, 30) lies on the side that returns to
        // the start. (50, 11) is inside the triangle and stays blank, as the outline is not
        // filled.
        QTest::newRow("closed polyline")
            << cmd::Polyline(true, {{10, 10}, {100, 10}, {10, 50}, {10, 10}})
            << QList<Probe>{{100, 10, kFore}, {10, 50, kFore}, {10, 30, kFore}, {55, 30, kFore}, {50, 11, kBlank}};
        QTest::newRow("filled rectangle includes its edges")
            << cmd::Rectangles(OpRectFillFore, {{10, 20, 100, 200}})
            << QList<Probe>{{10, 20, kFore}, {100, 200, kFore}, {10, 200, kFore}, {55, 110, kFore},
                            {9, 20, kBlank}, {101, 200, kBlank}, {10, 19, kBlank}, {100, 201, kBlank}};
        // Both corners belong to the rectangle, so equal corners still cover one pixel.
        QTest::newRow("background fill") << cmd::Rectangles(OpRectFillBack, {{0, 0, 0, 0}})
                                         << QList<Probe>{{0, 0, kBack}, {1, 0, kBlank}, {0, 1, kBlank}};
        QTest::newRow("outlined rectangle: edges only")
            << cmd::Rectangles(OpRectOutlineFore, {{10, 20, 100, 200}})
            << QList<Probe>{{10, 20, kFore}, {100, 20, kFore}, {10, 200, kFore}, {100, 200, kFore}, {55, 20, kFore},
                            {100, 110, kFore}, {11, 21, kBlank}, {55, 110, kBlank}, {101, 200, kBlank}};
        // The first rectangle spans 3 by 3 pixels, which leaves (2, 3) as its only inside pixel.
        QTest::newRow("background outline, two rectangles")
            << cmd::Rectangles(OpRectOutlineBack, {{1, 2, 3, 4}, {50, 50, 60, 60}})
            << QList<Probe>{{1, 2, kBack}, {3, 4, kBack}, {2, 3, kBlank}, {60, 60, kBack}, {55, 55, kBlank}};
        // The corner (320, 240) is one pixel too far each way, yet the fill must still reach (319,
        // 239).
        QTest::newRow("rectangle to the screen size is clipped")
            << cmd::Rectangles(OpRectFillFore, {{310, 230, 320, 240}}) << QList<Probe>{{319, 239, kFore}, {310, 230, kFore}};
        // The probes are the four extreme points at distance 50 from the centre. Columns 209 and
        // 211 are blank, so the ring is one pixel thick there, and the blank centre shows that it
        // is not filled.
        QTest::newRow("circle: radius 50 in the foreground")
            << cmd::Circle(true, 160, 120, 50)
            << QList<Probe>{{210, 120, kFore}, {110, 120, kFore}, {160, 70, kFore}, {160, 170, kFore},
                            {211, 120, kBlank}, {209, 120, kBlank}, {160, 120, kBlank}};
        QTest::newRow("circle: radius 0 is its centre")
            << cmd::Circle(false, 5, 5, 0) << QList<Probe>{{5, 5, kBack}, {6, 5, kBlank}};
        QTest::newRow("circle leaving the screen keeps its inside part")
            << cmd::Circle(true, 0, 0, 10) << QList<Probe>{{10, 0, kFore}, {0, 10, kFore}};
    }
    void shapesCoverExactlyTheirPixels()
    {
        QFETCH(Built, command);
        QFETCH(QList<Probe>, probes);
        ModuleRig rig;
        Palette(rig);
        rig.Send(command);
        for (const Probe& p : probes)
            QVERIFY2(rig.Px(p.x, p.y) == p.colour,
                     qPrintable(QStringLiteral("(%1,%2) is %3, expected %4")
                                    .arg(p.x).arg(p.y).arg(rig.Px(p.x, p.y), 4, 16).arg(p.colour, 4, 16)));
        // The palette and the shape make two. A command that is clipped, or that has some points
        // outside the screen, still counts as executed.
        QCOMPARE(rig.State()[QStringLiteral("framesExecuted")].toInt(), 2);
    }

    void clearFillsTheScreenWithTheBackgroundColour()
    {
        ModuleRig rig;
        // Foreground equals the blank colour here, so a clear that took the wrong colour would
        // leave the screen black and fail.
        rig.Send(cmd::Palette(u"0000", u"001F"));
        rig.Send(cmd::ClearScreen());
        QCOMPARE(rig.Px(0, 0), uint16_t(0x001F));
        QCOMPARE(rig.Px(319, 239), uint16_t(0x001F));
        QCOMPARE(rig.module->Shown().pixel(319, 239), qRgb(0, 0, 255));
    }

    void theScreenExpandsRgb565ToRgb888()
    {
        ModuleRig rig;
        rig.Send(cmd::Palette(u"8410", u"0000"));
        rig.Send(cmd::Point(true, 0, 0));
        // 5-bit 16 -> 132, 6-bit 32 -> 130.
        QCOMPARE(rig.module->Shown().pixel(0, 0), qRgb(132, 130, 132));
    }

    void backlightOffDarkensWhatIsShownAndKeepsTheFrameBuffer()
    {
        ModuleRig rig;
        rig.Send(cmd::Palette(u"FFFF", u"FFFF"));
        rig.Send(cmd::ClearScreen());
        rig.Send(cmd::BacklightOff());
        // Px reads the stored pixel, which stays white, while Shown returns a dimmed copy: 255 / 4
        // = 63.
        QCOMPARE(rig.Px(7, 7), uint16_t(0xFFFF));
        QCOMPARE(rig.module->Shown().pixel(7, 7), qRgb(63, 63, 63));
        QCOMPARE(rig.State()[QStringLiteral("backlight")].toBool(), false);
        rig.Send(cmd::BacklightOn());
        // Full brightness returns without redrawing, which works only because the stored pixels
        // were not changed.
        QCOMPARE(rig.module->Shown().pixel(7, 7), qRgb(255, 255, 255));
    }

    void theLargerModelHasItsOwnScreen()
    {
        ModuleRig rig("VK-480B");
        rig.Send(cmd::Palette(u"F800", u"07E0"));
        // Fills to one pixel past each edge. Pixel (479, 271) lies outside a 320 by 240 screen, so
        // it is set only if the clipping uses this model's own size.
        rig.Send(cmd::Rectangles(OpRectFillFore, {{0, 0, 480, 272}}));
        QCOMPARE(rig.Px(479, 271), kFore);
        QCOMPARE(rig.module->Shown().size(), QSize(480, 272));
    }
};

QTEST_GUILESS_MAIN(DrawingTest)
#include "tst_drawing.moc"
