// panelsim's window: the module's screen at twice its size, with the
// backlight, buzzer and touch-panel state below it. A press on the screen is
// a press on the touch panel.
#pragma once

#include "peer/Device.h"

#include <QImage>
#include <QWidget>

class SimWindow : public QWidget {
    Q_OBJECT
public:
    SimWindow(peer::Device& device, const QString& linkPath, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void refresh();
    QString statusText() const;

    static constexpr int kScale = 2;
    static constexpr int kStatusHeight = 28;
    peer::Device& m_device;
    QImage m_shown;
    uint64_t m_generation = 0;
    engine::Module::Status m_status{};
    QString m_lastTap;
};
