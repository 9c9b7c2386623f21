/*
 * Puts one event filter on several widgets and answers their tooltip events with text built from
 * the Flash record. Nothing is cached, so each tip reads the record for the module then on the
 * link.
 */
#include "ui/pages/picture/TakenSlotsTip.h"

#include "app/FlashRecord.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace ui {

TakenSlotsTip::TakenSlotsTip(comm::LinkController& link, const QList<QWidget*>& widgets, QObject* parent)
    : QObject(parent), m_link(link)
{
    for (QWidget* w : widgets)
        w->installEventFilter(this);
}

QString TakenSlotsTip::text() const
{
    return app::takenSlotsText(app::FlashRecord().read(app::FlashRecord::moduleKey(m_link)));
}

bool TakenSlotsTip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    const QString taken = text();
    if (taken.isEmpty())
        return false;  // the widget's own tip, if any
    // Below what the button does, not instead of it.
    auto* widget = qobject_cast<QWidget*>(watched);
    const QString own = widget ? widget->toolTip() : QString();
    const QString tip = own.isEmpty() ? taken : own + QLatin1Char('\n') + taken;
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, widget);
    // Consuming the event keeps QWidget from showing its own tip over this one.
    return true;
}

}  // namespace ui
