// What a row of the picture list becomes: the options its download converts
// with, and the preview of the picture page (what the module will show).
#pragma once

#include "app/PictureList.h"
#include "imaging/ImageOptions.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace app {

// The row's fit and dither, for `screen` (invalid: no model chosen, no size
// check), transparent parts over `background`.
imaging::ConvertOptions convertOptionsFor(const PictureRow& row, QSize screen, QRgb background);

struct PicturePreview {
    QImage image;  // what the module will show (after RGB565); null when the picture gives no data
    QString text;  // the slot and the size, or why the picture will not show on the chosen model
};
PicturePreview previewOf(const PictureRow& row, QSize screen, QRgb background);

}  // namespace app
