// Plays the demonstration on a worker (app::Worker): every command goes
// through the link controller's SendCommandText, every pause through the
// clock. A stop is checked before every command and wakes the worker from
// its pause, and stop() waits until the worker has ended: nothing is sent
// after it returns, and the module keeps what the last command left.
#pragma once

#include "app/DemoScript.h"
#include "app/Worker.h"

#include <functional>

namespace comm {
class LinkController;
}

namespace core {
class Clock;
}

namespace app {

class DemoRunner {
public:
    DemoRunner(comm::LinkController& link, core::Clock& clock);
    ~DemoRunner();  // stops the worker

    DemoRunner(const DemoRunner&) = delete;
    DemoRunner& operator=(const DemoRunner&) = delete;

    // Runs `work` on a new worker thread (a previous worker is stopped first).
    void start(std::function<void()> work);
    // Ends the worker at once and waits for it. Safe to call when none runs.
    void stop();
    // A worker has been started and has not yet returned.
    bool running() const { return m_worker.isRunning(); }

    // On the worker: one pass with the boxes as they are when each is read.
    // Returns false when a stop ended it.
    bool runDemoSequence(const DemoChoices& boxes);
    // On the worker: sends one step and pauses after it; false once stopped.
    bool play(const DemoStep& step);

private:
    comm::LinkController& m_link;
    core::Clock& m_clock;
    Worker m_worker;
};

}  // namespace app
