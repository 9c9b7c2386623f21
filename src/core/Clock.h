// Time for the tool: wall-clock time for the log's time stamps, pauses for
// workers, and timers. The tool uses SystemClock; tests use a clock whose time
// only moves when they say so.
#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>

namespace core {

class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() = 0;

    // Blocks the calling thread for `ms`. When `until` is given, returns as
    // soon as it answers true (it is looked at on every wake()). Returns
    // until() (false when none was given).
    virtual bool pause(int ms, const std::function<bool()>& until = {}) = 0;

    // Something a pausing thread may be waiting for has changed.
    virtual void wake() = 0;

    // Calls fn every `ms` (repeat) or once after `ms`, on the thread of
    // `context` (or at once, on the thread that lets the time pass, when
    // context is null: only for callbacks that touch atomics alone).
    // May be called from any thread. Returns an id for StopTimer.
    virtual int startTimer(QObject* context, int ms, bool repeat, std::function<void()> fn) = 0;
    virtual void stopTimer(int id) = 0;
};

// "  %H:%M:%S  ": two spaces, the time, two spaces.
QString timeStampText(const QDateTime& t);

class SystemClock : public Clock {
public:
    // Timers live on the thread of `host` (the window's thread).
    explicit SystemClock(QObject* host);
    ~SystemClock() override;

    QDateTime now() override;
    bool pause(int ms, const std::function<bool()>& until = {}) override;
    void wake() override;
    int startTimer(QObject* context, int ms, bool repeat, std::function<void()> fn) override;
    void stopTimer(int id) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace core
