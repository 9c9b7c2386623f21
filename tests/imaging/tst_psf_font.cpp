// PSF bitmap fonts to the 8×8 ASCII library: both versions, plain and
// gzip-compressed, mapped through the font's Unicode table or by code; and
// the files refused, each with its reason. Every font is made here.
#include "imaging/FontLibrary.h"
#include "imaging/PsfFont.h"
#include "support/Files.h"
#include "support/PsfFixture.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace imaging;
using testing::gzip;
using testing::kPsfSequence;
using testing::psf1File;
using testing::psf2File;
using testing::psfGlyph;
using testing::PsfTable;
using testing::withField;

namespace {

// The characters looked at, and in each table row the glyph each one
// should be taken from (-1: blank).
const char kLooked[] = "ABCD~ ";
using Glyphs = QList<int>;

// Every glyph lists its own code, but: glyph 0x41 is Alpha, 'A' is glyph
// 0xC1 (with 'Ä'), 'B' is listed by 0x42 first and by 0x99 after it, 'C'
// only within a sequence, '~' nowhere.
PsfTable table(int count)
{
    PsfTable t;
    // Callers must pass a count above 0xC1 (all here pass 256), because the lines after the loop
    // overwrite rows that must already exist.
    for (int g = 0; g < count; ++g)
        t << QList<char32_t>{char32_t(g)};
    // Each assignment replaces the row's own code instead of adding to it, so 'A' can be found
    // only through glyph 0xC1, and a reader that ignored the table would pick 0x41 and fail.
    t[0x41] = {0x391};
    t[0xC1] = {'A', 0xC4};
    t[0x99] = {'B'};
    // The marker opens a sequence, here 'C' with a combining acute accent. It stands for the
    // combined character, so it must not supply plain 'C', which ends up blank.
    t[0x43] = {kPsfSequence, 'C', 0x301};
    t[0x7E] = {};
    return t;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the slot
// of the same name. Column names and types there must match the QFETCH calls.
class PsfFontTest : public QObject {
    Q_OBJECT
private slots:
    void theLibraryHoldsTheFontsGlyphsForAscii_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Glyphs>("glyphs");
        QTest::addColumn<int>("taken");
        const Glyphs byCode{'A', 'B', 'C', 'D', '~', ' '};
        // 'B' stays with glyph 0x42 although 0x99 lists it too: the first glyph to list a
        // character wins.
        const Glyphs byTable{0xC1, 'B', -1, 'D', -1, ' '};
        // 95 is the count of printable ASCII codes, 0x20 to 0x7E. With the table it drops to 93,
        // since 'C' and '~' have no glyph.
        QTest::newRow("PSF1") << psf1File(8) << byCode << 95;
        QTest::newRow("PSF1 gzip") << gzip(psf1File(8)) << byCode << 95;
        QTest::newRow("PSF1 512 glyphs") << psf1File(8, {}, true) << byCode << 95;
        QTest::newRow("PSF1 table") << psf1File(8, table(256)) << byTable << 93;
        QTest::newRow("PSF1 table gzip") << gzip(psf1File(8, table(256))) << byTable << 93;
        QTest::newRow("PSF2") << psf2File(8, 8, 128) << byCode << 95;
        QTest::newRow("PSF2 gzip") << gzip(psf2File(8, 8, 256)) << byCode << 95;
        QTest::newRow("PSF2 table") << psf2File(8, 8, 256, table(256)) << byTable << 93;
        QTest::newRow("PSF2 table gzip") << gzip(psf2File(8, 8, 256, table(256))) << byTable << 93;
        PsfTable wide = table(256);
        // The row still belongs to glyph 0x44, so the expected glyphs do not change. The reader
        // has to step over the whole four-byte code to reach 'D'.
        wide[0x44] = {0x1F600, 'D'};  // four bytes of UTF-8 before it
        QTest::newRow("PSF2 table, a code point beyond 16 bits") << psf2File(8, 8, 256, wide) << byTable << 93;
        // Without a table, 80 glyphs cover codes 0 to 0x4F. From 0x20 on that makes 48 characters,
        // and '~' (0x7E) lies past the end.
        QTest::newRow("PSF2 of 80 glyphs") << psf2File(8, 8, 80) << Glyphs{'A', 'B', 'C', 'D', -1, ' '} << 48;
    }
    void theLibraryHoldsTheFontsGlyphsForAscii()
    {
        QFETCH(QByteArray, file);
        QFETCH(Glyphs, glyphs);
        QFETCH(int, taken);
        // Four bytes are enough for the quick check, for a gzip file as well, whose contents are
        // not unpacked at that point.
        QVERIFY(looksLikePsf(file.left(4)));
        QString error;
        const std::optional<PsfFont> font = readPsf(file, &error);
        QVERIFY2(font, qPrintable(error));
        const std::optional<PsfLibrary> library = asciiLibraryFromPsf(*font, &error);
        QVERIFY2(library, qPrintable(error));
        QCOMPARE(library->bytes.size(), asciiFont().fileBytes);
        QCOMPARE(library->taken, taken);
        // Blank counts the control codes and DEL too: with 95 taken, the 33 left are 32 control
        // codes and DEL.
        QCOMPARE(library->blank, 128 - taken);
        for (int i = 0; kLooked[i]; ++i) {
            const int c = kLooked[i];
            // The list runs parallel to kLooked, so each row needs six entries in that order.
            const QByteArray expected = glyphs[i] < 0 ? QByteArray(8, '\0') : psfGlyph(glyphs[i], 8);
            // A character's eight rows start at its code times 8, so 'A' (65) is at byte 520. Hex
            // makes a mismatch readable in the test output.
            QCOMPARE(library->bytes.mid(c * 8, 8).toHex(), expected.toHex());
        }
        // The control codes and DEL stay blank.
        QCOMPARE(library->bytes.left(0x20 * 8), QByteArray(0x20 * 8, '\0'));
        // With no length given, mid() runs to the end, so this also shows that nothing follows
        // DEL.
        QCOMPARE(library->bytes.mid(0x7F * 8), QByteArray(8, '\0'));
    }

    void badFilesAreRefusedWithTheReason_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");  // the reason, or how it starts
        const QByteArray psf1 = psf1File(8), psf2 = psf2File(8, 8, 128);
        QTest::newRow("empty") << QByteArray() << "it is not a PSF font";
        QTest::newRow("text") << QByteArray("hello") << "it is not a PSF font";
        QTest::newRow("PSF1 header cut") << psf1.left(3) << "the PSF1 header ends early";
        QTest::newRow("PSF1 height 0") << psf1File(0) << "the glyphs are 0 pixels high";
        // 100 bytes less the 4-byte header leaves the 96 in the message.
        QTest::newRow("PSF1 glyphs cut") << psf1.left(100)
                                         << "the glyphs end early: 256 glyphs of 8 bytes need 2048 bytes after the "
                                            "header, the file has 96";
        // Byte 2 is the mode. Bit 0x01 announces 512 glyphs while the file still holds 256, and
        // bit 0x02, used below, announces a table.
        QTest::newRow("PSF1 512 glyphs cut") << psf1File(8).replace(2, 1, "\x01")
                                             << "the glyphs end early: 512 glyphs of 8 bytes need 4096";
        QTest::newRow("PSF1 table cut") << psf1File(8, table(256)).chopped(1) << "the Unicode table ends early";
        QTest::newRow("PSF1 table announced, none there") << psf1File(8).replace(2, 1, "\x02") << "the Unicode table ends early";
        QTest::newRow("PSF2 header cut") << psf2.left(31) << "the PSF2 header ends early";
        // withField overwrites a header field at a byte offset: 8 is the header size, 16 the glyph
        // count, 20 the bytes per glyph, 24 the height and 28 the width.
        QTest::newRow("PSF2 header size 16") << withField(psf2, 8, 16) << "the PSF2 header size 16 does not fit the file";
        QTest::newRow("PSF2 header size past the end")
            << withField(psf2, 8, 0xFFFFFFFF) << "the PSF2 header size 4294967295 does not fit the file";
        QTest::newRow("PSF2 width 0") << withField(psf2, 28, 0) << "the glyphs are 0x8 pixels";
        QTest::newRow("PSF2 height 100000") << withField(psf2, 24, 100000) << "the glyphs are 8x100000 pixels";
        // A row of 8 pixels takes one byte, so 8 rows need exactly 8 bytes, not 9.
        QTest::newRow("PSF2 glyph size not its rows") << withField(psf2, 20, 9) << "9 bytes per glyph do not match 8x8 pixels";
        QTest::newRow("PSF2 no glyphs") << withField(psf2, 16, 0) << "the font holds no glyphs";
        // This count times 8 bytes would overflow 32 bits, so it must be refused without trusting
        // such a product.
        QTest::newRow("PSF2 glyph count huge") << withField(psf2, 16, 0x7FFFFFFF) << "2147483647 glyphs cannot fit the file";
        QTest::newRow("PSF2 glyphs cut") << psf2.chopped(1) << "the glyphs end early: 128 glyphs of 8 bytes need 1024";
        QTest::newRow("PSF2 table cut") << psf2File(8, 8, 256, table(256)).chopped(1) << "the Unicode table ends early";
        // 0xC3 opens a two-byte UTF-8 character, but 0xFF cannot continue one. Glyphs are numbered
        // from 0 in the message, so the second is glyph 1.
        QTest::newRow("PSF2 table not UTF-8")
            << psf2File(8, 8, 2, {{'A'}, {'B'}}).replace("B\xFF", "\xC3\xFF") << "the Unicode table of glyph 1 is not UTF-8";
        QTest::newRow("gzip cut") << gzip(psf1).left(20) << "the gzip data ends early";
        QByteArray damaged = gzip(psf1);
        damaged[12] = char(damaged[12] ^ 0xFF);
        damaged[13] = char(damaged[13] ^ 0xFF);
        // The expected text stops at the bracket because the test compares only the start, leaving
        // the detail after it open.
        QTest::newRow("gzip damaged") << damaged << "the gzip data is damaged (";
        QTest::newRow("gzip of text") << gzip("hello") << "it is not a PSF font";
        // Only one layer of gzip is unpacked; what comes out must itself be a PSF font.
        QTest::newRow("gzip twice") << gzip(gzip(psf1)) << "it is not a PSF font";
        // Zeros compress to a small file, so only the limit on the unpacked size can catch this
        // one, at a single byte over.
        QTest::newRow("gzip unpacking past 16 MiB") << gzip(QByteArray(kMaxPsfBytes + 1, '\0'))
                                                    << "it unpacks to more than 16 MiB";
        // The header and glyphs are valid here, so the size is the only reason to refuse it.
        QTest::newRow("larger than 16 MiB") << psf1 + QByteArray(kMaxPsfBytes, '\0') << "it is larger than 16 MiB";
    }
    void badFilesAreRefusedWithTheReason()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        QString why;
        QVERIFY(!readPsf(file, &why));
        QVERIFY2(why.startsWith(error), qPrintable(why));
    }

    void theLibraryNeedsAnEightByEightFontWithAscii_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        QTest::newRow("PSF1 8x16") << psf1File(16) << "its glyphs are 8x16 pixels; the 8x8 library needs a font of 8x8";
        QTest::newRow("PSF2 9x8") << psf2File(9, 8, 128) << "its glyphs are 9x8 pixels; the 8x8 library needs a font of 8x8";
        // Glyphs 0 to 31 map by code to control codes only, which the library leaves blank.
        QTest::newRow("PSF2 of 32 glyphs") << psf2File(8, 8, 32) << "it has none of the ASCII characters";
        QTest::newRow("table without ASCII") << psf2File(8, 8, 2, {{0x391}, {0x392}}) << "it has none of the ASCII characters";
    }
    void theLibraryNeedsAnEightByEightFontWithAscii()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        QString why;
        const std::optional<PsfFont> font = readPsf(file, &why);
        // The file itself must read well, so that the refusal below comes from building the
        // library and not from reading.
        QVERIFY2(font, qPrintable(why));
        QVERIFY(!asciiLibraryFromPsf(*font, &why));
        QCOMPARE(why, error);
    }

    void onlyPsfAndGzipHeadersLookLikePsf_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("psf");
        QTest::newRow("PSF1") << QByteArray::fromHex("36040208") << true;
        QTest::newRow("PSF2") << QByteArray::fromHex("72b54a86") << true;
        // Any gzip header passes this check; whether a font is inside shows only when readPsf
        // unpacks it.
        QTest::newRow("gzip") << QByteArray::fromHex("1f8b0808") << true;
        QTest::newRow("TrueType") << QByteArray::fromHex("00010000") << false;
        QTest::newRow("collection") << QByteArray("ttcf") << false;
        QTest::newRow("PSF2 magic cut") << QByteArray::fromHex("72b54a") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void onlyPsfAndGzipHeadersLookLikePsf()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, psf);
        QCOMPARE(looksLikePsf(head), psf);
    }
};

PANELTOOL_TEST_GUILESS_MAIN(PsfFontTest)
#include "tst_psf_font.moc"
