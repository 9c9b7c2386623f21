// The colour demonstration played into panelsim, the virtual module: when
// the run is over its screen shows the eight colour bars.
#include "app/DemoRunner.h"
#include "app/ToolCore.h"
#include "comm/PortMap.h"
#include "protocol/Rgb565.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/SimProcess.h"
#include "support/Wait.h"

#include <QtTest>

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
        testing::SimProcess sim(model);
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        comm::PortMap ports;
        ports.bind(1, sim.linkPath());
        testing::FakePrompts prompts;
        testing::FakeClock clock;
        app::ToolCore core(prompts, clock, &ports);
        core.link.onModelChanged(modelIndex);
        core.link.onOpenClosePort();
        QVERIFY(core.link.isPortOpen());

        app::DemoChoices boxes;
        boxes.set(app::DemoBox::Color, true);
        app::DemoRunner runner(core.link, clock);
        runner.start([&] { runner.runDemoSequence(boxes); });
        QVERIFY(testing::waitFor([&] { return !runner.running(); }));

        const int w = core.link.screenSize().width(), h = core.link.screenSize().height(), bw = w / 8;
        const quint16 bars[8] = {0x0000, 0xF800, 0x001F, 0xF81F, 0xFFE0, 0x07E0, 0x07FF, 0xFFFF};
        QStringList wrong;
        const bool shown = testing::waitFor([&] {
            const QImage shot = sim.snapshot();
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
};

QTEST_GUILESS_MAIN(DemoPanelsimTest)
#include "tst_demo_panelsim.moc"
