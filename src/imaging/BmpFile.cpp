#include "imaging/BmpFile.h"

#include <QFile>

namespace imaging {

namespace {

PictureStatus StatusOf(BmpStatus s)
{
    switch (s) {
    case BmpStatus::Ok: return PictureStatus::Ok;
    case BmpStatus::TooShort: return PictureStatus::TooShort;
    case BmpStatus::UnsupportedDepth: return PictureStatus::UnsupportedDepth;
    case BmpStatus::TooLarge: return PictureStatus::TooLarge;
    }
    return PictureStatus::TooShort;
}

// Fills in what the fields say; allocates the picture data when they
// describe a picture that may be converted.
BmpLayout Prepare(const QByteArray& fields, PictureData& picture)
{
    const BmpHeader header = ParseBmpHeader(reinterpret_cast<const uint8_t*>(fields.constData()), size_t(fields.size()));
    const BmpLayout layout = LayoutOf(header);
    picture.status = StatusOf(layout.status);
    picture.width = layout.ok() || layout.status == BmpStatus::TooLarge ? layout.width : header.width;
    picture.height = layout.ok() || layout.status == BmpStatus::TooLarge ? layout.height : header.height;
    if (layout.ok())
        picture.bytes = QByteArray(qsizetype(layout.DataLength()), Qt::Uninitialized);
    return layout;
}

uint8_t* Out(PictureData& picture)
{
    return reinterpret_cast<uint8_t*>(picture.bytes.data());
}

}  // namespace

PictureData ConvertBmpData(const QByteArray& file)
{
    PictureData picture;
    const BmpLayout layout = Prepare(file.left(kBmpFieldsEnd), picture);
    if (layout.ok())
        picture.missingPixels =
            ConvertBmpInMemory(layout, reinterpret_cast<const uint8_t*>(file.constData()), file.size(), Out(picture));
    return picture;
}

PictureData ConvertBmpFile(const QString& path)
{
    PictureData picture;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return picture;  // CannotOpen
    const BmpLayout layout = Prepare(file.read(kBmpFieldsEnd), picture);
    if (!layout.ok())
        return picture;

    // The rows, in one read; what the file lacks stays black.
    const FileSpan span = RowsSpan(layout, 0, layout.height);
    const qint64 size = file.size();
    QByteArray stored;
    if (span.length > 0 && span.offset < size && file.seek(span.offset))
        stored = file.read(qMin(span.length, size - span.offset));
    uint8_t* out = Out(picture);
    WritePictureHeader(layout, out);
    ConvertRows(layout, 0, layout.height, reinterpret_cast<const uint8_t*>(stored.constData()), span.offset,
                stored.size(), out + 4);
    picture.missingPixels = MissingPixels(layout, stored.isEmpty() ? qMin(size, span.offset) : span.offset + stored.size());
    return picture;
}

QString TooLargeText(const PictureData& picture, const QString& path)
{
    if (picture.status != PictureStatus::TooLarge)
        return QString();
    return QStringLiteral("图片太大，未下载：%1 * %2 像素，最多可转换 %3 * %3 像素。\r\n%4")
        .arg(picture.width)
        .arg(picture.height)
        .arg(kMaxPictureSide)
        .arg(path);
}

HeaderVerdict TestPictureHeader(const QString& path, int screenWidth, int screenHeight)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return HeaderVerdict::OtherSize;
    const QByteArray fields = file.read(kBmpFieldsEnd);
    const BmpHeader h = ParseBmpHeader(reinterpret_cast<const uint8_t*>(fields.constData()), size_t(fields.size()));
    if (!h.complete)
        return HeaderVerdict::OtherSize;
    if (!IsSupportedDepth(h.depthTest))
        return HeaderVerdict::PassedOver;
    return h.width == screenWidth && h.height == screenHeight ? HeaderVerdict::Matches : HeaderVerdict::OtherSize;
}

}  // namespace imaging
