#include "cli/FontMaker.h"

#include "protocol/Frames.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringDecoder>

namespace cli {

namespace {

bool IsAsciiLibrary(const imaging::FontSpec& spec)
{
    return spec.fontCode == protocol::FontAscii8;
}

// Ideographs that fill the square the most: they decide the size and the
// baseline of the Chinese libraries.
const char16_t kSquareIdeographs[] = u"国圆量翼鬣";

// Draws single characters of one font into one glyph cell, one bit a pixel.
//
// The Chinese sizes are drawn at the cell's size with vertical hinting, which
// puts the many horizontal strokes of the ideographs on whole rows; a pixel
// is ink when at least half of it is covered. Latin letters at 8 dots lose
// their shapes to hinting, and their strokes are thinner than a pixel: the
// 8x8 library is drawn four times larger, without hinting and a quarter
// pixel bolder, and a pixel is ink when 3/8 of it is covered.
class CellPainter {
public:
    CellPainter(const QString& family, const imaging::FontSpec& spec)
        : spec_(spec),
          scale_(IsAsciiLibrary(spec) ? 4 : 1),
          threshold_(IsAsciiLibrary(spec) ? 96 : 128),
          canvas_(spec.width * scale_, spec.height * scale_, QImage::Format_Grayscale8)
    {
        font_.setFamily(family);
        // Nothing is borrowed from other fonts: a character the font lacks stays blank.
        font_.setStyleStrategy(QFont::NoFontMerging);
        font_.setHintingPreference(scale_ == 1 ? QFont::PreferVerticalHinting : QFont::PreferNoHinting);
    }

    bool Has(const QString& ch) const
    {
        const QList<uint> ucs4 = ch.toUcs4();
        return ucs4.size() == 1 && QFontMetricsF(font_).inFontUcs4(ucs4.first());
    }

    // Picks the largest pixel size up to the cell's height at which every
    // reference character fits the cell, and a baseline that centres their
    // ink vertically.
    void Fit(const QStringList& reference)
    {
        const int w = spec_.width, h = spec_.height;
        for (pixelSize_ = h; pixelSize_ >= 4; --pixelSize_) {
            font_.setPixelSize(pixelSize_ * scale_);
            const QRect ink = InkOf(reference);
            if (ink.isEmpty())
                continue;
            baseline_ = -ink.top() + (h - ink.height()) / 2;
            if (ink.height() <= h && ink.left() >= 0 && ink.right() < w)
                return;
        }
        pixelSize_ = h;  // nothing fits: the cell clips
        font_.setPixelSize(pixelSize_ * scale_);
        const QRect ink = InkOf(reference);
        baseline_ = ink.isEmpty() ? h * 4 / 5 : -ink.top() + (h - ink.height()) / 2;
    }

    int PixelSize() const { return pixelSize_; }

    // Draws one character into `glyph` (spec.glyphBytes bytes, zeroed).
    void Draw(const QString& ch, uint8_t* glyph)
    {
        canvas_.fill(0);
        Paint(canvas_, ch, 0, baseline_);
        for (int y = 0; y < spec_.height; ++y)
            for (int x = 0; x < spec_.width; ++x)
                if (IsInk(canvas_, x, y))
                    glyph[y * spec_.bytesPerRow + x / 8] |= uint8_t(0x80 >> (x % 8));
    }

private:
    // Centred in the cell by its advance, pen at `baseline`; in cell pixels.
    void Paint(QImage& image, const QString& ch, int cellLeft, int baseline)
    {
        QPainter p(&image);
        const qreal advance = QFontMetricsF(font_).horizontalAdvance(ch) / scale_;
        const QPointF origin((cellLeft + qRound((spec_.width - advance) / 2)) * scale_, baseline * scale_);
        if (scale_ == 1) {
            p.setFont(font_);
            p.setPen(Qt::white);
            p.drawText(origin, ch);
            return;
        }
        // Outlines a quarter pixel bolder: a hairline such as "|" or "l" would
        // otherwise cover too little of any pixel to show.
        QPainterPath path;
        path.addText(origin, font_, ch);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(path, Qt::white);
        p.strokePath(path, QPen(Qt::white, 1));
    }

