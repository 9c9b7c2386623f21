// Work off the window's thread, one run at a time on a thread of its own:
// the downloads and the demonstration. A stop is a request the work reads
// at its steps (and in the predicates of its clock pauses); stop() wakes
// those pauses and returns once the work has returned, so nothing the work
// does comes after it.
#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace core {
class Clock;
}

namespace app {

class Worker {
public:
    explicit Worker(core::Clock& clock);
    ~Worker();  // stops the work

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Runs `work` on a new thread named `name`; an earlier run is stopped
    // first.
    void start(const QString& name, std::function<void()> work);
    // Asks the work to stop, wakes its pauses and waits until it has
    // returned. Safe to call when none runs.
    void stop();
    // Waits up to `ms` for the work to return; true when none runs.
    bool wait(unsigned long ms);
    // Started and not yet returned.
    bool isRunning() const { return m_running; }
    // Set by stop() until the next start.
    bool stopRequested() const { return m_stop; }
    const std::atomic<bool>& stopFlag() const { return m_stop; }

private:
    core::Clock& m_clock;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
};

}  // namespace app
