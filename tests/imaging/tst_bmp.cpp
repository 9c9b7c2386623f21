// BMP files to the picture data the module stores, and the header test of
// "添加图片". Every fixture is made here, a few bytes each.
#include "imaging/BmpFile.h"
#include "support/BmpFixture.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace imaging;

namespace {

using testing::bmpFile;

// The groups in the calls below are adjacent string literals, which the compiler joins; they mark
// off pixels and padding for the reader.
QByteArray hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// Picture data of one colour: the size header, then `rgb565` (4 hex digits) for every pixel.
QByteArray uniform(int w, int h, const char* rgb565)
{
    // Width, then height, each as two bytes with the high one first: 320 becomes 01 40.
    QByteArray d;
    d.append(char(w >> 8)).append(char(w)).append(char(h >> 8)).append(char(h));
    return d + hex(rgb565).repeated(w * h);
}

// In a BMP header the compression field comes right after the 16-bit depth, and 3 in it means bit
// fields. Combined with the depth by |, the 3 sits just above those 16 bits.
constexpr quint32 kBitFields = 3u << 16;

QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("p.bmp"));
    QFile f(path);
    // A fixture that was not fully written would make the tests judge the wrong bytes, so the run
    // is aborted.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    // The QFile closes on return, which flushes it, so the caller finds the complete file. A
    // second call with the same directory overwrites it.
    return path;
}

}  // namespace


// Builds small BMP files with bmpFile() and checks two separate judgements of them: the conversion
// to picture data, and the header test against a screen size. The two differ on purpose-made rows:
// a top-down file converts but fails the header test. The remaining tests fix the texts shown for
// files that give no data.
class BmpTest : public QObject {
    Q_OBJECT
private slots:
    void filesGiveThePictureDataOfTheModule_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<PictureStatus>("status");
        QTest::addColumn<QByteArray>("picture");
        // How many pixels the file did not hold and the converter filled with black.
        QTest::addColumn<int>("missing");
        const auto ok = PictureStatus::Ok;

        // A BMP stores blue, green, red, so 0000FF is red. The fourth byte pads the row to a
        // multiple of four.
        QTest::newRow("1x1 red") << bmpFile(1, 1, 24, hex("0000FF00")) << ok << hex("00010001F800") << 0;
        QTest::newRow("1x1 green") << bmpFile(1, 1, 24, hex("00FF0000")) << ok << hex("0001000107E0") << 0;
        QTest::newRow("1x1 blue") << bmpFile(1, 1, 24, hex("FF000000")) << ok << hex("00010001001F") << 0;
        QTest::newRow("1x1 white") << bmpFile(1, 1, 24, hex("FFFFFF00")) << ok << hex("00010001FFFF") << 0;
        // 128 keeps its top 5, 6 and 5 bits: 16, 32 and 16, which pack to 8000 + 0400 + 0010 =
        // 8410.
        QTest::newRow("1x1 grey 128") << bmpFile(1, 1, 24, hex("80808000")) << ok << hex("000100018410") << 0;
        // The low bits are cut off, not rounded: 248 >> 3 is 31 and 252 >> 2 is 63, both the
        // highest value. The next row is the same at the dark end.
        QTest::newRow("248,252,248 reach white") << bmpFile(1, 1, 24, hex("F8FCF800")) << ok << hex("00010001FFFF") << 0;
        QTest::newRow("7,3,7 stay black") << bmpFile(1, 1, 24, hex("07030700")) << ok << hex("000100010000") << 0;
        QTest::newRow("32-bit fourth byte ignored") << bmpFile(1, 1, 32, hex("FFFFFF00")) << ok << hex("00010001FFFF") << 0;
        QTest::newRow("32-bit fourth byte set") << bmpFile(1, 1, 32, hex("0000FFAB")) << ok << hex("00010001F800") << 0;

        // Stride 8: six bytes of pixels, two of padding (EE, never read).
        // The second stored row is the top row.
        QTest::newRow("2x2 stride and row order")
            << bmpFile(2, 2, 24, hex("0000FF" "00FF00" "EEEE" "FF0000" "FFFFFF" "EEEE")) << ok
            << hex("00020002" "001F" "FFFF" "F800" "07E0") << 0;
        // 3 × 24 bits and 3 × 32 bits both give a stride of 12.
        QTest::newRow("3x2 24-bit stride 12")
            << bmpFile(3, 2, 24, hex("0000FF" "0000FF" "0000FF" "EEEEEE" "FF0000" "00FF00" "FFFFFF" "EEEEEE")) << ok
            << hex("00030002" "001F07E0FFFF" "F800F800F800") << 0;
        // Four bytes per pixel fill the stride of 12 with no padding, and the picture equals that
        // of the 24-bit row above.
        QTest::newRow("3x2 32-bit stride 12")
            << bmpFile(3, 2, 32, hex("0000FF00" "0000FF00" "0000FF00" "FF000000" "00FF0000" "FFFFFF00")) << ok
            << hex("00030002" "001F07E0FFFF" "F800F800F800") << 0;

