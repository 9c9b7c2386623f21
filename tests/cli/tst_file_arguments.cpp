// Every file argument of every panelctl command, given what is no file to
// read or write there: the command's own input, a FIFO nobody writes to or
// reads from, a device node, a folder. Each is refused at once or written
// in place, never replaced and never waited on, and a refused one is
// refused before anything goes to the module.
#include "support/BmpFixture.h"
#include "support/Files.h"
#include "support/ModulePeer.h"
#include "support/Panelctl.h"
#include "support/PsfFixture.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace testing;

namespace {

// What the argument under test is made to be.
enum class Kind { Input, Fifo, Device, Folder };

// A device of our own that reads nothing and takes everything (as /dev/null
// does), so that a tool that replaced it could harm nothing else.
bool makeNullDevice(const QString& path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// Makes `path` what the row asks for instead of a file; false when it
// cannot be made (a device needs the right to make one).
bool makeNoFile(Kind kind, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Kind::Fifo: return ::mkfifo(name.constData(), 0600) == 0;
    case Kind::Folder: return ::mkdir(name.constData(), 0700) == 0;
    case Kind::Device: return makeNullDevice(path);
    case Kind::Input: break;
    }
    return false;
}

mode_t typeOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

}  // namespace

Q_DECLARE_METATYPE(Kind)

class FileArgumentsTest : public QObject {
    Q_OBJECT

private slots:
    // args: the command line, where IN.bmp, LIST.kin, 88.txt, S, F.psf are
    // the inputs made in the row's folder, PORT is the module's device and
    // ARG is the argument under test. `input`: what ARG stands for when the
    // row is about the command's own input (it is then given its path).
    // `refused`: the command refuses ARG (else it writes in place or goes on).
    void eachFileArgumentIsRefusedOrWrittenInPlace_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("message");

        const QString isInput = QStringLiteral("is a file this command reads; writing it would overwrite it");
        const QString fifoIn = QStringLiteral("is a FIFO, not a regular file");
        const QString deviceIn = QStringLiteral("is a device, not a regular file");
        const QString folder = QStringLiteral("is a folder, not a file");
        const QString noReader = QStringLiteral("a FIFO nobody reads from");

        // Outputs.
        struct Output {
            const char* name;
            QStringList args;
            QString input;  // the command's input that the output may name
            bool device;    // the command runs through with a device as output
        };
        const QList<Output> outputs{
            {"convert OUT", {"convert", "--dither", "ordered", "IN.bmp", "ARG"}, "IN.bmp", true},
            {"convert --preview", {"convert", "--preview", "ARG", "IN.bmp", "o.bin"}, "IN.bmp", true},
            {"download-picture --preview", {"download-picture", "--port", "PORT", "--slot", "1", "--preview", "ARG", "IN.bmp"}, "IN.bmp", true},
            {"download-picture --report", {"download-picture", "--port", "PORT", "--slot", "1", "--report", "ARG", "IN.bmp"}, "IN.bmp", true},
            {"download-list --report", {"download-list", "--port", "PORT", "--report", "ARG", "LIST.kin"}, "LIST.kin", false},
            {"download-list --report, a picture of the list", {"download-list", "--port", "PORT", "--report", "ARG", "LIST.kin"}, "IN.bmp", false},
            {"download-fonts --report", {"download-fonts", "--port", "PORT", "--report", "ARG", "88.txt"}, "88.txt", false},
            {"run --report", {"run", "--port", "PORT", "--report", "ARG", "S"}, "S", true},
            {"send --report", {"send", "--port", "PORT", "--report", "ARG", "aa52"}, QString(), false},
            {"make-font OUT", {"make-font", "--size", "8", "--font", "F.psf", "ARG"}, "F.psf", true},
        };
        for (const Output& o : outputs) {
            if (!o.input.isEmpty())
                QTest::addRow("%s: the input", o.name) << o.args << Kind::Input << o.input << true
                                                      << (o.args.first() == "convert" && o.name == QByteArray("convert OUT")
                                                              ? QStringLiteral("is the input file")
                                                              : isInput);
            QTest::addRow("%s: a FIFO nobody reads", o.name) << o.args << Kind::Fifo << QString() << true << noReader;
            if (o.device)
                QTest::addRow("%s: a device", o.name) << o.args << Kind::Device << QString() << false << QString();
            if (o.args.first() != "make-font")  // a folder is where make-font puts the library
                QTest::addRow("%s: a folder", o.name) << o.args << Kind::Folder << QString() << true
                                                      << (o.name == QByteArray("convert OUT") ? QStringLiteral("a folder, not a BMP file") : folder);
        }

