// panelsim's window: the module's screen at twice its size, with the
// backlight, buzzer and touch-panel state below it. A press on the screen is
// a press on the touch panel.
#pragma once

#include "sim/Device.h"

#include <QImage>
#include <QWidget>

class SimWindow : public QWidget {
    Q_OBJECT
public:
    SimWindow(sim::Device& device, const QString& linkPath, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void Refresh();
    QString StatusText() const;

    static constexpr int kScale = 2;
    static constexpr int kStatusHeight = 28;
    sim::Device& device_;
    QImage shown_;
    uint64_t generation_ = 0;
    sim::Module::Status status_{};
    QString lastTap_;
};
