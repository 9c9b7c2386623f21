// panelctl make-font and download-fonts, run as a user runs them: the
// libraries they write and the bytes they send.
#include "imaging/FontLibrary.h"
#include "support/ModulePeer.h"
#include "support/Panelctl.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>
#include <thread>

using namespace imaging;
using testing::PanelctlRun;
using testing::runPanelctl;

namespace {

const QString kFont = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");

// The pixels of one glyph as rows of '#' and '.'.
QStringList glyphAt(const QByteArray& library, const FontSpec& f, int index)
{
    // Glyphs lie back to back, so glyph n starts at n * glyphBytes: in the 8x8 library 'A' (65)
    // starts at byte 520. The index must be below glyphCount and the library complete.
    const auto* g = reinterpret_cast<const uint8_t*>(library.constData()) + qint64(index) * f.glyphBytes;
    QStringList rows;
    for (int y = 0; y < f.height; ++y) {
        QString row;
        for (int x = 0; x < f.width; ++x)
            row += glyphPixel(g, f, x, y) ? QLatin1Char('#') : QLatin1Char('.');
        rows << row;
    }
    return rows;
}

bool blank(const QStringList& glyph)
{
    // Joining the rows lets one search cover the whole cell; a single inked dot makes the glyph
    // count as drawn.
    return !glyph.join(QString()).contains(QLatin1Char('#'));
}

int gbIndex(const char* gbk)
{
    // Where char is signed, 0xD2 reads as -46; the casts bring back 210, the byte value the index
    // is computed from.
    return gb2312GlyphIndex(uint8_t(gbk[0]), uint8_t(gbk[1]));
}

}  // namespace

class FontCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("PANELCTL"), "run through ctest");
        // A skip in initTestCase skips the whole class, so no later test runs without its
        // libraries.
        if (!QFile::exists(kFont))
            QSKIP("fonts-wqy-zenhei is not installed (scripts/deps installs it)");
        QVERIFY(dir.isValid());
        for (const char* size : {"8", "12", "16", "32"}) {
            // No output is named, so the libraries land in the working directory, dir, under the
            // tool's default names. That is what the layout test checks.
            const PanelctlRun r = runPanelctl({"make-font", "--size", size, "--font", kFont}, dir.path());
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        }
    }

    void librariesHaveTheLayoutsSizeAndTheirDefaultNames_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"88.txt", "1212.txt", "1616.txt", "3232.txt"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void librariesHaveTheLayoutsSizeAndTheirDefaultNames()
    {
        QFETCH(QString, name);
        const FontSpec* f = fontForFileName(name);
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray library = file.readAll();
        QCOMPARE(library.size(), f->fileBytes);
        int drawn = 0;
        for (int g = 0; g < f->glyphCount; ++g) {
            const QStringList glyph = glyphAt(library, *f, g);
            // Counts glyphs with at least one dot, so a library of the right size but full of
            // empty cells still fails below.
            drawn += blank(glyph) ? 0 : 1;
            // The unused low bits of a row's last byte stay 0.
            const auto* bytes = reinterpret_cast<const uint8_t*>(library.constData()) + qint64(g) * f->glyphBytes;
            // At a width of 12, 12 % 8 leaves 4 dots in the last byte, and the mask 0xFF >> 4 =
            // 0x0F picks the 4 unused bits. Widths of 8, 16 and 32 leave no remainder, so the
            // condition ends the loop at once.
            for (int y = 0; y < f->height && f->width % 8; ++y)
                QCOMPARE(bytes[y * f->bytesPerRow + f->bytesPerRow - 1] & (0xFF >> (f->width % 8)), 0);
        }
        // The 94 printable ASCII characters; the 6,763 hanzi of GB2312 and its symbols.
        QVERIFY2(drawn >= (f->glyphCount == 128 ? 94 : 7000), qPrintable(QString::number(drawn)));
    }

    void knownGlyphsHaveTheirStrokes()
    {
        auto load = [this](const char* name) {
            QFile file(dir.filePath(QLatin1String(name)));
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        };
        // "一" (D2 BB) at 16 dots: one horizontal bar across the cell, near the middle.
        const FontSpec& f16 = *fontForFileName(QStringLiteral("1616.txt"));
        const QStringList one = glyphAt(load("1616.txt"), f16, gbIndex("\xD2\xBB"));
        QStringList inked;
        for (int y = 0; y < 16; ++y)
            if (one[y].contains(QLatin1Char('#')))
                inked << QString::number(y);
        // One or two inked rows are accepted, since the thickness of the bar depends on how the
        // font is rasterised. The whole glyph is printed on failure.
        QVERIFY2(!inked.isEmpty() && inked.size() <= 2, qPrintable(one.join(QLatin1Char('\n'))));
        const int bar = inked.first().toInt();
        // Rows 4 to 11 are the middle half of the 16-row cell. A glyph stored upside down would
        // still pass here; one shifted to an edge would not.
        QVERIFY(bar >= 4 && bar <= 11);
        QVERIFY(one[bar].count(QLatin1Char('#')) >= 12);

        // "中" (D6 D0) at 32 dots: a vertical stroke through nearly the whole cell.
        const FontSpec& f32 = *fontForFileName(QStringLiteral("3232.txt"));
        const QStringList middle = glyphAt(load("3232.txt"), f32, gbIndex("\xD6\xD0"));
        int longest = 0;
        for (int x = 0; x < 32; ++x) {
            int n = 0;
            // Counts the dots of one column, whether or not they touch. Swapping rows and columns
            // in the library would leave no column this full.
            for (int y = 0; y < 32; ++y)
                n += middle[y][x] == QLatin1Char('#');
            longest = qMax(longest, n);
        }
        QVERIFY2(longest >= 26, qPrintable(middle.join(QLatin1Char('\n'))));

        // "|" at 8x8: a single column of at least five dots.
        const QStringList bar8 = glyphAt(load("88.txt"), asciiFont(), '|');
        int columns = 0, dots = 0;
        for (int x = 0; x < 8; ++x) {
            int n = 0;
            for (int y = 0; y < 8; ++y)
                n += bar8[y][x] == QLatin1Char('#');
            // The comparison adds 1 for a column with ink and 0 for an empty one.
            columns += n > 0;
            dots = qMax(dots, n);
        }
        QVERIFY2(columns == 1 && dots >= 5, qPrintable(bar8.join(QLatin1Char('\n'))));
    }

    void positionsWithoutACharacterStayBlank_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::newRow("ASCII NUL") << "88.txt" << 0x00;
        QTest::newRow("ASCII space") << "88.txt" << 0x20;
        QTest::newRow("ASCII DEL") << "88.txt" << 0x7F;
        // GB2312 libraries have cells for unassigned codes too, since the position is computed
        // from the two bytes. A box drawn for a missing character would show up there as ink.
        QTest::newRow("unassigned GB2312 row AA") << "1616.txt" << gbIndex("\xAA\xA1");
        QTest::newRow("after the last hanzi of row D7") << "1616.txt" << gbIndex("\xD7\xFA");
        QTest::newRow("ideographic space") << "1212.txt" << gbIndex("\xA1\xA1");
    }
    void positionsWithoutACharacterStayBlank()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(blank(glyphAt(file.readAll(), *fontForFileName(name), index)));
    }

    void makeFontWritesIntoAFolderAndRefusesWhatItCannotUse()
    {
        QTemporaryDir out;
        PanelctlRun r = runPanelctl({"make-font", "--size", "8", "--font", kFont, out.path()});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(QFile::exists(out.filePath("88.txt")));
        // 128 glyphs of 8 bytes make the 1024.
        QVERIFY(r.out.contains(QStringLiteral("88.txt: 1024 bytes")));

        // A size with no library is a usage error, status 2; a font that cannot be loaded, next,
        // is a failure at work, status 1.
        r = runPanelctl({"make-font", "--size", "20", "--font", kFont, out.path()});
        QCOMPARE(r.exitCode, 2);
        // The 88.txt written by the first run serves as a file that exists but is no font, so the
        // runs must stay in this order.
        r = runPanelctl({"make-font", "--size", "16", "--font", out.filePath("88.txt"), out.path()});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("cannot load")));
        // The failed run must not leave a library behind, not even an empty one.
        QVERIFY(!QFile::exists(out.filePath("1616.txt")));
    }

    void downloadFontsSendsEachLibraryByItsNameAndAwaitsTheReport()
    {
        testing::ModulePeer module;
        const QString ascii = dir.filePath("88.txt");
        const QString gb12 = dir.filePath("1212.txt");
        QFile a(ascii), b(gb12);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QList<QByteArray> libraries{a.readAll(), b.readAll()};

        QList<QByteArray> commands, received, acks;
        // Plays the module for each library in turn: take the 3-byte command, take exactly the
        // library's length, report it stored with 55 73, then take the tool's 4-byte
        // acknowledgement. The report must follow the last library byte, as an earlier one is an
        // error. The lists belong to this thread until join, so they are compared only after it.
        std::thread reader([&] {
            for (const QByteArray& lib : libraries) {
                commands << module.take(3, 20000);
                received << module.take(int(lib.size()), 20000);
                module.write(QByteArray::fromHex("5573"));
                acks << module.take(4, 20000);
            }
        });
        const PanelctlRun r = runPanelctl({"download-fonts", "--port", module.device(), ascii, gb12});
        reader.join();
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // The last command byte tells the libraries apart: 55 for 88.txt, 11 for 1212.txt, in the
        // order of the arguments.
        QCOMPARE(commands, (QList<QByteArray>{QByteArray::fromHex("552055"), QByteArray::fromHex("552011")}));
        QCOMPARE(received, libraries);
        QCOMPARE(acks, (QList<QByteArray>{QByteArray::fromHex("cc33c33c"), QByteArray::fromHex("cc33c33c")}));
        QVERIFY(r.out.contains(QStringLiteral("Ready to download font library file 2 of 2.")));
        QCOMPARE(r.out.count(QStringLiteral("Font library downloaded.")), 2);
        // Progress goes to standard output, the closing message to standard error.
        QVERIFY(r.err.contains(QStringLiteral("Font libraries downloaded.")));
    }

    // A report that comes before the library has all gone out: a failure.
    void anEarlyReportEndsWithAnErrorNeverDone()
    {
        testing::ModulePeer module;
        QFile library(dir.filePath("1212.txt"));
        QVERIFY(library.open(QIODevice::ReadOnly));
        const QByteArray bytes = library.readAll();
        QByteArray head;
        std::thread reader([&] {
            // The 3 command bytes and the first 1000 of the library. 1212.txt has more than 7000
            // glyphs, so most of it is still unsent when the report goes out.
            head = module.take(3 + 1000, 20000);
            module.write(QByteArray::fromHex("5573"));  // and reads no more
        });
        const PanelctlRun r = runPanelctl({"download-fonts", "--port", module.device(), library.fileName()});
        reader.join();
        // Shows that the transfer had really begun, so the error comes from the early report and
        // not from a failed start.
        QCOMPARE(head, QByteArray::fromHex("552011") + bytes.left(1000));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("panelctl download-fonts: the module reported a library stored before all "
                                               "of it had been sent: the library was cut short\n")),
                 qPrintable(r.err));
        QVERIFY(!r.err.contains(QStringLiteral("Font libraries downloaded.")));
    }

    // Files that cannot be sent are named with what is wrong with them,
    // before the port is touched.
    void downloadFontsNamesAMissingOrEmptyLibrary_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << true << QStringLiteral("cannot open %1: No such file or directory");
        QTest::newRow("empty") << false << QStringLiteral("%1 is empty");
    }
    void downloadFontsNamesAMissingOrEmptyLibrary()
    {
        QFETCH(bool, missing);
        QFETCH(QString, text);
        QTemporaryDir other;
        const QString path = other.filePath("88.txt");
        if (!missing) {
            QFile f(path);
            // Opening for writing creates the file with no bytes in it.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        testing::ModulePeer module;
        // The usable library comes first and the bad one second, so a tool that checked each file
        // just before sending it would already have sent 88.txt.
        const PanelctlRun r = runPanelctl({"download-fonts", "--port", module.device(), dir.filePath("88.txt"), path});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QStringLiteral("panelctl download-fonts: ") + text.arg(path) + QLatin1Char('\n'));
        // Nothing arrived at the module, not even the command for the good library.
        QCOMPARE(module.takeAvailable(4096, 100), QByteArray());
    }

    // A module that never reports: the time-out is an error, on stderr.
    void aTimeOutIsAnErrorOnStandardError()
    {
        testing::ModulePeer module;
        const QString ascii = dir.filePath("88.txt");
        // Takes the command and all 1024 bytes of 88.txt, so sending completes and only the report
        // is lacking.
        std::thread reader([&] { module.take(3 + 1024, 20000); });  // and never answers
        const PanelctlRun r = runPanelctl({"download-fonts", "--port", module.device(), ascii});
        reader.join();
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.contains(QStringLiteral("Download timed out. Restart the module.")));
        QVERIFY2(r.err.endsWith(QStringLiteral("panelctl download-fonts: the module did not report the library stored in time\n")),
                 qPrintable(r.err));
    }

    void downloadFontsRefusesFilesWithoutALibraryName()
    {
        QTemporaryDir other;
        // The file is empty as well as misnamed. Status 2 instead of the 1 given for an empty
        // library shows that the name is judged first.
        QFile f(other.filePath("font.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const PanelctlRun r = runPanelctl({"download-fonts", "--port", "/dev/null", f.fileName()});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains(QStringLiteral("88.txt, 1212.txt, 1616.txt, 2424.txt, 3232.txt")));
    }

private:
    // Filled by initTestCase and only read by the tests after it; the folder is deleted with the
    // test object.
    QTemporaryDir dir;
};

PANELTOOL_TEST_GUILESS_MAIN(FontCommandsTest)
#include "tst_font_commands.moc"
