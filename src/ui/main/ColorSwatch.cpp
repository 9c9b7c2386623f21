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

void ColorSwatch::setColor(protocol::ColorRef c)
{
    m_color = c;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.fillRect(contentsRect(), QColor(protocol::redOf(m_color), protocol::greenOf(m_color), protocol::blueOf(m_color)));
    p.end();
    QFrame::paintEvent(e);
}

void ColorSwatch::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
}

}  // namespace ui