    bool IsInk(const QImage& image, int x, int y) const
    {
        int sum = 0;
        for (int dy = 0; dy < scale_; ++dy) {
            const uchar* line = image.constScanLine(y * scale_ + dy) + x * scale_;
            for (int dx = 0; dx < scale_; ++dx)
                sum += line[dx];
        }
        return sum >= threshold_ * scale_ * scale_;
    }

    // The union of the characters' ink, relative to the cell's left edge and
    // the baseline.
    QRect InkOf(const QStringList& chars)
    {
        const int w = spec_.width, h = spec_.height;
        QImage big(3 * w * scale_, 4 * h * scale_, QImage::Format_Grayscale8);
        QRect ink;
        for (const QString& ch : chars) {
            big.fill(0);
            Paint(big, ch, w, 2 * h);
            for (int y = 0; y < 4 * h; ++y)
                for (int x = 0; x < 3 * w; ++x)
                    if (IsInk(big, x, y))
                        ink |= QRect(x - w, y - 2 * h, 1, 1);
        }
        return ink;
    }

    const imaging::FontSpec& spec_;
    const int scale_;
    const int threshold_;
    QFont font_;
    QImage canvas_;
    int pixelSize_ = 0;
    int baseline_ = 0;
};

}  // namespace

QString LibraryCharacter(const imaging::FontSpec& spec, int glyph)
{
    if (IsAsciiLibrary(spec))
        return glyph > 0x20 && glyph < 0x7F ? QString(QChar(glyph)) : QString();
    const char pair[2] = {char(0xA1 + glyph / 94), char(0xA1 + glyph % 94)};
    QStringDecoder gbk("GBK");
    const QString s = gbk.decode(QByteArrayView(pair, 2));
    const QList<uint> ucs4 = s.toUcs4();
    if (gbk.hasError() || ucs4.size() != 1)
        return QString();
    const uint c = ucs4.first();
    // GBK gives the unassigned GB2312 positions to the private use area.
    if (c == 0xFFFD || (c >= 0xE000 && c <= 0xF8FF))
        return QString();
    return s;
}

std::optional<FontRendering> RenderFontLibrary(const imaging::FontSpec& spec, const QString& fontFile,
                                               QString* error)
{
    const int id = QFontDatabase::addApplicationFont(fontFile);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        *error = QStringLiteral("cannot load %1 as a font").arg(fontFile);
        return std::nullopt;
    }
    FontRendering r;
    r.family = families.first();
    CellPainter painter(r.family, spec);

    QStringList reference;
    if (!IsAsciiLibrary(spec))
        for (QChar c : QStringView(kSquareIdeographs))
            if (painter.Has(c))
                reference << QString(c);
    if (reference.isEmpty())  // the ASCII library, or a font without ideographs
        for (int c = 0x21; c < 0x7F; ++c)
            if (QChar(c).isLetterOrNumber() && painter.Has(QString(QChar(c))))
                reference << QString(QChar(c));
    if (reference.isEmpty()) {
        *error = QStringLiteral("%1 has none of the characters the library needs").arg(fontFile);
        return std::nullopt;
    }
    painter.Fit(reference);
    r.pixelSize = painter.PixelSize();

    r.library = QByteArray(int(spec.fileBytes), '\0');
    auto* out = reinterpret_cast<uint8_t*>(r.library.data());
    for (int g = 0; g < spec.glyphCount; ++g) {
        const QString ch = LibraryCharacter(spec, g);
        if (ch.isEmpty() || !painter.Has(ch)) {
            ++r.blank;
            continue;
        }
        painter.Draw(ch, out + qint64(g) * spec.glyphBytes);
        ++r.drawn;
    }
    return r;
}

}  // namespace cli