        // Inputs.
        struct Input {
            const char* name;
            QStringList args;
        };
        const QList<Input> inputs{
            {"download-picture FILE", {"download-picture", "--port", "PORT", "--slot", "1", "ARG"}},
            {"download-list LIST.kin", {"download-list", "--port", "PORT", "ARG"}},
            {"download-fonts FILE", {"download-fonts", "--port", "PORT", "ARG"}},
            {"run FILE", {"run", "--port", "PORT", "ARG"}},
            {"make-font --font", {"make-font", "--size", "8", "--font", "ARG", "out.txt"}},
        };
        for (const Input& i : inputs) {
            QTest::addRow("%s: a FIFO nobody writes to", i.name) << i.args << Kind::Fifo << QString() << true << fifoIn;
            QTest::addRow("%s: a device", i.name) << i.args << Kind::Device << QString() << true << deviceIn;
            QTest::addRow("%s: a folder", i.name) << i.args << Kind::Folder << QString() << true << folder;
        }
    }
    void eachFileArgumentIsRefusedOrWrittenInPlace()
    {
        QFETCH(QStringList, args);
        QFETCH(Kind, kind);
        QFETCH(QString, input);
        QFETCH(bool, refused);
        QFETCH(QString, message);

        QTemporaryDir dir;
        const QByteArray bmp = testBmp(4, 3);
        const QMap<QString, QByteArray> files{
            {"IN.bmp", bmp},
            {"LIST.kin", "1\r\n" + QFile::encodeName(dir.filePath("IN.bmp")) + "\r\n"},
            {"88.txt", QByteArray(1024, '\x5a')},
            {"S", "aa 52 cc33c33c\n"},
            {"F.psf", psf1File(8)},
        };
        for (auto f = files.begin(); f != files.end(); ++f)
            writeTestFile(dir, f.key(), f.value());

        // A download-fonts input is known by its name.
        QString target = dir.filePath(args.first() == "download-fonts" && !args.contains("--report") ? "88.txt" : "arg");
        if (kind == Kind::Input) {
            target = dir.filePath(input);
        } else {
            QFile::remove(target);
            if (!makeNoFile(kind, target))
                QSKIP("no device node can be made here (mknod needs the right to)");
        }
        const mode_t typeBefore = typeOf(target);

        ModulePeer module;
        module.play();
        QStringList line;
        for (const QString& a : args)
            line << (a == "ARG" ? target : a == "PORT" ? module.device() : files.contains(a) ? dir.filePath(a) : a == "o.bin" || a == "out.txt" ? dir.filePath(a) : a);
        // Stopped after 30 s: a command that waits on the FIFO shows as killed.
        const PanelctlRun r = runProgram(qEnvironmentVariable("PANELCTL"), QStringList{"--lang", "en"} + line,
                                         QProcessEnvironment::systemEnvironment(), QString(), 30000);
        QVERIFY2(r.exitCode != -1, "panelctl did not end: it waits on the file");
        QCOMPARE(typeOf(target), typeBefore);  // never replaced
        if (kind == Kind::Input)
            QCOMPARE(readFile(target), files.value(input));
        if (refused) {
            QVERIFY2(r.exitCode != 0, qPrintable(r.err));
            QVERIFY2(r.err.contains(message), qPrintable(r.err));
            QCOMPARE(module.line().toHex(), QByteArray());  // checked before anything was sent
        } else {
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        }
        // No file of the tool's own is left behind.
        for (const QString& name : QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name));
    }

    // download-list reads more than the list: the choices file beside it
    // and the picture of each row. A choices file it cannot read gives the
    // rows their defaults, and says so; a row that is no file ends the run
    // at that row. Neither is waited on.
    void aListSaysWhatItCouldNotReadAndNeverWaits_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString choices = QStringLiteral("The choices file %1 is damaged or cannot be read (");
        QTest::newRow("choices file: damaged") << "choices" << Kind::Input << 0 << choices;
        QTest::newRow("choices file: a FIFO nobody writes to") << "choices" << Kind::Fifo << 0 << choices;
        QTest::newRow("choices file: a device") << "choices" << Kind::Device << 0 << choices;
        QTest::newRow("choices file: a folder") << "choices" << Kind::Folder << 0 << choices;
        const QString stopped = QStringLiteral("stopped at slot '1' (%1): no picture data");
        QTest::newRow("a row: a FIFO nobody writes to") << "row" << Kind::Fifo << 1 << stopped;
        QTest::newRow("a row: a device") << "row" << Kind::Device << 1 << stopped;
        QTest::newRow("a row: a folder") << "row" << Kind::Folder << 1 << stopped;
    }
    void aListSaysWhatItCouldNotReadAndNeverWaits()
    {
        QFETCH(QString, which);
        QFETCH(Kind, kind);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString picture = writeTestFile(dir, "p.bmp", testBmp(4, 3));
        const QString row = dir.filePath("row.bmp");
        const QString list = writeTestFile(dir, "l.kin", QFile::encodeName(QStringLiteral("1\r\n%1\r\n").arg(which == "row" ? row : picture)));
        const QString target = which == "row" ? row : list + ".json";
        if (kind == Kind::Input)
            writeFile(target, "{\"pictureChoices\": 1, \"rows\": [");
        else if (!makeNoFile(kind, target))
            QSKIP("no device node can be made here (mknod needs the right to)");
        const mode_t typeBefore = typeOf(target);
        const QByteArray before = kind == Kind::Input ? readFile(target) : QByteArray();

        ModulePeer module;
        module.play();
        const PanelctlRun r = runProgram(qEnvironmentVariable("PANELCTL"), {"--lang", "en", "download-list", "--port", module.device(), list},
                                         QProcessEnvironment::systemEnvironment(), QString(), 30000);
        QVERIFY2(r.exitCode != -1, "panelctl did not end: it waits on the file");
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message.arg(target)), qPrintable(r.err));
        QCOMPARE(typeOf(target), typeBefore);
        if (kind == Kind::Input)
            QCOMPARE(readFile(target), before);
        QCOMPARE(module.pictures().size(), exitCode == 0 ? 1 : 0);
    }

    // Every output is checked before the first is written: a refused report
    // leaves no preview behind.
    void noOutputIsWrittenWhenAnotherIsRefused()
    {
        QTemporaryDir dir;
        const QByteArray bmp = testBmp(4, 3);
        const QString in = writeTestFile(dir, "in.bmp", bmp);
        ModulePeer module;
        module.play();
        const PanelctlRun r = runPanelctl({"download-picture", "--port", module.device(), "--slot", "1", "--preview",
                                           dir.filePath("shown.png"), "--report", in, in}, QString(), 30000);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("%1: is a file this command reads").arg(in)), qPrintable(r.err));
        QVERIFY(!QFile::exists(dir.filePath("shown.png")));
        QCOMPARE(readFile(in), bmp);
        QCOMPARE(module.line(), QByteArray());
    }

    // A --port that opens no serial port is named for what it is.
    void aPortThatIsNoSerialPortIsNamedForWhatItIs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("nothing") << "missing" << "missing";
        QTest::newRow("a regular file") << "file" << "is a regular file, not a serial port";
        QTest::newRow("a folder") << "folder" << "is a folder, not a serial port";
        QTest::newRow("a FIFO") << "fifo" << "is a FIFO, not a serial port";
        QTest::newRow("a device that is no terminal") << "device" << "is a device, but not a serial port";
    }
    void aPortThatIsNoSerialPortIsNamedForWhatItIs()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString port = dir.filePath("port");
        if (kind == QLatin1String("file"))
            writeFile(port, "not a port");
        else if (kind != QLatin1String("missing") && !makeNoFile(kind == "fifo" ? Kind::Fifo : kind == "folder" ? Kind::Folder : Kind::Device, port))
            QSKIP("no device node can be made here (mknod needs the right to)");
        const PanelctlRun r = runPanelctl({"send", "--port", port, "aa52"}, QString(), 30000);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QStringLiteral("panelctl send: cannot open %1 (%2)\n").arg(port, why));
        if (kind == QLatin1String("file"))
            QCOMPARE(readFile(port), QByteArray("not a port"));
    }

    // Named by what it is in the language asked for.
    void aFileThatIsNoFontLibraryIsNamedInChinese()
    {
        const PanelctlRun r = runProgram(qEnvironmentVariable("PANELCTL"), {"--lang", "zh", "download-fonts", "--port", "/dev/null", "my.ttf"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.startsWith(QStringLiteral("panelctl download-fonts: my.ttf 不是字库文件（88.txt, ")), qPrintable(r.err));
    }
};

PANELTOOL_TEST_GUILESS_MAIN(FileArgumentsTest)
#include "tst_file_arguments.moc"
