// The picture data a download sends and the module stores, and why a file
// gave none. BMP files (BmpFile.h) and images of any kind (ImageFile.h)
// both end here.
#pragma once

#include "imaging/BmpReader.h"

#include <QByteArray>
#include <QMetaType>
#include <QSize>
#include <QString>

namespace imaging {

enum class PictureStatus {
    Ok,
    CannotOpen,
    TooShort,          // ends before the fields: no picture
    UnsupportedDepth,  // not 24-bit or 32-bit uncompressed: no picture
    TooLarge,          // wider or taller than kMaxPictureSide; refused before anything is allocated
    // Images of other kinds, and fitting to a screen:
    UnknownFormat,     // no image reader knows the bytes (`format` names a kind whose reader is missing)
    Unreadable,        // a known kind, but damaged or cut short
    TooManyPixels,     // decoding would take more memory than kMaxDecodedBytes; refused before decoding
    LargerThanScreen,  // fit none, and wider or taller than the screen
    NoScreenForFit,    // a fit other than none asked without a screen size
    SvgTooLarge,       // an SVG document of more than kMaxSvgBytes once unpacked (SafeSvg.h)
    SvgTooComplex,     // an SVG document with more elements to draw, or nested deeper, than SafeSvg.h allows
};

struct PictureData {
    PictureStatus status = PictureStatus::CannotOpen;
    QByteArray bytes;       // the picture data; empty unless Ok
    int width = 0;          // of the picture data; for a refusal, the size as read, whenever it was read
    int height = 0;
    qint64 missingPixels = 0;  // pixels a file cut short lacked; they are black
    BmpHeader header;          // the fields as read (BMP files)
    QByteArray format;         // the kind read: "bmp", "png", "jpeg", ...; empty when unknown
    QSize source;              // the image's own size, upright (before fitting); invalid when unknown
    QSize screen;              // the screen it was fitted to or checked against; invalid for none
    QString detail;            // the image reader's own words on a failure (English)

    bool ok() const { return status == PictureStatus::Ok; }
};

}  // namespace imaging

// Test tables and queued signals carry the status.
Q_DECLARE_METATYPE(imaging::PictureStatus)
