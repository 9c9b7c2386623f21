#include "app/DemoRunner.h"

#include "comm/LinkController.h"
#include "core/Clock.h"

namespace app {

namespace {
// Longest wait for the line to carry a pass that had no pause.
constexpr int kLineWaitMs = 50;
}  // namespace

DemoRunner::DemoRunner(comm::LinkController& link, core::Clock& clock)
    : m_link(link), m_clock(clock), m_worker(clock)
{
}

DemoRunner::~DemoRunner()
{
    stop();
}

void DemoRunner::start(std::function<void()> work)
{
    m_worker.start(QStringLiteral("demonstration"), std::move(work));
}

void DemoRunner::stop()
{
    m_worker.stop();
}

bool DemoRunner::play(const DemoStep& step)
{
    if (m_worker.stopRequested())
        return false;
    const qint64 end = m_link.sendCommandText(step.command);
    if (step.pauseAfterMs > 0) {
        // The pause is the module's, on the line: from the command's last byte out.
        m_link.waitForWritten(end, kLineWaitMs);
        m_clock.pause(step.pauseAfterMs, [this] { return m_worker.stopRequested(); });
    }
    return !m_worker.stopRequested();
}

bool DemoRunner::runDemoSequence(const DemoChoices& boxes)
{
    const DemoScreen screen{m_link.model(), m_link.screenSize().width(), m_link.screenSize().height()};
    bool paused = false;
    const bool done = app::runDemoSequence(boxes, screen, [&](const DemoStep& step) {
        paused = paused || step.pauseAfterMs > 0;
        return play(step);
    });
    // A pass without pauses (nothing ticked) goes at the pace of the line:
    // a loop must not queue commands faster than the port can write them.
    if (done && !paused)
        m_link.waitUntilWritten(kLineWaitMs);
    return done && !m_worker.stopRequested();
}

}  // namespace app
