#include "imaging/ImageFile.h"

#include "core/Files.h"
#include "imaging/BmpFile.h"
#include "imaging/ImageFit.h"
#include "imaging/LogCategories.h"
#include "imaging/Rgb565Image.h"
#include "imaging/SafeSvg.h"

#include <QBuffer>
#include <QColorSpace>
#include <QColorTransform>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace imaging {

namespace {

// Enough for every signature below and an SVG's opening element.
constexpr qint64 kHeadBytes = 1024;

const QString kNoPixels = QStringLiteral("the image has no pixels");

bool startsWith(const QByteArray& head, const char* signature, qsizetype length)
{
    return head.size() >= length && std::memcmp(head.constData(), signature, size_t(length)) == 0;
}

bool isSvg(const QByteArray& format)
{
    return format == "svg" || format == "svgz";
}

// A JPEG cut short still decodes (the decoder fills the rest with grey and
// only warns), so its end is looked for: the last marker of the file must be
// the end of the image, not the start of a scan. Entropy-coded data never
// holds FF D9 or FF DA (an FF there is followed by 00 or a restart marker).
bool jpegEnds(QIODevice& device)
{
    constexpr qint64 kChunk = 64 * 1024;
    const qint64 size = device.size();
    char following = 0;  // the byte after the chunk's last one
    for (qint64 end = size; end > 0;) {
        const qint64 start = std::max<qint64>(0, end - kChunk);
        if (!device.seek(start))
            return false;
        const QByteArray chunk = device.read(end - start);
        if (chunk.size() != end - start)
            return false;
        for (qsizetype i = chunk.size() - 1; i >= 0; --i) {
            const char next = i + 1 < chunk.size() ? chunk[i + 1] : following;
            if (chunk[i] == '\xFF' && (next == '\xD9' || next == '\xDA'))
                return next == '\xD9';
        }
        following = chunk[0];
        end = start;
    }
    return false;
}

// Qt's GIF reader keeps the rows of an image cut short, so the first
// image's data (the one shown) must end inside the file: the blocks are
// walked to the terminator of its data.
bool gifFirstImageEnds(QIODevice& device)
{
    qint64 at = 0;
    auto byteAt = [&device](qint64 position) {
        char c;
        return device.seek(position) && device.getChar(&c) ? int(uchar(c)) : -1;
    };
    auto colourTable = [](int flags) { return flags & 0x80 ? 3 * (2 << (flags & 7)) : 0; };
    auto skipSubBlocks = [&] {
        for (int length; (length = byteAt(at)) != 0; at += 1 + length)
            if (length < 0)
                return false;
        ++at;
        return true;
    };
    const int screenFlags = byteAt(10);
    if (screenFlags < 0)
        return false;
    at = 13 + colourTable(screenFlags);
    for (;;) {
        const int block = byteAt(at);
        if (block == 0x21) {  // an extension: label, then sub-blocks
            at += 2;
            if (!skipSubBlocks())
                return false;
        } else if (block == 0x2C) {  // the image: descriptor, its colours, the code size, the data
            const int imageFlags = byteAt(at + 9);
            if (imageFlags < 0)
                return false;
            at += 10 + colourTable(imageFlags) + 1;
            return skipSubBlocks();
        } else {
            return false;  // the end, or anything else, before an image
        }
    }
}

qint64 decodedLimit()
{
    const qint64 qtLimit = qint64(QImageReader::allocationLimit()) << 20;
    return qtLimit > 0 ? std::min(qtLimit, kMaxDecodedBytes) : kMaxDecodedBytes;
}

qint64 decodedBytes(QSize size, QImage::Format format)
{
    const int bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    return qint64(size.width()) * size.height() * std::max(4, bits / 8);
}

bool hasScreen(const ConvertOptions& options)
{
    return options.screen.width() > 0 && options.screen.height() > 0;
}

// The refusals a picture's upright size decides, before anything is decoded.
bool refusedForSize(QSize upright, const ConvertOptions& options, PictureData& picture)
{
    if (options.fit != Fit::None)
        return false;  // fitted, it is the screen's size at most
    picture.width = upright.width();
    picture.height = upright.height();
    if (hasScreen(options) && (upright.width() > options.screen.width() || upright.height() > options.screen.height()))
        picture.status = PictureStatus::LargerThanScreen;
    else if (upright.width() > kMaxPictureSide || upright.height() > kMaxPictureSide)
        picture.status = PictureStatus::TooLarge;
    else
        return false;
    return true;
}

// The decoded image fitted, laid over the background and dithered.
void finish(QImage image, const ConvertOptions& options, PictureData& picture)
{
    const FitGeometry fit = options.fit == Fit::None ? FitGeometry{QRect(QPoint(0, 0), picture.source), picture.source}
                                                     : fitInto(picture.source, options.screen, options.fit);
    // The image may come decoded smaller than its own size.
    const QRect area = areaIn(fit.area, picture.source, image.size());
    if (area != image.rect())
        image = image.copy(area);
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image = scaledTo(image, fit.size);
    // After scaling, on the few pixels left: the module shows sRGB as it comes.
    const bool asSrgb = takenAsSrgb(image.colorSpace());
    qCDebug(lcImage).nospace() << "colour space " << (image.colorSpace().isValid() ? image.colorSpace().description() : QStringLiteral("none"))
                               << (asSrgb ? ", taken as sRGB" : ", converted to sRGB");
    if (!asSrgb)
        image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    qCDebug(lcImage) << "fit" << nameOf(options.fit) << picture.source << "->" << fit.size << "dither" << nameOf(options.dither);
    picture.bytes = pictureDataOf(image, options.dither, options.background);
    picture.width = fit.size.width();
    picture.height = fit.size.height();
    picture.status = PictureStatus::Ok;
}

// Sets `reader` up for `device`, of the kind `picture.format` (detected when
// empty), and says whether it can read; when not, `picture` says why. The
// kind it reads is kept in `picture.format`. An SVG document is read through
// readSafeSvg into `svg`, which the reader then reads.
bool readerCanRead(QImageReader& reader, QIODevice& device, QBuffer& svg, PictureData& picture)
{
    // A kind known from its signature goes to its own reader only: asking
    // every plugin would load them all (and the libraries they need).
    if (picture.format.isEmpty())
        picture.format = QImageReader::imageFormat(&device);
    if (isSvg(picture.format)) {
        SafeSvg safe = readSafeSvg(device);
        if (safe.status != PictureStatus::Ok) {
            picture.status = safe.status;
            picture.detail = safe.detail;
            return false;
        }
        svg.setData(std::move(safe.text));
        svg.open(QIODevice::ReadOnly);
        reader.setDevice(&svg);
        reader.setFormat("svg");
    } else {
        device.seek(0);
        reader.setDevice(&device);
        reader.setFormat(picture.format);
    }
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);  // upright, as every viewer shows a photograph
    if (!reader.canRead()) {
        const bool known = !picture.format.isEmpty() && QImageReader::supportedImageFormats().contains(picture.format);
        picture.status = known ? PictureStatus::Unreadable : PictureStatus::UnknownFormat;
        picture.detail = reader.errorString();
        return false;
    }
    return true;
}

