// Acting on the picture page as a user does: BMP files made in the test,
// "添加图片" through its chooser, clicking a row, reading the list back.
#pragma once

#include "../../UiFixture.h"
#include "protocol/Rgb565.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

namespace testing {

using ListedRows = QList<QStringList>;

inline QTreeWidget* pictureList(UiFixture& f)
{
    return f.find<QTreeWidget>("picturesList");
}

// Slot text and path of every row, top down.
inline ListedRows listRows(UiFixture& f)
{
    ListedRows rows;
    for (int i = 0; i < pictureList(f)->topLevelItemCount(); ++i)
        rows << QStringList{pictureList(f)->topLevelItem(i)->text(0), pictureList(f)->topLevelItem(i)->text(1)};
    return rows;
}

inline void clickRow(UiFixture& f, int row)
{
    QTreeWidget* list = pictureList(f);
    const QRect rect = list->visualItemRect(list->topLevelItem(row));  // wider than the view: the path is long
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 10, rect.center().y()));
}

// A BMP of w × h pixels as a painting program writes it (24-bit, bottom-up),
// each pixel coloured by `colour` (one colour when none is given).
inline QString makeBmpFile(const QTemporaryDir& dir, const QString& name, int w, int h,
                   const std::function<QRgb(int x, int y)>& colour = {})
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    if (colour)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, colour(x, y));
    const QString path = dir.filePath(name);
    if (!image.save(path, "BMP"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// What the module shows for a pixel of a BMP: its RGB565 value, widened.
inline QRgb shownOnModule(QRgb c)
{
    quint8 r, g, b;
    protocol::rgb565ToRgb888(protocol::colorToRgb565(protocol::makeColorRef(qRed(c), qGreen(c), qBlue(c))), r, g, b);
    return qRgb(r, g, b);
}

// "添加图片" with these files chosen.
inline void add(UiFixture& f, const QStringList& files)
{
    f.prompts.queueFiles(files);
    f.click("addPicturesButton");
}

}  // namespace testing
