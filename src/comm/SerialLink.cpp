#include "comm/SerialLink.h"

#include "comm/LogCategories.h"
#include "comm/PortMap.h"
#include "core/Prompts.h"
#include "protocol/CommandText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMetaObject>
#include <QSerialPort>
#include <QThread>
#include <QVector>
#include <algorithm>
#include <deque>
#include <memory>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <termios.h>
#endif

namespace comm {

namespace {

// QSerialPort takes a name without a slash as a device under /dev, so a
// path relative to the working directory ("sim.link", "dev/x") is made
// absolute first; a bare device name ("ttyUSB0") stays as it is.
QString portNameFor(const QString& device)
{
    const QFileInfo info(device);
    if (info.isRelative() && (device.contains(QLatin1Char('/')) || info.exists()))
        return info.absoluteFilePath();
    return device;
}

}  // namespace

// Hands received bytes to the owner on the thread that created the link.
// Bytes that arrive while the owner's handler is still running (a modal box
// spins the event loop) are queued and handed over after it returns, so the
// owner always sees one byte at a time, in arrival order.
class LinkDeliverer : public QObject {
public:
    LinkDeliverer(core::Prompts* prompts, std::atomic<qint64>* writtenAtReceipt)
        : m_prompts(prompts), m_writtenAtReceipt(writtenAtReceipt)
    {
    }

    // Called on the monitor thread. `written`: how far the link's writes had
    // gone out when these bytes were read.
    void postBytes(LinkOwner* owner, int port, const QByteArray& bytes, qint64 written)
    {
        QMetaObject::invokeMethod(this, [this, owner, port, bytes, written] { enqueue({owner, port, bytes, {}, written}); },
                                  Qt::QueuedConnection);
    }
    void postLost(LinkOwner* owner, int port, const QString& errorText)
    {
        QMetaObject::invokeMethod(this, [this, owner, port, errorText] { enqueue({owner, port, {}, errorText, 0}); },
                                  Qt::QueuedConnection);
    }

private:
    struct Entry {
        LinkOwner* owner;
        int port;
        QByteArray bytes;
        QString lostText;  // set for the notice that the port was lost
        qint64 written;
    };

    void enqueue(Entry e)
    {
        m_queue.push_back(std::move(e));
        if (m_dispatching)
            return;
        m_dispatching = true;
        while (!m_queue.empty()) {
            Entry& head = m_queue.front();
            if (!head.lostText.isEmpty()) {
                const Entry lost = head;
                m_queue.pop_front();
                // The owner first: a download waiting for the module ends
                // now, not when the box is closed.
                if (lost.owner)
                    lost.owner->onLinkLost(lost.port);
                if (m_prompts)
                    m_prompts->message(core::BoxKind::Error, nullptr, lost.lostText);
                continue;
            }
            if (m_pos >= head.bytes.size()) {
                m_queue.pop_front();
                m_pos = 0;
                continue;
            }
            const quint8 b = quint8(head.bytes.at(m_pos++));
            LinkOwner* owner = head.owner;
            const int port = head.port;
            m_writtenAtReceipt->store(head.written);
            if (owner)
                owner->onLinkByte(b, port);  // may spin the event loop; `head` may move
        }
        m_dispatching = false;
    }

    core::Prompts* m_prompts;
    std::atomic<qint64>* m_writtenAtReceipt;
    std::deque<Entry> m_queue;
    qsizetype m_pos = 0;
    bool m_dispatching = false;
};

// Owns the QSerialPort of one opening; lives on that opening's monitor thread.
class LinkWorker : public QObject {
public:
    struct OpenResult {
        bool opened = false;
        QString failedStep;  // the configuration step that failed, if any
        QString systemText;
    };

    // The link counts its writes that have gone out; `base` is that count
    // now, before this opening's first write.
    LinkWorker(LinkDeliverer* deliverer, LinkOwner* owner, int portNumber, const QString& portName,
               std::atomic<bool>* running, SerialLink* link, qint64 base)
        : m_deliverer(deliverer), m_owner(owner), m_portNumber(portNumber), m_portName(portName), m_running(running),
          m_link(link), m_base(base)
    {
    }

    // From any thread: drop what is queued instead of writing it, and stop
    // waiting for it to go out.
    void abandon() { m_abandoned = true; }

