// Text from font libraries downloaded into Flash: GB2312 glyphs, scaled
// ASCII, flags, spacing and line breaks. The libraries are made here, tiny.
#include "ModuleRig.h"

#include "imaging/FontLibrary.h"

#include <QJsonArray>
#include <QtTest>

using namespace protocol;
using testing::ModuleRig;

namespace {
// RGB565 red, green and blue. The first two must match the colours written out in Text(), and the
// third the background colour in Prepare().
constexpr uint16_t kFore = 0xF800, kBack = 0x07E0, kClear = 0x001F;
// GB2312 counts 94 characters to a row from A1 A1, so B0 A1 is (B0 - A1) × 94 + 0 = 15 × 94 =
// 1410.
const QByteArray kHanzi("\xB0\xA1", 2);  // 啊, glyph 1410

// 8×8 ASCII: 'A' has its two top-left pixels set, nothing else.
QByteArray AsciiLibrary()
{
    QByteArray lib(int(imaging::AsciiFont().fileBytes), '\0');
    // One byte per row and eight per glyph, found by character code: 'A' is 65, so its top row is
    // byte 520. C0 sets the two highest bits, which are the leftmost pixels.
    lib['A' * 8] = char(0xC0);
    return lib;
}

// 16×16 GB2312, only as long as glyph 1410 needs: its top-left and
// bottom-right pixels set.
QByteArray Gb16Library()
{
    // Sixteen rows of two bytes make 32 per glyph. Glyph 1410 starts at byte 45120, and 1411
    // glyphs end just after it.
    QByteArray lib(1411 * 32, '\0');
    lib[1410 * 32] = char(0x80);
    // The last of the 32 bytes is the right half of the bottom row, and its lowest bit the
    // rightmost pixel.
    lib[1410 * 32 + 31] = char(0x01);
    return lib;
}

// A module with both libraries, cleared to blue.
void Prepare(ModuleRig& rig)
{
    rig.DownloadFont(FontAscii8, AsciiLibrary());
    rig.DownloadFont(FontGb16, Gb16Library());
    // The foreground here is black and differs from kFore, so red pixels can only come from the
    // colours that the text frame carries itself.
    rig.Send(cmd::Palette(u"0000", u"001F"));
    rig.Send(cmd::ClearScreen());
}

void Text(ModuleRig& rig, int x, int y, int sizeCode, int flags, const QByteArray& text)
{
    rig.Send(cmd::Characters(x, y, sizeCode, flags, u"F800", u"07E0", text));
}
}  // namespace

