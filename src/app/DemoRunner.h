// Plays the demonstration on a worker (app::Worker): every command goes
// through the link controller's SendCommandText, every pause through the
// clock. A stop is checked before every command and wakes the worker from
// its pause, and stop() waits until the worker has ended: nothing is sent
// after it returns. A run that changed the module's palette, however it
// ended, gives the module the user's palette (the swatches') again: what is
// drawn next must match the swatches.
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

class Palette;

class DemoRunner {
public:
    DemoRunner(comm::LinkController& link, core::Clock& clock, const Palette& palette);
    ~DemoRunner();  // stops the worker

    DemoRunner(const DemoRunner&) = delete;
    DemoRunner& operator=(const DemoRunner&) = delete;

    // Runs `work` on a new worker thread (a previous worker is stopped
    // first); on the window's thread, where the user's palette is read.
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
    const Palette& m_palette;
    bool m_paletteChanged = false;  // by the run on the worker
    Worker m_worker;
};

}  // namespace app
