// The colour demonstration played into panelsim, the virtual module: when
// the run is over its screen shows the eight colour bars, and what is drawn
// next has the user's colours again.
#include "app/DemoRunner.h"
#include "app/ToolCore.h"
#include "comm/PortMap.h"
#include "protocol/Frames.h"
#include "protocol/Rgb565.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/SimProcess.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QtTest>

namespace {

// The tool's parts on panelsim's link, the port open for the model.
struct ToolOnPanelsim {
    ToolOnPanelsim(const QString& model, int modelIndex) : sim(model)
    {
        ports.bind(1, sim.linkPath());
        core.link.selectModel(modelIndex);
        (void)core.link.open(core.link.baud());
    }
    // One pass of the colour show, to its end.
    bool playColourShow()
    {
        app::DemoChoices boxes;
        boxes.set(app::DemoBox::Color, true);
        app::DemoRunner runner(core.link, clock, core.palette);
        runner.start([&] { runner.runDemoSequence(boxes); });
        return testing::waitFor([&] { return !runner.running(); });
    }

    testing::SimProcess sim;
    comm::PortMap ports;
    testing::FakePrompts prompts;
    testing::FakeClock clock;
    app::ToolCore core{prompts, clock, &ports};
};

}  // namespace

class DemoPanelsimTest : public QObject {
    Q_OBJECT
private slots:
    void theColourDemonstrationEndsWithEightBarsOnTheModule_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("modelIndex");
        QTest::newRow("VK-320A") << "VK-320A" << 1;
        QTest::newRow("VK-480B") << "VK-480B" << 2;
    }
    void theColourDemonstrationEndsWithEightBarsOnTheModule()
    {
        QFETCH(QString, model);
        QFETCH(int, modelIndex);
        ToolOnPanelsim f(model, modelIndex);
        QVERIFY2(f.sim.isReady(), qPrintable(f.sim.error()));
        QVERIFY(f.core.link.isPortOpen());
        QVERIFY(f.playColourShow());

        const int w = f.core.link.screenSize().width(), h = f.core.link.screenSize().height(), bw = w / 8;
        const quint16 bars[8] = {0x0000, 0xF800, 0x001F, 0xF81F, 0xFFE0, 0x07E0, 0x07FF, 0xFFFF};
        QStringList wrong;
        const bool shown = testing::waitFor([&] {
            const QImage shot = f.sim.snapshot();
            wrong.clear();
            for (int i = 0; i < 8; ++i) {
                quint8 r, g, b;
                protocol::rgb565ToRgb888(bars[i], r, g, b);
                for (QPoint p : {QPoint(i * bw, 0), QPoint(i * bw + bw - 1, h - 1), QPoint(i * bw + bw / 2, h / 2)})
                    if (shot.isNull() || shot.pixel(p) != qRgb(r, g, b))
                        wrong << QStringLiteral("bar %1 at (%2,%3)").arg(i).arg(p.x()).arg(p.y());
            }
            return wrong.isEmpty();
        }, 10000);
        QVERIFY2(shown, qPrintable(wrong.join(QStringLiteral(", "))));
    }

    // The show leaves black on white in the module; the user's red on blue
    // comes back when it ends, so a circle drawn next is red.
    void aCircleDrawnAfterTheDemonstrationHasTheSwatchesForeColour()
    {
        ToolOnPanelsim f(QStringLiteral("VK-320A"), 1);
        QVERIFY2(f.sim.isReady(), qPrintable(f.sim.error()));
        QVERIFY(f.core.link.isPortOpen());
        f.core.palette.setForeColor(protocol::makeColorRef(255, 0, 0));
        QCOMPARE(f.core.palette.onSetPalette(), std::nullopt);
        QVERIFY(f.playColourShow());
        QCOMPARE(f.core.link.sendBuilt(protocol::cmd::circle(true, 160, 120, 50)), std::nullopt);

        quint8 r, g, b;
        protocol::rgb565ToRgb888(0xF800, r, g, b);
        QRgb seen = 0;
        const bool red = testing::waitFor([&] {
            const QImage shot = f.sim.snapshot();
            seen = shot.isNull() ? 0 : shot.pixel(210, 120);
            return seen == qRgb(r, g, b);
        }, 10000);
        QVERIFY2(red, qPrintable(QStringLiteral("the circle is #%1").arg(seen & 0xFFFFFF, 6, 16, QLatin1Char('0'))));
    }
};

PANELTOOL_TEST_GUILESS_MAIN(DemoPanelsimTest)
#include "tst_demo_panelsim.moc"
