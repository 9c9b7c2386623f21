/*
 * Searches for the module's rate without blocking: find() takes hold of the link and sends the
 * first handshake, then either the timer moves on to the next rate or an answer ends the search.
 * Both endings go through finish(), which gives the link back before it reports.
 */
#include "app/RateFinder.h"

#include "comm/LinkController.h"
#include "core/Clock.h"
#include "protocol/Frames.h"
#include "protocol/LineRates.h"

#include <QCoreApplication>

namespace app {

RateFinder::RateFinder(comm::LinkController& link, QObject* parent) : QObject(parent), m_link(link)
{
    connect(&m_link, &comm::LinkController::handshakeAnswered, this, &RateFinder::onAnswered);
}

RateFinder::~RateFinder()
{
    // The timer's callback uses this object and must not outlive it; 0 means that no timer is
    // running.
    if (m_timer)
        m_link.clock().stopTimer(m_timer);
}

QVector<int> RateFinder::order(int first)
{
    QVector<int> rates;
    // A rate outside the table is not tried first; the loop below then yields the whole table.
    if (protocol::lineRateIndex(first) >= 0)
        rates << first;
    for (int i = protocol::kLineRateCount - 1; i >= 0; --i) {
        if (protocol::kLineRates[i] != first)
            rates << protocol::kLineRates[i];
    }
    return rates;
}

int RateFinder::longestWaitMs()
{
    return protocol::kLineRateCount * kAnswerWaitMs;
}

QString RateFinder::foundText(int baud)
{
    return QCoreApplication::translate("app::RateFinder", "模组的波特率：%1").arg(baud);
}

QString RateFinder::notFoundText()
{
    return QCoreApplication::translate("app::RateFinder", "模组在任何波特率（%1）下都没有应答握手，请检查模组的供电和串口连接")
        .arg(protocol::lineRateChoices());
}

std::optional<core::Problem> RateFinder::find()
{
    if (m_running)
        return std::nullopt;  // the search under way goes on
    if (auto problem = core::firstProblem({m_link.portProblem(), m_link.idleProblem()}))
        return problem;
    m_running = true;
    m_start = m_link.baud();
    m_order = order(m_start);
    m_next = 0;
    // No other command may come between the tries.
    m_hold = m_link.holdLink();
    tryNext();
    return std::nullopt;
}

void RateFinder::tryNext()
{
    if (m_next == m_order.size()) {
        // None answered: the link goes back to where it was.
        m_hold.tryRate(m_start);
        finish(0);
        return;
    }
    const int baud = m_order.at(m_next++);
    if (baud != m_link.baud())
        m_hold.tryRate(baud);
    if (!m_link.isPortOpen()) {
        finish(0);  // the port has gone; the link has told why
        return;
    }
    m_link.sendHandshake();
    m_timer = m_link.clock().startTimer(this, kAnswerWaitMs, false, [this] {
        m_timer = 0;
        tryNext();
    });
}

void RateFinder::onAnswered()
{
    // The connection lasts as long as this object, so answers to handshakes outside a search
    // arrive here too.
    if (!m_running)
        return;
    // Left running, the timer would call tryNext() and move the link off the rate just found.
    m_link.clock().stopTimer(m_timer);
    m_timer = 0;
    finish(m_link.baud());
}

void RateFinder::finish(int baud)
{
    // State and hold are cleared before the signal, so that a slot can call find() again at once.
    m_running = false;
    m_hold.release();
    emit finished(baud);
}

}  // namespace app
