// panelctl make-font --size 8 from a bitmap console font (PSF), run as a
// user runs it: the 88.txt it writes holds the font's own glyphs, and the
// fonts it cannot use are refused with the reason, nothing written.
#include "support/Files.h"
#include "support/Panelctl.h"
#include "support/PsfFixture.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

using testing::gzip;
using testing::psf1File;
using testing::psf2File;
using testing::psfGlyph;

namespace {

// Builds small PSF console fonts in memory, has panelctl make an 8x8 library from them, and
// compares the result with the glyphs the fixture is known to hold. Both tests write the font into
// a fresh temporary folder, run the tool through makeFont with that same folder as the output, and
// then look at the exit status, the message and the files there. The accepted fonts differ in how
// a character finds its glyph, by a Unicode table or by its code.
testing::PanelctlRun makeFont(const QStringList& args)
{
    return testing::runPanelctl(QStringList{"make-font"} + args);
}

}  // namespace

class MakeFontPsfTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(!qEnvironmentVariableIsEmpty("PANELCTL"), "run through ctest"); }

    // 'A' is glyph 0xC1 by the table of the first font, glyph 0x41 in the second.
    void theLibraryHoldsThePsfFontsGlyphs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("font");
        QTest::addColumn<int>("glyphOfA");
        testing::PsfTable table;
        // Entry g lists the characters glyph g stands for; at first each glyph stands for its own
        // number.
        for (int g = 0; g < 256; ++g)
            table << QList<char32_t>{char32_t(g)};
        // Gives glyph 0x41 to the Greek capital alpha (U+0391) and moves 'A' to 0xC1. A tool that
        // ignored the table and went by code would take the wrong glyph.
        table[0x41] = {0x391};
        table[0xC1] = {'A'};
        QTest::newRow("PSF1, Unicode table, gzip") << "Lat15-Test8.psf.gz" << gzip(psf1File(8, table)) << 0xC1;
        QTest::newRow("PSF2, by code") << "test8.psf" << psf2File(8, 8, 128) << 0x41;
    }
    void theLibraryHoldsThePsfFontsGlyphs()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, font);
        QFETCH(int, glyphOfA);
        QTemporaryDir dir;
        testing::writeFile(dir.filePath(name), font);
        const testing::PanelctlRun r = makeFont({"--size", "8", "--font", dir.filePath(name), dir.path()});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // The 95 are codes 0x20 to 0x7E, space included; the 33 blanks are 0x00 to 0x1F and 0x7F.
        // Together they are 128 glyphs of 8 bytes, 1024.
        QCOMPARE(r.out, QStringLiteral("%1: 1024 bytes, 95 glyphs taken from %2, 33 blank\n").arg(dir.filePath("88.txt"), name));

        QByteArray expected(1024, '\0');
        // Code c starts at byte c * 8, so 'A' fills bytes 520 to 527, with glyph 0xC1 in the first
        // row and 0x41 in the second.
        for (int c = 0x20; c < 0x7F; ++c)
            expected.replace(c * 8, 8, psfGlyph(c == 'A' ? glyphOfA : c, 8));
        QCOMPARE(testing::readFile(dir.filePath("88.txt")).toHex(), expected.toHex());
    }

    void fontsItCannotUseAreRefusedWithTheReason_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QByteArray>("font");
        QTest::addColumn<QString>("error");
        // Compressed data under a plain .psf name: the glyph size can only be reported if the tool
        // goes by the content and not by the ending.
        QTest::newRow("8x16 console font") << "8" << gzip(psf1File(16))
                                           << "font.psf cannot make the 8x8 library: its glyphs are 8x16 pixels; the "
                                              "8x8 library needs a font of 8x8";
        // A PSF1 header takes 4 bytes, so 96 of the 100 are glyph data, against 256 * 8 = 2048
        // needed.
        QTest::newRow("glyphs cut short") << "8" << psf1File(8).left(100)
                                          << "font.psf cannot make the 8x8 library: the glyphs end early: 256 glyphs of "
                                             "8 bytes need 2048 bytes after the header, the file has 96";
        QTest::newRow("a Chinese size") << "16" << psf1File(8)
                                        << "font.psf is a bitmap console font: it makes the 8x8 library only (--size 8)";
    }
    void fontsItCannotUseAreRefusedWithTheReason()
    {
        QFETCH(QString, size);
        QFETCH(QByteArray, font);
        QFETCH(QString, error);
        QTemporaryDir dir;
        testing::writeFile(dir.filePath("font.psf"), font);
        const testing::PanelctlRun r = makeFont({"--size", size, "--font", dir.filePath("font.psf"), dir.path()});
        QCOMPARE(r.exitCode, 1);
        // The last line: Qt may warn about the environment before it.
        QCOMPARE(r.err.trimmed().section(QLatin1Char('\n'), -1), "panelctl make-font: " + error);
        // The output folder is the font's own, so a library written in spite of the error would
        // appear beside font.psf.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"font.psf"});
    }
};

PANELTOOL_TEST_GUILESS_MAIN(MakeFontPsfTest)
#include "tst_make_font_psf.moc"
