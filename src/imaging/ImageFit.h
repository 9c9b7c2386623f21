// Where a picture lands on a screen: the size an image is scaled to and the
// part of it that is kept. Sizes only, so the reader can decode no more than
// it needs.
#pragma once

#include "imaging/ImageOptions.h"

#include <QImage>
#include <QRect>
#include <QSize>

namespace imaging {

struct FitGeometry {
    QRect area;  // the part of the image the picture shows: all of it but for Fit::Cover
    QSize size;  // the picture's size; `area` is scaled to it
};

// `source` and `screen` are valid and not empty; Fit::None gives the source as it is.
FitGeometry fitInto(QSize source, QSize screen, Fit fit);

// The size the whole of an image of `source` size must be decoded at, at
// least, for its `fit.area` to give `fit.size` by shrinking.
QSize neededSize(QSize source, const FitGeometry& fit);

// `area` of an image of `from` size, in an image of `to` size: the pixels
// it covers there, partly covered ones included.
QRect areaIn(QRect area, QSize from, QSize to);

// The size to ask a JPEG decoder for: the smallest scale of M/8 (M = 1..8)
// its inverse DCT gives directly that is at least `needed` both ways, or
// `source` when nothing smaller would do.
QSize jpegDecodeSize(QSize source, QSize needed);

// The image at `size`: averaged over the area each pixel covers when
// shrinking, interpolated when enlarging; `image` as it is when the size is
// its own. Takes Format_RGB32 or Format_ARGB32_Premultiplied.
QImage scaledTo(const QImage& image, QSize size);

}  // namespace imaging
