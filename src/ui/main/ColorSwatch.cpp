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

void ColorSwatch::SetColor(proto::ColorRef c)
{
    color_ = c;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.fillRect(contentsRect(), QColor(proto::RedOf(color_), proto::GreenOf(color_), proto::BlueOf(color_)));
    p.end();
    QFrame::paintEvent(e);
}

void ColorSwatch::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
}

}  // namespace ui
