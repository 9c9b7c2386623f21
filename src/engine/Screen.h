// The module's frame buffer: one RGB565 value per pixel, and the drawing
// primitives of its commands. Everything is clipped at the screen's edge:
// pixels outside are not drawn, the rest of a shape is.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace engine {

// An area of pixels, both corners included; empty when a corner passes the other.
struct Area {
    int left, top, right, bottom;
    bool empty() const { return left > right || top > bottom; }
};
Area intersect(const Area& a, const Area& b);

class Screen {
public:
    Screen(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    uint16_t pixel(int x, int y) const { return m_px[size_t(y) * size_t(m_width) + size_t(x)]; }

    void plot(int x, int y, uint16_t c)
    {
        if (unsigned(x) < unsigned(m_width) && unsigned(y) < unsigned(m_height))
            m_px[size_t(y) * size_t(m_width) + size_t(x)] = c;
    }
    // The part of `a` on the screen (empty when none is): every drawing of
    // an area goes through here, single pixels through Plot.
    Area clip(const Area& a) const;

    void fill(uint16_t c);
    // Rectangles include both corners; corners given in either order.
    void fillRect(int x0, int y0, int x1, int y1, uint16_t c);
    void outlineRect(int x0, int y0, int x1, int y1, uint16_t c);
    // Both end points are drawn (Bresenham).
    void line(int x0, int y0, int x1, int y1, uint16_t c);
    // The outline of radius r (midpoint circle): (cx ± r, cy) and (cx, cy ± r)
    // are on it; radius 0 is the centre pixel.
    void circle(int cx, int cy, int r, uint16_t c);
    // Copies the area (left..right, top..bottom, inclusive, clipped to the
    // picture) of a picture whose pixels are RGB565 values high byte first,
    // row after row, so that its top-left corner lands on (dx, dy).
    void blit(const uint8_t* pixels, int picW, int picH, int left, int top, int right, int bottom, int dx, int dy);

    // The screen as RGB888: each 5-bit value v becomes (v << 3) | (v >> 2),
    // each 6-bit value (v << 2) | (v >> 4).
    QImage toImage() const;

private:
    int m_width, m_height;
    std::vector<uint16_t> m_px;
};

}  // namespace engine
