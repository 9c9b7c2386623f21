// Text from font libraries downloaded into Flash: GB2312 glyphs, scaled
// ASCII, flags, spacing and line breaks. The libraries are made here, tiny.
#include "ModuleRig.h"
#include "support/TestMain.h"

#include "imaging/FontLibrary.h"

#include <QJsonArray>
#include <QtTest>

using namespace protocol;
using testing::ModuleRig;

namespace {
// Three different colours, none of them black, so a pixel tells whether it was drawn as
// foreground, as background or not at all. text() and prepare() send the same values as hex
// strings; change them together.
constexpr uint16_t kTextFore = 0xF800, kTextBack = 0x07E0, kClear = 0x001F;
// GB2312 has 94 characters to a row, both bytes counted from A1: (B0 - A1) * 94 + (A1 - A1) = 15 *
// 94 = 1410.
const QByteArray kHanzi("\xB0\xA1", 2);  // 啊, glyph 1410

// 8×8 ASCII: 'A' has its two top-left pixels set, nothing else.
QByteArray asciiLibrary()
{
    QByteArray lib(int(imaging::asciiFont().fileBytes), '\0');
    // Eight bytes per glyph, one per row, so 'A' (65) starts at byte 520. C0 sets the two leftmost
    // pixels of its top row.
    lib['A' * 8] = char(0xC0);
    return lib;
}

// 16×16 GB2312, only as long as glyph 1410 needs: its top-left and
// bottom-right pixels set.
QByteArray gb16Library()
{
    // A glyph takes 16 rows of two bytes, 32 in all; 1411 glyphs are needed for number 1410 to be
    // present.
    QByteArray lib(1411 * 32, '\0');
    lib[1410 * 32] = char(0x80);
    // Byte 31 is the right half of the bottom row, and its lowest bit the rightmost pixel.
    lib[1410 * 32 + 31] = char(0x01);
    return lib;
}

// A module with both libraries, cleared to blue.
void prepare(ModuleRig& rig)
{
    rig.downloadFont(FontAscii8, asciiLibrary());
    rig.downloadFont(FontGb16, gb16Library());
    // The background becomes kClear, which the clear command then paints over the screen.
    rig.send(cmd::Palette(u"0000", u"001F"));
    rig.send(cmd::clearScreen());
}

void text(ModuleRig& rig, int x, int y, int sizeCode, int flags, const QByteArray& text)
{
    // The colours travel with the text command, so the palette set in prepare() does not colour
    // the characters.
    rig.send(cmd::characters(x, y, sizeCode, flags, u"F800", u"07E0", text));
}
}  // namespace

