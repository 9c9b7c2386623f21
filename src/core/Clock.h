// Time for the tool: wall-clock time for the log's time stamps, pauses for
// workers, and timers. The tool uses SystemClock; tests use a clock whose time
// only moves when they say so.
#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>

namespace core {

class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime Now() = 0;

    // Blocks the calling thread for `ms`. When `until` is given, returns as
    // soon as it answers true (it is looked at on every Wake()). Returns
    // until() (false when none was given).
    virtual bool Pause(int ms, const std::function<bool()>& until = {}) = 0;

    // Something a pausing thread may be waiting for has changed.
    virtual void Wake() = 0;

    // Calls fn every `ms` (repeat) or once after `ms`, on the thread of
    // `context` (or at once, on the thread that lets the time pass, when
    // context is null: only for callbacks that touch atomics alone).
    // May be called from any thread. Returns an id for StopTimer.
    virtual int StartTimer(QObject* context, int ms, bool repeat, std::function<void()> fn) = 0;
    virtual void StopTimer(int id) = 0;
};

// "  %H:%M:%S  ": two spaces, the time, two spaces.
QString TimeStampText(const QDateTime& t);

class SystemClock : public Clock {
public:
    // Timers live on the thread of `host` (the window's thread).
    explicit SystemClock(QObject* host);
    ~SystemClock() override;

    QDateTime Now() override;
    bool Pause(int ms, const std::function<bool()>& until = {}) override;
    void Wake() override;
    int StartTimer(QObject* context, int ms, bool repeat, std::function<void()> fn) override;
    void StopTimer(int id) override;

private:
    struct Impl;
    Impl* d;
};

}  // namespace core
