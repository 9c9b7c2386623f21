/*
 * Turns the bytes of a console font into glyph bitmaps with a code point map, and such a font into
 * a fixed-layout ASCII library. readPsf limits the size, unpacks gzip data and picks the version
 * by its magic bytes. That version's reader checks the header first, because readGlyphs relies on
 * the counts and sizes left in the font to slice the glyphs and find the table behind them.
 * Failures write their reason through error unchecked, so it must point to a string.
 */
#include "imaging/PsfFont.h"

#include "imaging/FontLibrary.h"
#include "imaging/Gzip.h"
#include "imaging/LittleEndian.h"

#include <QStringDecoder>
#include <cstring>

namespace imaging {

namespace {

const uint8_t kPsf1Magic[2] = {0x36, 0x04};
const uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
const uint8_t kGzipMagic[2] = {0x1F, 0x8B};

constexpr int kPsf1HeaderBytes = 4;
constexpr int kPsf1Mode512 = 0x01;
constexpr int kPsf1ModeHasTable = 0x02;
constexpr int kPsf1ModeHasSequences = 0x04;
constexpr uint16_t kPsf1Separator = 0xFFFF;
constexpr uint16_t kPsf1StartSequence = 0xFFFE;

constexpr int kPsf2HeaderBytes = 32;
constexpr uint32_t kPsf2HasTable = 0x01;
constexpr uint8_t kPsf2Separator = 0xFF;
constexpr uint8_t kPsf2StartSequence = 0xFE;

// Far beyond any console font; keeps the glyph arithmetic small.
constexpr uint32_t kMaxSide = 256;

bool startsWith(const QByteArray& bytes, const uint8_t* magic, int n)
{
    return bytes.size() >= n && memcmp(bytes.constData(), magic, size_t(n)) == 0;
}

// The table readers visit glyphs in ascending order, so keeping the first entry gives a code point
// listed twice its lowest glyph.
void map(PsfFont& font, char32_t codePoint, int glyph)
{
    if (!font.glyphOf.contains(codePoint))
        font.glyphOf.insert(codePoint, glyph);
}

// The table after the glyphs, `table` bytes from `at` on.
bool readPsf1Table(const uint8_t* table, qsizetype size, PsfFont& font, QString* error)
{
    qsizetype at = 0;
    for (int g = 0; g < font.glyphCount; ++g) {
        bool inSequence = false;
        for (;;) {
            // A code needs both bytes, and each glyph needs its own separator, so a table that
            // stops after the last code without FFFF is refused too.
            if (at + 2 > size) {
                *error = QStringLiteral("the Unicode table ends early");
                return false;
            }
            const uint16_t value = uint16_t(table[at] | table[at + 1] << 8);
            at += 2;
            if (value == kPsf1Separator)
                break;
            // The flag holds until the separator, so the parts of a sequence never become entries
            // of their own: 0041 FFFE 0065 0301 FFFF maps only 0x41.
            if (value == kPsf1StartSequence)
                inSequence = true;
            else if (!inSequence)
                map(font, value, g);
        }
    }
    return true;
}

bool readPsf2Table(const uint8_t* table, qsizetype size, PsfFont& font, QString* error)
{
    qsizetype at = 0;
    for (int g = 0; g < font.glyphCount; ++g) {
        // Neither FF nor FE occurs in UTF-8, so searching the raw bytes cannot cut a character in
        // two. With the table used up the search length is 0, which finds nothing and ends in the
        // error.
        const auto* end = static_cast<const uint8_t*>(memchr(table + at, kPsf2Separator, size_t(size - at)));
        if (!end) {
            *error = QStringLiteral("the Unicode table ends early");
            return false;
        }
        const qsizetype entryEnd = end - table;
        const auto* sequences = static_cast<const uint8_t*>(memchr(table + at, kPsf2StartSequence, size_t(entryEnd - at)));
        const qsizetype singlesEnd = sequences ? sequences - table : entryEnd;
        // A fresh decoder per entry keeps an unfinished character from running on into the next
        // glyph's text.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString singles = utf8.decode(QByteArrayView(table + at, singlesEnd - at));
        if (utf8.hasError()) {
            *error = QStringLiteral("the Unicode table of glyph %1 is not UTF-8").arg(g);
            return false;
        }
        for (char32_t c : singles.toUcs4())
            map(font, c, g);
        at = entryEnd + 1;
    }
    return true;
}

// The glyphs from `offset` on, then the table when there is one.
bool readGlyphs(const QByteArray& file, qsizetype offset, bool hasTable, PsfFont& font, QString* error)
{
    // Widened before multiplying: 2^24 glyphs of 8192 bytes, which the header checks alone would
    // let through, make 2^37, more than an int holds.
    const qint64 length = qint64(font.glyphCount) * font.bytesPerGlyph;
    if (offset + length > file.size()) {
        *error = QStringLiteral("the glyphs end early: %1 glyphs of %2 bytes need %3 bytes after the header, the file "
                                "has %4")
                     .arg(font.glyphCount)
                     .arg(font.bytesPerGlyph)
                     .arg(length)
                     .arg(qMax<qint64>(0, file.size() - offset));
        return false;
    }
    font.glyphs = file.mid(offset, qsizetype(length));
    font.hasUnicodeTable = hasTable;
    if (!hasTable)
        return true;
    // An empty table still goes to the parser and fails there, because even a glyph without
    // characters needs its separator.
    const auto* table = reinterpret_cast<const uint8_t*>(file.constData()) + offset + length;
    const qsizetype tableSize = file.size() - offset - qsizetype(length);
    return font.version == 1 ? readPsf1Table(table, tableSize, font, error) : readPsf2Table(table, tableSize, font, error);
}

std::optional<PsfFont> readPsf1(const QByteArray& file, QString* error)
{
    if (file.size() < kPsf1HeaderBytes) {
        *error = QStringLiteral("the PSF1 header ends early");
        return std::nullopt;
    }
    const auto* h = reinterpret_cast<const uint8_t*>(file.constData());
    PsfFont font;
    font.version = 1;
    font.width = 8;
    font.height = h[3];
    font.bytesPerGlyph = h[3];
    font.glyphCount = (h[2] & kPsf1Mode512) ? 512 : 256;
    if (font.height == 0) {
        *error = QStringLiteral("the glyphs are 0 pixels high");
        return std::nullopt;
    }
    const bool hasTable = h[2] & (kPsf1ModeHasTable | kPsf1ModeHasSequences);
    if (!readGlyphs(file, kPsf1HeaderBytes, hasTable, font, error))
        return std::nullopt;
    return font;
}

std::optional<PsfFont> readPsf2(const QByteArray& file, QString* error)
{
    if (file.size() < kPsf2HeaderBytes) {
        *error = QStringLiteral("the PSF2 header ends early");
        return std::nullopt;
    }
    const auto* h = reinterpret_cast<const uint8_t*>(file.constData());
    const uint32_t headerSize = le32(h + 8), flags = le32(h + 12), count = le32(h + 16), charSize = le32(h + 20),
                   height = le32(h + 24), width = le32(h + 28);
    // The glyphs start at this offset, so it must lie past the fields read above and inside the
    // file; a longer header is accepted and its extra bytes skipped.
    if (headerSize < uint32_t(kPsf2HeaderBytes) || headerSize > uint32_t(file.size())) {
        *error = QStringLiteral("the PSF2 header size %1 does not fit the file").arg(headerSize);
        return std::nullopt;
    }
    // Bounding the sides first keeps the product below small, at most 256 × 32 = 8192.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        *error = QStringLiteral("the glyphs are %1x%2 pixels").arg(width).arg(height);
        return std::nullopt;
    }
    // Rows are padded to whole bytes: 12x24 pixels need 24 × 2 = 48 bytes.
    if (charSize != height * ((width + 7) / 8)) {
        *error = QStringLiteral("%1 bytes per glyph do not match %2x%3 pixels").arg(charSize).arg(width).arg(height);
        return std::nullopt;
    }
    // A glyph takes at least one byte, so this coarse bound keeps the count within an int;
    // readGlyphs compares the exact length.
    if (count == 0 || count > uint32_t(file.size())) {
        *error = count == 0 ? QStringLiteral("the font holds no glyphs")
                            : QStringLiteral("%1 glyphs cannot fit the file").arg(count);
        return std::nullopt;
    }
    PsfFont font;
    font.version = 2;
    font.width = int(width);
    font.height = int(height);
    font.bytesPerGlyph = int(charSize);
    font.glyphCount = int(count);
    if (!readGlyphs(file, headerSize, flags & kPsf2HasTable, font, error))
        return std::nullopt;
    return font;
}

std::optional<PsfFont> readPlainPsf(const QByteArray& file, QString* error)
{
    if (startsWith(file, kPsf2Magic, 4))
        return readPsf2(file, error);
    if (startsWith(file, kPsf1Magic, 2))
        return readPsf1(file, error);
    *error = QStringLiteral("it is not a PSF font");
    return std::nullopt;
}

}  // namespace

