// The graphics page drawing on panelsim, the virtual module: what the user
// draws appears on the module's screen in the palette's colours.
#include "../../UiFixture.h"
#include "GraphicsSteps.h"
#include "support/SimProcess.h"
#include "support/TestMain.h"

#include <QPushButton>
#include <QtTest>

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlack = qRgb(0, 0, 0);

}  // namespace

// One run through the whole chain: the steps act on the real page, the frames travel over the
// simulator's link, and the colours are read back from its screen.
class GraphicsOnPanelsimTest : public QObject {
    Q_OBJECT
private slots:
    void drawingsAppearInThePalettesColours()
    {
        testing::SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        testing::UiFixture tool(sim.linkPath());
        tool.find<QComboBox>("modelBox")->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which QComboBox keeps for a user's choice,
        // so the signal is sent by hand.
        emit tool.find<QComboBox>("modelBox")->activated(1);
        tool.find<QPushButton>("portButton")->click();
        // Each colour is queued before its swatch is clicked, since the click asks for it.
        tool.prompts.queueColor(protocol::makeColorRef(255, 0, 0));
        emit tool.find<ui::ColorSwatch>("foreSwatch")->clicked();
        tool.prompts.queueColor(protocol::makeColorRef(0, 255, 0));
        emit tool.find<ui::ColorSwatch>("backSwatch")->clicked();

        // Clearing the list between the rectangles keeps the first out of the second frame. Edits
        // keep their text, so a point step names only the coordinate that changes. The points
        // 10,215; 100,215; 10,235; 10,215 close a triangle, drawn in the background colour because
        // multiModeBox is left at its first item.
        testing::perform(tool.find<ui::GraphicsPage>("graphicsPage"), {"rectLeftEdit=10", "rectTopEdit=20", "rectRightEdit=100", "rectBottomEdit=200", "addRectButton",
                 "rectModeBox:2", "drawRectsButton",  // filled, foreground
                 "clearRectsButton", "rectLeftEdit=150", "rectTopEdit=20", "rectRightEdit=300", "rectBottomEdit=100",
                 "addRectButton", "rectModeBox:0", "drawRectsButton",  // outline, background
                 "shapeModeBox:1", "circleRadio", "x1Edit=230", "y1Edit=170", "radiusEdit=30", "drawShapeButton",
                 "polylineRadio", "pointXEdit=10", "pointYEdit=215", "addPointButton", "pointXEdit=100", "addPointButton",
                 "pointXEdit=10", "pointYEdit=235", "addPointButton", "pointYEdit=215", "addPointButton", "drawPointsButton"});
        // Checked before waiting: a refused step shows here with its message instead of as a
        // missing frame.
        QCOMPARE(tool.prompts.texts(), QStringList());
        // Two palettes, two rectangle frames, the circle, the polyline.
        QVERIFY(testing::waitFor([&] { return sim.state()[QStringLiteral("framesExecuted")].toInt() == 6; }));

        // Taken only after the sixth frame has run, so no drawing is still under way.
        const QImage screen = sim.snapshot();
        QCOMPARE(screen.size(), QSize(320, 240));
        const struct {
            int x, y;
            QRgb colour;
            const char* what;
        } probes[] = {
            {10, 20, kRed, "filled rectangle, top left"},     {100, 200, kRed, "filled rectangle, bottom right"},
            {55, 110, kRed, "filled rectangle, inside"},      {9, 20, kBlack, "left of the filled rectangle"},
            {150, 20, kGreen, "outline, top left"},           {300, 100, kGreen, "outline, bottom right"},
            {225, 20, kGreen, "outline, top edge"},           {225, 60, kBlack, "inside the outline"},
            {260, 170, kRed, "circle, right"},                {230, 140, kRed, "circle, top"},
            {230, 170, kBlack, "circle, centre"},             {55, 215, kGreen, "polyline, first segment"},
            {10, 225, kGreen, "polyline, closing segment"},   {30, 220, kBlack, "inside the polyline"},
        };
        // Probes on corners and edges show that the far coordinates are drawn too; the black ones
        // show that nothing spills over or is filled by mistake. For the circle, 230 + 30 = 260 is
        // its right end and 170 - 30 = 140 its top.
        for (const auto& p : probes)
            QVERIFY2(screen.pixel(p.x, p.y) == p.colour,
                     qPrintable(QStringLiteral("%1 at (%2,%3): %4").arg(QLatin1String(p.what)).arg(p.x).arg(p.y)
                                    .arg(screen.pixel(p.x, p.y), 8, 16)));
    }
};

PANELTOOL_TEST_MAIN(GraphicsOnPanelsimTest)
#include "tst_graphics_on_panelsim.moc"
