// A clock for tests: its time moves only when a pause or advance() lets it.
// Pauses return at once (after Advance-ing the time by their length), so no
// test waits for real time. Waits for a real peer (a pause with a condition,
// such as a download waiting for the module's report) may be given a short
// real grace period so that the peer can answer before time moves on.
#pragma once

#include "core/Clock.h"

#include <QMutex>
#include <QVector>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

namespace testing {

class FakeClock : public core::Clock {
public:
    explicit FakeClock(const QDateTime& start = QDateTime(QDate(2026, 1, 5), QTime(9, 5, 3)));
    ~FakeClock() override;

    QDateTime now() override;
    bool pause(int ms, const std::function<bool()>& until = {}) override;
    void wake() override;
    int startTimer(QObject* context, int ms, bool repeat, std::function<void()> fn) override;
    void stopTimer(int id) override;

    // Lets `ms` of virtual time pass, firing the timers that fall due, in
    // time order. A timer whose context lives on another thread is run there
    // (queued).
    void advance(qint64 ms);
    // This computer stalled for `ms`: the time is `ms` on at once for every
    // thread, and the timers that fell due meanwhile fire late, in time
    // order, as after a real stall (with advance() a thread that reads the
    // time meanwhile sees it pass timer by timer).
    void stall(qint64 ms);
    qint64 elapsedMs() const;

    // Real time a conditional pause may wait for its condition before the
    // virtual time moves on (0: none).
    void setPeerGraceMs(int ms) { m_grace = ms; }

    // How many pauses wait for their condition now, in their grace period:
    // a job with nothing left to do but wait for its peer.
    int waitingPauses() const { return m_waiting.load(); }

    QVector<int> pauses() const;   // the length of every pause, in order
    // Called at the start of every pause, on the pausing thread, with its
    // length: what the test looks at or does at that moment.
    void onPause(std::function<void(int ms)> fn);
    int activeTimers() const;

private:
    void moveOn(qint64 ms, bool atOnce);

    struct Timer {
        qint64 due;
        int period;  // 0 for a single shot
        QObject* context;
        std::function<void()> fn;
    };
    mutable QMutex m_mutex;
    QDateTime m_start;
    qint64 m_now = 0;
    int m_nextId = 1;
    std::map<int, Timer> m_timers;
    QVector<int> m_pauses;
    std::function<void(int)> m_onPause;
    int m_grace = 0;
    std::atomic<int> m_waiting{0};
    std::mutex m_waitMutex;
    std::condition_variable m_wakeCondition;
};

}  // namespace testing
