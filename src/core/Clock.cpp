#include "core/Clock.h"

#include <QHash>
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
    QHash<int, QTimer*> timers;  // touched on the host's thread only
};

SystemClock::SystemClock(QObject* host) : d(new Impl)
{
    d->host = host;
}

SystemClock::~SystemClock()
{
    for (QTimer* t : std::as_const(d->timers))
        delete t;
    delete d;
}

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
    Impl* impl = d;
    // Real timers all run on the host's thread, the window's thread, which
    // is the context of every caller.
    auto start = [impl, id, ms, repeat, fn = std::move(fn)]() {
        auto* t = new QTimer;
        t->setInterval(ms);
        t->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5 % early; pauses are minimums
        t->setSingleShot(!repeat);
        QObject::connect(t, &QTimer::timeout, t, [impl, id, repeat, fn, t]() {
            if (!repeat) {
                impl->timers.remove(id);
                t->deleteLater();
            }
            fn();
        });
        impl->timers.insert(id, t);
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
    Impl* impl = d;
    auto stop = [impl, id]() {
        if (QTimer* t = impl->timers.take(id)) {
            t->stop();
            t->deleteLater();
        }
    };
    if (!d->host || d->host->thread() == QThread::currentThread())
        stop();
    else
        QMetaObject::invokeMethod(d->host, stop, Qt::QueuedConnection);
}

}  // namespace core
