// SerialLink owns the serial port to the display module. Each opening runs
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
#include <QString>
#include <QVector>
#include <QWaitCondition>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class QThread;

namespace core {
class Prompts;
}

namespace comm {

class PortMap;
class LinkWorker;
class LinkDeliverer;
struct LinkOpening;

// Port events the owner asks to be woken for.
constexpr quint32 EV_RXCHAR = 0x0001;
constexpr quint32 EV_RXFLAG = 0x0002;

class LinkOwner {
public:
    virtual ~LinkOwner() = default;
    // One received byte, on the thread that created the link.
    virtual void onLinkByte(quint8 byte, int portNumber) = 0;
    // The port failed or its device vanished while open; it is closed now.
    virtual void onLinkLost(int portNumber) {}
    // More of the bytes handed over have gone out (on the monitor thread:
    // an owner must outlive the link that calls it).
    virtual void onLinkWritten() {}
};

class SerialLink {
public:
    // Errors of port operations are shown through `prompts` as
    // "Application Error" boxes (none when null). `ports` maps COM numbers
    // to devices (the defaults when null).
    explicit SerialLink(core::Prompts* prompts = nullptr, const PortMap* ports = nullptr);
    virtual ~SerialLink();

    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // Closes any current opening (its queued writes go out first), then opens
    // and configures COM<portNumber>. Returns 1 when the device was opened
    // (also when a configuration step failed and was reported), 0 when it
    // cannot be opened; nothing is shown then, the caller reports it.
    int openPort(LinkOwner* owner, int portNumber, int baud, char parity, int dataBits, int stopBits,
                 quint32 eventMask, int writeCapacity);
    // The same with a device path (panelctl, tests). Port number 0 is a port
    // of the machine's list: boxes call it `name` (the device's own name when
    // empty) instead of a number.
    int openDevice(LinkOwner* owner, const QString& device, int portNumber, int baud, char parity,
                   int dataBits, int stopBits, quint32 eventMask, int writeCapacity, const QString& name = QString());

    // Starts delivering received bytes (input received before is discarded).
    bool startMonitor();

    // Queues bytes for the port and returns at once. A write larger than the
    // opening's write capacity is still taken whole. Returns the write mark:
    // the number of bytes handed over through the link so far, this write's
    // included (a write with no port open is dropped and adds none).
    qint64 writeBytes(const char* data, int count);
    qint64 writeBytes(const QByteArray& bytes) { return writeBytes(bytes.constData(), int(bytes.size())); }

    // For the owner's handler of a received byte: how many of the bytes
    // handed over had gone out (to the device, or dropped with a closed or
    // lost opening) when that byte was read. Below a write's mark, the far
    // end answered before the write was all out.
    qint64 writtenAtReceipt() const;

    // How many of the bytes handed over have gone out: to the device, or
    // dropped with a closed, lost or abandoned opening.
    qint64 written() const { return m_written.load(); }
    // Of those, the bytes handed to a device rather than dropped; exact once
    // the opening that had them has closed (the device itself may still have
    // discarded some it held when an abandoned opening closed).
    qint64 sent() const { return m_written.load() - m_dropped.load(); }
    // Waits until the bytes up to `mark` (a writeBytes result) have gone
    // out, at most `timeoutMs`. A pause the module must see on the line is
    // timed from here, not from the hand-over.
    bool waitForWritten(qint64 mark, int timeoutMs);
    // The same without waiting: calls `fn` on the thread of `context` once
    // the bytes up to `mark` have gone out (queued, also when they already
    // have). Returns an id for cancelWhenWritten.
    int whenWritten(qint64 mark, QObject* context, std::function<void()> fn);
    void cancelWhenWritten(int id);

    // Asks the monitor thread to write what is queued, close the port and end.
    void signalClose();

    // Closes the current opening at once: what is queued and what the device
    // still holds are dropped, not written (a download cut off). Openings
    // still writing out before their close stop as well.
    void abandon();
    // Abandon, and refuse every later opening: the program is ending.
    void shutDown();
    bool isShutDown() const { return m_shutDown.load(); }

    // Waits until everything queued so far has been handed to the device.
    bool waitUntilWritten(int timeoutMs);

    bool isOpen() const { return m_monitorRunning.load(); }
    int writeCapacity() const { return m_writeCapacity; }
    int portNumber() const { return m_portNumber; }
    QString device() const;
    const PortMap* ports() const { return m_ports; }

private:
    friend class LinkWorker;
    struct WrittenWatch {
        int id;
        qint64 mark;
        QObject* context;
        std::function<void()> fn;
    };

    void stopMonitor();
    // The monitor's count of bytes gone out; wakes whoever waits for a mark.
    void noteWritten(qint64 written);
    // Bytes of the count that an abandoned or lost opening dropped, not sent.
    void noteDropped(qint64 bytes) { m_dropped += bytes; }

    core::Prompts* m_prompts;
    const PortMap* m_ports;
    LinkWorker* currentWorker() const;  // under m_mutex

    std::unique_ptr<LinkDeliverer> m_deliverer;  // lives on the creating thread

    mutable QMutex m_mutex;  // guards the current opening
    QMutex m_openMutex;      // one opening or reopening at a time
    std::unique_ptr<LinkOpening> m_opening;
    std::vector<std::unique_ptr<LinkOpening>> m_closing;  // signalled to close, not yet joined
    QVector<LinkOpening*> m_joining;  // being joined by an opening or the destructor (which owns them)
    QString m_device;
    std::atomic<bool> m_monitorRunning{false};
    std::atomic<bool> m_shutDown{false};
    qint64 m_queued = 0;                       // write sequence handed over (guarded by m_mutex)
    std::atomic<qint64> m_written{0};          // of it, gone out (kept by the current opening)
    QMutex m_writtenMutex;                     // guards the watches; waiters sleep on it
    QWaitCondition m_writtenChanged;
    std::vector<WrittenWatch> m_watches;
    int m_nextWatch = 1;
    std::atomic<qint64> m_dropped{0};          // of `m_written`, dropped with an abandoned or lost opening
    std::atomic<qint64> m_writtenAtReceipt{0}; // `m_written` when the byte being delivered was read
    int m_portNumber = 0;
    int m_writeCapacity = 0;
    quint32 m_eventMask = 0;
};

}  // namespace comm