class TextTest : public QObject {
    Q_OBJECT
private slots:
    void aLibraryEndsAtItsLengthOrAfterAGap_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("library");
        QTest::addColumn<bool>("reportedAtOnce");
        QTest::newRow("8×8 of its full length") << int(FontAscii8) << AsciiLibrary() << true;
        QTest::newRow("16×16 shorter than its length") << int(FontGb16) << Gb16Library() << false;
    }
    void aLibraryEndsAtItsLengthOrAfterAGap()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, library);
        QFETCH(bool, reportedAtOnce);
        ModuleRig rig;
        rig.Send(cmd::FontDownload(code));
        rig.Advance(100);
        rig.Feed(library);
        // At its full length a library is complete with the last byte. A shorter one gives no sign
        // of its end yet, so nothing is reported.
        QCOMPARE(rig.Replies(), reportedAtOnce ? ModuleRig::Bytes(QStringLiteral("5573")) : QByteArray());
        // kFontGap is in the module's time units, and the division by kMs turns it into
        // milliseconds. The two steps together make exactly one gap.
        rig.Advance(sim::Module::kFontGap / sim::Module::kMs - 1);
        rig.Advance(1);
        // Replies() gives only what came since the last call, so the library already reported must
        // not be reported again.
        QCOMPARE(rig.Replies(), reportedAtOnce ? QByteArray() : ModuleRig::Bytes(QStringLiteral("5573")));
        QCOMPARE(rig.State()[QStringLiteral("fonts")].toArray(),
                 QJsonArray{QString::number(code, 16).toUpper()});
        // The stored file is as long as the bytes fed in; a short library is not padded to its
        // font's full length.
        QCOMPARE(QFile(rig.dir.filePath(QStringLiteral("fonts/") + QLatin1String(imaging::FontForCode(uint8_t(code))->fileName))).size(),
                 library.size());
    }

    void flagsChooseWhichPixelsAreDrawn_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("setPixel");
        QTest::addColumn<int>("unsetPixel");
        // 80 draws the set pixels and 40 the unset ones, so C1 draws both and 01 leaves the screen
        // as it was.
        QTest::newRow("foreground only") << 0x81 << int(kFore) << int(kClear);
        QTest::newRow("background only") << 0x41 << int(kClear) << int(kBack);
        QTest::newRow("both") << 0xC1 << int(kFore) << int(kBack);
        QTest::newRow("neither") << 0x01 << int(kClear) << int(kClear);
    }
    void flagsChooseWhichPixelsAreDrawn()
    {
        QFETCH(int, flags);
        QFETCH(int, setPixel);
        QFETCH(int, unsetPixel);
        ModuleRig rig;
        Prepare(rig);
        Text(rig, 10, 20, Size16, flags, kHanzi);
        QCOMPARE(rig.Px(10, 20), uint16_t(setPixel));
        // The cell covers x 10 to 25 and y 20 to 35, so this is the glyph's bottom-right pixel.
        QCOMPARE(rig.Px(25, 35), uint16_t(setPixel));
        QCOMPARE(rig.Px(11, 20), uint16_t(unsetPixel));
        QCOMPARE(rig.Px(26, 20), kClear);  // beyond the cell
        QCOMPARE(rig.Px(10, 36), kClear);
    }

    void asciiIsTheEightByEightGlyphScaled_data()
    {
        QTest::addColumn<int>("sizeCode");
        QTest::addColumn<int>("lastSetX");  // the top-left block of set pixels
        QTest::addColumn<int>("lastSetY");
        QTest::newRow("12: 6 wide") << int(Size12) << 1 << 1;
        QTest::newRow("16: 8 wide") << int(Size16) << 1 << 1;
        QTest::newRow("24: 12 wide") << int(Size24) << 2 << 2;
        // At 32 the glyph is twice as wide and four times as high: two pixels in one row become a
        // block of 4 × 4, whose last pixel is (3,3).
        QTest::newRow("32: 16 wide") << int(Size32) << 3 << 3;
    }
    void asciiIsTheEightByEightGlyphScaled()
    {
        QFETCH(int, sizeCode);
        QFETCH(int, lastSetX);
        QFETCH(int, lastSetY);
        ModuleRig rig;
        Prepare(rig);
        Text(rig, 100, 100, sizeCode, 0x81, "A");
        QCOMPARE(rig.Px(100 + lastSetX, 100 + lastSetY), kFore);
        // The first pixel past the block in each direction must be untouched, which pins the
        // scaled size exactly and not just from below.
        QCOMPARE(rig.Px(101 + lastSetX, 100), kClear);
        QCOMPARE(rig.Px(100, 101 + lastSetY), kClear);
    }

    void spacingAndLineBreaksPlaceTheNextCharacter()
    {
        ModuleRig rig;
        Prepare(rig);
        rig.Send(cmd::Spacing(3, 5));
        // The line break has to bring x back to 10 as well as move down; the glyph after it has
        // its top-left pixel set, so its place can be seen.
        Text(rig, 10, 20, Size16, 0x81, "AA\r\n" + kHanzi);
        QCOMPARE(rig.Px(10, 20), kFore);
        QCOMPARE(rig.Px(10 + 8 + 3, 20), kFore);     // ASCII: half the size wide, then the spacing
        QCOMPARE(rig.Px(10, 20 + 16 + 5), kFore);    // next line: the size, then the spacing
        QCOMPARE(rig.Px(10 + 8, 20), kClear);
    }

    void otherGbkCharactersAreBlankCells()
    {
        ModuleRig rig;
        Prepare(rig);
        // The lead byte 81 lies below A1, outside GB2312, so no glyph exists for it. Its cell is
        // still 16 wide and filled with the background.
        Text(rig, 0, 0, Size16, 0xC1, QByteArray("\x81\x40", 2) + "A");
        QCOMPARE(rig.Px(0, 0), kBack);
        QCOMPARE(rig.Px(15, 15), kBack);
        QCOMPARE(rig.Px(16, 0), kFore);  // the 'A' after the full-width cell
    }

    void textIsClippedAtTheScreenEdge()
    {
        ModuleRig rig;
        Prepare(rig);
        // Ten columns and ten rows of the first cell fit on the 320 × 240 screen; the second
        // starts at x = 326 or beyond and is wholly outside.
        Text(rig, 310, 230, Size16, 0xC1, kHanzi + kHanzi);
        QCOMPARE(rig.Px(310, 230), kFore);
        QCOMPARE(rig.Px(319, 239), kBack);
    }

    void withoutItsLibraryTextDrawsNothing()
    {
        ModuleRig rig;
        rig.Send(cmd::Palette(u"0000", u"001F"));
        rig.Send(cmd::ClearScreen());
        // Both pixel flags are on, yet not even the background may appear. The 30 columns checked
        // reach past both cells, which take 8 + 16 = 24.
        Text(rig, 0, 0, Size16, 0xC1, "A" + kHanzi);
        for (int x = 0; x < 30; ++x)
            QCOMPARE(rig.Px(x, 0), kClear);
    }
};

QTEST_GUILESS_MAIN(TextTest)
#include "tst_text.moc"
