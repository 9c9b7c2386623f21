// Acting on the picture page as a user does: BMP files made in the test,
// "添加图片" through its chooser, clicking a row, reading the list back.
#pragma once

#include "../../UiFixture.h"
#include "protocol/Rgb565.h"
#include "ui/main/RowTableView.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace testing {

using ListedRows = QList<QStringList>;

inline ui::RowTableView* pictureList(UiFixture& f)
{
    return f.find<ui::RowTableView>("picturesList");
}

// What a row shows in `column`, or its tooltip.
inline QString cell(UiFixture& f, int row, int column, int role = Qt::DisplayRole)
{
    QAbstractItemModel* model = pictureList(f)->model();
    return model->data(model->index(row, column), role).toString();
}

// Slot text and path (the row's tooltip) of every row, top down.
inline ListedRows listRows(UiFixture& f)
{
    ListedRows rows;
    for (int i = 0; i < pictureList(f)->model()->rowCount(); ++i)
        rows << QStringList{cell(f, i, 0), cell(f, i, 0, Qt::ToolTipRole)};
    return rows;
}

inline void clickRow(UiFixture& f, int row)
{
    ui::RowTableView* list = pictureList(f);
    list->scrollTo(list->model()->index(row, 0));
    const QRect rect = list->visualRect(list->model()->index(row, 0));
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