// Loads the two small libraries into a module, draws a few characters with text() and probes
// single pixels. The glyphs have so few pixels set that each probe can tell placement, scaling and
// colour apart. One test looks at the download itself, and the last one draws with no library
// loaded.
class TextTest : public QObject {
    Q_OBJECT
private slots:
    void aLibraryEndsAtItsLengthOrAfterAGap_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("library");
        QTest::addColumn<bool>("reportedAtOnce");
        QTest::newRow("8×8 of its full length") << int(FontAscii8) << asciiLibrary() << true;
        QTest::newRow("16×16 shorter than its length") << int(FontGb16) << gb16Library() << false;
    }
    void aLibraryEndsAtItsLengthOrAfterAGap()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, library);
        QFETCH(bool, reportedAtOnce);
        ModuleRig rig;
        rig.send(cmd::FontDownload(code));
        // A pause between the command and the first byte of the library must not end the download.
        rig.advance(100);
        rig.feed(library);
        QCOMPARE(rig.replies(), reportedAtOnce ? ModuleRig::bytes(QStringLiteral("5573")) : QByteArray());
        // The two steps add up to exactly kFontGap, the silence after which a short library counts
        // as complete.
        rig.advance(engine::Module::kFontGap / engine::Module::kMs - 1);
        rig.advance(1);
        // replies() empties the queue, so a library reported at once must not be reported a second
        // time after the gap.
        QCOMPARE(rig.replies(), reportedAtOnce ? QByteArray() : ModuleRig::bytes(QStringLiteral("5573")));
        QCOMPARE(rig.state()[QStringLiteral("fonts")].toArray(),
                 QJsonArray{QString::number(code, 16).toUpper()});
        // The file is as long as what arrived: a short library is not padded to its full length.
        QCOMPARE(QFile(rig.dir.filePath(QStringLiteral("fonts/") + QLatin1String(imaging::fontForCode(uint8_t(code))->fileName))).size(),
                 library.size());
    }

    void flagsChooseWhichPixelsAreDrawn_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("setPixel");
        QTest::addColumn<int>("unsetPixel");
        // 0x80 turns on the foreground pixels and 0x40 the background ones. The bit 0x01 is set in
        // all four rows.
        QTest::newRow("foreground only") << 0x81 << int(kTextFore) << int(kClear);
        QTest::newRow("background only") << 0x41 << int(kClear) << int(kTextBack);
        QTest::newRow("both") << 0xC1 << int(kTextFore) << int(kTextBack);
        QTest::newRow("neither") << 0x01 << int(kClear) << int(kClear);
    }
    void flagsChooseWhichPixelsAreDrawn()
    {
        QFETCH(int, flags);
        QFETCH(int, setPixel);
        QFETCH(int, unsetPixel);
        ModuleRig rig;
        prepare(rig);
        text(rig, 10, 20, Size16, flags, kHanzi);
        QCOMPARE(rig.px(10, 20), uint16_t(setPixel));
        // The cell covers 16 pixels from (10, 20), so the glyph's bottom-right pixel falls on (25,
        // 35).
        QCOMPARE(rig.px(25, 35), uint16_t(setPixel));
        QCOMPARE(rig.px(11, 20), uint16_t(unsetPixel));
        QCOMPARE(rig.px(26, 20), kClear);  // beyond the cell
        QCOMPARE(rig.px(10, 36), kClear);
    }

    void asciiIsTheEightByEightGlyphScaled_data()
    {
        QTest::addColumn<int>("sizeCode");
        QTest::addColumn<int>("lastSetX");  // the top-left block of set pixels
        QTest::addColumn<int>("lastSetY");
        QTest::newRow("12: 6 wide") << int(Size12) << 1 << 1;
        QTest::newRow("16: 8 wide") << int(Size16) << 1 << 1;
        // The glyph's 8 columns are stretched to 12 and its 8 rows to 24. Two set columns become 3
        // and one set row becomes 3, so the last set pixel is 2 both ways.
        QTest::newRow("24: 12 wide") << int(Size24) << 2 << 2;
        QTest::newRow("32: 16 wide") << int(Size32) << 3 << 3;
    }
    void asciiIsTheEightByEightGlyphScaled()
    {
        QFETCH(int, sizeCode);
        QFETCH(int, lastSetX);
        QFETCH(int, lastSetY);
        ModuleRig rig;
        prepare(rig);
        text(rig, 100, 100, sizeCode, 0x81, "A");
        QCOMPARE(rig.px(100 + lastSetX, 100 + lastSetY), kTextFore);
        // One step past the block on either axis must still be clear, which catches a scale that
        // is too large.
        QCOMPARE(rig.px(101 + lastSetX, 100), kClear);
        QCOMPARE(rig.px(100, 101 + lastSetY), kClear);
    }

    void spacingAndLineBreaksPlaceTheNextCharacter()
    {
        ModuleRig rig;
        prepare(rig);
        rig.send(cmd::spacing(3, 5));
        // Foreground only, so the gaps between the characters keep the clear colour.
        text(rig, 10, 20, Size16, 0x81, "AA\r\n" + kHanzi);
        QCOMPARE(rig.px(10, 20), kTextFore);
        QCOMPARE(rig.px(10 + 8 + 3, 20), kTextFore);     // ASCII: half the size wide, then the spacing
        QCOMPARE(rig.px(10, 20 + 16 + 5), kTextFore);    // next line: the size, then the spacing
        // Without the spacing, the second 'A' would begin at this pixel.
        QCOMPARE(rig.px(10 + 8, 20), kClear);
    }

    void otherGbkCharactersAreBlankCells()
    {
        ModuleRig rig;
        prepare(rig);
        // The lead byte 81 lies below A1, where GB2312 begins, so the library has no glyph for
        // this character. With 0xC1 its cell is filled with the background.
        text(rig, 0, 0, Size16, 0xC1, QByteArray("\x81\x40", 2) + "A");
        QCOMPARE(rig.px(0, 0), kTextBack);
        QCOMPARE(rig.px(15, 15), kTextBack);
        QCOMPARE(rig.px(16, 0), kTextFore);  // the 'A' after the full-width cell
    }

    void textIsClippedAtTheScreenEdge()
    {
        ModuleRig rig;
        prepare(rig);
        // Ten columns and ten rows of the first character fit; the second would start at column
        // 326, wholly off the screen.
        text(rig, 310, 230, Size16, 0xC1, kHanzi + kHanzi);
        QCOMPARE(rig.px(310, 230), kTextFore);
        // This is glyph pixel (9, 9), which is not set.
        QCOMPARE(rig.px(319, 239), kTextBack);
    }

    void withoutItsLibraryTextDrawsNothing()
    {
        ModuleRig rig;
        rig.send(cmd::Palette(u"0000", u"001F"));
        rig.send(cmd::clearScreen());
        // With 0xC1 even a blank cell would leave background pixels, so an untouched row means
        // that nothing was drawn. 'A' would take columns 0 to 7 and the second character 8 to 23,
        // both within the 30 checked.
        text(rig, 0, 0, Size16, 0xC1, "A" + kHanzi);
        for (int x = 0; x < 30; ++x)
            QCOMPARE(rig.px(x, 0), kClear);
    }
};

PANELTOOL_TEST_GUILESS_MAIN(TextTest)
#include "tst_text.moc"
