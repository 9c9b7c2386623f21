// Images of any kind to the picture data the module stores: the same bytes
// as a BMP of the same pixels, the fits' sizes on both models' screens,
// transparency over the background, dithering that keeps every area's
// average, what the module shows, and the refusals. Every image is made
// here, a few pixels each (or a few bytes stating a large size).
#include "imaging/BmpFile.h"
#include "imaging/ImageFile.h"
#include "imaging/Rgb565Image.h"
#include "protocol/Rgb565.h"
#include "support/BmpFixture.h"
#include "support/Files.h"
#include "support/PsfFixture.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <zlib.h>

using namespace imaging;

// Builds small image files in memory, runs them through the converter and compares the resulting
// bytes, sizes, statuses and messages with expected ones. The helpers at the top produce the
// inputs: real encodings through Qt's writers, and hand-built chunks, headers and documents for
// what those writers would not produce. Most tests follow one path: a data slot lists the files,
// convertImageData or convertImageFile turns each into a PictureData, and the test reads its
// fields directly or expands it with shownImage to look at pixels. The metatype declarations let
// the converter's enums and options travel as columns of those data tables.
Q_DECLARE_METATYPE(imaging::Fit)
Q_DECLARE_METATYPE(imaging::Dither)
Q_DECLARE_METATYPE(imaging::ConvertOptions)

namespace {

// Encodes through Qt's image writer into memory, so the format's plugin has to be present. A
// failed write ends the whole run, since a test given an empty file would report a misleading
// refusal instead. A quality of -1 leaves the choice to the writer.
QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality))
        qFatal("cannot write a %s fixture", format);
    return buffer.data();
}

// A 24-bit BMP of the image's pixels (bottom row first, rows padded).
QByteArray bmp24(const QImage& image)
{
    // The stride is the row length rounded up to a multiple of four bytes: 5 pixels take 15 bytes
    // and so 16, 37 take 111 and so 112. The buffer starts as zeros, which leaves the padding at
    // 0.
    const int stride = testing::bmpStride(image.width(), 24);
    QByteArray pixels(qsizetype(stride) * image.height(), '\0');
    for (int y = 0; y < image.height(); ++y) {
        // Image row 0 goes to the last stride of the buffer and the last row to offset 0. Within a
        // pixel the order is blue, green, red, as BMP stores it.
        char* row = pixels.data() + qsizetype(image.height() - 1 - y) * stride;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            row[3 * x] = char(qBlue(p));
            row[3 * x + 1] = char(qGreen(p));
            row[3 * x + 2] = char(qRed(p));
        }
    }
    return testing::bmpFile(image.width(), image.height(), 24, pixels);
}

// Colours all over the module's tables.
QImage noiseImage(int w, int h, quint32 seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A linear congruential step that wraps at 32 bits, so the same seed gives the same
            // image in each run and a failure can be repeated. The pixel is taken from the upper
            // 24 bits because the low bits of such a generator repeat after short periods.
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, 0xFF000000u | (seed >> 8));
        }
    return image;
}

// With an ARGB32 format the colour's alpha is stored too, which the transparency tests rely on.
// With the default RGB32 the image is opaque whatever alpha is passed, so a plain 0 gives black.
QImage filled(int w, int h, QRgb colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    image.fill(colour);
    return image;
}

// A JPEG turned a quarter clockwise by its EXIF orientation (6), as cameras
// store a photograph taken upright.
QByteArray turnedJpeg(const QImage& stored)
{
    QByteArray jpeg = encoded(stored, "JPEG", 95);
    // Offset 2 is just after the JPEG's two-byte start marker, ahead of the segments the encoder
    // wrote. The segment's length field, 0x0022 or 34, counts itself and all that follows it: 2 +
    // 6 + 8 + 2 + 12 + 4. It has to change with any change to the bytes after it.
    jpeg.insert(2, QByteArray::fromHex("FFE10022" "457869660000" "4D4D002A00000008" "0001"
                                       "011200030000000100060000" "00000000"));
    return jpeg;
}

// Lays a chunk out as PNG wants it: length, type, body, CRC. The sum is correct even in the
// deliberately bad files, so those are refused for their size or missing pixels and not for a
// broken checksum.
QByteArray pngChunk(const QByteArray& type, const QByteArray& body)
{
    const QByteArray typed = type + body;
    // The CRC covers the type and the body but not the length in front of them.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size())));
    QByteArray chunk(4, '\0');
    // The length counts the body alone: a header chunk with 13 bytes of body states 13 although it
    // takes 25 bytes in the file.
    qToBigEndian(quint32(body.size()), chunk.data());
    chunk += typed + QByteArray(4, '\0');
    qToBigEndian(crc, chunk.data() + chunk.size() - 4);
    return chunk;
}

// `png` with `chunks` after its header chunk.
QByteArray withChunks(QByteArray png, const QByteArray& chunks)
{
    // Skips the 8-byte signature and the header chunk, which is 4 bytes of length, 4 of type, 13
    // of body and 4 of CRC. Colour information has to come before the palette and the pixel data,
    // so appending it at the end would not do.
    return png.insert(8 + 25, chunks);
}

// gAMA 1/2.2 and sRGB's chromaticities, as ImageMagick and many other
// programs state sRGB.
QByteArray gammaAndChromaticities()
{
    // PNG stores these values as big-endian 32-bit integers of 100000 times the number: 1/2.2 is
    // 0.454545, hence 45455.
    auto fixed = [](std::initializer_list<quint32> values) {
        QByteArray bytes;
        for (quint32 v : values) {
            char b[4];
            qToBigEndian(v, b);
            bytes.append(b, 4);
        }
        return bytes;
    };
    return pngChunk("gAMA", fixed({45455}))
           + pngChunk("cHRM", fixed({31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000}));
}

// A file of tests/imaging/data (its README says how each was made).
QByteArray fixture(const QString& name)
{
    // The directory is a string literal supplied by the build, joined to the path at compile time,
    // so the tests find their data whatever directory they run from.
    const QByteArray bytes = testing::readFile(QStringLiteral(PANELTOOL_TESTS_SOURCE "/imaging/data/") + name);
    // The reader reports a file it cannot find by this marker text and not by an empty array.
    // Stopping here keeps the marker from being converted as if it were an image.
    if (bytes == "<missing>")
        qFatal("missing fixture %s", qPrintable(name));
    return bytes;
}

// Wraps the body as it is, without escaping, in a root element that declares the xlink prefix, so
// bodies can use xlink:href without declaring it themselves. The size defaults to 16 x 16, which
// the pixel positions checked in the SVG tests assume.
QByteArray svgDocument(const QByteArray& body, int w = 16, int h = 16)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\""
           + QByteArray::number(w) + "\" height=\"" + QByteArray::number(h) + "\">" + body + "</svg>";
}

// `levels` nested groups, each using the one below `fanOut` times.
QByteArray svgUseBomb(int levels, int fanOut)
{
    // Group 0 holds the one rectangle, and the groups stand in defs, so nothing is drawn until the
    // final use names the top one. The rectangles drawn are fanOut to the power levels - 1: (7,
    // 10) gives a million from 61 use elements, (6, 10) gives 100000, and (300, 1) gives one
    // rectangle nested 300 deep.
    QByteArray body = "<defs><g id=\"g0\"><rect width=\"1\" height=\"1\"/></g>";
    for (int level = 1; level < levels; ++level) {
        body += "<g id=\"g" + QByteArray::number(level) + "\">";
        for (int i = 0; i < fanOut; ++i)
            body += "<use xlink:href=\"#g" + QByteArray::number(level - 1) + "\"/>";
        body += "</g>";
    }
    return svgDocument(body + "</defs><use xlink:href=\"#g" + QByteArray::number(levels - 1) + "\"/>");
}

// A PNG stating a size of `w` × `h`: a correct header, then a few bytes of
// pixel data where millions would be due.
QByteArray pngClaiming(quint32 w, quint32 h)
{
    // Width and height are the first 8 of the header's 13 bytes, and the 5 appended below complete
    // it. Both are 32-bit, so sizes far beyond what could be decoded can be stated.
    QByteArray size(8, '\0');
    qToBigEndian(w, size.data());
    qToBigEndian(h, size.data() + 4);
    return QByteArray::fromHex("89504E470D0A1A0A") + pngChunk("IHDR", size + QByteArray::fromHex("0802000000"))
           + pngChunk("IDAT", QByteArray::fromHex("789C6300000001000100")) + pngChunk("IEND", {});
}

