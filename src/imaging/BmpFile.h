// BMP files to picture data, for the tool's downloads and panelctl. The file
// is read once: the fields, then the pixel array in one read; the colours go
// through the module's tables (see BmpReader.h for the layout).
#pragma once

#include "imaging/BmpReader.h"

#include <QByteArray>
#include <QString>

namespace imaging {

enum class PictureStatus {
    Ok,
    CannotOpen,
    TooShort,          // ends before the fields: no picture
    UnsupportedDepth,  // not 24-bit or 32-bit uncompressed: no picture
    TooLarge,          // refused before anything is allocated
};

struct PictureData {
    PictureStatus status = PictureStatus::CannotOpen;
    QByteArray bytes;       // the picture data; empty unless Ok
    int width = 0;          // as read, whenever the fields were read
    int height = 0;
    qint64 missingPixels = 0;  // pixels a file cut short lacked; they are black
    BmpHeader header;          // the fields as read

    bool ok() const { return status == PictureStatus::Ok; }
};

PictureData ConvertBmpFile(const QString& path);
PictureData ConvertBmpData(const QByteArray& file);

// The box text for a picture refused for its size; empty for other outcomes.
QString TooLargeText(const PictureData& picture, const QString& path);
// The box text of a download whose picture gave no data: why, then the
// file. Empty for a picture that converted.
QString NoPictureText(const PictureData& picture, const QString& path);

// The header test of "添加图片": the same fields and depth rule as the
// conversion; width and height are the low halves of their fields, so a
// top-down file never matches a screen. Answers why the file is not added
// (another size, another kind of file, unreadable), empty when it is.
QString PictureHeaderProblem(const QString& path, int screenWidth, int screenHeight);

}  // namespace imaging
