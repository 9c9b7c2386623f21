/*
 * Keeps a time that moves only when a test, or a pause() in the code under test, pushes it on, and
 * fires the timers that fall due on the way, earliest first. advance(), stall() and pause() all
 * end in moveOn(), which wakes waiting threads when it is done. m_mutex guards the time, timers
 * and pauses and is released before a callback runs, so callbacks may use the clock; m_waitMutex
 * serves only the waiting.
 */
#include "support/FakeClock.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <chrono>

namespace testing {

FakeClock::FakeClock(const QDateTime& start) : m_start(start) {}

FakeClock::~FakeClock()
{
    std::lock_guard<std::mutex> lock(m_waitMutex);  // a wake() under way ends first
}

QDateTime FakeClock::now()
{
    QMutexLocker l(&m_mutex);
    return m_start.addMSecs(m_now);
}

qint64 FakeClock::elapsedMs() const
{
    QMutexLocker l(&m_mutex);
    return m_now;
}

QVector<int> FakeClock::pauses() const
{
    QMutexLocker l(&m_mutex);
    return m_pauses;
}

int FakeClock::activeTimers() const
{
    QMutexLocker l(&m_mutex);
    return int(m_timers.size());
}

void FakeClock::onPause(std::function<void(int ms)> fn)
{
    QMutexLocker l(&m_mutex);
    m_onPause = std::move(fn);
}

bool FakeClock::pause(int ms, const std::function<bool()>& until)
{
    std::function<void(int)> onPause;
    {
        QMutexLocker l(&m_mutex);
        m_pauses << ms;
        onPause = m_onPause;
    }
    if (onPause)
        onPause(ms);
    if (until && until())
        return true;
    // Gives other threads up to m_grace real milliseconds to meet the condition before fake time
    // moves. The condition runs with m_waitMutex held, so it must not call wake().
    if (until && m_grace > 0) {
        std::unique_lock<std::mutex> lock(m_waitMutex);
        ++m_waiting;
        const bool met = m_wakeCondition.wait_for(lock, std::chrono::milliseconds(m_grace), until);
        --m_waiting;
        if (met)
            return true;
    }
    advance(ms);
    return until ? until() : false;
}

void FakeClock::wake()
{
    // Notified under the lock: the waiter cannot return (and its test end
    // and destroy this clock) until the notification is over.
    std::lock_guard<std::mutex> lock(m_waitMutex);
    m_wakeCondition.notify_all();
}

int FakeClock::startTimer(QObject* context, int ms, bool repeat, std::function<void()> fn)
{
    QMutexLocker l(&m_mutex);
    const int id = m_nextId++;
    // A period of 0 marks a single shot, so a repeating timer gets at least 1 ms; that also lets
    // moveOn() reach its target.
    m_timers[id] = Timer{m_now + ms, repeat ? qMax(1, ms) : 0, context, std::move(fn)};
    return id;
}

void FakeClock::stopTimer(int id)
{
    QMutexLocker l(&m_mutex);
    m_timers.erase(id);
}

void FakeClock::advance(qint64 ms)
{
    moveOn(ms, false);
}

void FakeClock::stall(qint64 ms)
{
    moveOn(ms, true);
}

void FakeClock::moveOn(qint64 ms, bool atOnce)
{
    qint64 target;
    {
        QMutexLocker l(&m_mutex);
        target = m_now + ms;
        // A stall jumps first: with a 10 ms repeating timer, stall(35) from 0 fires it three
        // times, each seeing 35, while advance(35) shows it 10, 20 and 30.
        if (atOnce)
            m_now = target;
    }
    for (;;) {
        std::function<void()> fn;
        QObject* context = nullptr;
        {
            QMutexLocker l(&m_mutex);
            auto next = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
                if (it->second.due <= target && (next == m_timers.end() || it->second.due < next->second.due))
                    next = it;
            if (next == m_timers.end()) {
                m_now = qMax(m_now, target);
                break;
            }
            m_now = qMax(m_now, next->second.due);
            fn = next->second.fn;
            context = next->second.context;
            if (next->second.period)
                next->second.due += next->second.period;
            else
                m_timers.erase(next);
        }
        // A timer of another thread's object is only queued there, so it may run after moveOn()
        // has returned.
        if (context && context->thread() != QThread::currentThread())
            QMetaObject::invokeMethod(context, fn, Qt::QueuedConnection);
        else
            fn();
    }
    wake();
}

}  // namespace testing
