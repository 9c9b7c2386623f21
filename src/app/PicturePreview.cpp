/*
 * Turns one row of the picture list into conversion options, and those into a preview image with a
 * caption. previewOf takes its options from convertOptionsFor and converts the file afresh on each
 * call; nothing is cached here.
 */
#include "app/PicturePreview.h"

#include "imaging/BmpFile.h"
#include "imaging/ImageFile.h"
#include "imaging/Rgb565Image.h"

#include <QCoreApplication>

namespace app {

imaging::ConvertOptions convertOptionsFor(const PictureRow& row, QSize screen, QRgb background)
{
    imaging::ConvertOptions options;
    options.fit = row.fit;
    options.dither = row.dither;
    options.background = background;
    // QSize(0, 0) counts as valid in Qt, so a zero or negative side is turned into the invalid
    // QSize() that stands for no model.
    options.screen = screen.width() > 0 && screen.height() > 0 ? screen : QSize();
    return options;
}

PicturePreview previewOf(const PictureRow& row, QSize screen, QRgb background)
{
    const imaging::ConvertOptions options = convertOptionsFor(row, screen, background);
    const imaging::PictureData picture = imaging::convertImageFile(row.path, options);
    if (!picture.ok())
        return {QImage(), QCoreApplication::translate("app::PicturePreview", "位号 %1：无法在所选模组上显示：%2。").arg(row.slotText, imaging::noPictureReason(picture))};
    QString text = QCoreApplication::translate("app::PicturePreview", "位号 %1：%2 * %3 像素").arg(row.slotText).arg(picture.width).arg(picture.height);
    // The source size is added only when it differs, as when an 800 * 600 image comes out as 480 *
    // 272.
    if (picture.source.isValid() && picture.source != QSize(picture.width, picture.height))
        text += QCoreApplication::translate("app::PicturePreview", "（原图 %1 * %2 像素）").arg(picture.source.width()).arg(picture.source.height());
    if (!options.screen.isValid())
        text += QCoreApplication::translate("app::PicturePreview", "，未选择模组型号");
    return {imaging::shownImage(picture), text};
}

}  // namespace app
