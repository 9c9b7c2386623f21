#include "imaging/Rgb565Image.h"

#include "imaging/BmpReader.h"
#include "protocol/Rgb565.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace imaging {

namespace {

// One channel's levels as the module shows them.
struct Levels {
    int count = 0;                 // 32 or 64
    std::array<uint8_t, 64> shown;  // the 8-bit value shown for each code
    std::array<uint8_t, 256> nearest;  // the code shown closest to each 8-bit value
    std::array<uint8_t, 256> below;    // the highest code shown at or under it
    // Of the 64 thresholds of the ordered dither, how many pick the code
    // above `below`: the share that keeps the average at the value.
    std::array<uint8_t, 256> share;

    explicit Levels(int bits)
    {
        count = 1 << bits;
        for (int v = 0; v < count; ++v)
            shown[size_t(v)] = uint8_t(bits == 5 ? (v << 3) | (v >> 2) : (v << 2) | (v >> 4));
        for (int t = 0; t < 256; ++t) {
            int low = 0;
            while (low + 1 < count && shown[size_t(low + 1)] <= t)
                ++low;
            below[size_t(t)] = uint8_t(low);
            const int under = shown[size_t(low)];
            const int step = low + 1 < count ? shown[size_t(low + 1)] - under : 0;
            nearest[size_t(t)] = uint8_t(step > 0 && 2 * (t - under) > step ? low + 1 : low);
            // Threshold b (0..63) stands for (b + 0.5) / 64 of the step.
            int n = 0;
            while (step > 0 && n < 64 && (2 * n + 1) * step < 128 * (t - under))
                ++n;
            share[size_t(t)] = uint8_t(n);
        }
    }
};

const Levels& fiveBits()
{
    static const Levels levels(5);
    return levels;
}

const Levels& sixBits()
{
    static const Levels levels(6);
    return levels;
}

constexpr uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};

inline void put(uint8_t* out, int r5, int g6, int b5)
{
    const int v = r5 << 11 | g6 << 5 | b5;
    out[0] = uint8_t(v >> 8);
    out[1] = uint8_t(v);
}

// x / 255 rounded, for x in 0..255 × 255.
inline int div255(int x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// A row of premultiplied pixels laid over an opaque background.
void composite(const QRgb* src, int count, QRgb background, QRgb* out)
{
    const int br = qRed(background), bg = qGreen(background), bb = qBlue(background);
    for (int x = 0; x < count; ++x) {
        const QRgb p = src[x];
        const int rest = 255 - qAlpha(p);
        out[x] = rest == 0 ? p
                           : qRgb(qRed(p) + div255(br * rest), qGreen(p) + div255(bg * rest),
                                  qBlue(p) + div255(bb * rest));
    }
}

void orderedRow(const QRgb* src, int count, int y, uint8_t* out)
{
    const Levels& five = fiveBits();
    const Levels& six = sixBits();
    const uint8_t* thresholds = kBayer[y & 7];
    for (int i = 0; i < count; ++i, out += 2) {
        const QRgb p = src[i];
        const int b = thresholds[i & 7];
        const int r = qRed(p), g = qGreen(p), bl = qBlue(p);
        put(out, five.below[r] + (b < five.share[r]), six.below[g] + (b < six.share[g]),
            five.below[bl] + (b < five.share[bl]));
    }
}

// Serpentine Floyd-Steinberg in integers. Errors are kept in sixteenths of
// an 8-bit step; each pixel's error is handed on whole (the last share takes
// what the others' rounding left), so only what falls off the edges is lost.
class Diffusion {
public:
    explicit Diffusion(int width) : m_width(width)
    {
        for (auto& row : m_rows)
            row.assign(size_t(3 * (width + 2)), 0);
    }

    void row(const QRgb* src, int y, uint8_t* out)
    {
        std::vector<int>& here = m_rows[y & 1];
        std::vector<int>& below = m_rows[(y + 1) & 1];
        std::fill(below.begin(), below.end(), 0);
        const bool leftToRight = (y & 1) == 0;
        const int step = leftToRight ? 3 : -3;  // three channels a pixel
        const Levels* levels[3] = {&fiveBits(), &sixBits(), &fiveBits()};
        for (int i = 0; i < m_width; ++i) {
            const int x = leftToRight ? i : m_width - 1 - i;
            const QRgb p = src[x];
            const int value[3] = {qRed(p), qGreen(p), qBlue(p)};
            int code[3];
            const int at = 3 * (x + 1);
            for (int c = 0; c < 3; ++c) {
                const Levels& l = *levels[c];
                const int wanted = value[c] * 16 + here[size_t(at + c)];
                const int nearest = l.nearest[size_t(std::clamp((wanted + 8) >> 4, 0, 255))];
                code[c] = nearest;
                const int error = wanted - l.shown[size_t(nearest)] * 16;
                const int ahead = (error * 7) >> 4, behindBelow = (error * 3) >> 4, straightBelow = (error * 5) >> 4;
                here[size_t(at + step + c)] += ahead;
                below[size_t(at - step + c)] += behindBelow;
                below[size_t(at + c)] += straightBelow;
                below[size_t(at + step + c)] += error - ahead - behindBelow - straightBelow;
            }
            put(out + 2 * x, code[0], code[1], code[2]);
        }
    }

private:
    int m_width;
    std::vector<int> m_rows[2];  // this row's errors and the next one's, a pixel of margin each side
};

}  // namespace

QByteArray pictureDataOf(const QImage& image, Dither dither, QRgb background)
{
    const int w = image.width(), h = image.height();
    QByteArray data(4 + 2 * qsizetype(w) * h, Qt::Uninitialized);
    auto* out = reinterpret_cast<uint8_t*>(data.data());
    out[0] = uint8_t(w >> 8);
    out[1] = uint8_t(w);
    out[2] = uint8_t(h >> 8);
    out[3] = uint8_t(h);
    out += 4;
    const bool transparent = image.format() == QImage::Format_ARGB32_Premultiplied;
    std::vector<QRgb> laidOver(transparent ? size_t(w) : 0);
    Diffusion diffusion(dither == Dither::Diffusion ? w : 0);
    for (int y = 0; y < h; ++y, out += 2 * size_t(w)) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (transparent) {
            composite(row, w, background, laidOver.data());
            row = laidOver.data();
        }
        switch (dither) {
        case Dither::None: convertRgbWords(row, w, out); break;
        case Dither::Ordered: orderedRow(row, w, y, out); break;
        case Dither::Diffusion: diffusion.row(row, y, out); break;
        }
    }
    return data;
}

QImage shownImage(const QByteArray& pictureData)
{
    if (pictureData.size() < 4)
        return QImage();
    const auto* in = reinterpret_cast<const uint8_t*>(pictureData.constData());
    const int w = in[0] << 8 | in[1], h = in[2] << 8 | in[3];
    if (pictureData.size() != 4 + 2 * qsizetype(w) * h)
        return QImage();
    QImage image(w, h, QImage::Format_RGB32);
    if (w == 0 || h == 0 || image.isNull())
        return image;
    in += 4;
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x, in += 2) {
            uint8_t r, g, b;
            protocol::rgb565ToRgb888(uint16_t(in[0] << 8 | in[1]), r, g, b);
            row[x] = qRgb(r, g, b);
        }
    }
    return image;
}

}  // namespace imaging
