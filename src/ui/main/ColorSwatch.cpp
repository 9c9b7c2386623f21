#include "ui/main/ColorSwatch.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

ColorSwatch::ColorSwatch(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::SetColor(protocol::ColorRef c)
{
    color_ = c;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.fillRect(contentsRect(), QColor(protocol::RedOf(color_), protocol::GreenOf(color_), protocol::BlueOf(color_)));
    p.end();
    QFrame::paintEvent(e);
}

void ColorSwatch::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
}

}  // namespace ui
