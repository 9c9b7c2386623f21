// BMP files made in memory, for tests and benchmarks: a few bytes each, every
// header field as the caller wants it, valid or not.
#pragma once

#include <QByteArray>
#include <QtEndian>

namespace testing {

// A 54-byte header and then `pixels` as given. `depthTest` is the value at
// offset 28 (bit count, then the low half of the compression field).
inline QByteArray bmpFile(qint32 widthField, qint32 heightField, quint32 depthTest, const QByteArray& pixels)
{
    QByteArray h(54, '\0');
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, h.data() + at); };
    h[0] = 'B';
    h[1] = 'M';
    put32(2, quint32(54 + pixels.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(widthField));
    put32(22, quint32(heightField));
    h[26] = 1;
    put32(28, depthTest);
    return h + pixels;
}

// Bytes in a row of a picture `w` pixels wide at `depth` bits: whole 4-byte words.
inline int bmpStride(int w, int depth)
{
    return ((w * depth + 31) / 32) * 4;
}

// A BMP file of w × h pixels at `depth` bits, each pixel a colour of its own.
inline QByteArray testBmp(int w, int h, int depth = 24, int seed = 0)
{
    const int bpp = depth / 8;
    const int stride = bmpStride(w, depth);
    QByteArray pixels(stride * h, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * (bpp > 2 ? bpp : 1); ++x)
            pixels[y * stride + x] = char((x * 7 + y * 13 + seed * 29) & 0xFF);
    return bmpFile(w, h, quint32(depth), pixels);
}

}  // namespace testing
