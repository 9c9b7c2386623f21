// panelctl export-c: the header compiles warning-free as C99 and, sent by its
// own function, gives the script's bytes write by write with its pauses;
// any name becomes a C identifier; comments name what each write does.
#include "protocol/CommandText.h"
#include "protocol/Frames.h"
#include "support/Files.h"
#include "support/Panelctl.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace protocol;
using testing::PanelctlRun;
using testing::runPanelctl;
using testing::writeFile;

namespace {

// A program that sends the table through the header's own function and
// prints each write as hex, then the pause after it: "hex pMS" a line.
QByteArray mainFor(const QString& identifier)
{
    // Exports scripts with panelctl export-c, compiles the header with gcc together with a small
    // main program, and compares what that program prints with the script's bytes and pauses.
    // mainFor writes the program, compileAndRun builds and runs it, and hex gives the expected
    // bytes of a command in the same notation. The program prints the steps twice, first from the
    // table and then through the send function, so that both ways of using the header are covered.
    // Comment texts and refusals are checked on the tool's output alone, without compiling.
    QByteArray c = "#include <stdio.h>\n#include \"frames.h\"\n"
                   "static void put(const uint8_t *b, size_t n) { size_t i; for (i = 0; i < n; ++i) printf(\"%02x\", b[i]); }\n"
                   "static void wait(uint32_t ms) { printf(\" p%lu\", (unsigned long)ms); }\n"
                   "int main(void)\n{\n    size_t i;\n"
                   "    for (i = 0; i < UPPER_STEP_COUNT; ++i) {\n"
                   "        put(NAME_steps[i].bytes, NAME_steps[i].size);\n"
                   "        printf(\" p%lu\\n\", (unsigned long)NAME_steps[i].pause_ms);\n    }\n"
                   "    NAME_send(put, wait);\n    return 0;\n}\n";
    // For "design" this yields DESIGN_STEP_COUNT, design_steps and design_send. The program
    // compiles only if the header uses exactly these names.
    return c.replace("UPPER", identifier.toUpper().toLatin1()).replace("NAME", identifier.toLatin1());
}

// Compiles main.c with frames.h in `dir` as the firmware's developers would,
// any warning an error, and runs it; its output, or why not.
bool compileAndRun(const QString& dir, QString* output)
{
    const QString gcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
    QProcess cc;
    cc.setWorkingDirectory(dir);
    // Merging the channels puts gcc's messages, which go to standard error, into the text returned
    // on failure.
    cc.setProcessChannelMode(QProcess::MergedChannels);
    cc.start(gcc, {QStringLiteral("-std=c99"), QStringLiteral("-Wall"), QStringLiteral("-Wextra"), QStringLiteral("-pedantic"),
                   QStringLiteral("-Werror"), QStringLiteral("main.c"), QStringLiteral("-o"), QStringLiteral("send")});
    cc.waitForFinished(60000);
    if (cc.exitStatus() != QProcess::NormalExit || cc.exitCode() != 0) {
        *output = QStringLiteral("gcc: ") + QString::fromUtf8(cc.readAll());
        return false;
    }
    QProcess run;
    // Started by its full path, as the working directory set above belongs to the compiler's
    // process only.
    run.start(QDir(dir).filePath(QStringLiteral("send")), {});
    run.waitForFinished(10000);
    *output = QString::fromUtf8(run.readAllStandardOutput());
    return run.exitCode() == 0;
}

QString hex(const Built& b)
{
    // toHex gives lowercase digits without spaces, the same form as the program's %02x.
    return QString::fromLatin1(convertCommandText(b.text).bytes.toHex());
}

}  // namespace

class PanelctlExportCTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("gcc")).isEmpty())
            QSKIP("gcc is not installed");
    }

    // Each row: the script, then what the program prints: one line per
    // table entry ("hex pMS"), then the same writes through NAME_send.
    void headerSendsTheScriptsBytes_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QStringList>("table");
        const Built palette = cmd::Palette(u"F800", u"001F"), clear = cmd::clearScreen(), circle = cmd::circle(true, 160, 120, 50);
        // The two pauses follow the clear command and add up to 100 + 20 = 120 on its entry. The
        // comment and the expect line add no bytes and no entry.
        QTest::newRow("commands, pauses added up, an expectation skipped")
            << (palette.text + "\n" + clear.text + "\npause 100\npause 20\n" + circle.text + "  # a comment\nexpect aa00cc33c33c\n").toUtf8()
            << QStringList{hex(palette) + " p0", hex(clear) + " p120", hex(circle) + " p0"};
        // A pause has to hang on an entry, so one that comes first gets an entry without bytes,
        // printed as " p7". 3600000 does not fit in 16 bits and checks that long pauses are kept
        // whole.
        QTest::newRow("a pause before the first write")
            << (QStringLiteral("pause 7\n") + clear.text + "\npause 3600000\n").toUtf8() << QStringList{" p7", hex(clear) + " p3600000"};
        const QByteArray picture = "00 02 00 01 f8 00 f8 00";
        QTest::newRow("several frames in one write, a download and its data")
            << (clear.text + " " + circle.text + "\n" + cmd::pictureDownload(3).text + "\npause 500\n" + QString::fromLatin1(picture) + "\n").toUtf8()
            << QStringList{hex(clear) + hex(circle) + " p0", hex(cmd::pictureDownload(3)) + " p500", QString::fromLatin1(picture).remove(QLatin1Char(' ')) + " p0"};
        const Built text = cmd::characters(10, 20, Size16, kTextFlagBase | kTextFlagFore, u"FFFF", u"0000", QByteArray("a*/b?\?/\r\n\xB0\xA1", 11));
        QTest::newRow("text that reads like the end of a comment") << (text.text + "\n").toUtf8() << QStringList{hex(text) + " p0"};
    }
    void headerSendsTheScriptsBytes()
    {
        QFETCH(QByteArray, script);
        QFETCH(QStringList, table);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("design.txt")), script);
        const PanelctlRun r = runPanelctl({QStringLiteral("export-c"), QStringLiteral("design.txt"), QStringLiteral("-o"), QStringLiteral("frames.h")}, dir.path());
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // With -o the header goes to the file and standard output stays empty.
        QCOMPARE(r.out, QString());
        // No --name was given, so the identifier must come from the script's file name,
        // design.txt.
        writeFile(dir.filePath(QStringLiteral("main.c")), mainFor(QStringLiteral("design")));
        QString output;
        QVERIFY2(compileAndRun(dir.path(), &output), qPrintable(output));
        QStringList through;
        // Works out what the send function prints from the table rows: it does not call wait for a
        // pause of 0, so " p0" is dropped, while a row ending in " p120" stays as it is. In the
        // row " p7" the part before the space is empty and only the pause remains.
        for (const QString& row : table) {
            const QString bytes = row.section(QLatin1Char(' '), 0, 0), pause = row.section(QLatin1Char(' '), 1);
            through << bytes + (pause == QLatin1String("p0") ? QString() : QLatin1Char(' ') + pause);
        }
        // The table part has one line per entry; the send part follows as one unbroken line,
        // because put and wait print no line ends.
        QCOMPARE(output, table.join(QLatin1Char('\n')) + QLatin1Char('\n') + through.join(QString()));
    }

    // Standard output by default; the comments say what each write does.
    void commentsNameTheOperations()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("s.txt")),
                  (cmd::circle(true, 160, 120, 50).text + "\n" + cmd::rectangles(OpRectFillBack, {{1, 2, 3, 4}}).text + "\nexpect aa00cc33c33c 50\n").toUtf8());
        const PanelctlRun r = runPanelctl({QStringLiteral("export-c"), QStringLiteral("s.txt")}, dir.path());
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(QStringLiteral("/* s.txt:1\n * circle (foreground): centre (160, 120), radius 50\n */\nstatic const uint8_t s_frame_0[12] = {")), qPrintable(r.out));
        QVERIFY(r.out.contains(QStringLiteral(" * filled rectangle (background): (1, 2)–(3, 4)\n * s.txt:3: the script waits here for AA 00 CC 33 C3 3C")));
        QVERIFY(r.out.contains(QStringLiteral("s_send(uart_write, delay_ms);")));

        // A file name that would end the comment, or make trigraphs, stays inside it.
        const QString odd = QStringLiteral("odd*/name???.txt");
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("odd*")));
        writeFile(dir.filePath(odd), "aa52cc33c33c\n");
        const PanelctlRun named = runPanelctl({QStringLiteral("export-c"), odd}, dir.path());
        QCOMPARE(named.exitCode, 0);
        QVERIFY2(named.out.contains(QStringLiteral("/* odd* /name? ? ?.txt:1\n")), qPrintable(named.out));
        QVERIFY(!named.out.contains(QStringLiteral("??")));
    }

    void namesBecomeCIdentifiers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("identifier");
        QTest::newRow("plain") << "panel" << "panel";
        // Each character that C does not allow becomes one underscore, without merging: the space,
        // the hyphen and the dot here.
        QTest::newRow("spaces and signs") << "my screen-1.v2" << "my_screen_1_v2";
        // C identifiers cannot begin with a digit, so a prefix is put in front.
        QTest::newRow("a leading digit") << "2nd" << "frames_2nd";
        // C reserves names that begin with two underscores or with an underscore and a capital, so
        // leading ones are removed.
        QTest::newRow("leading underscores") << "__Reserved" << "Reserved";
        // The bracket, semicolon and space after the 1 give three underscores, and the six signs
        // after rm give six, so nothing of the name can act as code.
        QTest::newRow("code in the name") << "x[1]; system(\"rm\"); /*" << "x_1___system__rm______";
        QTest::newRow("not Latin") << "画面" << "frames";
        QTest::newRow("empty") << "" << "frames";
        // Names are cut at 48 characters: 60 letters go in, 48 come out.
        QTest::newRow("long") << QString(60, QLatin1Char('a')) << QString(48, QLatin1Char('a'));
    }
    void namesBecomeCIdentifiers()
    {
        QFETCH(QString, name);
        QFETCH(QString, identifier);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("s.txt")), "aa52cc33c33c\n");
        const PanelctlRun r = runPanelctl({QStringLiteral("export-c"), QStringLiteral("--name"), name, QStringLiteral("-o"), QStringLiteral("frames.h"), QStringLiteral("s.txt")}, dir.path());
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Uses the expected identifier, so a header with any other name fails to compile.
        writeFile(dir.filePath(QStringLiteral("main.c")), mainFor(identifier));
        QString output;
        QVERIFY2(compileAndRun(dir.path(), &output), qPrintable(output));
        QCOMPARE(output, QStringLiteral("aa52cc33c33c p0\naa52cc33c33c"));
    }

    void refusesWhatItCannotDo_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::newRow("no script") << QStringList{} << 2 << "panelctl export-c: needs one SCRIPT";
        QTest::newRow("two scripts") << QStringList{QStringLiteral("S"), QStringLiteral("S")} << 2 << "panelctl export-c: needs one SCRIPT";
        // Pauses and comments are valid steps, but a script with nothing else gives no bytes to
        // put into a header.
        QTest::newRow("nothing to send") << QStringList{QStringLiteral("PAUSES")} << 2 << "panelctl export-c: PAUSES: no command to send";
        // "aa5" has an odd number of hex digits; the 1 in the message is the script line.
        QTest::newRow("a line that is no step") << QStringList{QStringLiteral("BAD")} << 2 << "panelctl export-c: BAD:1: ";
        QTest::newRow("missing script") << QStringList{QStringLiteral("MISSING")} << 2 << "panelctl export-c: cannot read MISSING";
        // The only row with status 1: the arguments are well formed, but writing would destroy the
        // script.
        QTest::newRow("output over the script") << QStringList{QStringLiteral("S"), QStringLiteral("-o"), QStringLiteral("S")} << 1 << "panelctl export-c: S";
    }
    void refusesWhatItCannotDo()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("S")), "aa52cc33c33c\n");
        writeFile(dir.filePath(QStringLiteral("PAUSES")), "pause 10\n# nothing else\n");
        writeFile(dir.filePath(QStringLiteral("BAD")), "aa5\n");
        const PanelctlRun r = runPanelctl(QStringList{QStringLiteral("export-c")} + args, dir.path());
        QCOMPARE(r.exitCode, exitCode);
        // Only the start is compared, as some rows give just the beginning of the message.
        QVERIFY2(r.err.startsWith(said), qPrintable(r.err));
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QCOMPARE(r.out, QString());
        // The script still has its 12 digits and line end, so a refused run, above all the one
        // with S as output, has not overwritten it.
        QCOMPARE(QFile(dir.filePath(QStringLiteral("S"))).size(), 13);
    }
};

PANELTOOL_TEST_GUILESS_MAIN(PanelctlExportCTest)
#include "tst_panelctl_export_c.moc"
