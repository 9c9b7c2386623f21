// BMP files made in memory for the conversion benchmarks.
#pragma once

#include "support/BmpFixture.h"

#include <QByteArray>

// A BMP with a 54-byte header whose pixel bytes come from `byteAt(offset)`.
template <class ByteAt>
QByteArray makeBenchBmp(int w, int h, int depth, ByteAt byteAt)
{
    QByteArray pixels(qsizetype(testing::bmpStride(w, depth)) * h, Qt::Uninitialized);
    for (qsizetype i = 0; i < pixels.size(); ++i)
        pixels[i] = char(byteAt(i));
    return testing::bmpFile(w, h, quint32(depth), pixels);
}
