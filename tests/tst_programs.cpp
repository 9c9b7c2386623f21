// The three programs as a shell meets them once installed: panelctl finds its
// commands in the installed layout or beside itself, and every program
// answers --version (and --help) without a display.
#include "BuildConfig.h"
#include "support/Panelctl.h"
#include "support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace testing;

namespace {

// With no display and no platform named: what a terminal without a desktop gives.
PanelctlRun runWithoutDisplay(const QString& program, const QStringList& args)
{
    // An inherited QT_QPA_PLATFORM such as offscreen would let a program that needs a display pass
    // unnoticed, so it goes along with the display names.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    return runProgram(program, args, env);
}

// The path comes from the environment; an unset variable gives an empty path, and the test then
// fails when it copies or starts the program.
QString builtProgram(const char* variable)
{
    return qEnvironmentVariable(variable);
}

// Looks in the folder of the program $PANELCTL names, so the two must lie side by side in the
// build tree.
QString builtCommands()
{
    return QFileInfo(builtProgram("PANELCTL")).dir().filePath(QStringLiteral("panelctl-commands"));
}

}  // namespace

// Slots with a `_data` twin run once for each row it adds, and QFETCH picks the row's values by
// column name, so names and types must agree in both. The programs run as child processes, and the
// tests judge them by exit status, output and files.
class ProgramsTest : public QObject {
    Q_OBJECT
private slots:
    void panelctlRunsItsCommandsFromWhereTheyAre_data()
    {
        QTest::addColumn<QString>("commandsFolder");  // relative to panelctl's folder; empty: none
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("installed") << QString::fromLatin1(build::kCommandsDir) << 0 << "AA 00\n" << QString();
        QTest::newRow("beside it, as in the build tree") << "." << 0 << "AA 00\n" << QString();
        // With no folder given, the commands are not copied at all. 127 is also the status a shell
        // gives for a command it cannot find.
        QTest::newRow("nowhere") << QString() << 127 << QString() << "panelctl: panelctl-commands is neither in";
    }
    void panelctlRunsItsCommandsFromWhereTheyAre()
    {
        QFETCH(QString, commandsFolder);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir root;
        // panelctl gets a bin folder of its own below the temporary root, so a commands folder
        // beside bin still lies inside the root and goes away with it.
        const QDir bin(root.filePath(QStringLiteral("bin")));
        QVERIFY(bin.mkpath(QStringLiteral(".")));
        // A copy: panelctl looks for its commands beside the file it runs
        // from, which a symbolic link would leave in the build tree.
        QVERIFY(QFile::copy(builtProgram("PANELCTL"), bin.filePath(QStringLiteral("panelctl"))));
        if (!commandsFolder.isEmpty()) {
            // The row's folder is taken relative to bin: for "." the path bin/. is cleaned to bin
            // itself, which puts the commands beside panelctl.
            const QDir folder(QDir::cleanPath(bin.filePath(commandsFolder)));
            QVERIFY(folder.mkpath(QStringLiteral(".")));
            QVERIFY(QFile::copy(builtCommands(), folder.filePath(QStringLiteral("panelctl-commands"))));
        }
        const PanelctlRun r = runWithoutDisplay(bin.filePath(QStringLiteral("panelctl")), {"bytes", "aa00"});
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out, out);
        // An empty expectation demands a silent standard error. Otherwise only the start of the
        // message is compared, as the rest is not fixed by the row.
        QVERIFY2(err.isEmpty() ? r.err.isEmpty() : r.err.startsWith(err), qPrintable(r.err));
    }

    void everyProgramAnswersWithoutADisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("firstLine");
        const QString version = QString::fromLatin1(build::kVersion);
        QTest::newRow("panelctl --version") << builtProgram("PANELCTL") << "--version" << "panelctl " + version;
        QTest::newRow("panelctl-commands --version") << builtCommands() << "--version" << "panelctl " + version;
        QTest::newRow("paneltool --version") << builtProgram("PANELTOOL") << "--version" << "paneltool " + version;
        QTest::newRow("panelsim --version") << builtProgram("PANELSIM") << "--version" << "panelsim " + version;
        QTest::newRow("paneltool --help") << builtProgram("PANELTOOL") << "--help"
                                          << "Usage: paneltool [--com N=PATH]... [--lang zh|en] [--reset-settings]";
        // The expected usage line repeats the path panelsim was started with, so this row depends
        // on the value of $PANELSIM.
        QTest::newRow("panelsim --help") << builtProgram("PANELSIM") << "--help" << "Usage: " + builtProgram("PANELSIM") + " [options]";
    }
    void everyProgramAnswersWithoutADisplay()
    {
        QFETCH(QString, program);
        QFETCH(QString, argument);
        QFETCH(QString, firstLine);
        // The language is fixed because the expected lines are English; the option follows the
        // argument under test, so --version and --help have to work with more behind them.
        const PanelctlRun r = runWithoutDisplay(program, {argument, QStringLiteral("--lang"), QStringLiteral("en")});
        QCOMPARE(r.exitCode, 0);
        // Section 0 to 0 is the text before the first newline, so help may go on for further lines
        // while a version line must match whole.
        QCOMPARE(r.out.section(QLatin1Char('\n'), 0, 0), firstLine);
        QCOMPARE(r.err, QString());
    }

    // paneltool reads its settings before its window appears: a settings
    // file that is no file is left alone, and the window comes up on the
    // defaults, saying why.
    void paneltoolStartsOnDefaultsWhenItsSettingsFileIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("what");
        QTest::newRow("a FIFO nobody writes to") << "fifo" << "is a FIFO, not a regular file; only regular files are read";
        QTest::newRow("a folder") << "folder" << "is a folder, not a file";
    }
    void paneltoolStartsOnDefaultsWhenItsSettingsFileIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, what);
        QTemporaryDir config;
        QVERIFY(QDir(config.path()).mkdir(QStringLiteral("paneltool")));
        // XDG_CONFIG_HOME points at the temporary folder below, which makes this the settings path
        // and keeps the user's own settings out of the test.
        const QString file = config.filePath(QStringLiteral("paneltool/paneltool.conf"));
        // Opening a FIFO for reading normally blocks until a writer comes. None does here, so a
        // program that simply opened it would hang before its message, and the deadline below
        // would end the wait.
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else
            QVERIFY(QDir(config.path()).mkdir(QStringLiteral("paneltool/paneltool.conf")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess tool;
        tool.setProcessEnvironment(env);
        // waitForReadyRead() watches the current read channel only; without this it would wait for
        // standard output while the message arrives on standard error.
        tool.setReadChannel(QProcess::StandardError);
        tool.start(builtProgram("PANELTOOL"), {QStringLiteral("--lang"), QStringLiteral("en")});
        QVERIFY(tool.waitForStarted());
        QString err;
        QElapsedTimer waited;
        waited.start();
        // "alone" and the newline end the expected message, so the loop stops only once the whole
        // line is in. It also ends after 20 s or when the program exits; the 200 ms slices let
        // these conditions be looked at again.
        while (!err.contains(QStringLiteral("alone\n")) && waited.elapsed() < 20000 && tool.state() == QProcess::Running)
            if (tool.waitForReadyRead(200))
                err += QString::fromUtf8(tool.readAllStandardError());
        // Taken before kill(), since afterwards the state would no longer tell whether the program
        // had kept running on its own.
        const bool running = tool.state() == QProcess::Running;
        tool.kill();
        tool.waitForFinished();
        QVERIFY2(running, "paneltool ended");
        QVERIFY2(err.contains(QStringLiteral("paneltool: settings file %1: %2; not read, starting on the defaults and "
                                             "leaving that file alone").arg(file, what)),
                 qPrintable(err));
        QFileInfo info(file);
        // The path must still be what the test made: a folder in one row, and in the other neither
        // a folder nor a regular file. A program that replaced the FIFO with fresh settings would
        // fail at isFile().
        QCOMPARE(info.isDir(), kind == QLatin1String("folder"));
        QCOMPARE(info.isFile(), false);
    }

    // A trace of the window from its start, where the user asked for it:
    // the port it starts with, time-stamped, and nothing of it on
    // standard error. A log file that cannot be one is refused at once.
    void paneltoolWritesItsTraceToTheLogFile()
    {
        QTemporaryDir config;
        QVERIFY(QDir(config.path()).mkdir(QStringLiteral("paneltool")));
        const QString port = config.filePath(QStringLiteral("module.link"));
        {
            // The block closes the file, so the settings are written out before the program
            // starts.
            QFile settings(config.filePath(QStringLiteral("paneltool/paneltool.conf")));
            QVERIFY(settings.open(QIODevice::WriteOnly));
            settings.write("[port]\npath=" + port.toUtf8() + "\nname=module\n");
        }
        const QString log = config.filePath(QStringLiteral("trace.txt"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Inherited rules could silence the debug category, and an inherited pattern could change
        // the line format the expression below relies on.
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        env.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
        QProcess tool;
        tool.setProcessEnvironment(env);
        tool.start(builtProgram("PANELTOOL"), {"--lang", "en", "--debug", "--log-file", log});
        QVERIFY(tool.waitForStarted());
        // The twelve characters after the date are a time with milliseconds, such as 09:15:42.123.
        // The path is escaped because its dots would match any character, and the multiline option
        // lets the anchors match at each line of the trace.
        const QRegularExpression chosen(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d [\\d:.]{12} paneltool\\.link debug: port chosen: "
                                                       "\"module\" \"%1\"$").arg(QRegularExpression::escape(port)),
                                        QRegularExpression::MultilineOption);
        QString trace;
        QElapsedTimer waited;
        waited.start();
        while (!trace.contains(chosen) && waited.elapsed() < 20000 && tool.state() == QProcess::Running) {
            // Serves as the pause between looks at the log, and returns early if the program ends.
            // The file is read after it, so lines written just before an exit are still seen.
            tool.waitForFinished(100);
            QFile file(log);
            if (file.open(QIODevice::ReadOnly))
                trace = QString::fromUtf8(file.readAll());
        }
        tool.kill();
        tool.waitForFinished();
        QVERIFY2(trace.contains(chosen), qPrintable(trace));
        // Trace lines carry a category starting with "paneltool.", so its absence shows that none
        // went to standard error as well.
        QVERIFY(!QString::fromUtf8(tool.readAllStandardError()).contains(QStringLiteral("paneltool.")));

        // The temporary folder itself stands in as a log file that cannot be one. With no display
        // available, exit status 2 and this message also show that the refusal comes before a
        // window is needed.
        const PanelctlRun r = runWithoutDisplay(builtProgram("PANELTOOL"), {"--lang", "en", "--log-file", config.path()});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.startsWith(QStringLiteral("paneltool: --log-file %1: is a folder, not a file").arg(config.path())), qPrintable(r.err));
    }
};

// A QCoreApplication is enough: the windows belong to the child processes, so the test itself
// needs no display.
PANELTOOL_TEST_GUILESS_MAIN(ProgramsTest)
#include "tst_programs.moc"
