#include "app/DemoRunner.h"

#include "app/Palette.h"
#include "comm/LinkController.h"
#include "core/Clock.h"
#include "protocol/CommandText.h"
#include "protocol/Frames.h"

namespace app {

namespace {
// Longest wait for the line to carry a pass that had no pause.
constexpr int kLineWaitMs = 50;

bool isPaletteCommand(const QString& text)
{
    const QByteArray frame = protocol::convertCommandText(text).bytes;
    return frame.size() > 1 && quint8(frame[0]) == protocol::kFrameHead && quint8(frame[1]) == protocol::OpPalette;
}
}  // namespace

DemoRunner::DemoRunner(comm::LinkController& link, core::Clock& clock, const Palette& palette)
    : m_link(link), m_clock(clock), m_palette(palette), m_worker(clock)
{
}

DemoRunner::~DemoRunner()
{
    stop();
}

void DemoRunner::start(std::function<void()> work)
{
    // The palette cannot change while the demonstration's dialog is open.
    const QString userPalette = m_palette.paletteCommand();
    m_worker.start(QStringLiteral("demonstration"), [this, work = std::move(work), userPalette] {
        m_paletteChanged = false;
        work();
        if (m_paletteChanged && m_link.isPortOpen())
            m_link.sendCommandText(userPalette);
    });
}

void DemoRunner::stop()
{
    m_worker.stop();
}

bool DemoRunner::play(const DemoStep& step)
{
    if (m_worker.stopRequested())
        return false;
    m_paletteChanged = m_paletteChanged || isPaletteCommand(step.command);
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
