#include "imaging/ImageFit.h"

#include <algorithm>

namespace imaging {

namespace {

// a × b / c rounded to the nearest, at least 1.
int scale(int a, int b, int c)
{
    return int(std::max<qint64>(1, (qint64(a) * b + c / 2) / c));
}

// JPEG's scaled inverse DCT gives ceil(side × M / 8).
int dctSide(int side, int m)
{
    return int((qint64(side) * m + 7) / 8);
}

}  // namespace

FitGeometry fitInto(QSize source, QSize screen, Fit fit)
{
    const int w = source.width(), h = source.height();
    const int sw = screen.width(), sh = screen.height();
    // Compared by cross products: is the source wider than the screen for its height?
    const bool wider = qint64(w) * sh >= qint64(h) * sw;
    FitGeometry g{QRect(QPoint(0, 0), source), source};
    switch (fit) {
    case Fit::None: break;
    case Fit::Stretch: g.size = screen; break;
    case Fit::Contain:
        if (w > sw || h > sh)
            g.size = wider ? QSize(sw, std::min(sh, scale(h, sw, w))) : QSize(std::min(sw, scale(w, sh, h)), sh);
        break;
    case Fit::Cover:
        // The middle part of the screen's shape is cut out first, so that
        // only what is kept is ever scaled.
        if (wider) {
            const int kept = std::min(w, scale(h, sw, sh));
            g.area = QRect((w - kept) / 2, 0, kept, h);
        } else {
            const int kept = std::min(h, scale(w, sh, sw));
            g.area = QRect(0, (h - kept) / 2, w, kept);
        }
        g.size = screen;
        break;
    }
    return g;
}

QSize neededSize(QSize source, const FitGeometry& fit)
{
    auto side = [](int whole, int part, int scaledPart) {
        return int(std::min<qint64>(whole, (qint64(whole) * scaledPart + part - 1) / part));
    };
    return QSize(side(source.width(), fit.area.width(), fit.size.width()),
                 side(source.height(), fit.area.height(), fit.size.height()));
}

QRect areaIn(QRect area, QSize from, QSize to)
{
    if (from == to)
        return area;
    auto start = [](int at, int f, int t) { return int(qint64(at) * t / f); };
    auto end = [](int at, int f, int t) { return int((qint64(at) * t + f - 1) / f); };
    const int x0 = start(area.x(), from.width(), to.width());
    const int y0 = start(area.y(), from.height(), to.height());
    const int x1 = std::max(x0 + 1, end(area.x() + area.width(), from.width(), to.width()));
    const int y1 = std::max(y0 + 1, end(area.y() + area.height(), from.height(), to.height()));
    return QRect(x0, y0, x1 - x0, y1 - y0).intersected(QRect(QPoint(0, 0), to));
}

QSize jpegDecodeSize(QSize source, QSize needed)
{
    for (int m = 1; m < 8; ++m) {
        const QSize s(dctSide(source.width(), m), dctSide(source.height(), m));
        if (s.width() >= needed.width() && s.height() >= needed.height())
            return s;
    }
    return source;
}

QImage scaledTo(const QImage& image, QSize size)
{
    if (image.size() == size)
        return image;
    // Qt's smooth scaling averages every source pixel a target pixel covers
    // (weighted by the part covered) when shrinking, and is bilinear when
    // enlarging; it keeps these two formats.
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace imaging
