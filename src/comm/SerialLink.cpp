#include "comm/SerialLink.h"

#include "comm/LogCategories.h"
#include "comm/PortMap.h"
#include "protocol/CommandText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMetaObject>
#include <QSerialPort>
#include <QThread>
#include <algorithm>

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

// Owns the QSerialPort; lives on the link's thread and does every port
// operation there, one request after the other.
class LinkWorker : public QObject {
public:
    explicit LinkWorker(SerialLink& link) : m_link(link) {}

    void open(quint64 opening, const QString& device, int baud)
    {
        closePort();
        m_opening = opening;
        LinkOpening result;
        if (m_link.isShutDown()) {
            m_link.noteOpened(opening, result);
            return;
        }
        m_port = std::make_unique<QSerialPort>();
        m_path = portNameFor(device);
        m_port->setPortName(m_path);
        if (!m_port->open(QIODevice::ReadWrite)) {
            result.problem = m_port->errorString();
            qCDebug(lcLink).noquote() << "open" << m_path << "failed:" << result.problem;
            m_port.reset();
            m_link.noteOpened(opening, result);
            return;
        }
        result.opened = true;
        m_baud = baud > 0 ? baud : 9600;
        m_lost = false;
        connect(m_port.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { onError(e); });
        connect(m_port.get(), &QSerialPort::bytesWritten, this, [this] { publishWritten(); });
        // No event character: it only woke a notification nobody handles.
        if (!m_port->setBaudRate(baud) || !m_port->setDataBits(QSerialPort::Data8)
            || !m_port->setParity(QSerialPort::NoParity) || !m_port->setStopBits(QSerialPort::TwoStop)
            || !m_port->setFlowControl(QSerialPort::NoFlowControl))
            result.problem = m_port->errorString();
        qCDebug(lcLink).noquote() << QStringLiteral("open %1 at %2 8N2, no flow control%3")
                                         .arg(m_path).arg(baud)
                                         .arg(result.problem.isEmpty() ? QString() : QStringLiteral(", settings refused: ") + result.problem);
        // RTS is held on where the device has the line (a pty has none).
        m_port->setRequestToSend(true);
        m_port->clearError();
        // Stale input goes. Output is left alone: a fresh opening has none of
        // its own, and on a pty "clearing output" discards what the previous
        // opening wrote and the far end has not read yet.
        m_port->clear(QSerialPort::Input);
        connect(m_port.get(), &QSerialPort::readyRead, this, [this] { onReadyRead(); });
        m_link.m_open = true;
        m_link.noteOpened(opening, result);
    }

    void write(const QByteArray& bytes)
    {
        m_accepted += bytes.size();
        if (m_port && !m_lost && !abandoned()) {
            qCDebug(lcLink).noquote() << "out" << protocol::bytesForTrace(bytes);
            m_port->write(bytes);
        } else {
            qCDebug(lcLink).noquote() << "dropped, no port open:" << protocol::bytesForTrace(bytes);
            m_link.noteDropped(bytes.size());
        }
        publishWritten();
    }

    // Writes what is queued (bounded by the line time it needs) and closes
    // the port. An abandoned opening drops what is queued and what the
    // device still holds instead.
    void closePort()
    {
        if (m_port && !m_lost) {
            flush(int(m_port->bytesToWrite() * 11 * 1000 / m_baud) + 2000);
#ifdef Q_OS_UNIX
            if (!abandoned() && m_port->bytesToWrite() == 0 && m_port->handle() >= 0)
                ::tcdrain(int(m_port->handle()));
#endif
            if (abandoned()) {
                qCDebug(lcLink) << "abandoned:" << m_port->bytesToWrite() << "bytes not written";
                m_link.noteDropped(m_port->bytesToWrite());
                m_port->clear(QSerialPort::Output);
            }
            qCDebug(lcLink).noquote() << "close" << m_path;
            m_port->close();
        }
        m_port.reset();
        publishWritten();
        m_link.m_open = false;
    }

private:
    bool abandoned() const { return m_opening <= m_link.m_abandonedUpTo.load(); }

