#include "support/FakeClock.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <chrono>

namespace testing {

FakeClock::FakeClock(const QDateTime& start) : start_(start) {}

FakeClock::~FakeClock()
{
    std::lock_guard<std::mutex> lock(waitMutex_);  // a Wake() under way ends first
}

QDateTime FakeClock::Now()
{
    QMutexLocker l(&mutex_);
    return start_.addMSecs(now_);
}

qint64 FakeClock::ElapsedMs() const
{
    QMutexLocker l(&mutex_);
    return now_;
}

QVector<int> FakeClock::Pauses() const
{
    QMutexLocker l(&mutex_);
    return pauses_;
}

int FakeClock::ActiveTimers() const
{
    QMutexLocker l(&mutex_);
    return int(timers_.size());
}

bool FakeClock::Pause(int ms, const std::function<bool()>& until)
{
    {
        QMutexLocker l(&mutex_);
        pauses_ << ms;
    }
    if (until && until())
        return true;
    if (until && grace_ > 0) {
        std::unique_lock<std::mutex> lock(waitMutex_);
        if (cv_.wait_for(lock, std::chrono::milliseconds(grace_), until))
            return true;
    }
    Advance(ms);
    return until ? until() : false;
}

void FakeClock::Wake()
{
    // Notified under the lock: the waiter cannot return (and its test end
    // and destroy this clock) until the notification is over.
    std::lock_guard<std::mutex> lock(waitMutex_);
    cv_.notify_all();
}

int FakeClock::StartTimer(QObject* context, int ms, bool repeat, std::function<void()> fn)
{
    QMutexLocker l(&mutex_);
    const int id = nextId_++;
    timers_[id] = Timer{now_ + ms, repeat ? qMax(1, ms) : 0, context, std::move(fn)};
    return id;
}

void FakeClock::StopTimer(int id)
{
    QMutexLocker l(&mutex_);
    timers_.erase(id);
}

void FakeClock::Advance(qint64 ms)
{
    qint64 target;
    {
        QMutexLocker l(&mutex_);
        target = now_ + ms;
    }
    for (;;) {
        std::function<void()> fn;
        QObject* context = nullptr;
        {
            QMutexLocker l(&mutex_);
            auto next = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it)
                if (it->second.due <= target && (next == timers_.end() || it->second.due < next->second.due))
                    next = it;
            if (next == timers_.end()) {
                now_ = qMax(now_, target);
                break;
            }
            now_ = qMax(now_, next->second.due);
            fn = next->second.fn;
            context = next->second.context;
            if (next->second.period)
                next->second.due += next->second.period;
            else
                timers_.erase(next);
        }
        if (context && context->thread() != QThread::currentThread())
            QMetaObject::invokeMethod(context, fn, Qt::QueuedConnection);
        else
            fn();
    }
    Wake();
}

}  // namespace testing
