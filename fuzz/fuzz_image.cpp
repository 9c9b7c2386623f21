// Any bytes as an image file, with a few sets of options: nothing is read
// outside the file, a refused file gives no data and a reason, an accepted
// one gives exactly 4 + 2 × width × height bytes starting with its size, no
// larger than the screen it was fitted to (the screen's very size for cover
// and stretch), and what the module shows has that size. A BMP taken as it
// is gives what the BMP conversion gives. An SVG document as the tool hands
// it to Qt's reader reads again to itself: nothing left to drop or resolve.
#include "imaging/BmpFile.h"
#include "imaging/ImageFile.h"
#include "imaging/Rgb565Image.h"
#include "imaging/SafeSvg.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QtGlobal>
#include <cstdint>
#include <cstdlib>

using namespace imaging;

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(const QByteArray& file, const ConvertOptions& options)
{
    const PictureData picture = convertImageData(file, options);
    if (!picture.ok()) {
        if (!picture.bytes.isEmpty() || whyNoPicture(picture).isEmpty()
            || noPictureText(picture, QStringLiteral("x")).isEmpty())
            abort();
        return;
    }
    const int w = picture.width, h = picture.height;
    const auto* out = reinterpret_cast<const uint8_t*>(picture.bytes.constData());
    if (w < 0 || h < 0 || w > kMaxPictureSide || h > kMaxPictureSide
        || picture.bytes.size() != 4 + 2 * qsizetype(w) * h || ((out[0] << 8) | out[1]) != w
        || ((out[2] << 8) | out[3]) != h)
        abort();
    const QSize screen = options.screen;
    if (screen.isValid() && (w > screen.width() || h > screen.height()))
        abort();
    if ((options.fit == Fit::Cover || options.fit == Fit::Stretch) && QSize(w, h) != screen)
        abort();
    if (w > 0 && h > 0 && shownImage(picture).size() != QSize(w, h))
        abort();
    const bool asItIs = options.fit == Fit::None && options.dither == Dither::None;
    if (asItIs && picture.format == "bmp" && convertBmpData(file).bytes != picture.bytes)
        abort();
}

SafeSvg safeSvgOf(const QByteArray& file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return readSafeSvg(buffer);
}

// Whether the document may be drawn here: text is laid out with the
// desktop's fonts, which need an application of the window system (panelctl
// and the window have one; this target has none, and its fonts would leak).
bool checkSvg(const QByteArray& file)
{
    const SafeSvg once = safeSvgOf(file);
    if (once.status != PictureStatus::Ok) {
        if (!once.text.isEmpty())
            abort();
        return true;
    }
    if (once.text.size() > kMaxSvgBytes)
        abort();
    const SafeSvg twice = safeSvgOf(once.text);
    if (twice.status != PictureStatus::Ok || twice.text != once.text)
        abort();
    return !once.text.contains("text");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quiet);  // the decoders' warnings about damaged files
    // Images of millions of pixels run the same code longer; a low fence
    // keeps the fuzzer at many inputs a second (the conversion honours the
    // lower of it and its own limit).
    QImageReader::setAllocationLimit(4);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The same for BMP files, which are converted without Qt's reader.
    const BmpLayout layout = layoutOf(parseBmpHeader(data, size));
    if (layout.ok() && int64_t(layout.width) * layout.height > (1 << 16))
        return 0;
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray format = imageFormatOf(file.left(1024));
    if ((format == "svg" || format == "svgz") && !checkSvg(file))
        return 0;
    ConvertOptions options;
    check(file, options);
    options.fit = Fit::Contain;
    options.dither = Dither::Diffusion;
    options.screen = QSize(480, 272);
    options.background = qRgb(0x20, 0x40, 0x80);
    check(file, options);
    options.fit = Fit::Cover;
    options.dither = Dither::Ordered;
    options.screen = QSize(320, 240);
    check(file, options);
    return 0;
}
