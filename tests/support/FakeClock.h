// A clock for tests: its time moves only when a pause or Advance() lets it.
// Pauses return at once (after Advance-ing the time by their length), so no
// test waits for real time. Waits for a real peer (a pause with a condition,
// such as a download waiting for the module's report) may be given a short
// real grace period so that the peer can answer before time moves on.
#pragma once

#include "core/Clock.h"

#include <QMutex>
#include <QVector>
#include <condition_variable>
#include <map>
#include <mutex>

namespace testing {

class FakeClock : public core::Clock {
public:
    explicit FakeClock(const QDateTime& start = QDateTime(QDate(2026, 1, 5), QTime(9, 5, 3)));
    ~FakeClock() override;

    QDateTime Now() override;
    bool Pause(int ms, const std::function<bool()>& until = {}) override;
    void Wake() override;
    int StartTimer(QObject* context, int ms, bool repeat, std::function<void()> fn) override;
    void StopTimer(int id) override;

    // Lets `ms` of virtual time pass, firing the timers that fall due, in
    // time order. A timer whose context lives on another thread is run there
    // (queued).
    void Advance(qint64 ms);
    qint64 ElapsedMs() const;

    // Real time a conditional pause may wait for its condition before the
    // virtual time moves on (0: none).
    void SetPeerGraceMs(int ms) { grace_ = ms; }

    QVector<int> Pauses() const;   // the length of every pause, in order
    int ActiveTimers() const;

private:
    struct Timer {
        qint64 due;
        int period;  // 0 for a single shot
        QObject* context;
        std::function<void()> fn;
    };
    mutable QMutex mutex_;
    QDateTime start_;
    qint64 now_ = 0;
    int nextId_ = 1;
    std::map<int, Timer> timers_;
    QVector<int> pauses_;
    int grace_ = 0;
    std::mutex waitMutex_;
    std::condition_variable cv_;
};

}  // namespace testing
