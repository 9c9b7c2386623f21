// The tool's working parts (link controller, report handling, palette,
// device buttons) on a line whose far end is `module`, as the window
// assembles them: COM1 is the module's pty (or another device, such as
// panelsim's link), prompts are scripted, the clock moves only when told,
// both logs are recorded, and plain boxes of the main window belong to
// `main`. The window's tests put the window on top (tests/ui/UiFixture.h).
#pragma once

#include "app/ToolCore.h"
#include "comm/PortMap.h"
#include "core/LogSink.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/ModulePeer.h"

#include <QMutex>
#include <QObject>
#include <QThread>

namespace testing {

// A FakeClock that also keeps the plain pauses (no condition) the workers
// make, apart from the window's thread's and from waits for the module.
class WorkerPauseClock : public FakeClock {
public:
    bool pause(int ms, const std::function<bool()>& until = {}) override;
    QVector<int> workerPauses() const;

private:
    QThread* m_main = QThread::currentThread();
    mutable QMutex m_mutex;
    QVector<int> m_workerPauses;
};

struct ToolOnLine {
    // `com1`: the device behind COM1, the module's pty when empty.
    // `receiveWrapColumns`: the receive log wraps there, as the window's does (0: never).
    explicit ToolOnLine(const QString& com1 = QString(), int receiveWrapColumns = 0);

    // Chooses the model, then opens COM1 with the port button.
    void openWithModel(int modelIndex = 1);
    // Chooses the model, then opens the port at `baud` with the port button.
    void open(int baud, int modelIndex = 2);
    // Waits until the link has told the outcome of its opening (the window
    // sees it as a signal); false after 5 s.
    bool settle();
    // What the link announced, in order (progress range and position, rate).
    QList<int> recorded(const QList<int>& list) const;

    ModulePeer module;
    QString com1;
    comm::PortMap ports;
    FakePrompts prompts;
    WorkerPauseClock clock;
    core::TextLogSink commandLog;
    core::TextLogSink receiveLog;
    QObject main;
    QObject page;
    app::ToolCore core{prompts, clock, &ports};
    comm::LinkController& link = core.link;
    comm::ReportHandler& reports = core.reports;
    app::Palette& palette = core.palette;
    app::DeviceCommands& device = core.device;
    mutable QMutex mutex;
    QList<int> progressRanges, progressPositions, rates;
    // Problems the link told nobody in particular (problemOccurred).
    QList<core::Problem> problems() const;

private:
    void record(QList<int>& list, int v);
    QList<core::Problem> m_problems;
};

// The tool on a line no module answers on, in a given link state.
struct OfflineTool : ToolOnLine {
    OfflineTool(bool busy, bool open, int modelIndex = 2);
    comm::LinkHold hold;  // held when busy
};

}  // namespace testing