// A JPEG whose frame header states `w` × `h` (a small JPEG's frame changed).
QByteArray jpegClaiming(int w, int h)
{
    QByteArray jpeg = encoded(filled(16, 16, qRgb(9, 9, 9)), "JPEG");
    // Finds the frame header of a baseline JPEG by its marker. The marker takes 2 bytes, the
    // segment's length 2 and the sample precision 1, so the height stands at +5 and the width
    // after it at +7. Both are 16-bit, which limits the stated size to 65535 a side.
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    qToBigEndian(quint16(h), jpeg.data() + sof + 5);
    qToBigEndian(quint16(w), jpeg.data() + sof + 7);
    return jpeg;
}

// 8 x 8: the left half blue, the right red, one green pixel at (6, 6); its
// pixel data is one block of 15 bytes (offsets 45-59), ended by a 0 at 60,
// then the trailer.
const QByteArray kGif8x8 =
    QByteArray::fromBase64("R0lGODlhCAAIAPEAAP8AAAD/AAAA/wAAACH5BAAAAAAALAAAAAAIAAgAAAIPlAUJh8q6DnxOVpNCxKoAADs=");

// Three different channel values, so exchanged colours would show in the packed result. A flat
// colour also stays the same under averaging, which lets the size tests check pixels without
// depending on how the image was scaled.
const QRgb kFitColour = qRgb(0x40, 0x80, 0xC0);

// One pixel, set to the file's transparent colour, so a conversion shows nothing but the
// background.
const QByteArray kTransparentGif =
    QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");

// The default screen is an invalid QSize, meaning no screen is known. Fit::None accepts that and
// then checks no screen limit, while a real fit is refused with NoScreenForFit. Tests that fetch a
// column called options hide this function inside their own body.
ConvertOptions options(Fit fit, Dither dither, QSize screen = QSize(), QRgb background = qRgb(0, 0, 0))
{
    ConvertOptions o;
    o.fit = fit;
    o.dither = dither;
    o.screen = screen;
    o.background = background;
    return o;
}

// The worst difference, over every 16 × 16 area (every position), between
// the average the module shows and the image's average, in 8-bit levels,
// for any of the three colours.
double worstAreaError(const QImage& shown, const QImage& source)
{
    // Needs both images to be of the same size. An image under 16 pixels in either direction has
    // no area to measure and gives 0, so the images passed in have to be larger for the result to
    // mean anything.
    double worst = 0;
    const int w = source.width(), h = source.height();
    for (int c = 0; c < 3; ++c) {
        auto channel = [c](QRgb p) { return c == 0 ? qRed(p) : c == 1 ? qGreen(p) : qBlue(p); };
        // Running sums of the difference over rows, then columns.
        std::vector<long> sum(size_t(w + 1) * (h + 1), 0);
        // Builds a table in which entry (x + 1, y + 1) holds the sum of all differences above and
        // left of pixel (x, y), itself included. The additional row and column of zeros spare the
        // first row and column a special case. Differences keep their sign, so a pixel too bright
        // and one too dark cancel, as they do to the eye.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sum[size_t(y + 1) * (w + 1) + x + 1] = channel(shown.pixel(x, y)) - channel(source.pixel(x, y))
                                                       + sum[size_t(y) * (w + 1) + x + 1]
                                                       + sum[size_t(y + 1) * (w + 1) + x] - sum[size_t(y) * (w + 1) + x];
        for (int y = 0; y + 16 <= h; ++y)
            for (int x = 0; x + 16 <= w; ++x) {
                // The area's sum comes from four corners: the whole down to its lower right, less
                // the part above and the part to the left, plus the part above and left that was
                // taken off twice. The cost per position is therefore constant and not 256
                // additions.
                const long s = sum[size_t(y + 16) * (w + 1) + x + 16] - sum[size_t(y) * (w + 1) + x + 16]
                               - sum[size_t(y + 16) * (w + 1) + x] + sum[size_t(y) * (w + 1) + x];
                // Divides by the area's 256 pixels: a summed difference of 512 is an average error
                // of 2 levels.
                worst = std::max(worst, std::abs(double(s)) / 256);
            }
    }
    return worst;
}

}  // namespace