        // The depth is 32, which is otherwise taken; the compression field alone rules the file
        // out.
        QTest::newRow("bit fields give no data")
            << bmpFile(1, 1, 32 | kBitFields, hex("0000FF00")) << PictureStatus::UnsupportedDepth << QByteArray() << 0;
        QTest::newRow("8-bit gives no data")
            << bmpFile(1, 1, 8, hex("00000000")) << PictureStatus::UnsupportedDepth << QByteArray() << 0;
        QTest::newRow("16-bit gives no data")
            << bmpFile(1, 1, 16, hex("00000000")) << PictureStatus::UnsupportedDepth << QByteArray() << 0;
        // 31 bytes still hold the depth at offset 28 but break off inside the compression field,
        // which starts at 30.
        QTest::newRow("shorter than the fields") << bmpFile(1, 1, 24, {}).left(31) << PictureStatus::TooShort
                                                 << QByteArray() << 0;

        // Only the low 16 bits of the width field count: 65,856 is 320.
        QTest::newRow("width field 65856 is 320 wide")
            << bmpFile(65856, 1, 24, hex("0000FF").repeated(320)) << ok << uniform(320, 1, "F800") << 0;
        // 4 bytes of size and 320 * 240 * 2 = 153,600 of pixels.
        QTest::newRow("320x240 gives 153,604 bytes")
            << bmpFile(320, 240, 24, hex("00FF00").repeated(320 * 240)) << ok << uniform(320, 240, "07E0") << 0;
        // Having no rows is not an error: the status is Ok and no pixel counts as missing.
        QTest::newRow("height 0 gives the size header only") << bmpFile(5, 0, 24, {}) << ok << hex("00050000") << 0;

        // What a file cut short lacks is black; the data keeps its length.
        QTest::newRow("cut after the bottom row")
            << bmpFile(2, 2, 24, hex("0000FF" "00FF00" "EEEE")) << ok << hex("00020002" "0000" "0000" "F800" "07E0") << 2;
        // Two of the second pixel's three bytes are there, yet the whole pixel turns black and
        // counts as missing; no half-read colour gets through.
        QTest::newRow("cut inside a pixel")
            << bmpFile(2, 1, 24, hex("0000FF" "00FF")) << ok << hex("00020001" "F800" "0000") << 1;
        QTest::newRow("no pixel array at all") << bmpFile(2, 1, 24, {}) << ok << hex("00020001" "0000" "0000") << 2;

        // Stored top row first, announced by a negative height: the same picture.
        QTest::newRow("top-down 2x2")
            << bmpFile(2, -2, 24, hex("FF0000" "FFFFFF" "EEEE" "0000FF" "00FF00" "EEEE")) << ok
            << hex("00020002" "001F" "FFFF" "F800" "07E0") << 0;

