#include "app/DemoRunner.h"

#include "comm/LinkController.h"
#include "core/Clock.h"

namespace app {

namespace {
// Longest wait for the line to carry a pass that had no pause.
constexpr int kLineWaitMs = 50;
}  // namespace

DemoRunner::DemoRunner(comm::LinkController& link, core::Clock& clock) : link_(link), clock_(clock) {}

DemoRunner::~DemoRunner()
{
    Stop();
}

void DemoRunner::Start(std::function<void()> work)
{
    Stop();
    stop_ = false;
    running_ = true;
    thread_ = std::thread([this, work = std::move(work)] {
        work();
        running_ = false;
    });
}

void DemoRunner::Stop()
{
    stop_ = true;
    clock_.Wake();
    if (thread_.joinable())
        thread_.join();
}

bool DemoRunner::Play(const DemoStep& step)
{
    if (stop_)
        return false;
    link_.SendCommandText(step.command);
    if (step.pauseAfterMs > 0)
        clock_.Pause(step.pauseAfterMs, [this] { return stop_.load(); });
    return !stop_;
}

bool DemoRunner::RunDemoSequence(const DemoChoices& boxes)
{
    const DemoScreen screen{link_.m_nModel, link_.m_nScreenWidth, link_.m_nScreenHeight};
    bool paused = false;
    const bool done = app::RunDemoSequence(boxes, screen, [&](const DemoStep& step) {
        paused = paused || step.pauseAfterMs > 0;
        return Play(step);
    });
    // A pass without pauses (nothing ticked) goes at the pace of the line:
    // a loop must not queue commands faster than the port can write them.
    if (done && !paused)
        link_.m_link.WaitUntilWritten(kLineWaitMs);
    return done && !stop_;
}

}  // namespace app
