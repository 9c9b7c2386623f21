/*
 * Turns 24-bit and 32-bit BMP files into the module's picture data or a QImage, and words the
 * reason when a picture is refused. Each reader first passes the header fields through describe,
 * which records status and size in PictureData; only an Ok layout goes on to the pixels.
 * convertBmpData and convertBmpFile get their output buffer from prepare, while readBmpImage fills
 * an image instead. The message functions work from the recorded status and sizes, except
 * pictureHeaderProblem, which reads the file's fields itself.
 */
#include "imaging/BmpFile.h"

#include "core/Files.h"
#include "imaging/ImageFile.h"
#include "imaging/SafeSvg.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>

namespace imaging {

namespace {

PictureStatus statusOf(BmpStatus s)
{
    switch (s) {
    case BmpStatus::Ok: return PictureStatus::Ok;
    case BmpStatus::TooShort: return PictureStatus::TooShort;
    case BmpStatus::UnsupportedDepth: return PictureStatus::UnsupportedDepth;
    case BmpStatus::TooLarge: return PictureStatus::TooLarge;
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // here when a status is added.
    return PictureStatus::TooShort;
}

// Fills in what the fields say.
BmpLayout describe(const QByteArray& fields, PictureData& picture)
{
    const BmpHeader header = parseBmpHeader(reinterpret_cast<const uint8_t*>(fields.constData()), size_t(fields.size()));
    const BmpLayout layout = layoutOf(header);
    picture.header = header;
    picture.status = statusOf(layout.status);
    // layoutOf sets a size only for Ok and TooLarge; there a height field of -300 counts as 300
    // rows, where its low half would say 65,236. Other outcomes leave the layout at 0 × 0, so the
    // raw header values are reported instead.
    picture.width = layout.ok() || layout.status == BmpStatus::TooLarge ? layout.width : header.width;
    picture.height = layout.ok() || layout.status == BmpStatus::TooLarge ? layout.height : header.height;
    picture.format = "bmp";
    if (layout.ok() || layout.status == BmpStatus::TooLarge)
        picture.source = QSize(picture.width, picture.height);
    return layout;
}

// Describe, and the picture data allocated when the fields describe a
// picture that may be converted.
BmpLayout prepare(const QByteArray& fields, PictureData& picture)
{
    const BmpLayout layout = describe(fields, picture);
    // The buffer starts with undefined contents: the caller must run writePictureHeader and
    // convertRows over all rows, which together write every byte. The largest picture, 4096 ×
    // 4096, takes 33,554,436 bytes.
    if (layout.ok())
        picture.bytes = QByteArray(qsizetype(layout.dataLength()), Qt::Uninitialized);
    return layout;
}

// Why a file whose fields were read (or that ended before them) is no
// picture the tool converts.
QString kindProblem(const BmpHeader& h)
{
    const QString supported = QCoreApplication::translate("imaging::BmpFile", "只支持 24 位或 32 位未压缩的 BMP 图片");
    if (!h.complete)
        return QCoreApplication::translate("imaging::BmpFile", "文件太短，不是 BMP 图片");
    if (!h.signature)
        return QCoreApplication::translate("imaging::BmpFile", "不是 BMP 图片，") + supported;
    // The high half is the compression field: a 32-bit file with bit fields (compression 3) has
    // 0x00030020 here, and the shift gives 3. This test must precede the depth message, which
    // would otherwise call such a file an unsupported 32-bit one.
    if (h.depthTest >> 16)
        return QCoreApplication::translate("imaging::BmpFile", "压缩的 BMP 图片，") + supported;
    return QCoreApplication::translate("imaging::BmpFile", "%1 位 BMP 图片，").arg(h.depthTest & 0xFFFF) + supported;
}

uint8_t* outputOf(PictureData& picture)
{
    return reinterpret_cast<uint8_t*>(picture.bytes.data());
}

}  // namespace

PictureData convertBmpData(const QByteArray& file)
{
    PictureData picture;
    // For a file under 32 bytes left() returns what there is, and parseBmpHeader then reports the
    // fields as incomplete.
    const BmpLayout layout = prepare(file.left(kBmpFieldsEnd), picture);
    if (layout.ok())
        picture.missingPixels =
            convertBmpInMemory(layout, reinterpret_cast<const uint8_t*>(file.constData()), file.size(), outputOf(picture));
    return picture;
}

QImage readBmpImage(const QByteArray& file, PictureData& picture)
{
    const BmpLayout layout = describe(file.left(kBmpFieldsEnd), picture);
    if (!layout.ok())
        return QImage();
    QImage image(layout.width, layout.height, QImage::Format_RGB32);
    // A width or height of 0, or a failed allocation, gives a null image, so callers must test the
    // image and not the status alone.
    if (image.isNull())
        return image;
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.constData());
    const int bpp = layout.bytesPerPixel;
    for (int y = 0; y < layout.height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int64_t at = layout.rowOffset(y);
        // A row beyond the end of the file gives a negative difference, clamped to 0. With width
        // 10 at 24 bits and 17 bytes left, 17 / 3 = 5 pixels are whole; the sixth, cut in the
        // middle, turns black with the rest.
        const int64_t available = std::clamp<int64_t>(file.size() - at, 0, int64_t(layout.width) * bpp);
        const int whole = int(available / bpp);
        for (int x = 0; x < whole; ++x) {
            const uint8_t* p = bytes + at + int64_t(x) * bpp;
            // The file stores blue first, so the bytes are taken in reverse; qRgb sets alpha to
            // 255.
            row[x] = qRgb(p[2], p[1], p[0]);
        }
        std::fill(row + whole, row + layout.width, qRgb(0, 0, 0));
    }
    picture.missingPixels = missingPixels(layout, file.size());
    return image;
}

PictureData convertBmpFile(const QString& path)
{
    PictureData picture;
    QFile file;
    if (!core::openInputFile(file, path).ok())
        return picture;  // CannotOpen
    const BmpLayout layout = prepare(file.read(kBmpFieldsEnd), picture);
    if (!layout.ok())
        return picture;

    // The rows, in one read; what the file lacks stays black.
    const FileSpan span = rowsSpan(layout, 0, layout.height);
    const qint64 size = file.size();
    QByteArray stored;
    // The span begins at the row stored first in the file, whichever way the rows run. For 2 × 3
    // pixels at 24 bits the stride is 8 and the length 2 * 8 + 6 = 22. If the span starts beyond
    // the end or the seek fails, stored stays empty.
    if (span.length > 0 && span.offset < size && file.seek(span.offset))
        stored = file.read(qMin(span.length, size - span.offset));
    uint8_t* out = outputOf(picture);
    writePictureHeader(layout, out);
    // span.offset tells convertRows which file position stored[0] has; the pixels go behind the 4
    // size bytes.
    convertRows(layout, 0, layout.height, reinterpret_cast<const uint8_t*>(stored.constData()), span.offset,
                stored.size(), out + 4);
    // missingPixels wants a length counted from the start of the file, so the end of what was
    // really read is passed: a short read counts its lost pixels too. With nothing read, the value
    // is at most span.offset, and every pixel counts as missing.
    picture.missingPixels = missingPixels(layout, stored.isEmpty() ? qMin(size, span.offset) : span.offset + stored.size());
    return picture;
}

QString tooLargeText(const PictureData& picture, const QString& path)
{
    if (picture.status != PictureStatus::TooLarge)
        return QString();
    // One arg call fills both %3 markers. The path goes in last, because a percent marker inside
    // it would be replaced by any later arg.
    return QCoreApplication::translate("imaging::BmpFile", "图片太大，未下载：%1 * %2 像素，最多可转换 %3 * %3 像素。\r\n%4")
        .arg(picture.width)
        .arg(picture.height)
        .arg(kMaxPictureSide)
        .arg(path);
}

QString noPictureReason(const PictureData& picture)
{
    switch (picture.status) {
    case PictureStatus::Ok: return QString();
    case PictureStatus::TooLarge:
        return QCoreApplication::translate("imaging::BmpFile", "图片太大：%1 * %2 像素，最多可转换 %3 * %3 像素")
            .arg(picture.width)
            .arg(picture.height)
            .arg(kMaxPictureSide);
    case PictureStatus::CannotOpen: return QCoreApplication::translate("imaging::BmpFile", "无法打开文件");
    case PictureStatus::TooShort:
    case PictureStatus::UnsupportedDepth: return kindProblem(picture.header);
    case PictureStatus::UnknownFormat:
        // An empty format means the kind was not recognised at all; a named one was recognised but
        // has no reader installed.
        return picture.format.isEmpty() ? unreadableKindText()
                                        : QCoreApplication::translate("imaging::BmpFile", "%1 图片，但没有安装读取它的组件").arg(formatTitle(picture.format));
    case PictureStatus::Unreadable: return QCoreApplication::translate("imaging::BmpFile", "%1 图片已损坏或不完整").arg(formatTitle(picture.format));
    case PictureStatus::TooManyPixels:
        // The source size is shown here, as the limit concerns decoding and not the converted
        // size; the shift turns bytes into MB.
        return QCoreApplication::translate("imaging::BmpFile", "图片太大：%1 * %2 像素，解码需要超过 %3 MB 内存")
            .arg(picture.source.width())
            .arg(picture.source.height())
            .arg(kMaxDecodedBytes >> 20);
    case PictureStatus::LargerThanScreen:
        return QCoreApplication::translate("imaging::BmpFile", "图片大于屏幕：%1 * %2 像素，屏幕为 %3 * %4 像素，请选择缩放方式")
            .arg(picture.width)
            .arg(picture.height)
            .arg(picture.screen.width())
            .arg(picture.screen.height());
    case PictureStatus::NoScreenForFit: return QCoreApplication::translate("imaging::BmpFile", "缩放图片前请先选择模组型号");
    case PictureStatus::SvgTooLarge:
        return QCoreApplication::translate("imaging::BmpFile", "SVG 文档太大：解压后超过 %1 MB").arg(kMaxSvgBytes >> 20);
    case PictureStatus::SvgTooComplex:
        return QCoreApplication::translate("imaging::BmpFile", "SVG 文档太复杂：要绘制的元素超过 %1 个（每次引用都另计），或嵌套超过 %2 层")
            .arg(kMaxSvgElements)
            .arg(kMaxSvgDepth);
    }
    return QString();
}

QString unreadableKindText()
{
    return QCoreApplication::translate("imaging::BmpFile", "不是可以读取的图片（可读取 PNG、JPEG、GIF、WebP、TIFF、SVG、BMP 等）");
}

QString noPictureText(const PictureData& picture, const QString& path)
{
    if (picture.status == PictureStatus::Ok)
        return QString();
    // This text already names the file, so it must not be wrapped again below.
    if (picture.status == PictureStatus::TooLarge)
        return tooLargeText(picture, path);
    // The two-string arg fills both markers in one pass, so percent signs in the path or the
    // reason stay as they are.
    return QCoreApplication::translate("imaging::BmpFile", "图片未下载：%1。\r\n%2").arg(noPictureReason(picture), path);
}

QString pictureHeaderProblem(const QString& path, int screenWidth, int screenHeight)
{
    QFile file;
    if (const core::FileError e = core::openInputFile(file, path); !e.ok())
        return e.kind == core::FileFault::System ? QCoreApplication::translate("imaging::BmpFile", "无法打开文件") : e.text;
    const QByteArray fields = file.read(kBmpFieldsEnd);
    const BmpHeader h = parseBmpHeader(reinterpret_cast<const uint8_t*>(fields.constData()), size_t(fields.size()));
    // The signature is not tested: a file without "BM" but with a supported depth passes, as it
    // does in the conversion.
    if (!h.complete || !isSupportedDepth(h.depthTest))
        return kindProblem(h);
    if (h.width == screenWidth && h.height == screenHeight)
        return QString();
    // A height field of -272 has the low half 65,264, so it failed the match with a 272-row
    // screen; the message shows 272. Widening before the negation keeps the lowest 32-bit value
    // from overflowing.
    if (h.heightField < 0)
        return QCoreApplication::translate("imaging::BmpFile", "%1 * %2 像素，自上而下存储的 BMP 图片").arg(h.width).arg(-qint64(h.heightField));
    return QCoreApplication::translate("imaging::BmpFile", "%1 * %2 像素").arg(h.width).arg(h.height);
}

}  // namespace imaging
