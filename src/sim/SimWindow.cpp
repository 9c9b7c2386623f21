#include "sim/SimWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

SimWindow::SimWindow(sim::Device& device, const QString& linkPath, QWidget* parent) : QWidget(parent), device_(device)
{
    setWindowTitle(QStringLiteral("panelsim %1 — %2").arg(QLatin1String(device.model().name), linkPath));
    setFixedSize(sizeHint());
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &SimWindow::Refresh);
    timer->start(33);
    Refresh();
}

QSize SimWindow::sizeHint() const
{
    return {device_.model().width * kScale, device_.model().height * kScale + kStatusHeight};
}

void SimWindow::Refresh()
{
    const uint64_t g = device_.generation();
    const sim::Module::Status s = device_.status();
    const bool changed = g != generation_ || s.buzzing != status_.buzzing;
    if (g != generation_)
        shown_ = device_.Shown();
    generation_ = g;
    status_ = s;
    if (changed)
        update();
}

QString SimWindow::StatusText() const
{
    QStringList parts;
    parts << (status_.backlight ? QStringLiteral("backlight on") : QStringLiteral("backlight OFF"));
    parts << (status_.buzzing ? QStringLiteral("BUZZER ♪") : QStringLiteral("buzzer quiet"));
    if (status_.calibrating)
        parts << QStringLiteral("calibrating: tap target %1 of %2").arg(status_.target).arg(sim::Module::kCalibrationTargets);
    else
        parts << (status_.touch ? QStringLiteral("touch on") : QStringLiteral("touch off"));
    if (!lastTap_.isEmpty())
        parts << lastTap_;
    return parts.join(QStringLiteral("  ·  "));
}

void SimWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = device_.model().width * kScale, h = device_.model().height * kScale;
    p.drawImage(QRect(0, 0, w, h), shown_);
    const QRect bar(0, h, w, kStatusHeight);
    p.fillRect(bar, status_.buzzing ? QColor(255, 210, 80) : QColor(40, 40, 40));
    p.setPen(status_.buzzing ? Qt::black : Qt::white);
    p.drawText(bar.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, StatusText());
}

void SimWindow::mousePressEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint() / kScale;
    if (at.y() >= device_.model().height)
        return;
    bool ok = false;
    lastTap_ = device_.Touch(at.x(), at.y(), &ok);
    generation_ = 0;  // redraw the status line with the tap's outcome
    Refresh();
}