PictureData readWithQt(QIODevice& device, const QByteArray& format, const ConvertOptions& options)
{
    PictureData picture;
    picture.format = format;
    QBuffer svg;  // outlives the reader that reads it
    QImageReader reader;
    if (!readerCanRead(reader, device, svg, picture))
        return picture;

    const QSize stored = reader.size();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    if (stored.isValid() && stored.isEmpty()) {
        picture.status = PictureStatus::Unreadable;
        picture.detail = kNoPixels;
        return picture;
    }
    if (stored.isValid()) {
        picture.source = turned ? stored.transposed() : stored;
        if (refusedForSize(picture.source, options, picture))
            return picture;
        QSize decoded = stored;
        if (options.fit != Fit::None) {
            // Decoders that scale as they decode are asked for no more than the fit needs.
            const QSize needed = neededSize(picture.source, fitInto(picture.source, options.screen, options.fit));
            const QSize neededStored = turned ? needed.transposed() : needed;
            if (picture.format == "jpeg")
                decoded = jpegDecodeSize(stored, neededStored);
            else if (isSvg(picture.format))
                decoded = neededStored;  // drawn at the very size
            if (decoded != stored) {
                qCDebug(lcImage) << picture.format << "decoded at" << decoded << "of" << stored;
                reader.setScaledSize(decoded);
            }
        }
        if (decodedBytes(decoded, reader.imageFormat()) > decodedLimit()) {
            picture.status = PictureStatus::TooManyPixels;
            picture.width = picture.source.width();
            picture.height = picture.source.height();
            return picture;
        }
    }

    QImage image = reader.read();
    const bool cutShort = (picture.format == "jpeg" && !jpegEnds(device)) || (picture.format == "gif" && !gifFirstImageEnds(device));
    if (image.isNull() || cutShort) {
        picture.status = PictureStatus::Unreadable;
        picture.detail = image.isNull() ? reader.errorString() : QStringLiteral("the file ends inside the image");
        return picture;
    }
    if (!stored.isValid()) {
        // A reader that tells no size before decoding: Qt's own fence held.
        picture.source = image.size();
        if (refusedForSize(picture.source, options, picture))
            return picture;
    }
    finish(std::move(image), options, picture);
    return picture;
}

