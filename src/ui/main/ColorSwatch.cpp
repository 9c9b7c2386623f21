/*
 * Paints a framed box in the stored colour and emits clicked() on a left press.
 */
#include "ui/main/ColorSwatch.h"

#include "app/Palette.h"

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
    p.fillRect(contentsRect(), QColor(app::rgbOf(m_color)));
    // QFrame::paintEvent opens its own painter on this widget, so this one must be finished first.
    p.end();
    QFrame::paintEvent(e);
}

void ColorSwatch::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
}

}  // namespace ui
