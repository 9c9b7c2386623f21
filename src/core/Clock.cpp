#include "core/Clock.h"

#include <unordered_map>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace core {

QString timeStampText(const QDateTime& t)
{
    return QStringLiteral("  ") + t.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ");
}

struct SystemClock::Impl {
    QPointer<QObject> host;
    std::mutex mutex;
    std::condition_variable cv;
    std::atomic<int> nextId{1};
    std::unordered_map<int, std::unique_ptr<QTimer>> timers;  // touched on the host's thread only

    // Takes timer `id` out of the clock's hands; it is deleted once its own
    // signal (which may be running now) has returned.
    QTimer* release(int id)
    {
        auto it = timers.find(id);
        if (it == timers.end())
            return nullptr;
        QTimer* t = it->second.release();
        timers.erase(it);
        t->deleteLater();
        return t;
    }
};

SystemClock::SystemClock(QObject* host) : d(std::make_unique<Impl>())
{
    d->host = host;
}

SystemClock::~SystemClock() = default;

QDateTime SystemClock::now()
{
    return QDateTime::currentDateTime();
}

bool SystemClock::pause(int ms, const std::function<bool()>& until)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock<std::mutex> lock(d->mutex);
    if (!until) {
        d->cv.wait_until(lock, deadline, [] { return false; });
        return false;
    }
    return d->cv.wait_until(lock, deadline, until);
}

void SystemClock::wake()
{
    { std::lock_guard<std::mutex> lock(d->mutex); }
    d->cv.notify_all();
}

int SystemClock::startTimer(QObject* /*context*/, int ms, bool repeat, std::function<void()> fn)
{
    const int id = d->nextId++;
    Impl* impl = d.get();
    // Real timers all run on the host's thread, the window's thread, which
    // is the context of every caller.
    auto start = [impl, id, ms, repeat, fn = std::move(fn)]() {
        auto owned = std::make_unique<QTimer>();
        QTimer* t = owned.get();
        t->setInterval(ms);
        t->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5 % early; pauses are minimums
        t->setSingleShot(!repeat);
        QObject::connect(t, &QTimer::timeout, t, [impl, id, repeat, fn]() {
            if (!repeat)
                impl->release(id);
            fn();
        });
        impl->timers[id] = std::move(owned);
        t->start();
    };
    if (!d->host || d->host->thread() == QThread::currentThread())
        start();
    else
        QMetaObject::invokeMethod(d->host, start, Qt::QueuedConnection);
    return id;
}

void SystemClock::stopTimer(int id)
{
    Impl* impl = d.get();
    auto stop = [impl, id]() {
        if (QTimer* t = impl->release(id))
            t->stop();
    };
    if (!d->host || d->host->thread() == QThread::currentThread())
        stop();
    else
        QMetaObject::invokeMethod(d->host, stop, Qt::QueuedConnection);
}

}  // namespace core
