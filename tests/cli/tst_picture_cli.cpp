// panelctl convert, download-picture and download-list as a script runs them:
// exit codes, messages, the file written and the bytes on the line.
#include "imaging/BmpFile.h"
#include "imaging/ImageFile.h"
#include "imaging/Rgb565Image.h"
#include "protocol/Models.h"
#include "support/BmpFixture.h"
#include "support/Files.h"
#include "support/ModulePeer.h"
#include "support/SimProcess.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QtEndian>
#include <QtTest>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace testing;

namespace {

// The output is kept twice: out for messages, outBytes for picture data, which decoding as UTF-8
// would damage. An exit code of -1 means that the program did not end normally.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
    QByteArray outBytes;
};

// In English (--lang en), the messages the tests read; a plain "convert IN
// OUT" stays as it is, so that the front door runs it itself.
Result run(const QString& program, const QStringList& args)
{
    // Exactly three arguments count as plain. {"convert", "only-one"} has two and a call with
    // options has more, so those get --lang en in front.
    const bool plainConvert = args.size() == 3 && args.first() == QLatin1String("convert");
    QProcess p;
    p.start(program, plainConvert ? args : QStringList{QStringLiteral("--lang"), QStringLiteral("en")} + args);
    // A program that cannot be started ends up here as well. qFatal ends the whole test program,
    // since QVERIFY would need a function that returns nothing.
    if (!p.waitForFinished(60000))
        qFatal("%s did not end", qPrintable(program));
    const QByteArray out = p.readAllStandardOutput();
    // QProcess's exit code means something only after a normal exit; a crash becomes -1, which no
    // test expects.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(out),
            QString::fromUtf8(p.readAllStandardError()), out};
}

QString panelctl()
{
    return qEnvironmentVariable("PANELCTL");
}

// The program panelctl hands every command but "convert" to; it has "convert" too.
QString panelctlCommands()
{
    // Looked for in the folder of the program that PANELCTL names, so the two must be kept side by
    // side.
    return QFileInfo(panelctl()).dir().filePath(QStringLiteral("panelctl-commands"));
}

}  // namespace