    OpenResult open(const QString& device, int baud, char parity, int dataBits, int stopBits)
    {
        OpenResult r;
        m_port = std::make_unique<QSerialPort>();
        m_path = portNameFor(device);
        m_port->setPortName(m_path);
        if (!m_port->open(QIODevice::ReadWrite)) {
            qCDebug(lcLink).noquote() << "open" << m_path << "failed:" << m_port->errorString();
            m_port.reset();
            return r;
        }
        r.opened = true;
        m_baud = baud > 0 ? baud : 9600;
        m_running->store(true);
        connect(m_port.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { onError(e); });
        connect(m_port.get(), &QSerialPort::bytesWritten, this, [this] { publishWritten(); });

        // The line settings, in the order the tool has always applied them;
        // the first step that fails is reported and the rest are skipped.
        // ("q" as event character only woke a notification nobody handles;
        // it is not set.)
        QSerialPort::Parity p = QSerialPort::NoParity;
        bool parsed = true;
        switch (parity) {
        case 'N': p = QSerialPort::NoParity; break;
        case 'E': p = QSerialPort::EvenParity; break;
        case 'O': p = QSerialPort::OddParity; break;
        case 'M': p = QSerialPort::MarkParity; break;
        case 'S': p = QSerialPort::SpaceParity; break;
        default: parsed = false;
        }
        parsed = parsed && dataBits >= 5 && dataBits <= 8 && (stopBits == 1 || stopBits == 2);
        auto fail = [&](const char* step, const QString& text) {
            r.failedStep = QLatin1String(step);
            r.systemText = text;
        };
        if (!parsed) {
            fail("BuildCommDCB()", QStringLiteral("baud=%1 parity=%2 data=%3 stop=%4")
                                      .arg(baud).arg(QLatin1Char(parity)).arg(dataBits).arg(stopBits));
        } else if (!m_port->setBaudRate(baud) || !m_port->setDataBits(QSerialPort::DataBits(dataBits))
                   || !m_port->setParity(p)
                   || !m_port->setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop)
                   || !m_port->setFlowControl(QSerialPort::NoFlowControl)) {
            fail("SetCommState()", m_port->errorString());
        }
        qCDebug(lcLink).noquote() << QStringLiteral("open %1 at %2 %3%4%5, no flow control%6")
                                         .arg(m_path).arg(baud).arg(dataBits).arg(QLatin1Char(parity)).arg(stopBits)
                                         .arg(r.failedStep.isEmpty() ? QString() : QStringLiteral(", settings refused: ") + r.systemText);
        // RTS is held on where the device has the line (a pty has none).
        m_port->setRequestToSend(true);
        m_port->clearError();
        // Stale input goes. Output is left alone: a fresh opening has none of
        // its own, and on a pty "clearing output" discards what the previous
        // opening wrote and the far end has not read yet.
        m_port->clear(QSerialPort::Input);
        return r;
    }

    void startMonitor()
    {
        if (!m_port || !m_port->isOpen())
            return;
        m_port->clear(QSerialPort::Input);
        connect(m_port.get(), &QSerialPort::readyRead, this, [this] { onReadyRead(); });
    }

    void write(const QByteArray& bytes)
    {
        m_accepted += bytes.size();
        if (m_port && m_port->isOpen() && !m_lost && !m_abandoned) {
            qCDebug(lcLink).noquote() << "out" << protocol::bytesForTrace(bytes);
            m_port->write(bytes);
        } else {
            qCDebug(lcLink).noquote() << "dropped, no port open:" << protocol::bytesForTrace(bytes);
            drop(bytes.size());
        }
        publishWritten();
    }

    bool flush(int timeoutMs)
    {
        // In slices, so that an abandoned opening stops waiting at once.
        constexpr int kSliceMs = 50;
        QDeadlineTimer deadline(timeoutMs);
        while (m_port && m_port->isOpen() && m_port->bytesToWrite() > 0 && !m_abandoned && !deadline.hasExpired()) {
            const bool wrote = m_port->waitForBytesWritten(int(qBound<qint64>(1, deadline.remainingTime(), qint64(kSliceMs))));
            publishWritten();
            if (!wrote && m_port && m_port->error() != QSerialPort::TimeoutError)
                break;  // the port failed
        }
        return !m_port || !m_port->isOpen() || m_port->bytesToWrite() == 0;
    }

