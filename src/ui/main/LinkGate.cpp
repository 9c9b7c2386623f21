#include "ui/main/LinkGate.h"

#include "comm/LinkController.h"
#include "ui/main/Translatable.h"

#include <QEvent>

#include <utility>

namespace ui {

LinkGate::LinkGate(const comm::LinkController& link, const QList<QWidget*>& controls, QObject* parent,
                   std::function<QString()> pageReason)
    : QObject(parent), m_link(link), m_pageReason(std::move(pageReason))
{
    for (QWidget* w : controls) {
        m_controls << w;
        w->installEventFilter(this);
    }
    // Read when shown, not carried by the signals: they may come from a
    // download's worker, out of order.
    connect(&link, &comm::LinkController::downloadRunningChanged, this, &LinkGate::update);
    connect(&link, &comm::LinkController::portStateChanged, this, &LinkGate::update);
    update();
}

QString LinkGate::reason() const
{
    // The download first: it closes and reopens the port between its items.
    if (m_link.isDownloadRunning())
        return tr("下载进行中");
    if (const std::optional<core::Problem> closed = m_link.portProblem())
        return closed->text;
    return m_pageReason ? m_pageReason() : QString();
}

void LinkGate::update()
{
    m_updateQueued = false;
    const QString why = reason();
    for (QWidget* w : std::as_const(m_controls)) {
        if (!w)
            continue;
        w->setEnabled(why.isEmpty());
        const QString own = sourceToolTip(w);
        w->setToolTip(why.isEmpty() || own.isEmpty() ? (why.isEmpty() ? own : why) : own + QLatin1Char('\n') + why);
    }
}

// A change of language sets the controls' own tips again: the reason goes
// back under them once every control has had its change.
bool LinkGate::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && !m_updateQueued) {
        m_updateQueued = true;
        QMetaObject::invokeMethod(this, &LinkGate::update, Qt::QueuedConnection);
    }
    return false;
}

}  // namespace ui
