// The trace a user attaches to a report: panelctl's --debug and --log-file
// (and Qt's QT_LOGGING_RULES) show the frames of a handshake with panelsim
// under their categories, where the user asked, and nothing by default.
#include "support/Panelctl.h"
#include "support/SimProcess.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using testing::PanelctlRun;

namespace {

// Without DotMatchesEverything a dot stops at the line end, so category and frame must stand on
// one line. With MultilineOption $ matches at each line's end, so a whole trace can be searched at
// once. Text is allowed between category and colon, so both the stamped form and Qt's own form
// match.
const QRegularExpression kFrameOut(QStringLiteral("paneltool\\.link.*: out AA 00 CC 33 C3 3C$"),
                                   QRegularExpression::MultilineOption);
// The $ straight after AA 00 keeps the link's longer line, "in AA 00 CC 33 C3 3C", from counting
// as a report.
const QRegularExpression kReportIn(QStringLiteral("paneltool\\.report.*: in AA 00$"), QRegularExpression::MultilineOption);
// A line of the trace: time stamp to the millisecond, category, level.
const QRegularExpression kStamped(
    QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} paneltool\\.link debug: out AA 00 CC 33 C3 3C$"),
    QRegularExpression::MultilineOption);

// Both variables are taken out of the inherited environment, or the settings of whoever runs the
// tests would change what is traced and in which form. Empty rules leave QT_LOGGING_RULES unset
// rather than set to an empty text.
PanelctlRun panelctl(const QStringList& args, const QString& rules = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    env.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
    if (!rules.isEmpty())
        env.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
    // The language goes in front, so the options under test keep their places; the row "--debug
    // last" depends on that.
    return testing::runProgram(qEnvironmentVariable("PANELCTL"), QStringList{QStringLiteral("--lang"), QStringLiteral("en")} + args, env);
}

// A file that cannot be opened reads as empty, just like an empty one; a caller that must tell
// them apart checks for existence too.
QString fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

