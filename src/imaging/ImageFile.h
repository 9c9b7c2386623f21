// Image files of any kind Qt reads (PNG, JPEG, GIF, WebP, TIFF, SVG, BMP and
// more) to the picture data a download sends, fitted to a screen and
// dithered as asked. What the module will show is shownImage(picture)
// (Rgb565Image.h).
//
// A BMP file taken as it is (Fit::None, Dither::None) is converted exactly as
// ConvertBmpFile does: the same bytes, the same header rules and refusals.
// With a fit or a dither asked, a 24-bit or 32-bit BMP is read by those same
// rules, and BMP files of other depths (or wider or taller than 4096, for a
// fit to shrink) by Qt's reader.
#pragma once

#include "imaging/ImageOptions.h"
#include "imaging/PictureData.h"

#include <QByteArray>
#include <QColorSpace>
#include <QString>

namespace imaging {

// The most memory an image may take once decoded (Qt's own fence for image
// readers is no larger by default): the size a file states is checked
// against it before anything is decoded, so that a forged header cannot make
// the tool allocate gigabytes. A JPEG counts at the size its decoder scales
// it to.
constexpr qint64 kMaxDecodedBytes = qint64(128) << 20;

PictureData convertImageFile(const QString& path, const ConvertOptions& options = {});
PictureData convertImageData(const QByteArray& file, const ConvertOptions& options = {});

// What a file is, learnt without decoding it ("添加图片"): Ok with its kind
// (`format`, "bmp" for a BMP, whose own rules then decide) and, when its
// reader tells it, its upright size (`source`); or CannotOpen,
// UnknownFormat, Unreadable.
PictureData probeImageFile(const QString& path);

// Why a picture gave no data, in English (for panelctl); empty when it did.
// The window's text is NoPictureText (BmpFile.h).
QString whyNoPicture(const PictureData& picture);

// The kind of image the first bytes announce, by the name Qt's readers go by
// ("png", "jpeg", "gif", "webp", "tiff", "bmp", "svg", "svgz"); empty when
// they announce none of these.
QByteArray imageFormatOf(const QByteArray& head);

// Whether pixels in `space` are taken as the module's sRGB as they are: an
// invalid (unstated) space, or one with sRGB's primaries and white point and
// sRGB's curve or a plain one of about 2.2 (as browsers take them: many
// programs write sRGB as gamma 1/2.2 with sRGB's chromaticities, and
// converting that curve shifts every dark tone). Any other space is
// converted to sRGB.
bool takenAsSrgb(const QColorSpace& space);

// How a kind of image is named to a person: "PNG", "JPEG", "WebP", ...
QString formatTitle(const QByteArray& format);

}  // namespace imaging