    // Writes what is queued (bounded by the line time it needs), closes the
    // port and ends the monitor thread. An abandoned opening drops what is
    // queued and what the device still holds instead.
    void close()
    {
        if (m_port && m_port->isOpen() && !m_lost) {
            const qint64 pending = m_port->bytesToWrite();
            flush(int(pending * 11 * 1000 / m_baud) + 2000);
#ifdef Q_OS_UNIX
            if (!m_abandoned && m_port->bytesToWrite() == 0 && m_port->handle() >= 0)
                ::tcdrain(int(m_port->handle()));
#endif
            if (m_abandoned) {
                qCDebug(lcLink) << "abandoned:" << m_port->bytesToWrite() << "bytes not written";
                drop(m_port->bytesToWrite());
                m_port->clear(QSerialPort::Output);
            }
            qCDebug(lcLink).noquote() << "close" << m_path;
            m_port->close();
        }
        m_port.reset();
        publishWritten();
        m_running->store(false);
        QThread::currentThread()->quit();
    }

private:
    void onReadyRead()
    {
        const QByteArray bytes = m_port->readAll();
        qCDebug(lcLink).noquote() << "in" << protocol::bytesForTrace(bytes);
        publishWritten();
        if (!bytes.isEmpty())
            m_deliverer->postBytes(m_owner, m_portNumber, bytes, m_link->written());
    }

    void drop(qint64 bytes) { m_link->noteDropped(bytes); }

    // Everything this opening was handed has gone out except what the port
    // still holds; a closed or lost port holds nothing more.
    void publishWritten()
    {
        const qint64 held = m_port && m_port->isOpen() && !m_lost ? m_port->bytesToWrite() : 0;
        const qint64 written = m_base + m_accepted - held;
        if (written == m_link->written())
            return;
        m_link->noteWritten(written);
        if (m_owner)
            m_owner->onLinkWritten();
    }

    void onError(QSerialPort::SerialPortError e)
    {
        if (m_lost || !m_port)
            return;
#ifdef Q_OS_UNIX
        // A wake-up with nothing to read (input discarded just after the
        // wake-up was queued) also reads as a failure; only a device that has
        // hung up or gone is one.
        if ((e == QSerialPort::ReadError || e == QSerialPort::ResourceError) && m_port->handle() >= 0) {
            pollfd p{int(m_port->handle()), POLLIN, 0};
            if (::poll(&p, 1, 0) >= 0 && !(p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
                m_port->clearError();
                return;
            }
        }
#endif
        const char* op = nullptr;
        QString text;
        switch (e) {
        case QSerialPort::ReadError:
        case QSerialPort::ResourceError:
            op = "ReadFile()";
            text = QCoreApplication::translate("comm::SerialLink", "串口设备已断开或无法读取（%1）").arg(m_port->errorString());
            break;
        case QSerialPort::WriteError:
            op = "WriteFile()";
            text = QCoreApplication::translate("comm::SerialLink", "串口设备已断开或无法写入（%1）").arg(m_port->errorString());
            break;
        default:
            return;  // time-outs and unsupported line controls are not failures of the link
        }
        // QSerialPort repeats the error in a busy loop while the port stays
        // open: close on the first one, report it once.
        m_lost = true;
        qCDebug(lcLink).noquote() << "lost" << m_path << e << m_port->errorString();
        drop(m_port->bytesToWrite());
        m_port->close();
        publishWritten();
        m_running->store(false);
        m_deliverer->postLost(m_owner, m_portNumber, core::commErrorText(QLatin1String(op), text, m_portName));
    }

    LinkDeliverer* m_deliverer;
    LinkOwner* m_owner;
    int m_portNumber;
    const QString m_portName;
    std::atomic<bool>* m_running;
    SerialLink* m_link;
    const qint64 m_base;
    qint64 m_accepted = 0;  // bytes handed to Write
    std::atomic<bool> m_abandoned{false};
    std::unique_ptr<QSerialPort> m_port;
    QString m_path;  // as opened, for the trace
    int m_baud = 9600;
    bool m_lost = false;
};

// One opening's monitor thread and the worker that lives on it. Its end
// waits for the thread, then the worker goes before its thread.
struct LinkOpening {
    ~LinkOpening()
    {
        if (thread)
            thread->wait();
    }

