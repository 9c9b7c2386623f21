// panelctl handshake --find-rate as a script sees it: the rate printed and
// exit status 0 when a module answers at one of the table's rates; a message
// and a failing status when nothing answers.
#include "support/ModulePeer.h"
#include "support/Panelctl.h"
#include "support/SimProcess.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QtTest>

using testing::PanelctlRun;
using testing::runPanelctl;

class PanelctlFindRateTest : public QObject {
    Q_OBJECT
private slots:
    void theRateTheModuleAnswersAtIsPrinted_data()
    {
        QTest::addColumn<int>("moduleRate");
        QTest::addColumn<QStringList>("options");
        // The tool starts at its default rate, 115200, unless told.
        QTest::newRow("9600") << 9600 << QStringList();
        QTest::newRow("57600") << 57600 << QStringList();
        QTest::newRow("115200") << 115200 << QStringList();
        QTest::newRow("9600 with --baud 19200") << 9600 << QStringList{"--baud", "19200"};
    }
    void theRateTheModuleAnswersAtIsPrinted()
    {
        QFETCH(int, moduleRate);
        QFETCH(QStringList, options);
        testing::SimProcess sim(QStringLiteral("VK-320A"), QStringLiteral("fast"),
                                {QStringLiteral("--baud"), QString::number(moduleRate)});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const PanelctlRun r = runPanelctl(QStringList{"handshake", "--find-rate", "--port", sim.linkPath()} + options);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("Module's rate: %1\n").arg(moduleRate)), qPrintable(r.out));
        QCOMPARE(r.err, QString());
        // The module was never told another rate.
        QCOMPARE(sim.state().value(QStringLiteral("baud")).toInt(), moduleRate);
    }

    void aModuleThatNeverAnswersFailsWithAMessage()
    {
        testing::ModulePeer module;
        QProcess p;
        p.start(qEnvironmentVariable("PANELCTL"), {"--lang", "en", "handshake", "--find-rate", "--port", module.device()});
        // One handshake at each rate of the table, the rate in use first.
        for (const int rate : {115200, 57600, 38400, 19200, 9600}) {
            QCOMPARE(module.take(6, 10000), QByteArray::fromHex("aa00cc33c33c"));
            QCOMPARE(module.settings().baud, rate);
        }
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.startsWith(QStringLiteral("panelctl handshake: The module answered the handshake at none of the rates")), qPrintable(err));
        QVERIFY(!QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("Module's rate")));
        QCOMPARE(module.takeNow(), QByteArray());  // nothing more
    }
};

PANELTOOL_TEST_GUILESS_MAIN(PanelctlFindRateTest)
#include "tst_panelctl_find_rate.moc"