// The file as ConvertBmpFile or ConvertBmpData takes it.
struct Input {
    QString path;
    const QByteArray* bytes = nullptr;
};

PictureData convertBmp(const Input& input, QIODevice& device, const BmpLayout& layout, const ConvertOptions& options)
{
    PictureData refused;
    if (layout.ok() && refusedForSize(QSize(layout.width, layout.height), options, refused)) {
        refused.format = "bmp";
        refused.source = QSize(layout.width, layout.height);
        return refused;
    }
    PictureData picture;
    if (options.fit == Fit::None && options.dither == Dither::None) {
        picture = input.bytes ? convertBmpData(*input.bytes) : convertBmpFile(input.path);
    } else {
        // Only the bytes the pixel rows take are read: an offset field can
        // point far beyond them.
        const FileSpan rows = rowsSpan(layout, 0, layout.height);
        const qint64 wanted = std::max<qint64>(kBmpFieldsEnd, layout.ok() ? rows.offset + rows.length : 0);
        device.seek(0);
        const QImage image = readBmpImage(device.read(std::min(wanted, device.size())), picture);
        if (!image.isNull()) {
            finish(image, options, picture);
        } else if (picture.ok()) {
            picture.status = PictureStatus::Unreadable;  // nothing to fit or dither
            picture.detail = kNoPixels;
        }
    }
    return picture;
}

PictureData convert(const Input& input, const ConvertOptions& options)
{
    PictureData picture;
    if (options.fit != Fit::None && !hasScreen(options)) {
        picture.status = PictureStatus::NoScreenForFit;
        return picture;
    }
    std::unique_ptr<QIODevice> device;
    if (input.bytes) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(*input.bytes);
        buffer->open(QIODevice::ReadOnly);
        device = std::move(buffer);
    } else {
        // Only a regular file, opened without waiting (a FIFO would hold the run).
        auto file = std::make_unique<QFile>();
        if (!core::openInputFile(*file, input.path).ok())
            return picture;  // CannotOpen
        device = std::move(file);
    }

    const QByteArray head = device->peek(kHeadBytes);
    const QByteArray format = imageFormatOf(head);
    const BmpHeader header = parseBmpHeader(reinterpret_cast<const uint8_t*>(head.constData()), size_t(head.size()));
    const BmpLayout layout = layoutOf(header);
    // A BMP by the conversion's own rules (which never asked for "BM"). As
    // it is, every BMP keeps its old outcome; with options asked, the rules
    // read what they take, and Qt's reader the other depths and the sizes
    // beyond them (for a fit to shrink).
    const bool bmp = format == "bmp" || (format.isEmpty() && header.complete && isSupportedDepth(header.depthTest));
    const bool asItIs = options.fit == Fit::None && options.dither == Dither::None;
    const bool ownRules = bmp && (asItIs || layout.ok() || layout.status == BmpStatus::TooShort);
    qCDebug(lcImage) << (ownRules ? "read by the BMP rules" : "read by Qt's reader") << (format.isEmpty() ? "(kind unknown)" : format);
    if (ownRules)
        picture = convertBmp(input, *device, layout, options);
    else
        picture = readWithQt(*device, format, options);
    picture.screen = options.screen;
    return picture;
}

}  // namespace

