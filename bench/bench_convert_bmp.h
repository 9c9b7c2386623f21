// BMP files made in memory for the conversion benchmarks.
#pragma once

#include <QByteArray>
#include <QtEndian>
#include <algorithm>

// A BMP with a 54-byte header whose pixel bytes come from `byteAt(offset)`.
template <class ByteAt>
QByteArray MakeBenchBmp(int w, int h, int depth, ByteAt byteAt)
{
    const int stride = ((w * depth + 31) / 32) * 4;
    QByteArray file(54 + qsizetype(stride) * h, Qt::Uninitialized);
    std::fill(file.begin(), file.begin() + 54, '\0');
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, file.data() + at); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, quint32(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(w));
    put32(22, quint32(h));
    file[26] = 1;
    put32(28, quint32(depth));
    for (qsizetype i = 54; i < file.size(); ++i)
        file[i] = char(byteAt(i - 54));
    return file;
}
