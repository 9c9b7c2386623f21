// The graphics page drawing on panelsim, the virtual module: what the user
// draws appears on the module's screen in the palette's colours.
#include "../../UiFixture.h"
#include "GraphicsSteps.h"
#include "support/SimProcess.h"

#include <QPushButton>
#include <QtTest>

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlack = qRgb(0, 0, 0);

}  // namespace

class GraphicsOnPanelsimTest : public QObject {
    Q_OBJECT
private slots:
    void drawingsAppearInThePalettesColours()
    {
        testing::SimProcess sim;
        QVERIFY2(sim.IsReady(), qPrintable(sim.Error()));
        testing::UiFixture tool(sim.LinkPath());
        tool.dlg.m_comboModel->setCurrentIndex(1);
        emit tool.dlg.m_comboModel->activated(1);
        tool.dlg.m_btnPort->click();
        tool.prompts.QueueColor(protocol::MakeColorRef(255, 0, 0));
        emit tool.dlg.m_swatchFore->clicked();
        tool.prompts.QueueColor(protocol::MakeColorRef(0, 255, 0));
        emit tool.dlg.m_swatchBack->clicked();

        testing::Do(tool.dlg.m_graphicsPage, {"m_nRectLeft=10", "m_nRectTop=20", "m_nRectRight=100", "m_nRectBottom=200", "btnAddRect",
                 "m_comboRectMode:2", "btnDrawRects",  // filled, foreground
                 "btnClearRects", "m_nRectLeft=150", "m_nRectTop=20", "m_nRectRight=300", "m_nRectBottom=100",
                 "btnAddRect", "m_comboRectMode:0", "btnDrawRects",  // outline, background
                 "m_comboShapeMode:1", "radioCircle", "m_nX1=230", "m_nY1=170", "m_nRadius=30", "btnDrawShape",
                 "radioPolyline", "m_nPointX=10", "m_nPointY=215", "btnAddPoint", "m_nPointX=100", "btnAddPoint",
                 "m_nPointX=10", "m_nPointY=235", "btnAddPoint", "m_nPointY=215", "btnAddPoint", "btnDrawPoints"});
        QCOMPARE(tool.prompts.Texts(), QStringList());
        // Two palettes, two rectangle frames, the circle, the polyline.
        QVERIFY(testing::WaitFor([&] { return sim.State()[QStringLiteral("framesExecuted")].toInt() == 6; }));

        const QImage screen = sim.Snapshot();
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
        for (const auto& p : probes)
            QVERIFY2(screen.pixel(p.x, p.y) == p.colour,
                     qPrintable(QStringLiteral("%1 at (%2,%3): %4").arg(QLatin1String(p.what)).arg(p.x).arg(p.y)
                                    .arg(screen.pixel(p.x, p.y), 8, 16)));
    }
};

QTEST_MAIN(GraphicsOnPanelsimTest)
#include "tst_graphics_on_panelsim.moc"