    // The close of an abandoned opening must not wait for the line: wait in
    // slices, so that an abandon during the write-out stops it at once.
    void flush(int timeoutMs)
    {
        constexpr int kSliceMs = 50;
        QDeadlineTimer deadline(timeoutMs);
        while (m_port && m_port->bytesToWrite() > 0 && !abandoned() && !deadline.hasExpired()) {
            const bool wrote = m_port->waitForBytesWritten(int(qBound<qint64>(1, deadline.remainingTime(), qint64(kSliceMs))));
            publishWritten();
            if (!wrote && m_port && m_port->error() != QSerialPort::TimeoutError)
                break;  // the port failed
        }
    }

    void onReadyRead()
    {
        const QByteArray bytes = m_port->readAll();
        qCDebug(lcLink).noquote() << "in" << protocol::bytesForTrace(bytes);
        publishWritten();
        if (bytes.isEmpty())
            return;
        SerialLink::Arrival a;
        a.bytes = bytes;
        a.written = m_link.written();
        QMetaObject::invokeMethod(&m_link, [link = &m_link, a] { link->arrive(a); }, Qt::QueuedConnection);
    }

    // Everything handed over has gone out except what the port still holds;
    // a closed or lost port holds nothing more.
    void publishWritten()
    {
        const qint64 held = m_port && !m_lost ? m_port->bytesToWrite() : 0;
        const qint64 written = m_accepted - held;
        if (written == m_link.written())
            return;
        m_link.noteWritten(written);
        emit m_link.writtenChanged();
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
        if (e != QSerialPort::ReadError && e != QSerialPort::ResourceError && e != QSerialPort::WriteError)
            return;  // time-outs and unsupported line controls are not failures of the link
        // QSerialPort repeats the error in a busy loop while the port stays
        // open: close on the first one, tell it once.
        m_lost = true;
        SerialLink::Arrival a;
        a.lostOpening = m_opening;
        a.device = m_path;
        a.reason = m_port->errorString();
        qCDebug(lcLink).noquote() << "lost" << m_path << e << a.reason;
        m_link.noteDropped(m_port->bytesToWrite());
        m_port->close();
        publishWritten();
        m_link.m_open = false;
        QMetaObject::invokeMethod(&m_link, [link = &m_link, a] { link->arrive(a); }, Qt::QueuedConnection);
    }

    SerialLink& m_link;
    std::unique_ptr<QSerialPort> m_port;
    quint64 m_opening = 0;
    qint64 m_accepted = 0;  // every byte handed to write, in all openings
    QString m_path;         // as opened
    int m_baud = 9600;
    bool m_lost = false;
};

SerialLink::SerialLink(const PortMap* ports, QObject* parent)
    : QObject(parent), m_ports(ports), m_thread(std::make_unique<QThread>()),
      m_worker(std::make_unique<LinkWorker>(*this))
{
    m_thread->setObjectName(QStringLiteral("serial link"));
    m_worker->moveToThread(m_thread.get());
    m_thread->start();
}

SerialLink::~SerialLink()
{
    // What was handed over still goes out (bounded by its line time).
    LinkWorker* worker = m_worker.get();
    QMetaObject::invokeMethod(worker, [worker] {
        worker->closePort();
        QThread::currentThread()->quit();
    }, Qt::QueuedConnection);
    m_thread->wait();
}

QString SerialLink::device() const
{
    QMutexLocker lock(&m_mutex);
    return m_device;
}

QString SerialLink::deviceFor(int portNumber) const
{
    return m_ports ? m_ports->deviceFor(portNumber) : PortMap::defaultDevice(portNumber);
}

quint64 SerialLink::requestOpen(const QString& device, int baud)
{
    QMutexLocker lock(&m_mutex);
    return postOpen(device, baud);
}

