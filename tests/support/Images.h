// Comparing screens in tests: what differs, for a failure message.
#pragma once

#include <QImage>
#include <QString>

namespace testing {

// "N pixels differ first at (x, y): a against b", or the sizes when they differ.
inline QString imageDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return QStringLiteral("size %1×%2 against %3×%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    int count = 0;
    QString first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = QStringLiteral(" first at (%1, %2): %3 against %4").arg(x).arg(y).arg(a.pixel(x, y), 0, 16).arg(b.pixel(x, y), 0, 16);
    return QStringLiteral("%1 pixels differ").arg(count) + first;
}

}  // namespace testing
