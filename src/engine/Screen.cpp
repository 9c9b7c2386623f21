/*
 * Draws into one array of RGB565 pixels stored row by row. Rectangles and pictures are clipped
 * first and then written as whole rows, while lines and circles go point by point through plot().
 * Edges of an area are inclusive throughout, and toImage() turns the array into a picture for
 * display.
 */
#include "engine/Screen.h"

#include "protocol/Rgb565.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

Screen::Screen(int width, int height) : m_width(width), m_height(height), m_px(size_t(width) * size_t(height), 0) {}

void Screen::fill(uint16_t c)
{
    std::fill(m_px.begin(), m_px.end(), c);
}

// Areas that do not meet give a right edge left of the left one, such as 20 to 10, so callers test
// empty() before using the result.
Area intersect(const Area& a, const Area& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

Area Screen::clip(const Area& a) const
{
    return intersect(a, {0, 0, m_width - 1, m_height - 1});
}

// Corners may come in any order; equal ones fill a single pixel.
void Screen::fillRect(int x0, int y0, int x1, int y1, uint16_t c)
{
    const Area a = clip({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)});
    if (a.empty())
        return;
    for (int y = a.top; y <= a.bottom; ++y)
        std::fill_n(m_px.begin() + size_t(y) * size_t(m_width) + size_t(a.left), a.right - a.left + 1, c);
}

void Screen::outlineRect(int x0, int y0, int x1, int y1, uint16_t c)
{
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    // Each side is clipped by itself, so a side beyond the screen is not drawn along the screen's
    // border.
    fillRect(x0, y0, x1, y0, c);
    fillRect(x0, y1, x1, y1, c);
    fillRect(x0, y0, x0, y1, c);
    fillRect(x1, y0, x1, y1, c);
}

// Bresenham's line, both ends included: (0, 0) to (3, 1) plots (0, 0), (1, 0), (2, 1), (3, 1).
void Screen::line(int x0, int y0, int x1, int y1, uint16_t c)
{
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(x0, y0, c);
        if (x0 == x1 && y0 == y1)
            return;
        // Taken once, so that the x step does not sway the y test; both may step, which makes a
        // diagonal.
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

// Computes one eighth and mirrors it; radius 0 plots just the centre.
void Screen::circle(int cx, int cy, int r, uint16_t c)
{
    int x = r, y = 0, d = 1 - r;
    while (x >= y) {
        plot(cx + x, cy + y, c);
        plot(cx - x, cy + y, c);
        plot(cx + x, cy - y, c);
        plot(cx - x, cy - y, c);
        plot(cx + y, cy + x, c);
        plot(cx - y, cy + x, c);
        plot(cx + y, cy - x, c);
        plot(cx - y, cy - x, c);
        ++y;
        // Negative d means the midpoint lies inside the circle, so x stays.
        if (d < 0) {
            d += 2 * y + 1;
        } else {
            --x;
            d += 2 * (y - x) + 1;
        }
    }
}

void Screen::blit(const uint8_t* pixels, int picW, int picH, int left, int top, int right, int bottom, int dx, int dy)
{
    // Screen pixel (x, y) shows picture pixel (x - ox, y - oy). The area is
    // clipped to the picture, then, moved into place, to the screen.
    const int ox = dx - left, oy = dy - top;
    const Area src = intersect({left, top, right, bottom}, {0, 0, picW - 1, picH - 1});
    if (src.empty())
        return;
    const Area a = clip({src.left + ox, src.top + oy, src.right + ox, src.bottom + oy});
    if (a.empty())
        return;
    for (int y = a.top; y <= a.bottom; ++y) {
        // Goes back through the offsets: a crop from left 10 shown at 50 has ox = 40, so screen
        // column 50 reads picture column 10. Pixels are two bytes, high byte first.
        const uint8_t* from = pixels + (size_t(y - oy) * size_t(picW) + size_t(a.left - ox)) * 2;
        uint16_t* to = m_px.data() + size_t(y) * size_t(m_width) + size_t(a.left);
        for (int x = a.left; x <= a.right; ++x, from += 2)
            *to++ = uint16_t((from[0] << 8) | from[1]);
    }
}

QImage Screen::toImage() const
{
    QImage img(m_width, m_height, QImage::Format_RGB888);
    for (int y = 0; y < m_height; ++y) {
        uchar* line = img.scanLine(y);
        const uint16_t* src = m_px.data() + size_t(y) * size_t(m_width);
        for (int x = 0; x < m_width; ++x) {
            uint8_t r, g, b;
            protocol::rgb565ToRgb888(src[x], r, g, b);
            *line++ = r;
            *line++ = g;
            *line++ = b;
        }
    }
    return img;
}

}  // namespace engine