// m_dir is shared by all the tests of the class, so files of one row or test are still there in
// the next. Tests that check whether an output was written therefore remove it first, use a name
// of their own or make a folder of their own.
class PictureCliTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // When initTestCase fails, Qt Test runs none of the other tests, so a wrong PANELCTL gives one
    // clear failure instead of many.
    void initTestCase()
    {
        QVERIFY2(QFileInfo(panelctl()).isExecutable(), "PANELCTL names no program");
    }

    void convertWritesThePictureDataOrRefusesTheFile_data()
    {
        QTest::addColumn<QByteArray>("bmp");
        QTest::addColumn<int>("exitCode");
        // Only the beginning of the message: the check uses startsWith, so a row may leave out the
        // end, as "bit fields" does.
        QTest::addColumn<QString>("message");
        QTest::newRow("2x2 24-bit") << testBmp(2, 2) << 0 << QString();
        QTest::newRow("320x240 24-bit, several blocks") << testBmp(320, 240) << 0 << QString();
        QTest::newRow("100x700 32-bit, several blocks") << testBmp(100, 700, 32) << 0 << QString();
        // Byte 22 is where a BMP header keeps the height. quint32(-5) is FFFFFFFB, read as a
        // signed number -5, which marks five rows stored from the top down.
        QTest::newRow("top-down") << withField(testBmp(3, 5), 22, quint32(-5)) << 0 << QString();
        QTest::newRow("8-bit") << testBmp(4, 4, 8) << 1
                               << "unsupported BMP: 8 bits per pixel, compression 0; only uncompressed 24-bit and 32-bit files";
        // One 32-bit value written at byte 28 covers two fields: the low half is 32, the bits per
        // pixel, and the 3 shifted up by 16 falls on byte 30, the compression.
        QTest::newRow("bit fields") << withField(testBmp(2, 2, 32), 28, 32 | 3 << 16) << 1
                                    << "unsupported BMP: 32 bits per pixel, compression 3";
        QTest::newRow("shorter than the fields") << testBmp(2, 2).left(20) << 1
                                                 << "not a BMP file: 20 bytes, the header fields need 32";
        // A row of two 24-bit pixels takes 6 bytes, padded to 8. The 54 bytes of headers and 8
        // more therefore keep one row of two: 2 of 4 pixels are missing.
        QTest::newRow("cut short") << testBmp(2, 2).left(54 + 8) << 1
                                   << "malformed BMP: the file is cut short, 2 of 4 pixels missing";
        // 65535 x 256 is 16776960 pixels, just below the 16777216 of 4096 x 4096. A limit on the
        // product alone would let it pass; only a limit on each side refuses it.
        QTest::newRow("65535x256: each side counts")
            << withField(withField(testBmp(1, 1), 18, 65535), 22, 256) << 1
            << "picture of 65535 x 256 pixels is too large (at most 4096 x 4096)";
        // The product, 3600000000, no longer fits a signed 32-bit number. The file holds the data
        // of a single pixel, so the message also shows that the size is judged before absent
        // pixels are.
        QTest::newRow("huge header") << withField(withField(testBmp(1, 1), 18, 60000), 22, 60000) << 1
                                     << "picture of 60000 x 60000 pixels is too large (at most 4096 x 4096)";
    }
    void convertWritesThePictureDataOrRefusesTheFile()
    {
        QFETCH(QByteArray, bmp);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString in = writeTestFile(m_dir, QStringLiteral("in.bmp"), bmp);
        const QString out = m_dir.filePath(QStringLiteral("out.bin"));
        // Both programs have to behave alike. The output is removed before each run, or the second
        // could pass on what the first had written.
        for (const QString& program : {panelctl(), panelctlCommands()}) {
            QFile::remove(out);
            const Result r = run(program, {QStringLiteral("convert"), in, out});
            QCOMPARE(r.exitCode, exitCode);
            if (exitCode == 0) {
                QCOMPARE(r.err, QString());
                QFile f(out);
                QVERIFY(f.open(QIODevice::ReadOnly));
                // The expected bytes come from the library's own converter, so this checks that
                // the program writes what the library gives, not the conversion itself. As hex, a
                // difference can be read in the failure message.
                QCOMPARE(f.readAll().toHex(), imaging::convertBmpData(bmp).bytes.toHex());
            } else {
                QVERIFY2(r.err.startsWith(QStringLiteral("panelctl convert: %1: %2").arg(in, message)), qPrintable(r.err));
                QVERIFY(!QFile::exists(out));  // nothing written
            }
        }
    }

    void convertNamesWhatItCannotOpenOrWasNotGiven()
    {
        const Result missing = run(panelctl(), {"convert", m_dir.filePath("none.bmp"), m_dir.filePath("o.bin")});
        QCOMPARE(missing.exitCode, 1);
        QCOMPARE(missing.err, QStringLiteral("panelctl convert: %1: No such file or directory\n").arg(m_dir.filePath("none.bmp")));
        // The folder "no" does not exist, so the picture is good and only the output can fail; the
        // message must name the output, not the input.
        const Result unwritable = run(panelctl(), {"convert", writeTestFile(m_dir, "ok.bmp", testBmp(1, 1)), m_dir.filePath("no/o.bin")});
        QCOMPARE(unwritable.exitCode, 1);
        QVERIFY(unwritable.err.contains(m_dir.filePath("no/o.bin")));
        // A command line that lacks a name ends with 2, a file that cannot be used with 1; scripts
        // can tell the two apart.
        QCOMPARE(run(panelctl(), {"convert", "only-one"}).exitCode, 2);
    }

    void convertRefusesAnOutputThatIsItsInput_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the same name") << "same";
        QTest::newRow("another path") << "path";
        QTest::newRow("a hard link") << "hard";
        QTest::newRow("a symbolic link") << "symbolic";
    }
    void convertRefusesAnOutputThatIsItsInput()
    {
        QFETCH(QString, how);
        // A folder for each row, so that the links made for one are not in the way of another.
        QTemporaryDir dir;
        const QByteArray bmp = testBmp(4, 3);
        const QString in = writeTestFile(dir, QStringLiteral("in.bmp"), bmp);
        QString out = in;
        // The folder "sub" must really exist, because the system walks through it to resolve
        // "sub/..". The result is the input under a different spelling, which comparing the two
        // names as text would miss.
        if (how == QLatin1String("path")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
            out = dir.filePath(QStringLiteral("sub/../in.bmp"));
        } else if (how == QLatin1String("hard")) {
            // A hard link is a second name of equal rank: neither path leads to the other, so
            // resolving paths cannot show that they are one file. Only the file's identity can.
            out = dir.filePath(QStringLiteral("hard.bin"));
            QCOMPARE(::link(QFile::encodeName(in).constData(), QFile::encodeName(out).constData()), 0);
        } else if (how == QLatin1String("symbolic")) {
            out = dir.filePath(QStringLiteral("link.bin"));
            QVERIFY(QFile::link(in, out));
        }
        for (const QString& program : {panelctl(), panelctlCommands()}) {
            const Result r = run(program, {QStringLiteral("convert"), in, out});
            // The message names the output as it was given, not the file it resolves to.
            QCOMPARE(r.exitCode, 1);
            QCOMPARE(r.err, QStringLiteral("panelctl convert: %1: is the input file; the picture data would overwrite "
                                           "the picture (give another output)\n").arg(out));
            // Checked after each program, since opening the output for writing would already have
            // emptied the picture.
            QCOMPARE(readFile(in), bmp);
        }
        // In the symbolic row the link must still be a link, not a regular file put in its place;
        // in the other rows the output never was one.
        QCOMPARE(QFileInfo(out).isSymLink(), how == QLatin1String("symbolic"));
    }

    // An output that is no regular file is written into as it is and never
    // removed, also when writing fails; a regular one is replaced whole.
    void convertWritesIntoWhatTheOutputNames()
    {
        QTemporaryDir dir;
        const QByteArray bmp = testBmp(4, 3);
        const QByteArray data = imaging::convertBmpData(bmp).bytes;
        const QString in = writeTestFile(dir, QStringLiteral("in.bmp"), bmp);
        const QString full = dir.filePath(QStringLiteral("full"));  // a name of our own for /dev/full
        // Every write to /dev/full fails for lack of space. Through a link in the test's folder, a
        // program that removes its output after a failure would take away the link, which is
        // checked below, and not the device.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), full));
        const QString old = writeTestFile(dir, QStringLiteral("old.bin"), "old");
        // Permissions that a newly made file would hardly get by chance, so the check further down
        // shows that replacing the file keeps them.
        QVERIFY(QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const QString linked = dir.filePath(QStringLiteral("linked.bin"));
        QVERIFY(QFile::link(old, linked));
        for (const QString& program : {panelctl(), panelctlCommands()}) {
            // Set back for each program, because the run through the link has filled this file
            // with picture data by the end of the round.
            writeFile(old, "old");
            // Standard output is a pipe here. Only the data may arrive, so outBytes is compared as
            // a whole: a single message line among it would spoil the picture.
            const Result toStdout = run(program, {QStringLiteral("convert"), in, QStringLiteral("/dev/stdout")});
            QCOMPARE(toStdout.exitCode, 0);
            QCOMPARE(toStdout.outBytes.toHex(), data.toHex());

            const Result toFull = run(program, {QStringLiteral("convert"), in, full});
            QCOMPARE(toFull.exitCode, 1);
            QCOMPARE(toFull.err, QStringLiteral("panelctl convert: %1: No space left on device\n").arg(full));
            QVERIFY(QFileInfo(full).isSymLink());

            // The 8-bit picture is refused, and an output that was there before must keep its
            // content: it may not be emptied before the input has proved usable.
            const Result refused = run(program, {QStringLiteral("convert"), writeTestFile(dir, "8.bmp", testBmp(2, 2, 8)), old});
            QCOMPARE(refused.exitCode, 1);
            QCOMPARE(readFile(old), QByteArray("old"));

            // The data must arrive in old.bin, the link's target, while linked.bin stays a link.
            const Result throughLink = run(program, {QStringLiteral("convert"), in, linked});
            QCOMPARE(throughLink.exitCode, 0);
            QVERIFY(QFileInfo(linked).isSymLink());
            QCOMPARE(readFile(old), data);
            // Qt also reports what the current user may do, in flags of their own. They follow
            // from the owner's and group's rights and were not set above, so they are masked out
            // before comparing.
            const auto user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
            QCOMPARE(QFile::permissions(old) & ~user, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

            const QString fresh = dir.filePath(QStringLiteral("fresh.bin"));
            QCOMPARE(run(program, {QStringLiteral("convert"), in, fresh}).exitCode, 0);
            QCOMPARE(QFile::permissions(fresh), QFile::permissions(in));  // as the process's mask allows
        }
        // No file of the tool's own is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList({"8.bmp", "fresh.bin", "full", "in.bmp", "linked.bin", "old.bin"}));
    }

    void convertRefusesAnInputThatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // Opening a FIFO for reading normally blocks until someone opens it for writing. A program
        // that did so would hang here until run() gives up after its 60 seconds.
        QTest::newRow("a FIFO nobody writes to") << "fifo" << "not a regular file; only files are read";
        QTest::newRow("a folder") << "folder" << "a folder, not a BMP file";
        // /dev/zero never comes to an end, so a program that read its input to the end would not
        // finish.
        QTest::newRow("a device") << "device" << "not a regular file; only files are read";
    }
    void convertRefusesAnInputThatIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString in = dir.filePath(QStringLiteral("in"));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(in).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("in")));
        else
            in = QStringLiteral("/dev/zero");
        const QString out = dir.filePath(QStringLiteral("out.bin"));
        for (const QString& program : {panelctl(), panelctlCommands()}) {
            const Result r = run(program, {QStringLiteral("convert"), in, out});
            QCOMPARE(r.exitCode, 1);
            // The whole message is compared, so nothing may be said besides the reason.
            QCOMPARE(r.err, QStringLiteral("panelctl convert: %1: %2\n").arg(in, message));
            QVERIFY(!QFileInfo::exists(out));
        }
    }

    // The image options: the size each fit gives on each model, the
    // preview as what the picture data shows, the background under
    // transparent parts; the same data as the library gives.
    void convertFitsDithersAndWritesThePreview_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("input");  // png (640 x 100, left half clear) or bmp (4 x 3)
        QTest::addColumn<QSize>("size");
        QTest::newRow("PNG as it is, no model") << QStringList() << "png" << QSize(640, 100);
        // The smaller scale decides: 320/640 is 0.5 and 240/100 is 2.4, so both sides are halved
        // to 320 x 50.
        QTest::newRow("PNG contained in VK-320A") << QStringList{"--model", "VK-320A", "--fit", "contain"} << "png" << QSize(320, 50);
        // Here the width gives 480/640 = 0.75, and 100 x 0.75 = 75 rows.
        QTest::newRow("PNG contained in VK-480B, diffused") << QStringList{"--model", "VK-480B", "--fit", "contain", "--dither", "diffusion"} << "png" << QSize(480, 75);
        // Covering fills the screen, so the size is always the model's, whatever the shape of the
        // picture.
        QTest::newRow("PNG covering VK-320A, ordered") << QStringList{"--model", "VK-320A", "--fit", "cover", "--dither", "ordered"} << "png" << QSize(320, 240);
        QTest::newRow("PNG stretched to VK-480B") << QStringList{"--model", "VK-480B", "--fit", "stretch"} << "png" << QSize(480, 272);
        QTest::newRow("PNG over white") << QStringList{"--model", "VK-480B", "--fit", "contain", "--background", "FFFFFF"} << "png" << QSize(480, 75);
        // A model without a fit changes nothing about the size: 4 x 3 stays 4 x 3.
        QTest::newRow("BMP as it is on VK-320A") << QStringList{"--model", "VK-320A"} << "bmp" << QSize(4, 3);
        QTest::newRow("BMP covering VK-320A") << QStringList{"--model", "VK-320A", "--fit", "cover"} << "bmp" << QSize(320, 240);
    }
    void convertFitsDithersAndWritesThePreview()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, input);
        QFETCH(QSize, size);
        // The left half has alpha 0 but colours of its own: the first pixel is (0, 0, 128). Were
        // alpha ignored, that blue would show in the corner instead of the background, and the
        // last check would fail.
        QImage png(640, 100, QImage::Format_ARGB32);
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                png.setPixel(x, y, qRgba(x & 0xFF, y * 2, 128, x < 320 ? 0 : 255));
        const QString in = input == QLatin1String("png") ? m_dir.filePath("in.png") : writeTestFile(m_dir, "in4x3.bmp", testBmp(4, 3));
        if (input == QLatin1String("png"))
            QVERIFY(png.save(in, "PNG"));
        const QString out = m_dir.filePath("fitted.bin"), preview = m_dir.filePath("fitted.png");
        // Both outputs have the same names in every row, so the last row's files must go before
        // the run.
        QFile::remove(out);
        QFile::remove(preview);
        const Result r = run(panelctl(), QStringList{"convert"} + options + QStringList{"--preview", preview, in, out});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QByteArray data = readFile(out);
        // The picture data begins with width and height, 16 bits each with the high byte first:
        // 640 is 02 80.
        QCOMPARE(QSize(qFromBigEndian<quint16>(data.constData()), qFromBigEndian<quint16>(data.constData() + 2)), size);
        QImage shown(preview);
        // The preview has to equal the image decoded from the written data, not the fitted picture
        // before the conversion. QImage also compares formats, hence the conversion of what was
        // read from the PNG.
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), imaging::shownImage(data));

        // Options that a row does not give keep the library's defaults, so the program's defaults
        // are checked against them as well.
        imaging::ConvertOptions expected;
        const int model = options.indexOf("--model");
        if (model >= 0) {
            // The result is used without a check; that holds as long as the rows name models that
            // modelByName knows. The names of fits and dithers below rest on the same rule.
            const protocol::ModelInfo* m = protocol::modelByName(options[model + 1]);
            expected.screen = QSize(m->width, m->height);
        }
        if (options.contains("--fit"))
            expected.fit = *imaging::fitNamed(options[options.indexOf("--fit") + 1]);
        if (options.contains("--dither"))
            expected.dither = *imaging::ditherNamed(options[options.indexOf("--dither") + 1]);
        // The value is not read from the options: white is the only background the rows use. A row
        // with another colour needs this changed.
        if (options.contains("--background"))
            expected.background = qRgb(255, 255, 255);
        QCOMPARE(data.toHex(), imaging::convertImageFile(in, expected).bytes.toHex());
        // Without --background the clear half comes out black. Black and white stay exact in the
        // picture data, so the pixel can be compared directly.
        if (input == QLatin1String("png"))  // the clear half shows the background
            QCOMPARE(shown.pixel(0, 0), options.contains("--background") ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }

    void badImageOptionsAreUsageErrors_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        // Each command gets the same six rows, so the three must check these options alike and
        // differ only in the name that begins the message.
        for (const char* command : {"convert", "download-picture", "download-list"}) {
            QTest::addRow("%s: unknown model", command) << command << QStringList{"--model", "VK-999"} << "--model VK-999: expected VK-320A or VK-480B";
            QTest::addRow("%s: unknown fit", command) << command << QStringList{"--fit", "zoom"} << "--fit zoom: expected none, contain, cover, stretch";
            QTest::addRow("%s: unknown dither", command) << command << QStringList{"--dither", "noise"} << "--dither noise: expected none, diffusion, ordered";
            QTest::addRow("%s: background of five digits", command) << command << QStringList{"--background", "12345"}
                                                                    << "--background 12345: expected six hex digits RRGGBB, such as 000000 or ffffff";
            // Six characters, so the length is right and only the g is wrong; the row before has
            // good digits but one too few.
            QTest::addRow("%s: background not hex", command) << command << QStringList{"--background", "12345g"}
                                                             << "--background 12345g: expected six hex digits RRGGBB, such as 000000 or ffffff";
            QTest::addRow("%s: a fit without a model", command) << command << QStringList{"--fit", "cover"} << "--fit cover needs --model (the screen's size)";
        }
    }
    void badImageOptionsAreUsageErrors()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        // A good picture, so that the option is the only thing that can be refused.
        const QString in = writeTestFile(m_dir, "opt.bmp", testBmp(2, 2));
        QStringList args{command};
        args << options;
        // For the downloads the port does not exist. A command that opened it before checking its
        // options would complain about the port, and the comparison of the message would fail.
        if (command == QLatin1String("convert"))
            args << in << m_dir.filePath("opt.bin");
        else
            args << "--port" << "/nonexistent/tty" << (command == QLatin1String("download-picture") ? QStringList{"--slot", "1", in} : QStringList{in});
        const Result r = run(panelctl(), args);
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err, QStringLiteral("panelctl %1: %2\n").arg(command, message));
        QVERIFY(!QFile::exists(m_dir.filePath("opt.bin")));
    }

    void downloadPictureSendsTheSlotAndThePictureAndAwaitsTheReport()
    {
        const QByteArray bmp = testBmp(4, 3);
        const QString in = writeTestFile(m_dir, QStringLiteral("p.bmp"), bmp);
        ModulePeer module;
        module.play();
        // Slot 300 is 012C in hex: both bytes differ from zero and from each other, so a lost or
        // swapped byte shows in the comparison below.
        const Result r = run(panelctl(), {"download-picture", "--port", module.device(), "--slot", "300", in});
        QCOMPARE(r.exitCode, 0);
        // The program may have ended before the peer has read its last bytes, so the test waits
        // for them before it compares the line.
        QVERIFY(module.waitForLineEnding(QByteArray::fromHex("cc33c33c")));
        // The whole line in order: 55 23, the slot with its high byte first, the picture data, and
        // the closing CC 33 C3 3C. Anything sent besides would show.
        QCOMPARE(module.line().toHex(),
                 (QByteArray::fromHex("5523012C") + imaging::convertBmpData(bmp).bytes + QByteArray::fromHex("cc33c33c")).toHex());
        QVERIFY(r.out.contains(QStringLiteral("Ready to download, picture size 4 × 3 pixels\n            At 115200 baud it takes about 0 s.\n")));
        QVERIFY(r.out.contains(QStringLiteral("One picture downloaded into the Flash.\n")));
    }

    void downloadListSendsTheRowsAndStopsAtAPictureWithoutData_data()
    {
        QTest::addColumn<bool>("eightBitInTheMiddle");
        QTest::newRow("every row sent") << false;
        QTest::newRow("an 8-bit BMP ends the run") << true;
    }
    void downloadListSendsTheRowsAndStopsAtAPictureWithoutData()
    {
        QFETCH(bool, eightBitInTheMiddle);
        // Three sizes and both supported depths, so pictures sent in the wrong order or twice
        // would not go unnoticed.
        const QByteArray a = testBmp(2, 2, 24, 1), b = testBmp(3, 2, 32, 2), c = testBmp(1, 1, 24, 3);
        const QString middle = writeTestFile(m_dir, "b.bmp", eightBitInTheMiddle ? testBmp(2, 2, 8) : b);
        // The list has two lines for each row, the slot and then the picture's path, each ended by
        // CR LF.
        const QString list = writeTestFile(
            m_dir, "l.kin",
            QStringLiteral("1\r\n%1\r\n2\r\n%2\r\n3\r\n%3\r\n").arg(writeTestFile(m_dir, "a.bmp", a), middle, writeTestFile(m_dir, "c.bmp", c)).toUtf8());
        ModulePeer module;
        // One answer for each picture, in order; the middle one differs from the others, so that
        // the program has to tell the reports apart.
        module.answerPictures({"5574", "5575", "5574"});
        module.play();
        const Result r = run(panelctl(), {"download-list", "--port", module.device(), list});
        const QByteArray ack = QByteArray::fromHex("cc33c33c");
        QVERIFY(module.waitForLineEnding(ack));
        // With the 8-bit picture in the middle only the first arrives: the run stops there and
        // does not go on to the third, though that one is good.
        QCOMPARE(module.pictures().size(), eightBitInTheMiddle ? 1 : 3);
        if (eightBitInTheMiddle) {
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(QStringLiteral("panelctl download-list: stopped at slot '2' (%1): no picture data").arg(middle)),
                     qPrintable(r.err));
            // The download's own words for why, as the window logs them.
            QVERIFY2(r.err.contains(QStringLiteral("panelctl: Picture not downloaded: a 8-bit BMP picture; only uncompressed "
                                                   "24-bit or 32-bit BMP pictures are supported.\r %1\n").arg(middle)),
                     qPrintable(r.err));
            return;
        }
        QCOMPARE(r.exitCode, 0);
        // Counted from 0, so at(2) is the third picture, which the list puts in slot 3. The one
        // before it is the 32-bit picture.
        QCOMPARE(module.pictures().at(2).slot, 3);
        QCOMPARE(module.pictures().at(1).data, imaging::convertBmpData(b).bytes);
        QVERIFY(r.out.contains(QStringLiteral("One picture downloaded into area B of the Flash.\n")));
        // The summary goes to standard error, while the line for each picture goes to standard
        // output.
        QVERIFY(r.err.contains(QStringLiteral("All 3 pictures downloaded.")));
    }

    // A report that comes before the picture has all gone out: a failure.
    void anEarlyReportEndsWithAnErrorNeverDone()
    {
        const QString in = writeTestFile(m_dir, QStringLiteral("big.bmp"), testBmp(320, 240));
        ModulePeer module;
        // The peer pauses after 4 bytes of command and slot and 1000 of picture data. The picture
        // has 320 x 240 pixels of two bytes, 153600 in all, so most of it is still to come.
        module.holdAt(4 + 1000);
        module.play();
        // run() returns only when the program has ended, so the early report has to be written
        // from a second thread. Should the peer never get that far, nothing is written and the
        // checks below fail.
        std::thread early([&] {
            if (waitFor([&] { return module.line().size() == 4 + 1000; }, 20000))
                module.write(QByteArray::fromHex("5574"));
        });
        const Result r = run(panelctl(), {"download-picture", "--port", module.device(), "--slot", "1", in});
        // The thread uses module by reference, so it is joined before anything else is done with
        // the peer. Only then is the peer released, to take what is still on its way, up to the
        // closing bytes.
        early.join();
        module.release();
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("panelctl download-picture: the module reported the picture stored before "
                                               "all its data had been sent: the picture was cut short\n")),
                 qPrintable(r.err));
        QVERIFY(!r.err.contains(QStringLiteral("Download complete.")));
        QVERIFY(module.waitForLineEnding(QByteArray::fromHex("cc33c33c")));
        // The bound is 66544 bytes, less than half of the picture's 153600: the program must have
        // stopped sending instead of finishing the picture after the report.
        QVERIFY(module.line().size() < 4 + 1000 + 65536 + 4);
    }

    // The adapter is pulled while panelctl waits for the module's report:
    // it says so and ends at once, not after the time-out (24 s here).
    void aLostPortEndsTheDownloadAtOnce()
    {
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QCOMPARE(sim.fault(QStringLiteral("mute")), QStringLiteral("ok mute"));
        const QString in = writeTestFile(m_dir, QStringLiteral("full.bmp"), testBmp(320, 240));
        // Started directly, not by run(), since the test has to act while the program is still
        // running; --lang en is therefore given by hand.
        QProcess p;
        p.start(panelctl(), {"--lang", "en", "download-picture", "--port", sim.linkPath(), "--slot", "2", in});
        QVERIFY(p.waitForStarted());
        // Once the simulator lists slot 2 the picture has arrived, so the unplugging below falls
        // into the wait for the report and not into the sending.
        QVERIFY(waitFor([&] { return sim.state().value(QStringLiteral("pictures")).toArray().contains(2); }, 10000));
        QVERIFY(sim.fault(QStringLiteral("unplug 60000")).startsWith(QStringLiteral("ok")));
        // Five seconds is far below the time-out, so a program that merely waited it out would
        // fail here.
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("COM1 (%1) was lost: ").arg(sim.linkPath())), qPrintable(out));
        QVERIFY2(err.endsWith(QStringLiteral("panelctl download-picture: the port was lost or could not be opened again\n")),
                 qPrintable(err));
    }

    void aSlotBeyondSixteenBitsIsRefusedBeforeAnythingIsSent()
    {
        ModulePeer module;
        module.play();
        // 70000 is 65536 + 4464. Cut to 16 bits it would quietly become slot 4464, so the number
        // has to be refused, not shortened.
        const Result r = run(panelctl(), {"download-picture", "--port", module.device(), "--slot", "70000",
                                          writeTestFile(m_dir, "s.bmp", testBmp(1, 1))});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err, QStringLiteral("panelctl download-picture: --slot N: expected a number from 0 to 65535\n"));
        // The module is there and would have answered, so an empty line means that the slot was
        // checked before the first byte went out.
        QCOMPARE(module.line(), QByteArray());
    }
};

PANELTOOL_TEST_GUILESS_MAIN(PictureCliTest)
#include "tst_picture_cli.moc"
