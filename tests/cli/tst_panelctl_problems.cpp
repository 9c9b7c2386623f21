// panelctl's refusals and failures as a script sees them through a module on
// a pty: the exit status, the words on standard error and what went out on
// the line. The words are the window's, one line each.
#include "support/ModulePeer.h"
#include "support/Panelctl.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using testing::PanelctlRun;
using testing::runPanelctl;

namespace {
const QByteArray kHandshake = QByteArray::fromHex("aa00cc33c33c");

// panelctl with --lang en, started so that the test can act as the module meanwhile.
void start(QProcess& p, const QStringList& args)
{
    p.start(qEnvironmentVariable("PANELCTL"), QStringList{QStringLiteral("--lang"), QStringLiteral("en")} + args);
}

QStringList errorLines(QProcess& p)
{
    return QString::fromUtf8(p.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
}  // namespace

class PanelctlProblemsTest : public QObject {
    Q_OBJECT
private slots:
    void aSilentModuleFailsTheCommandWithTheReason_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("line");
        QTest::newRow("handshake") << QStringList{"handshake"} << kHandshake
                                   << QStringLiteral("panelctl handshake: the module did not answer the handshake at 115200 baud");
        // The rate command goes out at the old rate, the handshake at the new one.
        QTest::newRow("rate") << QStringList{"rate", "38400"} << QByteArray::fromHex("aae05aa56996000500cc33c33c") + kHandshake
                              << QStringLiteral("panelctl rate: the module did not answer the handshake at 38400 baud");
    }
    void aSilentModuleFailsTheCommandWithTheReason()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, wire);
        QFETCH(QString, line);
        testing::ModulePeer module;
        QProcess p;
        start(p, args + QStringList{"--port", module.device()});
        QCOMPARE(module.take(int(wire.size()), 10000), wire);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(errorLines(p).last(), line);
        QCOMPARE(module.takeNow(), QByteArray());
    }

    void aCommandAfterTheModuleWentAwayIsRefusedWithTheWindowsWords()
    {
        QTemporaryDir dir;
        QFile script(dir.filePath(QStringLiteral("steps.txt")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("aa52cc33c33c\npause 500\naa52cc33c33c\n");
        script.close();
        testing::ModulePeer module;
        QProcess p;
        start(p, {"run", script.fileName(), "--port", module.device()});
        QCOMPARE(module.take(6, 10000), QByteArray::fromHex("aa52cc33c33c"));
        module.hangUp();  // the adapter is pulled during the pause
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 1);
        const QStringList lines = errorLines(p);
        QVERIFY2(lines.contains(QStringLiteral("panelctl run: %1:3: the command was refused: The port is not open. Open the port first.")
                                    .arg(script.fileName())),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }

    void aPortThatDoesNotOpenIsNamedWithItsReason()
    {
        const PanelctlRun r = runPanelctl({"backlight", "on", "--port", "/dev/no-such-port"});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QStringLiteral("panelctl backlight: cannot open /dev/no-such-port (missing)\n"));
    }

    // Without colours the module draws with the palette it already has: no
    // palette goes out, and none is asked for first.
    void drawingWithoutColoursSendsOnlyTheShape_data()
    {
        QTest::addColumn<QStringList>("colours");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("no colours") << QStringList() << QByteArray();
        QTest::newRow("--fore") << QStringList{"--fore", "ff0000"} << QByteArray::fromHex("aa40f800001fcc33c33c");
    }
    void drawingWithoutColoursSendsOnlyTheShape()
    {
        QFETCH(QStringList, colours);
        QFETCH(QByteArray, wire);
        testing::ModulePeer module;
        QProcess p;
        start(p, QStringList{"draw", "point", "5,6", "--port", module.device()} + colours);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
        const QByteArray line = module.takeNow();
        QVERIFY2(line.startsWith(wire), line.toHex().constData());
        QVERIFY2(line.size() > wire.size() && !line.mid(wire.size()).startsWith(QByteArray::fromHex("aa40")),
                 line.toHex().constData());
    }
};

PANELTOOL_TEST_GUILESS_MAIN(PanelctlProblemsTest)
#include "tst_panelctl_problems.moc"