// Naming the kind saves Qt from loading every image plugin to ask each
// whether it knows the bytes.
QByteArray imageFormatOf(const QByteArray& head)
{
    if (startsWith(head, "\x89PNG\r\n\x1a\n", 8))
        return "png";
    if (startsWith(head, "\xFF\xD8\xFF", 3))
        return "jpeg";
    if (startsWith(head, "GIF87a", 6) || startsWith(head, "GIF89a", 6))
        return "gif";
    if (startsWith(head, "RIFF", 4) && head.mid(8, 4) == "WEBP")
        return "webp";
    if (startsWith(head, "II*\0", 4) || startsWith(head, "MM\0*", 4))
        return "tiff";
    if (startsWith(head, "BM", 2))
        return "bmp";
    if (startsWith(head, "\x1F\x8B", 2))
        return "svgz";  // the only gzip-packed image kind
    const QByteArray text = head.trimmed();
    if ((text.startsWith('<') || text.startsWith("\xEF\xBB\xBF<")) && head.contains("<svg"))
        return "svg";
    return QByteArray();
}

PictureData convertImageFile(const QString& path, const ConvertOptions& options)
{
    return convert({path, nullptr}, options);
}

PictureData convertImageData(const QByteArray& file, const ConvertOptions& options)
{
    return convert({QString(), &file}, options);
}

PictureData probeImageFile(const QString& path)
{
    PictureData picture;
    QFile file;
    if (!core::openInputFile(file, path).ok())
        return picture;  // CannotOpen
    picture.format = imageFormatOf(file.peek(kHeadBytes));
    if (picture.format == "bmp") {
        picture.status = PictureStatus::Ok;  // the BMP rules decide the rest
        return picture;
    }
    QBuffer svg;  // outlives the reader that reads it
    QImageReader reader;
    if (!readerCanRead(reader, file, svg, picture))
        return picture;
    const QSize stored = reader.size();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    picture.source = turned ? stored.transposed() : stored;
    picture.status = stored.isValid() && stored.isEmpty() ? PictureStatus::Unreadable : PictureStatus::Ok;
    if (!picture.ok())
        picture.detail = kNoPixels;
    return picture;
}

bool takenAsSrgb(const QColorSpace& space)
{
    using Transfer = QColorSpace::TransferFunction;
    // 1/2.2 rounds to 2.19998 in a PNG's gAMA, 2.19922 in a profile's curve.
    constexpr float kGammaTolerance = 0.05f;
    if (!space.isValid())
        return true;
    const Transfer transfer = space.transferFunction();
    if (transfer != Transfer::SRgb && !(transfer == Transfer::Gamma && std::abs(space.gamma() - 2.2f) <= kGammaTolerance))
        return false;
    if (space.primaries() == QColorSpace::Primaries::SRgb)
        return true;
    if (space.primaries() != QColorSpace::Primaries::Custom)
        return false;
    // Primaries written as numbers (a PNG's cHRM, a profile's matrix) are
    // often sRGB's, rounded: they are when the primaries, their mixtures and
    // white come out the same, the curves set alike.
    constexpr float kSame = 0.5f / 255;
    const QColorTransform toSrgb =
        space.withTransferFunction(Transfer::SRgb).transformationToColorSpace(QColorSpace(QColorSpace::SRgb));
    for (const QRgb probe : {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0), qRgb(0, 255, 255),
                             qRgb(255, 0, 255), qRgb(255, 255, 255), qRgb(128, 64, 32)}) {
        const QColor in = QColor::fromRgb(probe);
        const QColor out = toSrgb.map(in);
        if (std::abs(out.redF() - in.redF()) > kSame || std::abs(out.greenF() - in.greenF()) > kSame
            || std::abs(out.blueF() - in.blueF()) > kSame)
            return false;
    }
    return true;
}

