// CSerialLink owns the serial port to the display module. Each opening runs
// a monitor thread of its own that owns the QSerialPort, writes what it is
// handed, and passes every received byte to the owner, one at a time and in
// arrival order, on the owner's thread.
//
// - WriteBytes may be called from any thread; every call reaches the port
//   whole and in call order, also while an earlier, large write is still
//   going out. Writes handed over before SignalClose (or before a new
//   OpenPort) go out before the port closes: the baud-rate command must reach
//   the module at the old rate.
// - Delivery never blocks the monitor thread: the owner's handler may open a
//   modal box; bytes that arrive meanwhile wait, in order, until it returns.
// - A device that vanishes while open (adapter pulled, pty peer gone) is
//   reported once, the port is closed and the owner is told.
#pragma once

#include <QByteArray>
#include <QMutex>
#include <QPointer>
#include <QPair>
#include <QString>
#include <QVector>
#include <atomic>

class QThread;

namespace core {
class Prompts;
}

namespace comm {

class PortMap;
class LinkWorker;
class LinkDeliverer;

// Port events the owner asks to be woken for.
constexpr quint32 EV_RXCHAR = 0x0001;
constexpr quint32 EV_RXFLAG = 0x0002;

class ILinkOwner {
public:
    virtual ~ILinkOwner() = default;
    // One received byte, on the thread that created the link.
    virtual void OnLinkByte(quint8 byte, int portNumber) = 0;
    // The port failed or its device vanished while open; it is closed now.
    virtual void OnLinkLost(int portNumber) {}
};

class CSerialLink {
public:
    // Errors of port operations are shown through `prompts` as
    // "Application Error" boxes (none when null). `ports` maps COM numbers
    // to devices (the defaults when null).
    explicit CSerialLink(core::Prompts* prompts = nullptr, const PortMap* ports = nullptr);
    virtual ~CSerialLink();

    CSerialLink(const CSerialLink&) = delete;
    CSerialLink& operator=(const CSerialLink&) = delete;

    // Closes any current opening (its queued writes go out first), then opens
    // and configures COM<portNumber>. Returns 1 when the device was opened
    // (also when a configuration step failed and was reported), 0 when it
    // cannot be opened; nothing is shown then, the caller reports it.
    int OpenPort(ILinkOwner* owner, int portNumber, int baud, char parity, int dataBits, int stopBits,
                 quint32 eventMask, int writeCapacity);
    // The same with a device path (panelctl, tests).
    int OpenDevice(ILinkOwner* owner, const QString& device, int portNumber, int baud, char parity,
                   int dataBits, int stopBits, quint32 eventMask, int writeCapacity);

    // Starts delivering received bytes (input received before is discarded).
    bool StartMonitor();

    // Queues bytes for the port and returns at once. A write larger than the
    // opening's write capacity is still taken whole. Returns the write mark:
    // the number of bytes handed over through the link so far, this write's
    // included (a write with no port open is dropped and adds none).
    qint64 WriteBytes(const char* data, int count);
    qint64 WriteBytes(const QByteArray& bytes) { return WriteBytes(bytes.constData(), int(bytes.size())); }

    // For the owner's handler of a received byte: how many of the bytes
    // handed over had gone out (to the device, or dropped with a closed or
    // lost opening) when that byte was read. Below a write's mark, the far
    // end answered before the write was all out.
    qint64 WrittenAtReceipt() const;

    // Asks the monitor thread to write what is queued, close the port and end.
    void SignalClose();

    // Closes the current opening at once: what is queued and what the device
    // still holds are dropped, not written (a download cut off). Openings
    // still writing out before their close stop as well.
    void Abandon();
    // Abandon, and refuse every later opening: the program is ending.
    void ShutDown();
    bool IsShutDown() const { return shutDown_.load(); }

    // Waits until everything queued so far has been handed to the device.
    bool WaitUntilWritten(int timeoutMs);

    bool IsOpen() const { return monitorRunning_.load(); }
    int WriteCapacity() const { return writeCapacity_; }
    int PortNumber() const { return portNumber_; }
    QString Device() const;
    const PortMap* Ports() const { return ports_; }

private:
    void StopMonitor();

    core::Prompts* prompts_;
    const PortMap* ports_;
    LinkDeliverer* deliverer_;  // lives on the creating thread

    mutable QMutex mutex_;  // guards the current opening
    QMutex openMutex_;      // one opening or reopening at a time
    QThread* thread_ = nullptr;
    LinkWorker* worker_ = nullptr;
    QVector<QPair<QThread*, LinkWorker*>> closing_;  // signalled to close, not yet joined
    QVector<QPair<QThread*, LinkWorker*>> joining_;  // being joined by an opening or the destructor
    QString device_;
    std::atomic<bool> monitorRunning_{false};
    std::atomic<bool> shutDown_{false};
    qint64 queued_ = 0;                       // write sequence handed over (guarded by mutex_)
    std::atomic<qint64> written_{0};          // of it, gone out (kept by the current opening)
    std::atomic<qint64> writtenAtReceipt_{0}; // `written_` when the byte being delivered was read
    int portNumber_ = 0;
    int writeCapacity_ = 0;
    quint32 eventMask_ = 0;
};

}  // namespace comm
