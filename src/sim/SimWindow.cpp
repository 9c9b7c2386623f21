/*
 * Shows a simulated panel and turns mouse presses into touches on it. A 33 ms timer and a press on
 * the screen both end in refresh(), which copies the device's state into members and asks for a
 * repaint only when the generation or the buzzer has changed. Painting then works from the copied
 * picture and status, and asks the device for nothing but the model's size.
 */
#include "sim/SimWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

SimWindow::SimWindow(peer::Device& device, const QString& linkPath, QWidget* parent) : QWidget(parent), m_device(device)
{
    setWindowTitle(QStringLiteral("panelsim %1 — %2").arg(QLatin1String(device.model().name), linkPath));
    setFixedSize(sizeHint());
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &SimWindow::refresh);
    timer->start(33);
    refresh();
}

QSize SimWindow::sizeHint() const
{
    // A 320×240 model gives 640 wide and 240 × 2 + 28 = 508 high.
    return {m_device.model().width * kScale, m_device.model().height * kScale + kStatusHeight};
}

void SimWindow::refresh()
{
    // Read before the picture: if the screen changes between the two calls, the older number is
    // kept and the next tick copies the picture again.
    const uint64_t g = m_device.generation();
    const engine::Module::Status s = m_device.status();
    const bool changed = g != m_generation || s.buzzing != m_status.buzzing;
    if (g != m_generation)
        m_shown = m_device.shown();
    m_generation = g;
    m_status = s;
    if (changed)
        update();
}

QString SimWindow::statusText() const
{
    QStringList parts;
    parts << (m_status.backlight ? tr("背光开") : tr("背光关"));
    parts << (m_status.buzzing ? tr("蜂鸣器响 ♪") : tr("蜂鸣器静"));
    if (m_status.calibrating)
        parts << tr("校准中：请点第 %1 个目标，共 %2 个").arg(m_status.target).arg(engine::Module::kCalibrationTargets);
    else
        parts << (m_status.touch ? tr("触摸屏开") : tr("触摸屏关"));
    if (!m_lastTap.isEmpty())
        parts << m_lastTap;
    return parts.join(QStringLiteral("  ·  "));
}

void SimWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = m_device.model().width * kScale, h = m_device.model().height * kScale;
    p.drawImage(QRect(0, 0, w, h), m_shown);
    const QRect bar(0, h, w, kStatusHeight);
    p.fillRect(bar, m_status.buzzing ? QColor(255, 210, 80) : QColor(40, 40, 40));
    p.setPen(m_status.buzzing ? Qt::black : Qt::white);
    p.drawText(bar.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, statusText());
}

void SimWindow::mousePressEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint() / kScale;
    // A press in the status strip scales back to a y at or past the panel's height and is dropped.
    if (at.y() >= m_device.model().height)
        return;
    bool ok = false;
    m_lastTap = m_device.touch(at.x(), at.y(), &ok);
    m_generation = 0;  // redraw the status line with the tap's outcome
    refresh();
}