quint64 SerialLink::postOpen(const QString& device, int baud)
{
    const quint64 opening = ++m_requested;
    m_accepting = true;
    m_device = device;
    LinkWorker* worker = m_worker.get();
    // The current opening writes what it was handed and closes first.
    QMetaObject::invokeMethod(worker, [worker, opening, device, baud] { worker->open(opening, device, baud); },
                              Qt::QueuedConnection);
    return opening;
}

LinkOpening SerialLink::openDevice(const QString& device, int baud)
{
    QMutexLocker lock(&m_mutex);
    const quint64 opening = postOpen(device, baud);
    m_waited.append(opening);
    while (!m_results.contains(opening))
        m_opened.wait(&m_mutex);
    return m_results.take(opening);
}

quint64 SerialLink::lastOpening() const
{
    QMutexLocker lock(&m_mutex);
    return m_requested;
}

void SerialLink::noteOpened(quint64 opening, const LinkOpening& result)
{
    {
        QMutexLocker lock(&m_mutex);
        if (result.opened)
            m_established = opening;
        else if (m_requested == opening)
            m_accepting = false;  // nothing to write to until the next opening
        if (m_waited.removeOne(opening)) {
            m_results.insert(opening, result);
            m_opened.wakeAll();
        }
    }
    QMetaObject::invokeMethod(this, [this, opening, result] { emit opened(opening, result); }, Qt::QueuedConnection);
}

qint64 SerialLink::writeBytes(const char* data, int count)
{
    QMutexLocker lock(&m_mutex);
    if (count <= 0 || !m_accepting)
        return m_queued;  // nothing to write
    const QByteArray bytes(data, count);
    m_queued += count;
    LinkWorker* worker = m_worker.get();
    QMetaObject::invokeMethod(worker, [worker, bytes] { worker->write(bytes); }, Qt::QueuedConnection);
    // Under the lock: watchers see the writes of all threads in port order.
    emit handedOver(bytes);
    return m_queued;
}

void SerialLink::close()
{
    QMutexLocker lock(&m_mutex);
    if (m_accepting)
        postClose();
}

void SerialLink::postClose()
{
    m_accepting = false;
    LinkWorker* worker = m_worker.get();
    QMetaObject::invokeMethod(worker, [worker] { worker->closePort(); }, Qt::QueuedConnection);
}

void SerialLink::abandon()
{
    QMutexLocker lock(&m_mutex);
    // Every opening that has opened so far: also one still writing out
    // before its close, not one still being opened (its opener goes on).
    const quint64 last = m_established.load();
    if (m_abandonedUpTo.load() < last)
        m_abandonedUpTo = last;
    if (m_accepting && m_requested == last)
        postClose();
}

void SerialLink::shutDown()
{
    m_shutDown = true;
    abandon();
}

void SerialLink::arrive(const Arrival& arrival)
{
    // The worker posts arrivals in read order and each is handed over whole
    // before the next: no handler runs the event loop (boxes are the
    // window's, never a byte handler's), so the order holds.
    if (m_delivering)
        qCWarning(lcLink) << "a received-byte handler ran the event loop: later bytes overtake earlier ones";
    if (arrival.lostOpening != 0) {
        bool current;
        {
            QMutexLocker lock(&m_mutex);
            // Not when the port has been closed or opened again since.
            current = arrival.lostOpening == m_requested && m_accepting;
            m_accepting = m_accepting && !current;
        }
        if (current)
            emit lost(arrival.device, arrival.reason);
        return;
    }
    m_delivering = true;
    m_writtenAtReceipt = arrival.written;
    for (const char byte : arrival.bytes)
        emit byteReceived(quint8(byte));
    m_delivering = false;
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

bool SerialLink::waitUntilWritten(int timeoutMs)
{
    qint64 mark;
    {
        QMutexLocker lock(&m_mutex);
        mark = m_queued;
    }
    return waitForWritten(mark, timeoutMs);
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

}  // namespace comm