    std::unique_ptr<QThread> thread;
    std::unique_ptr<LinkWorker> worker;
};

SerialLink::SerialLink(core::Prompts* prompts, const PortMap* ports)
    : m_prompts(prompts), m_ports(ports), m_deliverer(std::make_unique<LinkDeliverer>(prompts, &m_writtenAtReceipt))
{
}

SerialLink::~SerialLink()
{
    stopMonitor();
}

LinkWorker* SerialLink::currentWorker() const
{
    return m_opening ? m_opening->worker.get() : nullptr;
}

QString SerialLink::device() const
{
    QMutexLocker lock(&m_mutex);
    return m_device;
}

void SerialLink::stopMonitor()
{
    signalClose();
    std::vector<std::unique_ptr<LinkOpening>> closing;
    {
        QMutexLocker lock(&m_mutex);
        closing.swap(m_closing);
        for (const auto& c : closing)
            m_joining.append(c.get());  // still reachable by abandon while they write out
    }
    for (const auto& c : closing)
        c->thread->wait();
    {
        QMutexLocker lock(&m_mutex);
        for (const auto& c : closing)
            m_joining.removeOne(c.get());
    }
}

int SerialLink::openPort(LinkOwner* owner, int portNumber, int baud, char parity, int dataBits, int stopBits,
                          quint32 eventMask, int writeCapacity)
{
    const QString device = m_ports ? m_ports->deviceFor(portNumber) : PortMap::defaultDevice(portNumber);
    return openDevice(owner, device, portNumber, baud, parity, dataBits, stopBits, eventMask, writeCapacity);
}

int SerialLink::openDevice(LinkOwner* owner, const QString& device, int portNumber, int baud, char parity,
                            int dataBits, int stopBits, quint32 eventMask, int writeCapacity, const QString& name)
{
    // A COM port is named by its number, a listed one by its own name.
    const QString portName = portNumber != 0 ? QString::number(portNumber)
                             : name.isEmpty()  ? QFileInfo(device).fileName()
                                               : name;
    // Two openings at once (the window and a download's worker) run one
    // after the other: otherwise the second finds the device locked and
    // reports a failure while the first holds the port open.
    QMutexLocker openingLock(&m_openMutex);
    // A reopening always passes through the closed state: the old monitor
    // writes what it was handed, closes its port and ends first.
    stopMonitor();
    if (m_shutDown)
        return 0;

    auto opening = std::make_unique<LinkOpening>();
    opening->thread = std::make_unique<QThread>();
    opening->thread->setObjectName((portNumber != 0 ? QStringLiteral("serial monitor COM%1") : QStringLiteral("serial monitor %1")).arg(portName));
    qint64 base;
    {
        QMutexLocker lock(&m_mutex);
        base = m_queued;  // every earlier opening has written or dropped all it was handed
    }
    noteWritten(base);
    opening->worker =
        std::make_unique<LinkWorker>(m_deliverer.get(), owner, portNumber, portName, &m_monitorRunning, this, base);
    LinkWorker* worker = opening->worker.get();
    worker->moveToThread(opening->thread.get());
    opening->thread->start();

    LinkWorker::OpenResult result;
    QMetaObject::invokeMethod(worker, [&] { result = worker->open(device, baud, parity, dataBits, stopBits); },
                              Qt::BlockingQueuedConnection);
    if (!result.opened) {
        QMetaObject::invokeMethod(worker, [worker] { worker->close(); }, Qt::QueuedConnection);
        return 0;  // the opening's end waits for its thread
    }
    {
        QMutexLocker lock(&m_mutex);
        m_opening = std::move(opening);
        m_device = device;
        m_portNumber = portNumber;
        m_writeCapacity = writeCapacity;
        m_eventMask = eventMask;
    }
    openingLock.unlock();  // the box may wait for the window's thread, which may be opening too
    if (!result.failedStep.isEmpty() && m_prompts)
        m_prompts->message(core::BoxKind::Error, nullptr,
                          core::commErrorText(result.failedStep, result.systemText, portName));
    return 1;
}

bool SerialLink::startMonitor()
{
    QMutexLocker lock(&m_mutex);
    LinkWorker* worker = currentWorker();
    if (!worker)
        return false;
    lock.unlock();
    // Waits until the monitor reads: bytes the module sends from now on reach the owner.
    if (m_eventMask & EV_RXCHAR)
        QMetaObject::invokeMethod(worker, [worker] { worker->startMonitor(); }, Qt::BlockingQueuedConnection);
    return true;
}

qint64 SerialLink::writeBytes(const char* data, int count)
{
    QMutexLocker lock(&m_mutex);
    LinkWorker* worker = currentWorker();
    if (count <= 0 || !worker)
        return m_queued;  // nothing to write; purging here would discard earlier writes still going out
    const QByteArray bytes(data, count);
    m_queued += count;
    QMetaObject::invokeMethod(worker, [worker, bytes] { worker->write(bytes); }, Qt::QueuedConnection);
    return m_queued;
}

qint64 SerialLink::writtenAtReceipt() const
{
    return m_writtenAtReceipt.load();
}

void SerialLink::noteWritten(qint64 written)
{
    QMutexLocker lock(&m_writtenMutex);
    m_written = written;
    m_writtenChanged.wakeAll();
    // Posted under the lock: a watch cancelled by its context's end is
    // either gone or posted before that end, and Qt drops what was posted
    // to an object that is destroyed.
    auto due = std::stable_partition(m_watches.begin(), m_watches.end(),
                                     [written](const WrittenWatch& w) { return w.mark > written; });
    for (auto it = due; it != m_watches.end(); ++it)
        QMetaObject::invokeMethod(it->context, it->fn, Qt::QueuedConnection);
    m_watches.erase(due, m_watches.end());
}

bool SerialLink::waitForWritten(qint64 mark, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&m_writtenMutex);
    while (m_written.load() < mark) {
        if (!m_writtenChanged.wait(&m_writtenMutex, deadline))
            return m_written.load() >= mark;
    }
    return true;
}

