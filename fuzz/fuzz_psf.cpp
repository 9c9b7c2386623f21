// Any bytes as a console font file (PSF1 or PSF2, plain or gzip): reading
// never goes outside the file nor unpacks past the limit; a font accepted
// holds exactly its glyphs, its table names only glyphs it has, and a file
// refused says why. The 8×8 library made from it is the library's size,
// the control codes blank, every other position a glyph of the font.
#include "imaging/FontLibrary.h"
#include "imaging/PsfFont.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace imaging;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::optional<PsfFont> font = readPsf(file, &error);
    if (!font) {
        if (error.isEmpty())
            abort();
        return 0;
    }
    if (!looksLikePsf(file.left(4)) || font->glyphCount <= 0 || font->width <= 0 || font->height <= 0
        || font->bytesPerGlyph != font->height * ((font->width + 7) / 8)
        || font->glyphs.size() != qint64(font->glyphCount) * font->bytesPerGlyph
        || (!font->hasUnicodeTable && !font->glyphOf.isEmpty()))
        abort();
    for (auto it = font->glyphOf.cbegin(); it != font->glyphOf.cend(); ++it)
        if (it.value() < 0 || it.value() >= font->glyphCount)
            abort();

    const std::optional<PsfLibrary> library = asciiLibraryFromPsf(*font, &error);
    if (!library) {
        if (error.isEmpty())
            abort();
        return 0;
    }
    const FontSpec& spec = asciiFont();
    if (library->bytes.size() != spec.fileBytes || library->taken + library->blank != spec.glyphCount)
        abort();
    const auto* bytes = reinterpret_cast<const uint8_t*>(library->bytes.constData());
    for (int c = 0; c < spec.glyphCount; ++c) {
        const uint8_t* glyph = bytes + c * spec.glyphBytes;
        const int from = c < 0x20 || c == 0x7F ? -1
                         : font->hasUnicodeTable ? font->glyphOf.value(char32_t(c), -1)
                                                 : (c < font->glyphCount ? c : -1);
        static const uint8_t kBlank[8] = {};
        if (std::memcmp(glyph, from < 0 ? kBlank : font->glyphAt(from), size_t(spec.glyphBytes)) != 0)
            abort();
    }
    return 0;
}
