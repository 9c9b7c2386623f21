// panelsim's line thread: the pty master, the link to its slave, and the
// pacing of the module's side of the line.
//
// It waits in poll() on the master, an eventfd (new output, unplug, stop), an
// inotify watch on the slave (the tool opening or closing its port) and a
// timerfd armed at absolute CLOCK_MONOTONIC deadlines (the next byte the line
// delivers or sends, a download's gap). A timerfd with TFD_TIMER_ABSTIME
// gives clock_nanosleep's absolute deadlines in a form poll() can wait on
// together with the descriptors, so pacing never drifts and a control line
// still wakes the loop at once.
//
// While no process has the slave open the master reports a hang-up at every
// poll; the master is then left out of the poll until inotify says the slave
// was opened again (or, without inotify, until a 20 ms check finds it open),
// so the loop never spins. The module keeps its state throughout.
#pragma once

#include "comm/PseudoTerminal.h"
#include "sim/Device.h"

#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

class PtyLoop {
public:
    using Notify = std::function<void(const QString&)>;

    // onReady is called on the loop thread with the link path each time the
    // module is plugged in again after an unplug; log with problems.
    PtyLoop(sim::Device& device, const QString& linkPath, Notify onReady, Notify log);
    ~PtyLoop();

    // Opens the first pty and points the link at it (before Start).
    bool Open(QString* error);
    void Start();
    // From any thread.
    void Wake();
    void Unplug(int backAfterMs);
    void Stop();
    // Removes the link when it still points at this panelsim's pty.
    void RemoveLink();

private:
    void Run();
    bool Plug(QString* error);
    void PullPlug();
    void ReadInput();
    void HangUp();
    void ToolOpened();
    void FlushWrites();
    bool Present() const { return plugged_ && everOpened_ && !hungUp_; }

    sim::Device& device_;
    QString link_;
    Notify onReady_, log_;
    comm::PseudoTerminal pty_;
    QString linkedSlave_;
    int wakeFd_ = -1, timerFd_ = -1, inotifyFd_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> unplugMs_{-1};

    // Loop thread only.
    bool plugged_ = false;
    bool everOpened_ = false;  // a fresh pty reports no hang-up before its first opening
    bool hungUp_ = false;
    bool drainAfterHangUp_ = false;
    std::optional<sim::LineFormat> seenBefore_;  // the last look of the open port
    std::optional<sim::LineFormat> sentWith_;    // the last look of it taken with its bytes
    // The slave's settings while no port is open: what a tool that puts back
    // the settings it found (QSerialPort does) leaves as it closes.
    sim::LineFormat restingLine_;
    bool ownSettingsSeen_ = false;  // this opening has shown other settings
    QByteArray pendingWrite_;
    int64_t replugAt_ = sim::kNever;
    int64_t settleAt_ = sim::kNever;
    int64_t lastService_ = 0;
};
