#include "cli/FontMaker.h"

#include "protocol/Frames.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringDecoder>

namespace cli {

namespace {

bool isAsciiLibrary(const imaging::FontSpec& spec)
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
        : m_spec(spec),
          m_scale(isAsciiLibrary(spec) ? 4 : 1),
          m_threshold(isAsciiLibrary(spec) ? 96 : 128),
          m_canvas(spec.width * m_scale, spec.height * m_scale, QImage::Format_Grayscale8)
    {
        m_font.setFamily(family);
        // Nothing is borrowed from other fonts: a character the font lacks stays blank.
        m_font.setStyleStrategy(QFont::NoFontMerging);
        m_font.setHintingPreference(m_scale == 1 ? QFont::PreferVerticalHinting : QFont::PreferNoHinting);
    }

    bool has(const QString& ch) const
    {
        const QList<uint> ucs4 = ch.toUcs4();
        return ucs4.size() == 1 && QFontMetricsF(m_font).inFontUcs4(ucs4.first());
    }

    // Picks the largest pixel size up to the cell's height at which every
    // reference character fits the cell, and a baseline that centres their
    // ink vertically.
    void fit(const QStringList& reference)
    {
        const int w = m_spec.width, h = m_spec.height;
        for (m_pixelSize = h; m_pixelSize >= 4; --m_pixelSize) {
            m_font.setPixelSize(m_pixelSize * m_scale);
            const QRect ink = inkOf(reference);
            if (ink.isEmpty())
                continue;
            m_baseline = -ink.top() + (h - ink.height()) / 2;
            if (ink.height() <= h && ink.left() >= 0 && ink.right() < w)
                return;
        }
        m_pixelSize = h;  // nothing fits: the cell clips
        m_font.setPixelSize(m_pixelSize * m_scale);
        const QRect ink = inkOf(reference);
        m_baseline = ink.isEmpty() ? h * 4 / 5 : -ink.top() + (h - ink.height()) / 2;
    }

    int pixelSize() const { return m_pixelSize; }

    // Draws one character into `glyph` (spec.glyphBytes bytes, zeroed).
    void draw(const QString& ch, uint8_t* glyph)
    {
        m_canvas.fill(0);
        paint(m_canvas, ch, 0, m_baseline);
        for (int y = 0; y < m_spec.height; ++y)
            for (int x = 0; x < m_spec.width; ++x)
                if (isInk(m_canvas, x, y))
                    glyph[y * m_spec.bytesPerRow + x / 8] |= uint8_t(0x80 >> (x % 8));
    }

private:
    // Centred in the cell by its advance, pen at `baseline`; in cell pixels.
    void paint(QImage& image, const QString& ch, int cellLeft, int baseline)
    {
        QPainter p(&image);
        const qreal advance = QFontMetricsF(m_font).horizontalAdvance(ch) / m_scale;
        const QPointF origin((cellLeft + qRound((m_spec.width - advance) / 2)) * m_scale, baseline * m_scale);
        if (m_scale == 1) {
            p.setFont(m_font);
            p.setPen(Qt::white);
            p.drawText(origin, ch);
            return;
        }
        // Outlines a quarter pixel bolder: a hairline such as "|" or "l" would
        // otherwise cover too little of any pixel to show.
        QPainterPath path;
        path.addText(origin, m_font, ch);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(path, Qt::white);
        p.strokePath(path, QPen(Qt::white, 1));
    }

    bool isInk(const QImage& image, int x, int y) const
    {
        int sum = 0;
        for (int dy = 0; dy < m_scale; ++dy) {
            const uchar* line = image.constScanLine(y * m_scale + dy) + x * m_scale;
            for (int dx = 0; dx < m_scale; ++dx)
                sum += line[dx];
        }
        return sum >= m_threshold * m_scale * m_scale;
    }

    // The union of the characters' ink, relative to the cell's left edge and
    // the baseline.
    QRect inkOf(const QStringList& chars)
    {
        const int w = m_spec.width, h = m_spec.height;
        QImage big(3 * w * m_scale, 4 * h * m_scale, QImage::Format_Grayscale8);
        QRect ink;
        for (const QString& ch : chars) {
            big.fill(0);
            paint(big, ch, w, 2 * h);
            for (int y = 0; y < 4 * h; ++y)
                for (int x = 0; x < 3 * w; ++x)
                    if (isInk(big, x, y))
                        ink |= QRect(x - w, y - 2 * h, 1, 1);
        }
        return ink;
    }

    const imaging::FontSpec& m_spec;
    const int m_scale;
    const int m_threshold;
    QFont m_font;
    QImage m_canvas;
    int m_pixelSize = 0;
    int m_baseline = 0;
};

}  // namespace

QString libraryCharacter(const imaging::FontSpec& spec, int glyph)
{
    if (isAsciiLibrary(spec))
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

std::optional<FontRendering> renderFontLibrary(const imaging::FontSpec& spec, const QString& fontFile,
                                               const QByteArray& fontBytes, QString* error)
{
    const int id = QFontDatabase::addApplicationFontFromData(fontBytes);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        *error = QCoreApplication::translate("cli::FontMaker", "无法把 %1 作为字体加载").arg(fontFile);
        return std::nullopt;
    }
    FontRendering r;
    r.family = families.first();
    CellPainter painter(r.family, spec);

    QStringList reference;
    if (!isAsciiLibrary(spec))
        for (QChar c : QStringView(kSquareIdeographs))
            if (painter.has(c))
                reference << QString(c);
    if (reference.isEmpty())  // the ASCII library, or a font without ideographs
        for (int c = 0x21; c < 0x7F; ++c)
            if (QChar(c).isLetterOrNumber() && painter.has(QString(QChar(c))))
                reference << QString(QChar(c));
    if (reference.isEmpty()) {
        *error = QCoreApplication::translate("cli::FontMaker", "%1 没有字库所需的任何字符").arg(fontFile);
        return std::nullopt;
    }
    painter.fit(reference);
    r.pixelSize = painter.pixelSize();

    r.library = QByteArray(int(spec.fileBytes), '\0');
    auto* out = reinterpret_cast<uint8_t*>(r.library.data());
    for (int g = 0; g < spec.glyphCount; ++g) {
        const QString ch = libraryCharacter(spec, g);
        if (ch.isEmpty() || !painter.has(ch)) {
            ++r.blank;
            continue;
        }
        painter.draw(ch, out + qint64(g) * spec.glyphBytes);
        ++r.drawn;
    }
    return r;
}

}  // namespace cli
