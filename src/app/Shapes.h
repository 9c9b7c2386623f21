// The graphics page's checks of the shapes it draws, shared with panelctl's
// "draw": each answers the page's message when the module is not to get the
// shape, or an empty text. A coordinate equal to the screen's width or height
// is on the screen; below 0 is off it (and would not fit the frame's field).
#pragma once

#include "protocol/Frames.h"

#include <QSize>
#include <QString>

namespace app {

// As many as one frame takes.
constexpr int kMaxRects = 19;   // 158 bytes in one frame
constexpr int kMaxPoints = 30;  // 126 bytes in one frame

bool onScreen(QSize screen, int x, int y);

// A list that already holds its most ("超出最大指令长度！").
QString listFullText();
// A rectangle: corners in order and on the screen ("坐标有误！").
QString rectangleError(const protocol::Rect& r, QSize screen);
// A circle: its centre, its radius, then the whole circle on the screen
// (which also keeps the radius within its one byte on every model).
QString circleError(int x, int y, int radius, QSize screen);
// A point drawn, or a line's end ("超出显示区域！").
QString pointError(int x, int y, QSize screen);
// A point added to the list of points ("坐标值超出显示区域！").
QString listedPointError(int x, int y, QSize screen);

}  // namespace app