// Gzip data of any content passes, so a true answer is only a hint and readPsf decides.
bool looksLikePsf(const QByteArray& head)
{
    return startsWith(head, kPsf1Magic, 2) || startsWith(head, kPsf2Magic, 4) || startsWith(head, kGzipMagic, 2);
}

std::optional<PsfFont> readPsf(const QByteArray& file, QString* error)
{
    if (file.size() > kMaxPsfBytes) {
        *error = QStringLiteral("it is larger than %1 MiB").arg(kMaxPsfBytes >> 20);
        return std::nullopt;
    }
    if (!startsWith(file, kGzipMagic, 2))
        return readPlainPsf(file, error);
    const std::optional<QByteArray> unpacked = gunzip(file, kMaxPsfBytes, error);
    if (!unpacked)
        return std::nullopt;
    // Unpacked once only: gzip data inside gzip data is refused here as no PSF font.
    return readPlainPsf(*unpacked, error);
}

std::optional<PsfLibrary> asciiLibraryFromPsf(const PsfFont& font, QString* error)
{
    const FontSpec& spec = asciiFont();
    if (font.width != spec.width || font.height != spec.height) {
        *error = QStringLiteral("its glyphs are %1x%2 pixels; the 8x8 library needs a font of 8x8").arg(font.width).arg(font.height);
        return std::nullopt;
    }
    PsfLibrary library;
    library.bytes = QByteArray(qsizetype(spec.fileBytes), '\0');
    for (int c = 0x20; c < 0x7F; ++c) {
        // Without a table the character code is the glyph index, so 'A' takes glyph 65. -1 marks a
        // character the table lacks.
        const int glyph = font.hasUnicodeTable ? font.glyphOf.value(char32_t(c), -1) : c;
        // Table entries are below glyphCount by construction, so the upper bound matters for fonts
        // without a table: one of 64 glyphs has none for 'A'.
        if (glyph < 0 || glyph >= font.glyphCount)
            continue;
        memcpy(library.bytes.data() + c * spec.glyphBytes, font.glyphAt(glyph), size_t(spec.glyphBytes));
        ++library.taken;
    }
    if (library.taken == 0) {
        *error = QStringLiteral("it has none of the ASCII characters");
        return std::nullopt;
    }
    // Covers the control codes too, since the loop never fills them.
    library.blank = spec.glyphCount - library.taken;
    return library;
}

}  // namespace imaging
