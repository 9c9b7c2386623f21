// Finding the module's rate on a line whose far end answers the handshake at
// one rate only: the rates tried and what each carries, the link's state
// during and after the search, and the checks that refuse it.
#include "app/RateFinder.h"
#include "protocol/LineRates.h"
#include "support/TestMain.h"
#include "support/ToolOnLine.h"
#include "support/Wait.h"

#include <QSignalSpy>
#include <QtTest>

using testing::OfflineTool;
using testing::ToolOnLine;

namespace {
const QByteArray kHandshake = QByteArray::fromHex("aa00cc33c33c");
}

class RateFinderTest : public QObject {
    Q_OBJECT
private slots:
    void eachRateIsTriedUntilTheModuleAnswers_data()
    {
        QTest::addColumn<int>("inUse");
        QTest::addColumn<int>("moduleRate");  // 0: the module answers at none
        QTest::addColumn<QList<int>>("tried");
        QTest::newRow("the rate in use") << 115200 << 115200 << QList<int>{115200};
        QTest::newRow("the lowest") << 115200 << 9600 << QList<int>{115200, 57600, 38400, 19200, 9600};
        QTest::newRow("in use first, then from the top") << 19200 << 38400 << QList<int>{19200, 115200, 57600, 38400};
        QTest::newRow("none") << 57600 << 0 << QList<int>{57600, 115200, 38400, 19200, 9600};
    }
    void eachRateIsTriedUntilTheModuleAnswers()
    {
        QFETCH(int, inUse);
        QFETCH(int, moduleRate);
        QFETCH(QList<int>, tried);
        ToolOnLine t;
        t.open(inUse);
        app::RateFinder& finder = t.core.rateFinder;
        QSignalSpy finished(&finder, &app::RateFinder::finished);
        QCOMPARE(finder.find(), std::nullopt);
        for (const int rate : tried) {
            QCOMPARE(t.module.take(6), kHandshake);
            QCOMPARE(t.module.settings().baud, rate);
            // No other command comes between the tries.
            QVERIFY(!t.link.isIdle());
            QCOMPARE(finished.count(), 0);
            if (rate == moduleRate)
                t.module.write(QByteArray::fromHex("aa00"));
            else
                t.clock.advance(app::RateFinder::kAnswerWaitMs);
        }
        QVERIFY(testing::waitFor([&] { return finished.count() == 1; }));
        QCOMPARE(finished.first().first().toInt(), moduleRate);
        QVERIFY(testing::waitFor([&] { return !t.link.isOpening(); }));
        const int rateNow = moduleRate ? moduleRate : inUse;
        QCOMPARE(t.link.baud(), rateNow);
        QVERIFY(t.link.isPortOpen());
        QVERIFY(t.link.isIdle());
        // The baud list follows (it shows the rate in use when nothing changed).
        const QList<int> rates = t.recorded(t.rates);
        QCOMPARE(rates.isEmpty() ? inUse : rates.last(), rateNow);
        QCOMPARE(t.module.takeNow(), QByteArray());  // the module was never told another rate
        QCOMPARE(t.module.settings().baud, rateNow);
        QCOMPARE(t.prompts.texts(), QStringList());
    }

    void theHandshakeButtonsChecksRefuseIt_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("box");  // the problem's words, as the window's box shows them
        QTest::newRow("closed") << false << false << QStringLiteral("串口没有打开，请打开串口！");
        QTest::newRow("busy") << true << true << QStringLiteral("串口忙！");
    }
    void theHandshakeButtonsChecksRefuseIt()
    {
        QFETCH(bool, busy);
        QFETCH(bool, open);
        QFETCH(QString, box);
        OfflineTool t(busy, open);
        const std::optional<core::Problem> problem = t.core.rateFinder.find();
        QVERIFY(problem);
        QCOMPARE(problem->text, box);
        QCOMPARE(t.prompts.count(), 0);
        QCOMPARE(t.module.takeNow(), QByteArray());
        QCOMPARE(t.link.baud(), 115200);
    }
};

PANELTOOL_TEST_GUILESS_MAIN(RateFinderTest)
#include "tst_rate_finder.moc"
