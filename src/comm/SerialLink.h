// SerialLink owns the serial port to the display module. One worker object
// owns the QSerialPort on the link's own thread for the link's whole life:
// opening, writing, reading, closing and reopening all happen there, in the
// order they were asked for. Requests reach it as queued calls; what it has
// to tell comes back as queued signals, on the thread that made the link.
//
// - writeBytes may be called from any thread; every call reaches the port
//   whole and in call order, also while an earlier, large write is still
//   going out. Writes handed over before close (or before a new opening) go
//   out before the port closes: the rate command must reach the module at
//   the old rate.
// - Received bytes reach byteReceived one at a time, in arrival order. A
//   handler must not run the event loop (no modal box): later bytes would
//   overtake the rest of the current read.
// - A device that vanishes while open (adapter pulled, pty peer gone) is
//   told once through lost(); the port is closed then. Nothing here shows a
//   box: failures are returned or signalled as text.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QWaitCondition>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QThread;

namespace comm {

class PortMap;
class LinkWorker;

// How an opening went.
struct LinkOpening {
    bool opened = false;
    // Why the device could not be opened, or (opened) the line settings it
    // refused; empty when all went well.
    QString problem;
};

class SerialLink : public QObject {
    Q_OBJECT
public:
    // `ports` maps COM numbers to devices (the defaults when null).
    explicit SerialLink(const PortMap* ports = nullptr, QObject* parent = nullptr);
    ~SerialLink() override;

    // Closes any current opening (its queued writes go out first), then
    // opens `device` at `baud`, 8 data bits, no parity, 2 stop bits, no
    // flow control, and reads from it. Returns at once with the opening's
    // number; opened() tells its outcome. Writes handed over from now on go
    // to this opening.
    quint64 requestOpen(const QString& device, int baud);
    // The same, and the caller waits for the outcome, as it waits for its
    // writes to go out (waitForWritten): for a job's own thread, never the
    // window's. The link's thread never waits for anyone.
    LinkOpening openDevice(const QString& device, int baud);
    // The number of the last opening asked for; an outcome of an earlier
    // one is out of date.
    quint64 lastOpening() const;
    // The device of a port number, through the link's port map.
    QString deviceFor(int portNumber) const;

    // Queues bytes for the port and returns at once. Returns the write
    // mark: the number of bytes handed over through the link so far, this
    // write's included (a write with no port open is dropped and adds none).
    qint64 writeBytes(const char* data, int count);
    qint64 writeBytes(const QByteArray& bytes) { return writeBytes(bytes.constData(), int(bytes.size())); }

    // For the handler of a received byte: how many of the bytes handed over
    // had gone out (to the device, or dropped with a closed or lost
    // opening) when that byte was read. Below a write's mark, the far end
    // answered before the write was all out.
    qint64 writtenAtReceipt() const { return m_writtenAtReceipt.load(); }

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
    // Waits until everything handed over so far has gone out.
    bool waitUntilWritten(int timeoutMs);
    // The same without waiting: calls `fn` on the thread of `context` once
    // the bytes up to `mark` have gone out (queued, also when they already
    // have). Returns an id for cancelWhenWritten.
    int whenWritten(qint64 mark, QObject* context, std::function<void()> fn);
    void cancelWhenWritten(int id);

    // Writes what is queued, then closes the port; returns at once.
    void close();
    // Closes the current opening at once: what is queued and what the device
    // still holds are dropped, not written (a download cut off). Openings
    // still writing out before their close stop as well.
    void abandon();
    // Abandon, and refuse every later opening: the program is ending.
    void shutDown();
    bool isShutDown() const { return m_shutDown.load(); }

    bool isOpen() const { return m_open.load(); }
    QString device() const;
    const PortMap* ports() const { return m_ports; }

signals:
    // The outcome of an opening (also of one the caller waited for), on
    // the thread that made the link.
    void opened(quint64 opening, const comm::LinkOpening& result);
    // One received byte (see writtenAtReceipt).
    void byteReceived(quint8 byte);
    // The device of the current opening failed or vanished; the port is
    // closed. `reason`: the system's words.
    void lost(const QString& device, const QString& reason);
    // More of the bytes handed over have gone out. Emitted on the link's
    // own thread: connect it directly only to what may run there.
    void writtenChanged();
    // A write was taken for the port (writeBytes), in the order the writes
    // were taken: every byte the tool sends passes here once. Emitted on the
    // writer's thread with the link's lock held: connect it queued.
    void handedOver(const QByteArray& bytes);

private:
    friend class LinkWorker;
    struct WrittenWatch {
        int id;
        qint64 mark;
        QObject* context;
        std::function<void()> fn;
    };
    // What the worker has read, or its notice of a lost opening, in order.
    struct Arrival {
        QByteArray bytes;
        qint64 written = 0;  // of the link's writes, gone out when they were read
        quint64 lostOpening = 0;
        QString device;
        QString reason;
    };

    // On the creating thread, from the worker.
    void arrive(const Arrival& arrival);
    // The worker's count of bytes gone out; wakes whoever waits for a mark.
    void noteWritten(qint64 written);
    void noteDropped(qint64 bytes) { m_dropped += bytes; }
    void noteOpened(quint64 opening, const LinkOpening& result);
    // Asks the worker to close the current opening; under m_mutex.
    void postClose();
    // Asks the worker for an opening; under m_mutex.
    quint64 postOpen(const QString& device, int baud);

    const PortMap* m_ports;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<LinkWorker> m_worker;  // lives on m_thread

    mutable QMutex m_mutex;       // orders requests; guards what follows
    quint64 m_requested = 0;      // the last opening asked for
    bool m_accepting = false;     // writes are taken: an opening asked for and not closed
    qint64 m_queued = 0;          // write sequence handed over
    QString m_device;
    QMap<quint64, LinkOpening> m_results;  // outcomes not yet taken by their waiting opener
    QList<quint64> m_waited;               // openings whose opener waits
    QWaitCondition m_opened;

    std::atomic<quint64> m_established{0};  // the last opening that opened
    std::atomic<quint64> m_abandonedUpTo{0};
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_shutDown{false};

    QMutex m_writtenMutex;  // guards the watches; waiters sleep on it
    QWaitCondition m_writtenChanged;
    std::vector<WrittenWatch> m_watches;
    int m_nextWatch = 1;
    std::atomic<qint64> m_written{0};
    std::atomic<qint64> m_dropped{0};  // of `m_written`, dropped with an abandoned or lost opening
    std::atomic<qint64> m_writtenAtReceipt{0};

    bool m_delivering = false;  // a read is being handed over (on the creating thread)
};

}  // namespace comm