// Qt Test runs each private slot as a test, and first calls the slot of the same name ending in
// _data, if there is one, to fill the table of rows. QFETCH finds a column by its name and needs
// exactly the declared type, so addColumn and QFETCH have to change together. The class has no
// fields, so the tests share no state and can run alone or in any order.
class ImageFileTest : public QObject {
    Q_OBJECT
private slots:
    // Taken as they are, lossless files of any kind give what a 24-bit BMP of
    // the same pixels gives, byte for byte: the module's colour rule.
    void losslessImagesGiveTheBmpsPictureData_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QImage>("pixels");
        const QImage noise = noiseImage(37, 23, 7);
        QTest::newRow("PNG") << encoded(noise, "PNG") << noise;
        // Has an alpha channel with every pixel opaque, so laying it over the background must
        // leave each colour untouched.
        QTest::newRow("PNG with alpha, all opaque") << encoded(noise.convertToFormat(QImage::Format_ARGB32), "PNG") << noise;
        QTest::newRow("TIFF") << encoded(noise, "TIFF") << noise;
        // Quality 100 makes Qt's WebP writer lossless. A lower value would change the pixels and
        // the comparison byte for byte would fail.
        QTest::newRow("WebP lossless") << encoded(noise, "WEBP", 100) << noise;
        // Going to grey loses the colours, so the expected pixels are made from the grey image and
        // not from the noise it came from.
        const QImage grey = noiseImage(16, 9, 3).convertToFormat(QImage::Format_Grayscale8);
        QTest::newRow("8-bit grey PNG") << encoded(grey, "PNG") << grey.convertToFormat(QImage::Format_RGB32);
        QTest::newRow("1x1 PNG") << encoded(filled(1, 1, qRgb(248, 252, 248)), "PNG") << filled(1, 1, qRgb(248, 252, 248));
    }
    void losslessImagesGiveTheBmpsPictureData()
    {
        QFETCH(QByteArray, file);
        QFETCH(QImage, pixels);
        // The BMP converter's result is the reference. The check that it is not empty matters,
        // because two failed conversions would otherwise compare as equal.
        const QByteArray expected = convertBmpData(bmp24(pixels)).bytes;
        QVERIFY(!expected.isEmpty());
        QTemporaryDir dir;
        // The name has no extension, so the file version has to recognise the kind by its
        // contents, as the in-memory version does.
        const QString path = dir.filePath(QStringLiteral("picture"));
        testing::writeFile(path, file);
        for (const PictureData& d : {convertImageData(file), convertImageFile(path)}) {
            QCOMPARE(d.status, PictureStatus::Ok);
            QCOMPARE(d.bytes.toHex(), expected.toHex());
            QCOMPARE(QSize(d.width, d.height), pixels.size());
        }
    }

    // sRGB however a file states it (as ImageMagick and many programs write
    // it: gAMA 1/2.2 with sRGB's chromaticities, or gAMA alone; an sRGB
    // profile) is taken as it is, as browsers take it: the picture data of
    // the BMP of the same pixels, fitted and dithered too. A space really
    // different (Display P3, Adobe RGB, linear) is converted.
    void colourSpacesStatedAsSrgbAreTakenAsTheyAre_data()
    {
        // The second column says which way the comparison goes: false demands exactly the BMP's
        // picture data, true demands that it differ.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("converted");
        QTest::newRow("gAMA and cHRM") << "colours-gama-chrm.png" << false;
        QTest::newRow("gAMA alone") << "colours-gama.png" << false;
        QTest::newRow("sRGB profile") << "colours-srgb-profile.png" << false;
        QTest::newRow("Display P3 profile") << "colours-p3-profile.png" << true;
        QTest::newRow("Adobe RGB profile") << "colours-adobe-rgb-profile.png" << true;
        QTest::newRow("gAMA 1.0, linear") << "colours-linear.png" << true;
    }
    void colourSpacesStatedAsSrgbAreTakenAsTheyAre()
    {
        QFETCH(QString, file);
        QFETCH(bool, converted);
        const QByteArray bmp = fixture(QStringLiteral("colours.bmp"));
        const QByteArray png = fixture(file);
        // The same file goes through three settings: as it is, dithered at its own size, and
        // fitted to 40 x 40 with the ordered pattern. A colour conversion applied only when
        // options are given would pass the first and fail the others.
        for (const ConvertOptions& o : {ConvertOptions(), options(Fit::None, Dither::Diffusion),
                                        options(Fit::Contain, Dither::Ordered, {40, 40})}) {
            const PictureData expected = convertImageData(bmp, o);
            const PictureData d = convertImageData(png, o);
            QCOMPARE(d.status, PictureStatus::Ok);
            QCOMPARE(QSize(d.width, d.height), QSize(expected.width, expected.height));
            // For a different colour space only a difference is required. The exact converted
            // values are not checked here.
            if (converted)
                QVERIFY(d.bytes != expected.bytes);
            else
                QCOMPARE(d.bytes.toHex(), expected.bytes.toHex());
        }
    }

    // A BMP taken as it is goes the way it always went: the same bytes, the
    // same header rules, the same refusals.
    void bmpFilesAsTheyAreConvertAsBefore_data()
    {
        QTest::addColumn<QByteArray>("file");
        // Two rows of two 3-byte pixels, each filled up to 8 bytes with EE. The padding is
        // deliberately not zero, so a reader that took it for pixels would give visibly different
        // data.
        const QByteArray rows = QByteArray::fromHex("0000FF" "00FF00" "EEEE" "FF0000" "FFFFFF" "EEEE");
        QTest::newRow("24-bit") << testing::bmpFile(2, 2, 24, rows);
        QTest::newRow("32-bit, fourth byte set") << testing::bmpFile(1, 1, 32, QByteArray::fromHex("0000FFAB"));
        QTest::newRow("top-down") << testing::bmpFile(2, -2, 24, rows);
        // Five bytes hold the first pixel and two thirds of the second, so the data ends inside a
        // pixel as well as inside a row.
        QTest::newRow("cut short: black") << testing::bmpFile(2, 2, 24, rows.left(5));
        QTest::newRow("no BM, 24 at offset 28") << QByteArray("XX") + testing::bmpFile(2, 2, 24, rows).mid(2);
        QTest::newRow("8-bit refused") << testing::bmpFile(1, 1, 8, QByteArray(4, '\0'));
        // In a BMP header the 16-bit depth is followed directly by the compression field. The 3
        // shifted up by 16 bits therefore lands in the compression field, beside an ordinary depth
        // of 32.
        QTest::newRow("bit fields refused") << testing::bmpFile(1, 1, 32 | (3u << 16), QByteArray(4, '\0'));
        // Only the header states the 5000 pixels; no pixel data follows, so the size has to be
        // judged from the header.
        QTest::newRow("too large refused") << testing::bmpFile(5000, 10, 24, {});
        // The length is given because the text holds a zero byte: built from the bare literal, the
        // array would end at 3 bytes.
        QTest::newRow("BM and too short") << QByteArray("BM\x10\x00", 4);
    }
    void bmpFilesAsTheyAreConvertAsBefore()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.bmp"));
        testing::writeFile(path, file);
        // The reference is whatever the BMP converter answers, accepted or refused. The rows
        // therefore state no expected result of their own, and the loop below compares status,
        // bytes, missing pixel count and message.
        const PictureData before = convertBmpFile(path);
        for (const PictureData& d : {convertImageFile(path), convertImageData(file)}) {
            QCOMPARE(d.status, before.status);
            QCOMPARE(d.bytes.toHex(), before.bytes.toHex());
            QCOMPARE(d.missingPixels, before.missingPixels);
            QCOMPARE(noPictureText(d, path), noPictureText(before, path));
        }
    }

    // With a fit or a dither asked, a 24/32-bit BMP is read by the same
    // rules (rows in either order, the fourth byte ignored, what is missing
    // black) and other depths through Qt's reader.
    void bmpFilesWithOptionsAreReadByTheSameRules_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QImage>("pixels");
        const QImage noise = noiseImage(5, 3, 11);
        QTest::newRow("24-bit") << bmp24(noise) << noise;
        QByteArray topDown = bmp24(noise);
        const int stride = testing::bmpStride(5, 24);
        // Writes the rows in reverse order, starting at 54, after the 14-byte file header and the
        // 40-byte information header. Each row is read from a freshly made file and not from
        // topDown, where the first rows are already overwritten when the last are due.
        for (int y = 0; y < 3; ++y)
            topDown.replace(54 + y * stride, stride, bmp24(noise).mid(54 + (2 - y) * stride, stride));
        // Offset 22 is the height field. A negative height says that the first stored row is the
        // top one, so -3 with the rows reversed describes the same picture as the plain file.
        QTest::newRow("top-down") << testing::withField(topDown, 22, quint32(-3)) << noise;
        QTest::newRow("32-bit, fourth byte set")
            << testing::bmpFile(1, 1, 32, QByteArray::fromHex("336699AB")) << filled(1, 1, qRgb(0x99, 0x66, 0x33));
        // The three bytes present are the first stored pixel. Rows are stored from the bottom up,
        // so it is the lower left one, (0, 1), and the other three stay black.
        QImage cut = filled(2, 2, qRgb(0, 0, 0));
        cut.setPixel(0, 1, qRgb(255, 0, 0));
        QTest::newRow("cut short: black") << testing::bmpFile(2, 2, 24, QByteArray::fromHex("0000FF")) << cut;
        // Reducing to 256 palette entries changes colours, so the expectation comes from the
        // indexed image and not from the noise.
        const QImage indexed = noise.convertToFormat(QImage::Format_Indexed8);
        QTest::newRow("8-bit, through Qt") << encoded(indexed, "BMP") << indexed.convertToFormat(QImage::Format_RGB32);
    }
    // The limit of 4096 holds for the finished picture and not for the file read. Unfitted, 4100
    // pixels are refused; with contain the scale is 480/4100, which turns the 10 rows into 1.17
    // and so into 1.
    void bmpFilesWiderThan4096AreShrunk()
    {
        const QByteArray wide = bmp24(filled(4100, 10, kFitColour));
        QCOMPARE(convertImageData(wide, options(Fit::None, Dither::Diffusion)).status, PictureStatus::TooLarge);
        const PictureData d = convertImageData(wide, options(Fit::Contain, Dither::None, {480, 272}));
        QCOMPARE(d.status, PictureStatus::Ok);
        QCOMPARE(QSize(d.width, d.height), QSize(480, 1));
    }

    void bmpFilesWithOptionsAreReadByTheSameRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(QImage, pixels);
        // Ordered dithering of the same pixels, however they were stored.
        const auto ordered = options(Fit::None, Dither::Ordered);
        const PictureData d = convertImageData(file, ordered);
        QCOMPARE(d.status, PictureStatus::Ok);
        // The expected data takes the same pixels through a PNG, so the two sides share the
        // dithering but not the way the file is read. A wrong row order or a misread fourth byte
        // shows as a difference.
        QCOMPARE(d.bytes.toHex(), convertImageData(encoded(pixels, "PNG"), ordered).bytes.toHex());
    }

    // Both models' screens; wide, tall, small, exact and square images.
    void fitsGiveTheirSizes_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<Fit>("fit");
        QTest::addColumn<QSize>("picture");
        const QSize vk320(320, 240), vk480(480, 272);
        // One image with the size expected from contain and cover on each screen. Stretch needs no
        // column because it always gives the screen's own size.
        struct Row {
            const char* name;
            QSize image;
            QSize contain320, cover320, contain480, cover480;
        };
        // Contain keeps the proportions, rounds to the nearest pixel and does not enlarge. 300 x
        // 900 on 480 x 272 scales by 272/900, so 300 becomes 90.67 and then 91; 100 x 50 stays as
        // it is. A side that would round to 0 is held at 1: 2000 x 1 on 320 gives 0.16 rows and
        // still one row. Cover fills the screen, enlarging where it has to.
        const Row rows[] = {
            {"landscape 1000x500", {1000, 500}, {320, 160}, {320, 240}, {480, 240}, {480, 272}},
            {"portrait 300x900", {300, 900}, {80, 240}, {320, 240}, {91, 272}, {480, 272}},
            {"small 100x50", {100, 50}, {100, 50}, {320, 240}, {100, 50}, {480, 272}},
            {"square 600x600", {600, 600}, {240, 240}, {320, 240}, {272, 272}, {480, 272}},
            {"4:3 photo 1600x1200", {1600, 1200}, {320, 240}, {320, 240}, {363, 272}, {480, 272}},
            {"exactly 320x240", {320, 240}, {320, 240}, {320, 240}, {320, 240}, {480, 272}},
            {"exactly 480x272", {480, 272}, {320, 181}, {320, 240}, {480, 272}, {480, 272}},
            {"one pixel high 2000x1", {2000, 1}, {320, 1}, {320, 240}, {480, 1}, {480, 272}},
            // Cover cuts before it scales: scaled whole first, this line
            // would take gigabytes.
            {"a line 30000x1", {30000, 1}, {320, 1}, {320, 240}, {480, 1}, {480, 272}},
        };
        for (const Row& r : rows) {
            // Encoded once for each image and shared by all its rows, since the file does not
            // depend on the screen or the fit.
            const QByteArray png = encoded(filled(r.image.width(), r.image.height(), kFitColour), "PNG");
            auto add = [&](const char* model, QSize screen, const char* fit, Fit f, QSize picture) {
                QTest::addRow("%s on %s, %s", r.name, model, fit) << r.image << png << screen << f << picture;
            };
            add("320x240", vk320, "contain", Fit::Contain, r.contain320);
            add("320x240", vk320, "cover", Fit::Cover, r.cover320);
            add("320x240", vk320, "stretch", Fit::Stretch, vk320);
            add("480x272", vk480, "contain", Fit::Contain, r.contain480);
            add("480x272", vk480, "cover", Fit::Cover, r.cover480);
            add("480x272", vk480, "stretch", Fit::Stretch, vk480);
            // Without a fit an image larger than the screen is refused, so the row is added only
            // where the image is within 320 x 240. Here that is 100 x 50 and 320 x 240.
            const bool fits = r.image.width() <= 320 && r.image.height() <= 240;
            if (fits)
                add("320x240", vk320, "none", Fit::None, r.image);
        }
    }
    void fitsGiveTheirSizes()
    {
        QFETCH(QSize, image);
        QFETCH(QByteArray, file);
        QFETCH(QSize, screen);
        QFETCH(Fit, fit);
        QFETCH(QSize, picture);
        const PictureData d = convertImageData(file, options(fit, Dither::None, screen));
        QCOMPARE(d.status, PictureStatus::Ok);
        QCOMPARE(QSize(d.width, d.height), picture);
        // The source size is the file's own, before any fitting, so it has to match the image even
        // where the picture is much smaller.
        QCOMPARE(d.source, image);
        const uint16_t v = protocol::rgb565(0x40, 0x80, 0xC0);
        // Four header bytes hold the width and height, 16 bits each, and every pixel takes two:
        // 320 x 160 gives 4 + 102400 = 102404 bytes.
        QCOMPARE(d.bytes.size(), 4 + 2 * picture.width() * picture.height());
        // Checks the first pixel, and the next line the last. An edge blended with black or left
        // unfilled by the scaling would show at these two corners. The number is padded to four
        // digits because its hexadecimal text drops leading zeros.
        QCOMPARE(d.bytes.mid(4, 2).toHex(), QByteArray::number(v, 16).rightJustified(4, '0'));
        QCOMPARE(d.bytes.right(2).toHex(), QByteArray::number(v, 16).rightJustified(4, '0'));
    }

    // Four bands across: red, green, green, blue. Cover on a screen half as
    // wide keeps the two green bands; stretch keeps all four.
    void coverKeepsTheCentreAndStretchKeepsAll_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("tolerance");
        // Each band is 240 columns wide. Cover on 480 x 272 needs no scaling and keeps columns 240
        // to 719, exactly the two green bands. The enlarged JPEG, 1920 x 544, has bands of 480;
        // cover halves it and keeps columns 480 to 1439, again both green ones.
        QImage bands(960, 272, QImage::Format_RGB32);
        const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
        for (int y = 0; y < 272; ++y)
            for (int x = 0; x < 960; ++x)
                bands.setPixel(x, y, colours[x / 240]);
        QTest::newRow("PNG") << encoded(bands, "PNG") << 0;
        QTest::newRow("JPEG") << encoded(bands, "JPEG", 100) << 12;
        // 1920 x 1088 is decoded at half size, the part kept cut from that.
        QTest::newRow("JPEG twice the size, scaled by its decoder")
            << encoded(bands.scaled(1920, 544), "JPEG", 100) << 12;
    }
    void coverKeepsTheCentreAndStretchKeepsAll()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, tolerance);
        // Compares channel by channel. The PNG rows use a tolerance of 0, so there the colours
        // must be exact; the 12 levels for JPEG allow for its lossy coding.
        auto near = [tolerance](QRgb got, QRgb wanted) {
            return std::abs(qRed(got) - qRed(wanted)) <= tolerance && std::abs(qGreen(got) - qGreen(wanted)) <= tolerance
                   && std::abs(qBlue(got) - qBlue(wanted)) <= tolerance;
        };
        const QImage cover = shownImage(convertImageData(file, options(Fit::Cover, Dither::None, {480, 272})));
        QCOMPARE(cover.size(), QSize(480, 272));
        // The side points lie 8 columns in from the picture's edges, because the cut falls right
        // on the border between two bands, where a JPEG blurs the colours into each other.
        for (QPoint p : {QPoint(8, 0), QPoint(8, 135), QPoint(240, 271), QPoint(471, 0)})
            QVERIFY2(near(cover.pixel(p), qRgb(0, 255, 0)), qPrintable(QString::number(cover.pixel(p), 16)));
        const QImage stretch = shownImage(convertImageData(file, options(Fit::Stretch, Dither::None, {480, 272})));
        QVERIFY(near(stretch.pixel(0, 0), qRgb(255, 0, 0)));
        QVERIFY(near(stretch.pixel(479, 0), qRgb(0, 0, 255)));
    }

    // Shrinking averages what each pixel covers: one-pixel black and white
    // stripes become grey, not a sample of either.
    void shrinkingAveragesTheArea_data()
    {
        QTest::addColumn<QByteArray>("file");
        // 1920 x 1088 is exactly four times the screen each way, so each shown pixel covers two
        // black and two white columns and averages 127.5. Picking single columns would give 0 or
        // 255, far outside the tolerance below.
        QImage stripes(1920, 1088, QImage::Format_RGB32);
        for (int x = 0; x < stripes.width(); ++x)
            for (int y = 0; y < stripes.height(); ++y)
                stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        QTest::newRow("PNG") << encoded(stripes, "PNG");
        QTest::newRow("JPEG, scaled by its decoder first") << encoded(stripes, "JPEG", 100);
    }
    void shrinkingAveragesTheArea()
    {
        QFETCH(QByteArray, file);
        const QImage shown = shownImage(convertImageData(file, options(Fit::Contain, Dither::None, {480, 272})));
        QCOMPARE(shown.size(), QSize(480, 272));
        // Looks at 16 rows of 37 pixels and not at all 130560. The step of 13 is odd, so both even
        // and odd columns are visited and a pattern left over in alternate columns would be
        // caught.
        for (int y = 0; y < shown.height(); y += 17)
            for (int x = 0; x < shown.width(); x += 13)
                QVERIFY2(std::abs(qGreen(shown.pixel(x, y)) - 128) <= 12,
                         qPrintable(QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(qGreen(shown.pixel(x, y)))));
    }

    // A photograph stored sideways with its orientation noted is taken
    // upright, also when its decoder scales it.
    void turnedPhotographsAreTakenUpright_data()
    {
        QTest::addColumn<Fit>("fit");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("picture");
        // No screen is given, so the picture keeps its full size with width and height exchanged:
        // 96 x 48 as stored becomes 48 x 96.
        QTest::newRow("none") << Fit::None << QSize() << QSize(48, 96);
        // The screen is exactly half the upright size. A fit worked out from the stored 96 x 48
        // would give 24 x 12 instead, so the size shows that the turn is taken into account before
        // fitting.
        QTest::newRow("contain, scaled by its decoder") << Fit::Contain << QSize(24, 48) << QSize(24, 48);
    }
    void turnedPhotographsAreTakenUpright()
    {
        QFETCH(Fit, fit);
        QFETCH(QSize, screen);
        QFETCH(QSize, picture);
        // Stored 96 wide, 48 high: left half red, right half blue.
        QImage stored(96, 48, QImage::Format_RGB32);
        stored.fill(qRgb(255, 0, 0));
        for (int y = 0; y < 48; ++y)
            for (int x = 48; x < 96; ++x)
                stored.setPixel(x, y, qRgb(0, 0, 255));
        const QByteArray jpeg = turnedJpeg(stored);
        const PictureData d = convertImageData(jpeg, options(fit, Dither::None, screen));
        QCOMPARE(d.status, PictureStatus::Ok);
        // The size reported as the source is the upright one too, not the one in the JPEG's frame
        // header.
        QCOMPARE(d.source, QSize(48, 96));
        QCOMPARE(QSize(d.width, d.height), picture);
        // Turned clockwise, the stored left (red) is on top.
        const QImage shown = shownImage(d);
        // The rows checked lie two pixels in from the top and bottom, and the limit of 200 out of
        // 255 leaves room for JPEG's losses while still telling red from blue.
        QVERIFY(qRed(shown.pixel(picture.width() / 2, 2)) > 200);
        QVERIFY(qBlue(shown.pixel(picture.width() / 2, picture.height() - 3)) > 200);
    }

    // Transparent parts lie over the background.
    void transparencyLiesOverTheBackground_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QRgb>("background");
        QTest::addColumn<Fit>("fit");
        QTest::addColumn<QRgb>("expected");  // before the colour rule
        const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), teal = qRgb(0x20, 0x80, 0x90);
        // Encodes a single ARGB32 pixel. The fully clear ones carry red as their hidden colour, so
        // a reader that simply dropped the alpha would show red and not the background.
        auto png = [](QRgb argb) { return encoded(filled(1, 1, argb, QImage::Format_ARGB32), "PNG"); };
        QTest::newRow("clear over black") << png(qRgba(255, 0, 0, 0)) << black << Fit::None << black;
        QTest::newRow("clear over teal") << png(qRgba(255, 0, 0, 0)) << teal << Fit::None << teal;
        QTest::newRow("opaque over teal") << png(qRgba(200, 100, 50, 255)) << teal << Fit::None << qRgb(200, 100, 50);
        // 255 × 128/255 + 255 × 127/255, 0 + 255 × 127/255, ...
        QTest::newRow("half red over white") << png(qRgba(255, 0, 0, 128)) << white << Fit::None << qRgb(255, 127, 127);
        QTest::newRow("GIF's transparent colour over teal") << kTransparentGif << teal << Fit::None << teal;
        // Opaque red beside a clear pixel whose hidden colour is green,
        // shrunk to one pixel: half red over the background, no green.
        QImage pair(2, 1, QImage::Format_ARGB32);
        // Averaging the raw colours would mix in the hidden green. The colours have to be weighted
        // by their alpha first: the mean is then half-covered red, 128 over black.
        pair.setPixel(0, 0, qRgba(255, 0, 0, 255));
        pair.setPixel(1, 0, qRgba(0, 255, 0, 0));
        QTest::newRow("shrunk: a clear pixel's colour stays hidden")
            << encoded(pair, "PNG") << black << Fit::Stretch << qRgb(128, 0, 0);
    }
    void transparencyLiesOverTheBackground()
    {
        QFETCH(QByteArray, file);
        QFETCH(QRgb, background);
        QFETCH(Fit, fit);
        QFETCH(QRgb, expected);
        // A fit needs a screen, so the shrinking row gets one of a single pixel, while the others
        // are taken at their own size of one pixel and need none.
        const PictureData d = convertImageData(file, options(fit, Dither::None, fit == Fit::None ? QSize() : QSize(1, 1), background));
        QCOMPARE(d.status, PictureStatus::Ok);
        const uint16_t v = protocol::rgb565(uint8_t(qRed(expected)), uint8_t(qGreen(expected)), uint8_t(qBlue(expected)));
        // The whole output is checked: width 1, height 1, then the packed pixel. The expected
        // colour goes through the same packing as the picture, since the column holds it before
        // that step.
        QCOMPARE(d.bytes.toHex(), QByteArray::fromHex("00010001").toHex() + QByteArray::number(v, 16).rightJustified(4, '0'));
    }

    // Dithered, every 16 × 16 area shows the average of the same area of the
    // image; the colour rule alone bands by several levels.
    void ditheringKeepsEveryAreasAverage_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<Dither>("dither");
        QTest::addColumn<double>("least");
        QTest::addColumn<double>("most");
        // The grey ramp rises one level every two columns and covers 0 to 255. The colour ramps
        // run red across, green down and blue falling along the diagonal, so the three channels
        // change in different directions.
        QImage grey(512, 64, QImage::Format_RGB32);
        QImage colours(256, 256, QImage::Format_RGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 512; ++x)
                grey.setPixel(x, y, qRgb(x / 2, x / 2, x / 2));
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                colours.setPixel(x, y, qRgb(x, y, 255 - (x + y) / 2));
        // The undithered rows have a lower limit as well. Requiring an error of at least 3 levels
        // proves that the measure sees banding, without which the limit of 1 for the dithered rows
        // would mean little.
        QTest::newRow("grey ramp, none bands") << grey << Dither::None << 3.0 << 16.0;
        QTest::newRow("grey ramp, diffusion") << grey << Dither::Diffusion << 0.0 << 1.0;
        QTest::newRow("grey ramp, ordered") << grey << Dither::Ordered << 0.0 << 1.0;
        QTest::newRow("grey ramp with gAMA and cHRM, diffusion") << grey << Dither::Diffusion << 0.0 << 1.0;
        QTest::newRow("colour ramps, none bands") << colours << Dither::None << 3.0 << 16.0;
        QTest::newRow("colour ramps, diffusion") << colours << Dither::Diffusion << 0.0 << 1.0;
        QTest::newRow("colour ramps, ordered") << colours << Dither::Ordered << 0.0 << 1.0;
    }
    void ditheringKeepsEveryAreasAverage()
    {
        QFETCH(QImage, image);
        QFETCH(Dither, dither);
        QFETCH(double, least);
        QFETCH(double, most);
        QByteArray png = encoded(image, "PNG");
        // The row's name decides whether the colour chunks are inserted, so renaming that row
        // changes what it tests. The image compared with stays the plain ramp, because the chunks
        // state sRGB and must not alter the colours.
        if (QByteArray(QTest::currentDataTag()).contains("gAMA"))
            png = withChunks(png, gammaAndChromaticities());
        const PictureData d = convertImageData(png, options(Fit::None, dither));
        QCOMPARE(d.status, PictureStatus::Ok);
        const double worst = worstAreaError(shownImage(d), image);
        // Printed also when the test passes, so a run shows how close the result is to its limits.
        qInfo("worst 16x16 average off by %.3f levels", worst);
        QVERIFY2(worst >= least && worst <= most, qPrintable(QString::number(worst)));
    }

    // Flat colours the module shows exactly stay exactly so, dithered or not.
    void shownColoursStayUndithered_data()
    {
        QTest::addColumn<Dither>("dither");
        QTest::newRow("diffusion") << Dither::Diffusion;
        QTest::newRow("ordered") << Dither::Ordered;
    }
    void shownColoursStayUndithered()
    {
        QFETCH(Dither, dither);
        // Each channel here is a value the expansion can produce: 0x84 is 16 << 3 | 16 >> 2, 0x82
        // is 32 << 2 | 32 >> 4, and 0x21 is 4 << 3 | 4 >> 2. With no rounding error there is
        // nothing for the dithering to spread. A colour between two such values would get a
        // pattern and fail.
        for (QRgb c : {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0x84, 0x82, 0x84), qRgb(0x21, 0xFF, 0x00)}) {
            const PictureData d = convertImageData(encoded(filled(20, 20, c), "PNG"), options(Fit::None, dither));
            const QImage shown = shownImage(d);
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    QCOMPARE(shown.pixel(x, y), c);
        }
    }

    // What the module shows: each 5-bit value v as (v << 3) | (v >> 2), each
    // 6-bit one as (v << 2) | (v >> 4).
    void theShownImageExpandsThePictureData_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QList<QRgb>>("pixels");
        QTest::newRow("black, white") << QByteArray::fromHex("00020001" "0000FFFF") << QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)};
        QTest::newRow("primaries") << QByteArray::fromHex("00030001" "F80007E0001F")
                                   << QList<QRgb>{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
        // 0x0841 splits into 1, 2, 1, which expand to 8, 8, 8. 0x7BEF splits into 15, 31, 15,
        // giving 120 + 3 = 123 and 124 + 1 = 125, so the middle grey comes out very slightly
        // green.
        QTest::newRow("1,2,1 and mid grey, 2 rows") << QByteArray::fromHex("00010002" "0841" "7BEF")
                                                   << QList<QRgb>{qRgb(8, 8, 8), qRgb(123, 125, 123)};
        // The header states 2 x 1, which needs 4 + 4 bytes, but only 6 are there. The result is a
        // null image and not one with a pixel missing.
        QTest::newRow("cut short: nothing") << QByteArray::fromHex("00020001" "0000") << QList<QRgb>{};
        QTest::newRow("no header: nothing") << QByteArray::fromHex("0001") << QList<QRgb>{};
    }
    void theShownImageExpandsThePictureData()
    {
        QFETCH(QByteArray, data);
        QFETCH(QList<QRgb>, pixels);
        const QImage shown = shownImage(data);
        // A null image stands for data that cannot be shown. Its width and height are 0, so the
        // loop below adds nothing and the lists compare as empty.
        QCOMPARE(shown.isNull(), pixels.isEmpty());
        QList<QRgb> got;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                got << shown.pixel(x, y);
        QCOMPARE(got, pixels);
    }

    // The first image of a GIF, whole; the trailer after it is not needed.
    void gifsGiveTheirFirstImage_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("whole") << kGif8x8;
        // 61 bytes keep offsets 0 to 60, that is, up to and including the 0 that ends the pixel
        // data. One byte fewer is a damaged file, as the refusal rows show.
        QTest::newRow("without the trailer") << kGif8x8.left(61);
    }
    void gifsGiveTheirFirstImage()
    {
        QFETCH(QByteArray, file);
        const QImage shown = shownImage(convertImageData(file));
        QCOMPARE(shown.size(), QSize(8, 8));
        QCOMPARE(shown.pixel(0, 0), qRgb(0, 0, 255));
        QCOMPARE(shown.pixel(7, 7), qRgb(255, 0, 0));
        // The green pixel lies near the end of the pixel data, so a decoder that stopped early and
        // left the rest filled in would miss it.
        QCOMPARE(shown.pixel(6, 6), qRgb(0, 255, 0));
    }

    // Cover scales 100 x 50 by 5.44, the larger of 480/100 and 272/50, to 544 x 272 and cuts 32
    // columns from each side. The border between the halves then falls at column 240, and both
    // corners must have their pure colour.
    void svgIsDrawnAtTheSizeItIsFittedTo()
    {
        const QByteArray svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\">"
                               "<rect width=\"100\" height=\"50\" fill=\"#ff0000\"/>"
                               "<rect x=\"50\" width=\"50\" height=\"50\" fill=\"#0000ff\"/></svg>";
        const PictureData none = convertImageData(svg);
        QCOMPARE(none.status, PictureStatus::Ok);
        QCOMPARE(QSize(none.width, none.height), QSize(100, 50));
        const PictureData cover = convertImageData(svg, options(Fit::Cover, Dither::None, {480, 272}));
        QCOMPARE(QSize(cover.width, cover.height), QSize(480, 272));
        const QImage shown = shownImage(cover);
        QCOMPARE(shown.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(shown.pixel(479, 271), qRgb(0, 0, 255));
    }

    // What the tool reads of an SVG document before drawing it keeps what
    // the document draws: styles, uses, gradients that refer to others,
    // entities of its own DTD, packed or not.
    void svgDocumentsDrawAsWritten_data()
    {
        QTest::addColumn<QByteArray>("file");
        // Each quarter of the 16 x 16 picture depends on a different feature. The upper two come
        // from uses of a rectangle coloured by a style class, the lower left from an entity, and
        // the lower right from a gradient that has no stops itself and takes them from the one it
        // refers to. A feature lost in reading shows as a wrong colour in its quarter.
        const QByteArray document =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE svg [<!ENTITY blue \"#0000ff\">]>\n"
            "<!-- a comment -->\n"
            + svgDocument("<style><![CDATA[ .red { fill: #ff0000 } ]]></style>"
                          "<defs><rect id=\"cell\" width=\"8\" height=\"8\" class=\"red\"/>"
                          "<linearGradient id=\"base\"><stop offset=\"0\" stop-color=\"#00ff00\"/></linearGradient>"
                          "<linearGradient id=\"green\" xlink:href=\"#base\"/></defs>"
                          "<use xlink:href=\"#cell\"/><use x=\"8\" xlink:href=\"#cell\"/>"
                          "<rect y=\"8\" width=\"8\" height=\"8\" fill=\"&blue;\"/>"
                          "<rect x=\"8\" y=\"8\" width=\"8\" height=\"8\" fill=\"url(#green)\"/>");
        QTest::newRow("SVG") << document;
        // The packed file must draw the same, so one set of expected pixels serves both rows.
        QTest::newRow("SVGZ") << testing::gzip(document);
    }
    void svgDocumentsDrawAsWritten()
    {
        QFETCH(QByteArray, file);
        const PictureData d = convertImageData(file);
        QCOMPARE(d.status, PictureStatus::Ok);
        const QImage shown = shownImage(d);
        QCOMPARE(shown.size(), QSize(16, 16));
        QCOMPARE(shown.pixel(3, 3), qRgb(255, 0, 0));
        QCOMPARE(shown.pixel(12, 3), qRgb(255, 0, 0));
        QCOMPARE(shown.pixel(3, 12), qRgb(0, 0, 255));
        QCOMPARE(shown.pixel(12, 12), qRgb(0, 255, 0));
    }

    // An SVG picture never loads anything from outside itself: an image that
    // names a file (by path, relative path or URL, as href or xlink:href)
    // or a style sheet in a file is left out. An inline PNG stays.
    void svgPicturesLoadNothingFromOutside_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QRgb>("shown");
        const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0);
        // Puts a red rectangle under an image of the same size. Red afterwards means the image was
        // left out, green that it was loaded.
        auto image = [](const QByteArray& attribute, const QByteArray& reference) {
            return "<rect width=\"16\" height=\"16\" fill=\"#ff0000\"/><image width=\"16\" height=\"16\" " + attribute
                   + "=\"" + reference + "\"/>";
        };
        // The directory is not known while the rows are made, so the text holds @DIR@ and the test
        // puts the real path in its place.
        QTest::newRow("xlink:href, absolute path") << image("xlink:href", "@DIR@/green.png") << red;
        QTest::newRow("href, absolute path") << image("href", "@DIR@/green.png") << red;
        QTest::newRow("xlink:href, relative path") << image("xlink:href", "green.png") << red;
        QTest::newRow("xlink:href, file URL") << image("xlink:href", "file://@DIR@/green.png") << red;
        QTest::newRow("another prefix for xlink") << QByteArray("<rect width=\"16\" height=\"16\" fill=\"#ff0000\"/>"
                                                                "<image xmlns:x=\"http://www.w3.org/1999/xlink\" width=\"16\" "
                                                                "height=\"16\" x:href=\"@DIR@/green.png\"/>")
                                                  << red;
        QTest::newRow("inline PNG") << image("xlink:href", "data:image/png;base64," + encoded(filled(16, 16, green), "PNG").toBase64())
                                    << green;
        // The embedded document itself refers to the file outside, so the rule has to hold one
        // level down too.
        QTest::newRow("inline SVG") << image("xlink:href", "data:image/svg+xml;base64," + svgDocument(image("xlink:href", "@DIR@/green.png")).toBase64())
                                    << red;
    }
    void svgPicturesLoadNothingFromOutside()
    {
        QFETCH(QByteArray, body);
        QFETCH(QRgb, shown);
        QTemporaryDir dir;
        // The file named by the references really exists and is readable. Without it a loader that
        // did reach outside would find nothing, and the test would pass for the wrong reason.
        testing::writeFile(dir.filePath(QStringLiteral("green.png")), encoded(filled(16, 16, qRgb(0, 255, 0)), "PNG"));
        const QByteArray svg = svgDocument(body.replace("@DIR@", QFile::encodeName(dir.path())));
        const QString path = dir.filePath(QStringLiteral("picture.svg"));
        testing::writeFile(path, svg);
        // The file version knows the directory the document lies in, where the relative name could
        // be found; the in-memory version has no such place. Both must give the same colour.
        for (const PictureData& d : {convertImageFile(path), convertImageData(svg)}) {
            QCOMPARE(d.status, PictureStatus::Ok);
            QCOMPARE(shownImage(d).pixel(8, 8), shown);
        }
    }

    // The rectangle states no fill, and SVG then draws it black. The style sheet exists and would
    // turn it blue, so a black pixel shows that the file was not read.
    void svgStyleSheetsInFilesAreNotRead()
    {
        QTemporaryDir dir;
        const QString css = dir.filePath(QStringLiteral("blue.css"));
        testing::writeFile(css, "rect { fill: #0000ff }");
        const QByteArray svg = "<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/css\" href=\"" + QFile::encodeName(css)
                               + "\"?>\n" + svgDocument("<rect width=\"16\" height=\"16\"/>");
        QCOMPARE(shownImage(convertImageData(svg)).pixel(8, 8), qRgb(0, 0, 0));
    }

    // "添加图片" learns an SVG's size by the same reading.
    void svgFilesAreProbedByTheSameRules()
    {
        QTemporaryDir dir;
        const QString bomb = dir.filePath(QStringLiteral("bomb.svgz"));
        // 16 << 20 is 16 MB of spaces, which pack down to a small file. Probing has to apply the
        // limit on the unpacked size too, although it only wants the document's width and height.
        testing::writeFile(bomb, testing::gzip(svgDocument(QByteArray(16 << 20, ' '))));
        QCOMPARE(probeImageFile(bomb).status, PictureStatus::SvgTooLarge);
        const QString plain = dir.filePath(QStringLiteral("plain.svg"));
        testing::writeFile(plain, svgDocument("<rect width=\"30\" height=\"20\"/>", 30, 20));
        const PictureData probe = probeImageFile(plain);
        QCOMPARE(probe.status, PictureStatus::Ok);
        QCOMPARE(probe.format, QByteArray("svg"));
        QCOMPARE(probe.source, QSize(30, 20));
    }

    // Refused with the reason, without decoding what would not fit in memory.
    void badFilesAreRefusedWithTheReason_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<ConvertOptions>("options");
        QTest::addColumn<PictureStatus>("status");
        QTest::addColumn<QString>("why");
        const ConvertOptions asIs;
        // Several files below are tried both as they are and with this fit, since the two ways
        // apply different size checks and can give different reasons for the same file.
        const ConvertOptions contain = options(Fit::Contain, Dither::Diffusion, {480, 272});
        const QByteArray png = encoded(noiseImage(64, 64, 5), "PNG");
        const QByteArray jpeg = encoded(noiseImage(64, 64, 5), "JPEG");
        QTest::newRow("PNG cut in half") << png.left(png.size() / 2) << asIs << PictureStatus::Unreadable
                                         << "damaged or cut-short PNG file";
        QTest::newRow("JPEG cut in half") << jpeg.left(jpeg.size() / 2) << asIs << PictureStatus::Unreadable
                                          << "damaged or cut-short JPEG file (the file ends inside the image)";
        QTest::newRow("JPEG cut in half, fitted") << jpeg.left(jpeg.size() / 2) << contain << PictureStatus::Unreadable
                                                  << "damaged or cut-short JPEG file (the file ends inside the image)";
        // The pixel block takes offsets 45 to 59, so 50 bytes end inside it. The next row keeps
        // the whole block and lacks only the 0 that closes it, which still counts as cut short.
        QTest::newRow("GIF cut inside its pixels") << kGif8x8.left(50) << asIs << PictureStatus::Unreadable
                                                   << "damaged or cut-short GIF file (the file ends inside the image)";
        QTest::newRow("GIF cut before its pixels end") << kGif8x8.left(60) << contain << PictureStatus::Unreadable
                                                       << "damaged or cut-short GIF file (the file ends inside the image)";
        QTest::newRow("GIF cut inside its colours") << kGif8x8.left(20) << asIs << PictureStatus::Unreadable
                                                    << "damaged or cut-short GIF file";
        QTest::newRow("PNG signature only") << png.left(8) << asIs << PictureStatus::Unreadable
                                            << "damaged or cut-short PNG file";
        QTest::newRow("PNG stating 100000 x 100000, fitted") << pngClaiming(100000, 100000) << contain
                                                             << PictureStatus::TooManyPixels
                                                             << "image of 100000 x 100000 pixels is too large: decoding "
                                                                "it would take more than 128 MB";
        // The same file as above gets another reason here. Taken as it is, the picture itself
        // would exceed 4096 a side; fitted, the picture would be small and only the memory for
        // decoding stands in the way.
        QTest::newRow("PNG stating 100000 x 100000, as it is")
            << pngClaiming(100000, 100000) << asIs << PictureStatus::TooLarge
            << "picture of 100000 x 100000 pixels is too large (at most 4096 x 4096)";
        // At four bytes a pixel this takes 144 million bytes, about 137 MB, so it lies only a
        // little above the limit.
        QTest::newRow("PNG stating 6000 x 6000, fitted") << pngClaiming(6000, 6000) << contain
                                                         << PictureStatus::TooManyPixels
                                                         << "image of 6000 x 6000 pixels is too large: decoding it "
                                                            "would take more than 128 MB";
        // Its decoder would scale it by 1/8, to 7500 x 7500: still too much.
        QTest::newRow("JPEG stating 60000 x 60000, fitted") << jpegClaiming(60000, 60000) << contain
                                                            << PictureStatus::TooManyPixels
                                                            << "image of 60000 x 60000 pixels is too large: decoding it "
                                                               "would take more than 128 MB";
        // Found by the fuzzer: a size of 48 x 0 was fitted (divided by 0).
        QTest::newRow("WBMP of 48 x 0 pixels, fitted") << QByteArray::fromHex("00003000") << contain
                                                       << PictureStatus::Unreadable
                                                       << "damaged or cut-short WBMP file (the image has no pixels)";
        QTest::newRow("BMP of 5 x 0 pixels, dithered") << testing::bmpFile(5, 0, 24, {})
                                                       << options(Fit::None, Dither::Ordered) << PictureStatus::Unreadable
                                                       << "damaged or cut-short BMP file (the image has no pixels)";
        QTest::newRow("text") << QByteArray("hello, this is no picture at all, not even a short one\n") << asIs
                              << PictureStatus::UnknownFormat
                              << "not an image of a kind the tool reads (PNG, JPEG, GIF, WebP, TIFF, SVG, BMP and others)";
        QTest::newRow("empty") << QByteArray() << asIs << PictureStatus::UnknownFormat
                               << "not an image of a kind the tool reads (PNG, JPEG, GIF, WebP, TIFF, SVG, BMP and others)";
        // One column too wide, so the row tests the edge of the limit. The BMP row below is one
        // line too high and has no pixel data: its size is refused before the missing pixels
        // matter.
        QTest::newRow("larger than the screen, as it is")
            << encoded(filled(481, 10, 0), "PNG") << options(Fit::None, Dither::None, {480, 272})
            << PictureStatus::LargerThanScreen
            << "picture of 481 x 10 pixels is larger than the 480 x 272 screen (fit it: contain, cover or stretch)";
        QTest::newRow("BMP larger than the screen, as it is")
            << testing::bmpFile(320, 241, 24, {}) << options(Fit::None, Dither::None, {320, 240})
            << PictureStatus::LargerThanScreen
            << "picture of 320 x 241 pixels is larger than the 320 x 240 screen (fit it: contain, cover or stretch)";
        // Unpacked at once, 1 MB of it took 29 s and 3 GB.
        const QByteArray bomb = testing::gzip(svgDocument(QByteArray(16 << 20, ' ')));
        QTest::newRow("SVGZ unpacking to 16 MB") << bomb << asIs << PictureStatus::SvgTooLarge
                                                 << "SVG document too large: more than 8 MB once unpacked";
        QTest::newRow("SVGZ unpacking to 16 MB, fitted") << bomb << contain << PictureStatus::SvgTooLarge
                                                         << "SVG document too large: more than 8 MB once unpacked";
        QTest::newRow("SVG of 9 MB") << svgDocument(QByteArray(9 << 20, ' ')) << asIs << PictureStatus::SvgTooLarge
                                     << "SVG document too large";
        QTest::newRow("SVGZ cut short") << bomb.left(bomb.size() / 2) << asIs << PictureStatus::Unreadable
                                        << "damaged or cut-short SVG file (the gzip data ends early)";
        const QString tooComplex = QStringLiteral("SVG document too complex: more than 50000 elements to draw");
        // A limit on the document's length would let this through. The count has to include what
        // each use repeats: seven levels with ten uses each come to a million rectangles.
        QTest::newRow("SVG of a million uses in 2 kB") << svgUseBomb(7, 10) << asIs << PictureStatus::SvgTooComplex << tooComplex;
        QByteArray rects;
        for (int i = 0; i < 50001; ++i)
            rects += "<rect/>";
        QTest::newRow("SVG of 50001 elements") << svgDocument(rects) << contain << PictureStatus::SvgTooComplex << tooComplex;
        // Few elements but too deep: the limit is 256 levels. It shares the status and the start
        // of the message with the count of elements.
        QTest::newRow("SVG nested 300 deep") << svgDocument(QByteArray("<g>").repeated(300) + QByteArray("</g>").repeated(300))
                                             << asIs << PictureStatus::SvgTooComplex << tooComplex;
        QTest::newRow("SVG nested 300 deep through uses")
            << svgUseBomb(300, 1) << asIs << PictureStatus::SvgTooComplex << tooComplex;
        // Following this reference without a check would not come to an end. It is reported as a
        // damaged file and not as one that is too complex.
        QTest::newRow("SVG whose group uses itself")
            << svgDocument("<g id=\"a\"><rect width=\"1\" height=\"1\"/><use xlink:href=\"#a\"/></g>") << asIs
            << PictureStatus::Unreadable << "damaged or cut-short SVG file (an element uses itself or what holds it)";
        // 60 bytes end inside the root element's start tag, before any size is stated.
        QTest::newRow("SVG cut short") << svgDocument("<rect/>").left(60) << asIs << PictureStatus::Unreadable
                                       << "damaged or cut-short SVG file";
        // The image is sound, so the missing screen is the only reason left to refuse it.
        QTest::newRow("a fit without a screen") << png << options(Fit::Cover, Dither::None) << PictureStatus::NoScreenForFit
                                                << "fitting a picture needs the screen's size (a model)";
    }
    void badFilesAreRefusedWithTheReason()
    {
        QFETCH(QByteArray, file);
        QFETCH(ConvertOptions, options);
        QFETCH(PictureStatus, status);
        QFETCH(QString, why);
        const PictureData d = convertImageData(file, options);
        QCOMPARE(d.status, status);
        QVERIFY(d.bytes.isEmpty());
        // Compares the beginning only, so the table can leave out what follows the part that
        // matters. The actual text is shown when the check fails.
        QVERIFY2(whyNoPicture(d).startsWith(why), qPrintable(whyNoPicture(d)));
        // The window's text puts the path on a line of its own at the end, after a carriage return
        // and a line feed.
        QVERIFY(noPictureText(d, QStringLiteral("/p/x")).endsWith(QStringLiteral("\r\n/p/x")));
    }

    void filesThatCannotBeOpenedSaySo()
    {
        QTemporaryDir dir;
        // A file that does not exist, a directory and an empty path: all three must end in the
        // same status and the same message.
        for (const QString& path : {dir.filePath(QStringLiteral("missing.png")), dir.path(), QString()}) {
            const PictureData d = convertImageFile(path);
            QCOMPARE(d.status, PictureStatus::CannotOpen);
            QCOMPARE(noPictureText(d, QStringLiteral("/p/x")), QStringLiteral("图片未下载：无法打开文件。\r\n/p/x"));
        }
    }

    void theWindowNamesEachRefusal_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<ConvertOptions>("options");
        QTest::addColumn<QString>("text");
        const QString path = QStringLiteral("\r\n/p/x");
        QTest::newRow("unknown") << QByteArray("no picture") << ConvertOptions()
                                 << QStringLiteral("图片未下载：不是可以读取的图片（可读取 PNG、JPEG、GIF、WebP、TIFF、SVG、BMP 等）。") + path;
        // The header states 10 x 10 but the pixel data is far too short for it, so the size passes
        // and the decoding fails.
        QTest::newRow("damaged") << pngClaiming(10, 10) << ConvertOptions()
                                 << QStringLiteral("图片未下载：PNG 图片已损坏或不完整。") + path;
        QTest::newRow("too many pixels") << pngClaiming(9000, 9000) << options(Fit::Contain, Dither::None, {320, 240})
                                         << QStringLiteral("图片未下载：图片太大：9000 * 9000 像素，解码需要超过 128 MB 内存。") + path;
        QTest::newRow("larger than the screen")
            << encoded(filled(10, 241, 0), "PNG") << options(Fit::None, Dither::None, {320, 240})
            << QStringLiteral("图片未下载：图片大于屏幕：10 * 241 像素，屏幕为 320 * 240 像素，请选择缩放方式。") + path;
        QTest::newRow("SVG too large") << testing::gzip(svgDocument(QByteArray(9 << 20, ' '))) << ConvertOptions()
                                       << QStringLiteral("图片未下载：SVG 文档太大：解压后超过 8 MB。") + path;
        QTest::newRow("SVG too complex")
            << svgUseBomb(6, 10) << ConvertOptions()
            << QStringLiteral("图片未下载：SVG 文档太复杂：要绘制的元素超过 50000 个（每次引用都另计），或嵌套超过 256 层。") + path;
        // This file is damaged as well, as the second row shows, yet the missing screen is what
        // gets reported. The options are therefore checked before the image is decoded.
        QTest::newRow("no screen") << pngClaiming(10, 10) << options(Fit::Contain, Dither::None)
                                   << QStringLiteral("图片未下载：缩放图片前请先选择模组型号。") + path;
    }
    void theWindowNamesEachRefusal()
    {
        QFETCH(QByteArray, file);
        QFETCH(ConvertOptions, options);
        QFETCH(QString, text);
        // Unlike the test of the English reasons, this one compares the whole text, so any change
        // of wording or punctuation in the window's messages has to be made here too.
        QCOMPARE(noPictureText(convertImageData(file, options), QStringLiteral("/p/x")), text);
    }

    void namesAndOptionsShareOneTable()
    {
        // Goes through the tables themselves, so an entry added later is tested without a change
        // here. Two entries with the same name would fail, since a name can lead back to only one
        // value.
        for (const auto& f : kFits)
            QCOMPARE(fitNamed(QString::fromLatin1(f.name)), std::optional<Fit>(f.value));
        for (const auto& d : kDithers)
            QCOMPARE(ditherNamed(QString::fromLatin1(d.name)), std::optional<Dither>(d.value));
        QCOMPARE(QString::fromLatin1(nameOf(Fit::Cover)), QStringLiteral("cover"));
        QCOMPARE(QString::fromLatin1(nameOf(Dither::Ordered)), QStringLiteral("ordered"));
        // Names have to match in case as well, and an unknown one gives an empty optional, not a
        // default.
        QVERIFY(!fitNamed(u"Contain"));
        QVERIFY(!ditherNamed(u"floyd"));
    }
};

// The class is declared in a source file and not in a header, so the output of moc has to be
// included after it. Without that include the class has no meta-object and the program does not
// link.
PANELTOOL_TEST_GUILESS_MAIN(ImageFileTest)
#include "tst_image_file.moc"
