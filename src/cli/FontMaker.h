// Draws a dot-matrix font library (the layout of imaging/FontLibrary.h) from
// an outline font: TrueType, OpenType, or the first face of a collection.
// Needs a QGuiApplication (any platform; offscreen will do).
#pragma once

#include "imaging/FontLibrary.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace cli {

struct FontRendering {
    QByteArray library;  // spec.fileBytes bytes
    QString family;
    int pixelSize = 0;
    int drawn = 0;  // glyphs the font has
    int blank = 0;  // positions it has none for (or that hold no character)
};

// The character a library position stands for: ASCII 0x21-0x7E for the
// 8×8 library; for the others the GBK decoding of the position's two bytes.
// Empty for control codes, the space, and the user-defined GBK areas.
QString libraryCharacter(const imaging::FontSpec& spec, int glyph);

// Draws from the font file's bytes (`fontFile` names it in messages).
std::optional<FontRendering> renderFontLibrary(const imaging::FontSpec& spec, const QString& fontFile,
                                               const QByteArray& fontBytes, QString* error);

}  // namespace cli
