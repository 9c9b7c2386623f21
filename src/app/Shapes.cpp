/*
 * Checks shapes against the screen's size and answers a translated message, or an empty text when
 * the shape fits. The checks share onScreen(), which counts both the 0 edge and the width or
 * height itself as inside.
 */
#include "app/Shapes.h"

#include <QCoreApplication>

namespace app {

namespace {
QString text(const char* source)
{
    return QCoreApplication::translate("app::Shapes", source);
}
}  // namespace

bool onScreen(QSize screen, int x, int y)
{
    return x >= 0 && y >= 0 && x <= screen.width() && y <= screen.height();
}

QString listFullText()
{
    return text(QT_TRANSLATE_NOOP("app::Shapes", "超出最大指令长度！"));
}

QString rectangleError(const protocol::Rect& r, QSize screen)
{
    // Equal corners pass, so a rectangle may be one pixel wide or high.
    if (onScreen(screen, r.left, r.top) && onScreen(screen, r.right, r.bottom) && r.left <= r.right && r.top <= r.bottom)
        return QString();
    return text(QT_TRANSLATE_NOOP("app::Shapes", "坐标有误！"));
}

QString circleError(int x, int y, int radius, QSize screen)
{
    if (!onScreen(screen, x, y))
        return text(QT_TRANSLATE_NOOP("app::Shapes", "圆心坐标有误！"));
    if (radius < 0)
        return text(QT_TRANSLATE_NOOP("app::Shapes", "半径有误！"));
    // The centre is already known to be on the screen, so neither difference is negative, and
    // subtracting avoids the overflow x + radius could have. On a 320x240 screen with centre (300,
    // 100), radius 20 passes as 320 - 300 = 20, and 21 is refused.
    if (radius > screen.width() - x || radius > screen.height() - y || radius > x || radius > y)
        return text(QT_TRANSLATE_NOOP("app::Shapes", "超出显示区域！"));
    return QString();
}

QString pointError(int x, int y, QSize screen)
{
    return onScreen(screen, x, y) ? QString() : text(QT_TRANSLATE_NOOP("app::Shapes", "超出显示区域！"));
}

QString listedPointError(int x, int y, QSize screen)
{
    return onScreen(screen, x, y) ? QString() : text(QT_TRANSLATE_NOOP("app::Shapes", "坐标值超出显示区域！"));
}

}  // namespace app