int SerialLink::whenWritten(qint64 mark, QObject* context, std::function<void()> fn)
{
    QMutexLocker lock(&m_writtenMutex);
    const int id = m_nextWatch++;
    if (m_written.load() >= mark)
        QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
    else
        m_watches.push_back({id, mark, context, std::move(fn)});
    return id;
}

void SerialLink::cancelWhenWritten(int id)
{
    QMutexLocker lock(&m_writtenMutex);
    m_watches.erase(std::remove_if(m_watches.begin(), m_watches.end(), [id](const WrittenWatch& w) { return w.id == id; }),
                    m_watches.end());
}

void SerialLink::abandon()
{
    QMutexLocker lock(&m_mutex);
    // Openings still writing out before their close stop too.
    for (const auto& c : m_closing)
        c->worker->abandon();
    for (LinkOpening* c : std::as_const(m_joining))
        c->worker->abandon();
    if (!m_opening)
        return;
    m_opening->worker->abandon();
    lock.unlock();
    signalClose();
}

void SerialLink::shutDown()
{
    m_shutDown = true;
    abandon();
}

void SerialLink::signalClose()
{
    QMutexLocker lock(&m_mutex);
    // Reclaim monitors that have ended since the last call.
    m_closing.erase(std::remove_if(m_closing.begin(), m_closing.end(),
                                   [](const std::unique_ptr<LinkOpening>& c) { return c->thread->isFinished(); }),
                    m_closing.end());
    if (!m_opening)
        return;
    // The monitor writes what is queued, closes the port and ends on its
    // own; the next opening waits for it.
    LinkWorker* worker = m_opening->worker.get();
    QMetaObject::invokeMethod(worker, [worker] { worker->close(); }, Qt::QueuedConnection);
    m_closing.push_back(std::move(m_opening));
}

bool SerialLink::waitUntilWritten(int timeoutMs)
{
    QMutexLocker lock(&m_mutex);
    LinkWorker* worker = currentWorker();
    if (!worker)
        return true;
    bool ok = false;
    lock.unlock();
    QMetaObject::invokeMethod(worker, [&] { ok = worker->flush(timeoutMs); }, Qt::BlockingQueuedConnection);
    return ok;
}

}  // namespace comm
