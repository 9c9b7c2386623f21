// panelctl bytes / send / listen as a script sees them: output, exit status,
// and what reaches the device.
#include "support/ModulePeer.h"
#include "support/Panelctl.h"
#include "support/SimProcess.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QProcess>
#include <QtTest>

using testing::PanelctlRun;
using testing::runPanelctl;

// Covers the commands that handle raw command texts. bytes needs no device, so its rows look at
// output and status alone; send and listen get a ModulePeer where the test reads or writes the
// line itself, and a SimProcess where it matters that whole frames are executed. Tests that must
// act while panelctl is running start it through QProcess, because runPanelctl returns only with
// the finished result.
class PanelctlLinkTest : public QObject {
    Q_OBJECT
private slots:
    void bytesPrintsTheBytesOfACommandText_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::newRow("frame") << QStringList{"bytes", "aa00cc33c33c"} << 0 << "AA 00 CC 33 C3 3C\n";
        QTest::newRow("spaces and case") << QStringList{"bytes", "AA 52 cc33C33C"} << 0 << "AA 52 CC 33 C3 3C\n";
        // A comma ends the conversion without making it an error: the byte before it is printed,
        // the status stays 0, and a note on standard error tells of the early stop.
        QTest::newRow("stops at a comma") << QStringList{"bytes", "aa,00"} << 0 << "AA\n";
        // 2050 digits would be 1025 bytes. The text is well formed but too long, which gives 1 and
        // not the 2 of a usage error.
        QTest::newRow("too long") << QStringList{"bytes", QString(2050, 'a')} << 1 << "";
        QTest::newRow("no text") << QStringList{"bytes"} << 2 << "";
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "";
    }
    void bytesPrintsTheBytesOfACommandText()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        const PanelctlRun r = runPanelctl(args);
        QCOMPARE(r.exitCode, status);
        QCOMPARE(r.out, out);
        // The prefix is checked without a space behind it, since an unknown command leaves no
        // valid command name to print.
        if (status != 0)
            QVERIFY(r.err.startsWith(QStringLiteral("panelctl")));
        // a text that stops early says so beside the bytes the tool would send
        QCOMPARE(r.err.contains(QStringLiteral("note:")), QTest::currentDataTag() == QByteArray("stops at a comma"));
    }

    void sendWritesEveryTextAtTheLineSettings()
    {
        testing::ModulePeer module;
        QProcess p;
        p.start(qEnvironmentVariable("PANELCTL"),
                {"--lang", "en", "send", "--port", module.device(), "--baud", "9600", "aa52cc33c33c", "aa 00 cc 33 c3 3c"});
        // Two texts of six bytes each arrive as twelve bytes in argument order, with nothing
        // between them. Spaces inside a text make no difference.
        QCOMPARE(module.take(12, 10000), QByteArray::fromHex("aa52cc33c33caa00cc33c33c"));
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
    }

    // panelsim gets its turn only after panelctl has opened the port, written
    // and closed it again (putting back the settings it found): the frames
    // still arrive whole.
    void sendReachesAModuleThatReadsOnlyAfterThePortClosed()
    {
        testing::SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        // Suspended before panelctl starts, so that nothing can be read from the line until the
        // whole run is over.
        QVERIFY(sim.suspend());
        const PanelctlRun r = runPanelctl({"send", "--port", sim.linkPath(), "aa400000f800cc33c33c", "aa52cc33c33c"});
        QVERIFY(sim.resume());
        QCOMPARE(r.exitCode, 0);
        // Polled, because the module starts on the frames only after it has been resumed. The two
        // texts are a palette and a clear, hence 2.
        QVERIFY(testing::waitFor([&] { return sim.state().value(QStringLiteral("framesExecuted")) == 2; }));
        QCOMPARE(sim.state().value(QStringLiteral("garbledReads")).toInt(), 0);
    }

    // A link in the working directory, as panelsim's --link may be.
    void sendTakesAPortPathRelativeToTheWorkingDirectory()
    {
        testing::ModulePeer module;
        QTemporaryDir dir;
        QVERIFY(QFile::link(module.device(), dir.filePath(QStringLiteral("sim.link"))));
        QProcess p;
        // Set for the child process only: the relative name can be found from there and not from
        // the test's own directory.
        p.setWorkingDirectory(dir.path());
        p.start(qEnvironmentVariable("PANELCTL"), {"send", "--port", "sim.link", "aa52cc33c33c"});
        QCOMPARE(module.take(6, 10000), QByteArray::fromHex("aa52cc33c33c"));
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
    }

    void sendRefusesBadArgumentsWithOneLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::newRow("typo in a text") << QStringList{"send", "--port", "/dev/null", "aa5gcc"} << 2;
        QTest::newRow("no port") << QStringList{"send", "aa52"} << 2;
        // A rate outside the table is a usage error with status 2, not the 1 that a port which
        // fails to open gives in the next row.
        QTest::newRow("bad rate") << QStringList{"send", "--port", "/dev/x", "--baud", "1234", "aa"} << 2;
        QTest::newRow("missing device") << QStringList{"send", "--port", "/dev/no-such-port", "aa52cc33c33c"} << 1;
    }
    void sendRefusesBadArgumentsWithOneLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        const PanelctlRun r = runPanelctl(args);
        QCOMPARE(r.exitCode, status);
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    }

    void listenPrintsWhatTheDeviceSends()
    {
        testing::ModulePeer module;
        QProcess p;
        // --seconds makes panelctl end by itself, which also ends the loop below; each turn of it
        // waits up to 20 ms and then sends one more handshake.
        p.start(qEnvironmentVariable("PANELCTL"), {"listen", "--port", module.device(), "--seconds", "1"});
        // panelctl discards what came before it listened: keep sending until it ends.
        while (!p.waitForFinished(20))
            module.write(QByteArray::fromHex("aa00cc33c33c"));
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("AA 00 CC 33 C3 3C")), qPrintable(out));
        // Output has to begin with a time to the millisecond and two spaces, then the bytes, as in
        // "12:34:56.789  AA".
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}  AA")).match(out).hasMatch());
    }

    void helpDescribesEachCommand()
    {
        for (const char* c : {"bytes", "send", "listen"}) {
            const PanelctlRun r = runPanelctl({QLatin1String(c), "--help"});
            QCOMPARE(r.exitCode, 0);
            QVERIFY(r.out.contains(QStringLiteral("Usage:")));
        }
        QCOMPARE(runPanelctl({"--help"}).exitCode, 0);
    }
};

// The class is declared in a .cpp file, so the moc output has to be included here, after the
// declaration, for its meta-object to be compiled.
PANELTOOL_TEST_GUILESS_MAIN(PanelctlLinkTest)
#include "tst_panelctl_link.moc"
