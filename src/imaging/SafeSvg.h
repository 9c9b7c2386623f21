// SVG documents as Qt's SVG reader is to see them. That reader takes a
// document of any size (a small .svgz can unpack to gigabytes), draws each
// `use` of an element again (a few nested ones multiply to millions) and
// loads the files that an `<image>` or a style-sheet instruction names (so
// any file the user can read could turn up in a picture). A document is read
// here first: at most kMaxSvgBytes once unpacked, at most kMaxSvgElements
// elements counting every use again, nested no deeper than kMaxSvgDepth
// counting uses too. It goes on rewritten: elements, attributes and text
// only (no DTD, processing instructions or comments), and no reference out
// of the document. An inline image (a data: URL) stays when it is a PNG,
// JPEG, GIF or WebP whose stated size fits the decoding limit.
#pragma once

#include "imaging/PictureData.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace imaging {

constexpr qint64 kMaxSvgBytes = qint64(8) << 20;
constexpr int kMaxSvgElements = 50000;
constexpr int kMaxSvgDepth = 256;

struct SafeSvg {
    PictureStatus status = PictureStatus::Ok;  // or SvgTooLarge, SvgTooComplex, Unreadable
    QByteArray text;                           // the document rewritten, UTF-8; empty unless Ok
    QString detail;                            // what is damaged (English), for Unreadable
};

// Reads the document, plain or gzip-packed, from the device's start.
SafeSvg readSafeSvg(QIODevice& device);

}  // namespace imaging
