// PSF bitmap fonts made in memory, for tests: every glyph's bits known and
// unlike every other glyph's, either version, with or without a Unicode
// table, plain or gzip-compressed.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>
#include <zlib.h>

namespace testing {

// In a fixture's table: the code points after it form a sequence.
constexpr char32_t kPsfSequence = 0xFFFE;
// Per glyph, the code points its table entry lists; empty: no table.
using PsfTable = QList<QList<char32_t>>;

// Glyph `g` of a fixture: its first two rows hold its index, the others a
// pattern of it.
inline QByteArray psfGlyph(int g, int bytesPerGlyph)
{
    QByteArray bytes(bytesPerGlyph, '\0');
    for (int i = 0; i < bytesPerGlyph; ++i)
        bytes[i] = char(i == 0 ? g & 0xFF : i == 1 ? (g >> 8) ^ 0xA5 : (g * 7 + i * 29) & 0xFF);
    return bytes;
}

inline QByteArray psfGlyphs(int count, int bytesPerGlyph)
{
    QByteArray bytes;
    for (int g = 0; g < count; ++g)
        bytes += psfGlyph(g, bytesPerGlyph);
    return bytes;
}

// 256 glyphs, or 512 with `mode512`, 8 pixels wide and `height` high.
inline QByteArray psf1File(int height, const PsfTable& table = {}, bool mode512 = false)
{
    const int count = mode512 ? 512 : 256;
    QByteArray font = QByteArray::fromHex("3604") + char((mode512 ? 0x01 : 0) | (table.isEmpty() ? 0 : 0x02)) + char(height);
    font += psfGlyphs(count, height);
    auto put16 = [&](char32_t v) { font.append(char(v & 0xFF)).append(char(v >> 8)); };
    for (int g = 0; g < count && !table.isEmpty(); ++g) {
        for (char32_t c : table.value(g))
            put16(c);
        put16(0xFFFF);
    }
    return font;
}

inline QByteArray psf2File(int width, int height, int count, const PsfTable& table = {})
{
    const int bytesPerGlyph = height * ((width + 7) / 8);
    QByteArray font(32, '\0');
    const quint32 fields[8] = {0x864AB572, 0, 32, table.isEmpty() ? 0u : 1u, quint32(count), quint32(bytesPerGlyph),
                               quint32(height), quint32(width)};
    for (int i = 0; i < 8; ++i)
        qToLittleEndian(fields[i], font.data() + 4 * i);
    font += psfGlyphs(count, bytesPerGlyph);
    for (int g = 0; g < count && !table.isEmpty(); ++g) {
        for (char32_t c : table.value(g))
            font += c == kPsfSequence ? QByteArray("\xFE") : QString::fromUcs4(&c, 1).toUtf8();
        font += '\xFF';
    }
    return font;
}

// A gzip member, as gzip(1) writes it.
inline QByteArray gzip(const QByteArray& bytes)
{
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        qFatal("zlib cannot pack");
    QByteArray out(int(deflateBound(&z, uLong(bytes.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        qFatal("zlib cannot pack");
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

}  // namespace testing
