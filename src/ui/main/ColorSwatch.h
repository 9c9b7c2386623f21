// A colour swatch: a black-framed box filled with the colour as picked (not
// the reduced colour the module gets); a click asks for a new colour.
#pragma once

#include "protocol/Rgb565.h"

#include <QFrame>

namespace ui {

class ColorSwatch : public QFrame {
    Q_OBJECT
public:
    explicit ColorSwatch(QWidget* parent = nullptr);
    void setColor(protocol::ColorRef c);
    protocol::ColorRef color() const { return m_color; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    protocol::ColorRef m_color = 0;
};

}  // namespace ui
