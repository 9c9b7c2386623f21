// A virtual module's line thread: the pty master, the link to its slave (if
// any), and the pacing of the module's side of the line.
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
#include "peer/Device.h"

#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace peer {

class PtyLoop {
public:
    using Notify = std::function<void(const QString&)>;

    // onReady is called on the loop thread with the link path each time the
    // module is plugged in again after an unplug; log with problems. With no
    // link path the slave is opened by its own path (slavePath).
    PtyLoop(Device& device, const QString& linkPath, Notify onReady, Notify log);
    ~PtyLoop();

    // Opens the first pty and points the link at it (before Start).
    bool open(QString* error);
    // The slave of the pty that open() made; read it before start(): an
    // unplug makes another.
    QString slavePath() const { return m_linkedSlave; }
    void start();
    // From any thread.
    void wake();
    void unplug(int backAfterMs);
    void stop();
    // Removes the link when it still points at this loop's pty.
    void removeLink();

private:
    void run();
    bool plug(QString* error);
    void pullPlug();
    void readInput();
    void hangUp();
    void toolOpened();
    void flushWrites();
    bool present() const { return m_plugged && m_everOpened && !m_hungUp; }

    Device& m_device;
    QString m_link;
    Notify m_onReady, m_log;
    comm::PseudoTerminal m_pty;
    QString m_linkedSlave;
    int m_wakeFd = -1, m_timerFd = -1, m_inotifyFd = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_unplugMs{-1};

    // Loop thread only.
    bool m_plugged = false;
    bool m_everOpened = false;  // a fresh pty reports no hang-up before its first opening
    bool m_hungUp = false;
    bool m_drainAfterHangUp = false;
    std::optional<LineFormat> m_seenBefore;  // the last look of the open port
    std::optional<LineFormat> m_sentWith;    // the last look of it taken with its bytes
    // The slave's settings while no port is open: what a tool that puts back
    // the settings it found (QSerialPort does) leaves as it closes.
    LineFormat m_restingLine;
    bool m_ownSettingsSeen = false;  // this opening has shown other settings
    QByteArray m_pendingWrite;
    int64_t m_replugAt = kNever;
    int64_t m_settleAt = kNever;
    int64_t m_lastService = 0;
};

}  // namespace peer
