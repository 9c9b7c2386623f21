// Images to the module's RGB565 picture data, and back to what the module
// shows. The module shows a 5-bit value v as (v << 3) | (v >> 2) and a 6-bit
// one as (v << 2) | (v >> 4); the dithers aim at those levels, so that an
// area of the picture averages to the colour of the same area of the image.
#pragma once

#include "imaging/ImageOptions.h"
#include "imaging/PictureData.h"

#include <QByteArray>
#include <QImage>

namespace imaging {

// The picture data (size header, then RGB565 high byte first, top row first)
// of `image` (Format_RGB32 or Format_ARGB32_Premultiplied), laid over
// `background` where it is transparent. Dither::None is the module's colour
// rule, byte for byte as for a BMP.
QByteArray pictureDataOf(const QImage& image, Dither dither, QRgb background);

// What the module shows for picture data: every pixel expanded from RGB565
// (Format_RGB32). A null image when the bytes are no whole picture data.
QImage shownImage(const QByteArray& pictureData);
inline QImage shownImage(const PictureData& picture) { return shownImage(picture.bytes); }

}  // namespace imaging
