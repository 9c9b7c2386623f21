/*
 * Draws into a row-by-row buffer of 16-bit pixels and converts that buffer to a QImage on request.
 * Rectangles and copied pictures write to the buffer directly, while lines and circles go point by
 * point through Plot. Corner coordinates are inclusive, so equal corners name one pixel.
 */
#include "sim/Screen.h"

#include "protocol/Rgb565.h"

#include <algorithm>
#include <cstdlib>

namespace sim {

Screen::Screen(int width, int height) : w_(width), h_(height), px_(size_t(width) * size_t(height), 0) {}

void Screen::Fill(uint16_t c)
{
    std::fill(px_.begin(), px_.end(), c);
}

void Screen::FillRect(int x0, int y0, int x1, int y1, uint16_t c)
{
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, w_ - 1);
    y1 = std::min(y1, h_ - 1);
    // The + 1 turns the inclusive x1 into the past-the-end iterator std::fill expects.
    for (int y = y0; y <= y1; ++y)
        std::fill(px_.begin() + y * w_ + x0, px_.begin() + y * w_ + x1 + 1, c);
}

void Screen::OutlineRect(int x0, int y0, int x1, int y1, uint16_t c)
{
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    FillRect(x0, y0, x1, y0, c);
    FillRect(x0, y1, x1, y1, c);
    FillRect(x0, y0, x0, y1, c);
    FillRect(x1, y0, x1, y1, c);
}

void Screen::Line(int x0, int y0, int x1, int y1, uint16_t c)
{
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // One error term serves all slopes, since dy is held negative. From (0,0) to (3,1) it starts
    // at 2 and the points are (0,0), (1,0), (2,1), (3,1).
    int err = dx + dy;
    for (;;) {
        Plot(x0, y0, c);
        if (x0 == x1 && y0 == y1)
            return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Screen::Circle(int cx, int cy, int r, uint16_t c)
{
    // Walks one eighth of the circle and mirrors it; d decides when x steps inward. Radius 3
    // visits (3,0), (3,1), (2,2); a negative radius draws nothing.
    int x = r, y = 0, d = 1 - r;
    while (x >= y) {
        Plot(cx + x, cy + y, c);
        Plot(cx - x, cy + y, c);
        Plot(cx + x, cy - y, c);
        Plot(cx - x, cy - y, c);
        Plot(cx + y, cy + x, c);
        Plot(cx - y, cy + x, c);
        Plot(cx + y, cy - x, c);
        Plot(cx - y, cy - x, c);
        ++y;
        if (d < 0) {
            d += 2 * y + 1;
        } else {
            --x;
            d += 2 * (y - x) + 1;
        }
    }
}

void Screen::Blit(const uint8_t* pixels, int picW, int picH, int left, int top, int right, int bottom, int dx, int dy)
{
    // Clip the source area to the picture, then the placed area to the screen.
    int l = std::max(left, 0), t = std::max(top, 0);
    int r = std::min(right, picW - 1), b = std::min(bottom, picH - 1);
    // Cutting the source's left or top moves the target equally, so remaining pixels keep their
    // place: left -2 with dx 5 gives l 0, dx 7.
    dx += l - left;
    dy += t - top;
    if (dx < 0) {
        l -= dx;
        dx = 0;
    }
    if (dy < 0) {
        t -= dy;
        dy = 0;
    }
    // With w_ 240, dx 230 and l 0, r is at most 9. A target beyond the edge leaves r below l, and
    // nothing is copied.
    r = std::min(r, l + (w_ - 1 - dx));
    b = std::min(b, t + (h_ - 1 - dy));
    for (int y = t; y <= b; ++y) {
        const uint8_t* src = pixels + (size_t(y) * size_t(picW) + size_t(l)) * 2;
        uint16_t* dst = px_.data() + size_t(dy + y - t) * size_t(w_) + size_t(dx);
        for (int x = l; x <= r; ++x, src += 2)
            *dst++ = uint16_t((src[0] << 8) | src[1]);
    }
}

QImage Screen::ToImage() const
{
    QImage img(w_, h_, QImage::Format_RGB888);
    for (int y = 0; y < h_; ++y) {
        // Fetched per row because QImage pads scan lines to four bytes.
        uchar* line = img.scanLine(y);
        const uint16_t* src = px_.data() + size_t(y) * size_t(w_);
        for (int x = 0; x < w_; ++x) {
            uint8_t r, g, b;
            proto::Rgb565ToRgb888(src[x], r, g, b);
            *line++ = r;
            *line++ = g;
            *line++ = b;
        }
    }
    return img;
}

}  // namespace sim