class PanelctlTraceTest : public QObject {
    Q_OBJECT
private slots:
    void aHandshakeShowsItsFramesWhereTheTraceGoes_data()
    {
        QTest::addColumn<QStringList>("options");  // LOG: the log file
        QTest::addColumn<QString>("rules");        // QT_LOGGING_RULES
        // Frames and reports are separate columns because the row with QT_LOGGING_RULES turns on
        // the link's category alone: its frames show, the report does not.
        QTest::addColumn<bool>("frames");          // the frame out and the report in
        QTest::addColumn<bool>("reports");         // the report's category too
        QTest::addColumn<bool>("toFile");
        QTest::newRow("nothing by default") << QStringList{} << QString() << false << false << false;
        QTest::newRow("--debug: standard error") << QStringList{"--debug"} << QString() << true << true << false;
        // This row brings its own --port, so the test adds none and --debug stays the very last
        // argument.
        QTest::newRow("--debug last") << QStringList{"--port", "SIM", "--debug"} << QString() << true << true << false;
        QTest::newRow("--debug --log-file") << QStringList{"--debug", "--log-file", "LOG"} << QString() << true << true << true;
        QTest::newRow("--log-file=") << QStringList{"--log-file=LOG", "--debug"} << QString() << true << true << true;
        // The file is still expected to exist here, only without any frames in it.
        QTest::newRow("--log-file alone: no debug messages") << QStringList{"--log-file", "LOG"} << QString() << false << false << true;
        QTest::newRow("QT_LOGGING_RULES, the link only")
            << QStringList{} << QStringLiteral("paneltool.link.debug=true") << true << false << false;
    }
    void aHandshakeShowsItsFramesWhereTheTraceGoes()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, rules);
        QFETCH(bool, frames);
        QFETCH(bool, reports);
        QFETCH(bool, toFile);
        testing::SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QTemporaryDir dir;
        // The folder is new for each row, so a trace.txt found afterwards was made by this run.
        const QString log = dir.filePath(QStringLiteral("trace.txt"));
        // replaceInStrings works on parts of a string, so "--log-file=LOG" gets its path as well;
        // it minds case, so the option's own "log" is left alone.
        options.replaceInStrings(QStringLiteral("LOG"), log);
        options.replaceInStrings(QStringLiteral("SIM"), sim.linkPath());
        if (!options.contains(sim.linkPath()))
            options = QStringList{QStringLiteral("--port"), sim.linkPath()} + options;
        const PanelctlRun r = panelctl(QStringList{QStringLiteral("handshake")} + options, rules);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // The trace is read where the row says it should go; the checks below also make sure that
        // it went nowhere else.
        const QString trace = toFile ? fileText(log) : r.err;
        // Compared with the flag rather than just verified, so a frame that shows up uninvited
        // fails as well as one that is absent.
        QCOMPARE(trace.contains(kFrameOut), frames);
        QCOMPARE(trace.contains(kReportIn), reports);
        // With a log file, no line of any paneltool category may reach standard error too.
        QVERIFY2(!toFile || !r.err.contains(QStringLiteral("paneltool.")), qPrintable(r.err));
        QCOMPARE(QFileInfo::exists(log), toFile);
        // Messages turned on by Qt's variable alone come as "category: text", without time or
        // level; those turned on by --debug must carry the full stamp.
        if (frames && !rules.isEmpty())
            QVERIFY2(trace.contains(QStringLiteral("paneltool.link: out AA 00 CC 33 C3 3C")), qPrintable(trace));  // Qt's own form
        else if (frames)
            QVERIFY2(trace.contains(kStamped), qPrintable(trace));
        // The port and its settings, the bytes back, the port closed.
        if (frames)
            for (const QString& line : {QStringLiteral(": open %1 at 115200 8N2, no flow control").arg(sim.linkPath()),
                                        QStringLiteral(": in AA 00 CC 33 C3 3C"), QStringLiteral(": close ")})
                QVERIFY2(trace.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + trace));
    }

    // How a picture was read, fitted and dithered, for a report of a
    // picture that looks wrong.
    void aPicturesTraceNamesTheChoicesMade_data()
    {
        QTest::addColumn<bool>("debug");
        QTest::newRow("--debug") << true;
        QTest::newRow("nothing by default") << false;
    }
    void aPicturesTraceNamesTheChoicesMade()
    {
        QFETCH(bool, debug);
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.png"));
        // Twice as wide as the VK-320A's 320 pixels, so "contain" halves both sides: 640 x 100
        // becomes 320 x 50, the sizes the last pattern expects.
        QImage image(640, 100, QImage::Format_RGB32);
        image.fill(qRgb(200, 40, 40));
        QVERIFY(image.save(in));
        QStringList args{QStringLiteral("convert"), in, dir.filePath(QStringLiteral("out.bin")), QStringLiteral("--model"),
                         QStringLiteral("VK-320A"), QStringLiteral("--fit"), QStringLiteral("contain"), QStringLiteral("--dither"),
                         QStringLiteral("ordered")};
        if (debug)
            args << QStringLiteral("--debug");
        const PanelctlRun r = panelctl(args);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Each pattern must be found with --debug and be absent without it, hence the comparison
        // with debug. Either outcome for the colour space is accepted; the test only asks that the
        // choice is named.
        for (const char* pattern : {"paneltool\\.image debug: read by Qt's reader \"png\"$",
                                    "paneltool\\.image debug: colour space .*, (taken as|converted to) sRGB$",
                                    "paneltool\\.image debug: fit contain QSize\\(640, 100\\) -> QSize\\(320, 50\\) dither ordered$"})
            QVERIFY2(r.err.contains(QRegularExpression(QLatin1String(pattern), QRegularExpression::MultilineOption)) == debug,
                     qPrintable(QLatin1String(pattern) + QStringLiteral(" in:\n") + r.err));
    }

    // The log file is an output like any other: never a folder, never a
    // file the command reads or writes; nothing is done then.
    void aLogFileThatCannotBeOneIsRefused_data()
    {
        QTest::addColumn<QStringList>("args");  // IN: a picture file, DIR: a folder
        QTest::addColumn<QString>("why");
        QTest::newRow("a folder") << QStringList{"bytes", "aa00", "--log-file", "DIR"} << "is a folder, not a file";
        QTest::newRow("the command's input") << QStringList{"convert", "IN", "out.bin", "--log-file", "IN"}
                                             << "is a file this command reads";
        // The joined form, placed before the command: the clash has to be found although the
        // input's name comes later.
        QTest::newRow("the command's input, by =") << QStringList{"--log-file=IN", "convert", "IN", "out.bin"}
                                                   << "is a file this command reads";
        // The option stands last with nothing after it, so there is no value to take.
        QTest::newRow("no file") << QStringList{"bytes", "aa00", "--log-file"} << "--log-file: give a file";
    }
    void aLogFileThatCannotBeOneIsRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.bmp"));
        {
            // The block closes the file, and so flushes it, before panelctl looks at it.
            QFile f(in);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("BM not much of a picture");
        }
        args.replaceInStrings(QStringLiteral("IN"), in);
        args.replaceInStrings(QStringLiteral("DIR"), dir.path());
        const PanelctlRun r = testing::runPanelctl(args, dir.path());
        // Each row is a usage error, exit code 2, and standard output stays empty: even "bytes
        // aa00", which needs no file, must not have run.
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.startsWith(QStringLiteral("panelctl: ")) && r.err.contains(why), qPrintable(r.err));
        // The input is compared to the byte count of its text: a log opened on it would have
        // emptied it or added to it. A deleted file would read as empty and fail here too.
        QCOMPARE(fileText(in), QStringLiteral("BM not much of a picture"));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out.bin"))));
    }
};

// The class with Q_OBJECT is declared in this .cpp file, so moc's output has to be included below
// for its meta-object to be built.
PANELTOOL_TEST_GUILESS_MAIN(PanelctlTraceTest)
#include "tst_panelctl_trace.moc"
