// BMP files to picture data, for the tool's downloads and panelctl. The file
// is read once: the fields, then the pixel array in one read; the colours go
// through the module's tables (see BmpReader.h for the layout).
#pragma once

#include "imaging/BmpReader.h"
#include "imaging/PictureData.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace imaging {

PictureData convertBmpFile(const QString& path);
PictureData convertBmpData(const QByteArray& file);

// The pixels of a 24-bit or 32-bit BMP file as an image (Format_RGB32),
// read by the rules of the conversion: rows in either order, the fourth byte
// ignored, what a file cut short lacks black (counted in `picture`). A null
// image, and the refusal in `picture`, for any other file.
QImage readBmpImage(const QByteArray& file, PictureData& picture);

// The box text for a picture refused for its size; empty for other outcomes.
QString tooLargeText(const PictureData& picture, const QString& path);
// The box text of a download whose picture gave no data: why, then the
// file. Empty for a picture that converted.
QString noPictureText(const PictureData& picture, const QString& path);

// The header test of "添加图片": the same fields and depth rule as the
// conversion; width and height are the low halves of their fields, so a
// top-down file never matches a screen. Answers why the file is not added
// (another size, another kind of file, unreadable), empty when it is.
QString pictureHeaderProblem(const QString& path, int screenWidth, int screenHeight);

}  // namespace imaging