QString formatTitle(const QByteArray& format)
{
    if (format == "webp")
        return QStringLiteral("WebP");
    if (format == "svgz")
        return QStringLiteral("SVG");
    if (format == "jpg")
        return QStringLiteral("JPEG");
    if (format == "tif")
        return QStringLiteral("TIFF");
    return QString::fromLatin1(format.toUpper());
}

QString whyNoPicture(const PictureData& picture)
{
    const QString kind = formatTitle(picture.format);
    switch (picture.status) {
    case PictureStatus::Ok: return QString();
    case PictureStatus::CannotOpen: return QStringLiteral("cannot open the file");
    case PictureStatus::TooShort:
        return QStringLiteral("not an image: too short for the BMP header fields (%1 bytes)").arg(kBmpFieldsEnd);
    case PictureStatus::UnsupportedDepth:
        return QStringLiteral("unsupported BMP: %1 bits per pixel, compression %2; as it is, only uncompressed 24-bit "
                              "and 32-bit files convert (a fit or a dither reads the others)")
            .arg(picture.header.depthTest & 0xFFFF)
            .arg(picture.header.depthTest >> 16);
    case PictureStatus::TooLarge:
        return QStringLiteral("picture of %1 x %2 pixels is too large (at most %3 x %3)")
            .arg(picture.width)
            .arg(picture.height)
            .arg(kMaxPictureSide);
    case PictureStatus::UnknownFormat:
        return picture.format.isEmpty()
                   ? QStringLiteral("not an image of a kind the tool reads (PNG, JPEG, GIF, WebP, TIFF, SVG, BMP and others)")
                   : QStringLiteral("%1 image, but no reader for it is installed").arg(kind);
    case PictureStatus::Unreadable:
        return picture.detail.isEmpty() ? QStringLiteral("damaged or cut-short %1 file").arg(kind)
                                        : QStringLiteral("damaged or cut-short %1 file (%2)").arg(kind, picture.detail);
    case PictureStatus::TooManyPixels:
        return QStringLiteral("image of %1 x %2 pixels is too large: decoding it would take more than %3 MB")
            .arg(picture.source.width())
            .arg(picture.source.height())
            .arg(kMaxDecodedBytes >> 20);
    case PictureStatus::LargerThanScreen:
        return QStringLiteral("picture of %1 x %2 pixels is larger than the %3 x %4 screen (fit it: contain, cover or stretch)")
            .arg(picture.width)
            .arg(picture.height)
            .arg(picture.screen.width())
            .arg(picture.screen.height());
    case PictureStatus::NoScreenForFit: return QStringLiteral("fitting a picture needs the screen's size (a model)");
    case PictureStatus::SvgTooLarge:
        return QStringLiteral("SVG document too large: more than %1 MB once unpacked").arg(kMaxSvgBytes >> 20);
    case PictureStatus::SvgTooComplex:
        return QStringLiteral("SVG document too complex: more than %1 elements to draw (each use of one counted again), "
                              "or nested more than %2 deep")
            .arg(kMaxSvgElements)
            .arg(kMaxSvgDepth);
    }
    return QString();
}

}  // namespace imaging