        QTest::newRow("65535x65535 refused")
            << bmpFile(65535, 65535, 24, hex("0000FF")) << PictureStatus::TooLarge << QByteArray() << 0;
        // The limit is 4096 on each side, so this is one column too many.
        QTest::newRow("4097x4096 refused")
            << bmpFile(4097, 4096, 24, {}) << PictureStatus::TooLarge << QByteArray() << 0;
        // 65535 * 256 is 16,776,960, just under 4096 * 4096 = 16,777,216; a limit on the number of
        // pixels would let it pass.
        QTest::newRow("65535x256 refused: each side counts, not the pixels")
            << bmpFile(65535, 256, 24, {}) << PictureStatus::TooLarge << QByteArray() << 0;
        QTest::newRow("256x65535 refused") << bmpFile(256, 65535, 24, {}) << PictureStatus::TooLarge << QByteArray() << 0;
        // The sign gives only the row order; the limit applies to the height without it.
        QTest::newRow("top-down 256x-4097 refused")
            << bmpFile(256, -4097, 24, {}) << PictureStatus::TooLarge << QByteArray() << 0;
        // Exactly at the limit. The file has no pixels, so all 4096 are black and counted.
        QTest::newRow("4096x1 taken") << bmpFile(4096, 1, 24, {}) << ok << hex("10000001") + QByteArray(2 * 4096, '\0')
                                      << 4096;
        QTest::newRow("top-down 1x-70000 refused")
            << bmpFile(1, -70000, 24, {}) << PictureStatus::TooLarge << QByteArray() << 0;
    }
    void filesGiveThePictureDataOfTheModule()
    {
        QFETCH(QByteArray, file);
        QFETCH(PictureStatus, status);
        QFETCH(QByteArray, picture);
        QFETCH(int, missing);

        // In memory and from a file, the same outcome.
        QTemporaryDir dir;
        // The file has to exist before the loop's list is built, since convertBmpFile reads it
        // there.
        const QString path = writeFile(dir, file);
        for (const PictureData& d : {convertBmpData(file), convertBmpFile(path)}) {
            QCOMPARE(d.status, status);
            // Compared as hex digits, so a failure prints them in readable form.
            QCOMPARE(d.bytes.toHex(), picture.toHex());
            // QCOMPARE wants the same type on both sides, and the column holds int.
            QCOMPARE(int(d.missingPixels), missing);
        }
    }

    void aMissingFileCannotBeOpened()
    {
        QCOMPARE(convertBmpFile(QStringLiteral("/nonexistent/p.bmp")).status, PictureStatus::CannotOpen);
        // An empty path gets the same status as a path that does not exist.
        QCOMPARE(convertBmpFile(QString()).status, PictureStatus::CannotOpen);
    }

    void aRefusedPictureIsNamedWithItsSize()
    {
        // The header alone is enough: the size is refused without any pixels, and the result still
        // carries it for the text.
        const PictureData d = convertBmpData(bmpFile(5000, 5000, 24, {}));
        QCOMPARE(tooLargeText(d, QStringLiteral("/p/big.bmp")),
                 QStringLiteral("图片太大，未下载：5000 * 5000 像素，最多可转换 4096 * 4096 像素。\r\n/p/big.bmp"));
    }

    // Empty: the file is added; otherwise why it is not.
    void theHeaderTestReadsTheSameFieldsAndSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("problem");
        const QString supported = QStringLiteral("只支持 24 位或 32 位未压缩的 BMP 图片");
        QTest::newRow("24-bit screen size") << bmpFile(480, 272, 24, {}) << QString();
        QTest::newRow("32-bit screen size") << bmpFile(480, 272, 32, {}) << QString();
        // Only the low 16 bits of the width count here too, so this reads as 480 and the file is
        // added.
        QTest::newRow("width field 65,536 + 480") << bmpFile(65536 + 480, 272, 24, {}) << QString();
        // A wrong size is answered with the size found in the file.
        QTest::newRow("320x240") << bmpFile(320, 240, 24, {}) << QStringLiteral("320 * 240 像素");
        // The size fits once the sign is dropped, so the row order is the reason given.
        QTest::newRow("top-down screen size") << bmpFile(480, -272, 24, {})
                                              << QStringLiteral("480 * 272 像素，自上而下存储的 BMP 图片");
        QTest::newRow("8-bit screen size") << bmpFile(480, 272, 8, {}) << QStringLiteral("8 位 BMP 图片，") + supported;
        // The text names the compression, not the depth of 32, which would be allowed.
        QTest::newRow("bit fields screen size")
            << bmpFile(480, 272, 32 | kBitFields, {}) << QStringLiteral("压缩的 BMP 图片，") + supported;
        QByteArray png = bmpFile(480, 272, 24, {});
        // Overwrites the letters BM and leaves the other fields as they were.
        png.replace(0, 2, "\x89P");
        // The letters alone do not decide: with a matching size and a depth of 24 the file is
        // added.
        QTest::newRow("24 at offset 28 without BM still counts") << png << QString();
        // Clears the low byte of the depth, giving 0. The row above holds its own copy of the
        // bytes and keeps its 24.
        png[28] = 0;
        QTest::newRow("no BM and another depth") << png << QStringLiteral("不是 BMP 图片，") + supported;
        // 20 bytes end before the height, the depth and the compression.
        QTest::newRow("shorter than the fields") << bmpFile(480, 272, 24, {}).left(20)
                                                 << QStringLiteral("文件太短，不是 BMP 图片");
    }
    void theHeaderTestReadsTheSameFieldsAndSaysWhy()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        // 480 and 272 are the screen size the file has to match, passed in by the caller.
        QCOMPARE(pictureHeaderProblem(writeFile(dir, file), 480, 272), problem);
    }

    void aFileThatCannotBeOpenedIsNotAdded()
    {
        QCOMPARE(pictureHeaderProblem(QStringLiteral("/nonexistent/p.bmp"), 480, 272), QStringLiteral("无法打开文件"));
    }

    void aPictureWithoutDataIsNamedWithWhy_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        const QString supported = QStringLiteral("只支持 24 位或 32 位未压缩的 BMP 图片");
        // A picture that was converted has nothing to explain, so the text is empty.
        QTest::newRow("converted") << bmpFile(1, 1, 24, hex("0000FF00")) << QString();
        // No pixels are needed, because the depth is refused first. The text names that depth and
        // puts the path on a line of its own.
        QTest::newRow("16-bit") << bmpFile(1, 1, 16, {})
                                << QStringLiteral("图片未下载：16 位 BMP 图片，%1。\r\n/p/x.bmp").arg(supported);
        // The wording is the same as that of tooLargeText.
        QTest::newRow("too large") << bmpFile(5000, 5000, 24, {})
                                   << QStringLiteral("图片太大，未下载：5000 * 5000 像素，最多可转换 4096 * 4096 像素。\r\n/p/x.bmp");
    }
    void aPictureWithoutDataIsNamedWithWhy()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        // The picture is converted from memory; the path serves only as a name in the text.
        QCOMPARE(noPictureText(convertBmpData(file), QStringLiteral("/p/x.bmp")), text);
    }
};

PANELTOOL_TEST_GUILESS_MAIN(BmpTest)
#include "tst_bmp.moc"
