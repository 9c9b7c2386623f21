// The three programs on a terminal without a desktop: a wrong argument gets
// exit status 2 and one line that says why, before any window could be
// needed; --help and --version answer there too, and panelsim --headless
// runs there.
#include "BuildConfig.h"
#include "support/Panelctl.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace testing;

// One table covers both kinds of answer, with the exit status choosing which stream is checked.
// The headless run has a test of its own because that program keeps running until its input ends.
class UsageErrorsTest : public QObject {
    Q_OBJECT
private slots:
    // 0: the start of the answer on standard output; 2: the reason, one
    // line on standard error, and nothing on standard output.
    void answersAndUsageErrorsNeedNoDisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        const QString tool = qEnvironmentVariable("PANELTOOL");
        const QString sim = qEnvironmentVariable("PANELSIM");
        const QString ctl = qEnvironmentVariable("PANELCTL");
        QTest::newRow("paneltool unknown option") << tool << QStringList{"--frobnicate"} << 2 << "paneltool: unknown argument --frobnicate";
        // Qt's -platform takes "offscreen" as its value and --reset-settings is a known option, so
        // the message must name only "stray".
        QTest::newRow("paneltool among Qt's options")
            << tool << QStringList{"-platform", "offscreen", "--reset-settings", "stray"} << 2 << "paneltool: unknown argument stray";
        // The value lacks the =PATH part of N=PATH.
        QTest::newRow("paneltool --com without a path") << tool << QStringList{"--com", "1"} << 2 << "paneltool: --com 1:";
        QTest::newRow("paneltool -h") << tool << QStringList{"-h"} << 0 << "Usage: paneltool [--com N=PATH]...";
        QTest::newRow("panelsim unknown option") << sim << QStringList{"--frobnicate"} << 2 << "panelsim: Unknown option 'frobnicate'";
        QTest::newRow("panelsim bad model") << sim << QStringList{"--model", "VK-1"} << 2 << "panelsim: --model:";
        QTest::newRow("panelsim bad rate") << sim << QStringList{"--baud", "1234"} << 2 << "panelsim: --baud:";
        QTest::newRow("panelsim stray argument") << sim << QStringList{"stray"} << 2 << "panelsim: unexpected argument stray";
        QTest::newRow("panelsim -v") << sim << QStringList{"-v"} << 0 << "panelsim " + QString::fromLatin1(build::kVersion);
        // Only the language option is passed here, and it must not be taken for a command.
        QTest::newRow("panelctl without a command") << ctl << QStringList{} << 2 << "panelctl: no command given";
        QTest::newRow("panelctl unknown command") << ctl << QStringList{"frobnicate"} << 2 << "panelctl: unknown command";
        QTest::newRow("panelctl unknown option") << ctl << QStringList{"ports", "--frobnicate"} << 2 << "panelctl: Unknown option";
        QTest::newRow("panelctl --help") << ctl << QStringList{"--help"} << 0 << "Usage: panelctl COMMAND [options]";
        QTest::newRow("panelctl ports --help") << ctl << QStringList{"ports", "--help"} << 0 << "Usage: panelctl ports [options]";
    }
    void answersAndUsageErrorsNeedNoDisplay()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        // The language goes in front of the row's arguments, so the messages are English and each
        // program has to accept the option before a command or a faulty argument.
        const PanelctlRun r = runProgram(program, QStringList{QStringLiteral("--lang"), QStringLiteral("en")} + args, withoutDisplay());
        QCOMPARE(r.exitCode, exitCode);
        // For a successful answer only the start of standard output is compared; standard error is
        // not looked at.
        if (exitCode == 0) {
            QVERIFY2(r.out.startsWith(said), qPrintable(r.out));
            return;
        }
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.startsWith(said), qPrintable(r.err));
        // Exactly one newline means one complete line: a usage text added after the reason would
        // fail here.
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    }

    void panelsimHeadlessRunsWithoutADisplay()
    {
        // Declared before the process, so it is destroyed after it: the link and Flash folder stay
        // in place until panelsim has ended, even when a check fails midway.
        QTemporaryDir dir;
        QProcess sim;
        sim.setProcessEnvironment(withoutDisplay());
        sim.start(qEnvironmentVariable("PANELSIM"),
                  {"--headless", "--pace", "fast", "--link", dir.filePath(QStringLiteral("link")), "--flash", dir.filePath(QStringLiteral("flash"))});
        // The ready line is the first output expected; waiting for it ensures panelsim is up
        // before its input is closed.
        QVERIFY(sim.waitForReadyRead(10000));
        QVERIFY(sim.readLine().startsWith("ready "));
        // Exit status 0 within 10 s then shows an orderly end rather than a crash or a kill.
        sim.closeWriteChannel();  // end of stdin quits
        QVERIFY(sim.waitForFinished(10000));
        QCOMPARE(sim.exitCode(), 0);
    }
};

// Registers the class under the file's name, tst_usage_errors, and runs it with a
// QCoreApplication, so the test needs no display either.
PANELTOOL_TEST_GUILESS_MAIN(UsageErrorsTest)
#include "tst_usage_errors.moc"
