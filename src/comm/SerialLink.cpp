#include "comm/SerialLink.h"

#include "comm/PortMap.h"
#include "core/Prompts.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMetaObject>
#include <QSerialPort>
#include <QThread>
#include <QVector>
#include <deque>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <termios.h>
#endif

namespace comm {

namespace {

// QSerialPort takes a name without a slash as a device under /dev, so a
// path relative to the working directory ("sim.link", "dev/x") is made
// absolute first; a bare device name ("ttyUSB0") stays as it is.
QString PortNameFor(const QString& device)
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
        : prompts_(prompts), writtenAtReceipt_(writtenAtReceipt)
    {
    }

    // Called on the monitor thread. `written`: how far the link's writes had
    // gone out when these bytes were read.
    void PostBytes(ILinkOwner* owner, int port, const QByteArray& bytes, qint64 written)
    {
        QMetaObject::invokeMethod(this, [this, owner, port, bytes, written] { Enqueue({owner, port, bytes, {}, written}); },
                                  Qt::QueuedConnection);
    }
    void PostLost(ILinkOwner* owner, int port, const QString& errorText)
    {
        QMetaObject::invokeMethod(this, [this, owner, port, errorText] { Enqueue({owner, port, {}, errorText, 0}); },
                                  Qt::QueuedConnection);
    }

private:
    struct Entry {
        ILinkOwner* owner;
        int port;
        QByteArray bytes;
        QString lostText;  // set for the notice that the port was lost
        qint64 written;
    };

    void Enqueue(Entry e)
    {
        queue_.push_back(std::move(e));
        if (dispatching_)
            return;
        dispatching_ = true;
        while (!queue_.empty()) {
            Entry& head = queue_.front();
            if (!head.lostText.isEmpty()) {
                const Entry lost = head;
                queue_.pop_front();
                // The owner first: a download waiting for the module ends
                // now, not when the box is closed.
                if (lost.owner)
                    lost.owner->OnLinkLost(lost.port);
                if (prompts_)
                    prompts_->Message(core::BoxKind::Error, nullptr, lost.lostText);
                continue;
            }
            if (pos_ >= head.bytes.size()) {
                queue_.pop_front();
                pos_ = 0;
                continue;
            }
            const quint8 b = quint8(head.bytes.at(pos_++));
            ILinkOwner* owner = head.owner;
            const int port = head.port;
            writtenAtReceipt_->store(head.written);
            if (owner)
                owner->OnLinkByte(b, port);  // may spin the event loop; `head` may move
        }
        dispatching_ = false;
    }

    core::Prompts* prompts_;
    std::atomic<qint64>* writtenAtReceipt_;
    std::deque<Entry> queue_;
    qsizetype pos_ = 0;
    bool dispatching_ = false;
};

// Owns the QSerialPort of one opening; lives on that opening's monitor thread.
class LinkWorker : public QObject {
public:
    struct OpenResult {
        bool opened = false;
        QString failedStep;  // the configuration step that failed, if any
        QString systemText;
    };

    // `written` counts the link's writes that have gone out; `base` is its
    // value now, before this opening's first write.
    LinkWorker(LinkDeliverer* deliverer, ILinkOwner* owner, int portNumber, std::atomic<bool>* running,
               std::atomic<qint64>* written, qint64 base)
        : deliverer_(deliverer), owner_(owner), portNumber_(portNumber), running_(running), written_(written),
          base_(base)
    {
    }

    // From any thread: drop what is queued instead of writing it, and stop
    // waiting for it to go out.
    void Abandon() { abandoned_ = true; }

    OpenResult Open(const QString& device, int baud, char parity, int dataBits, int stopBits)
    {
        OpenResult r;
        port_ = new QSerialPort(this);
        port_->setPortName(PortNameFor(device));
        if (!port_->open(QIODevice::ReadWrite)) {
            delete port_;
            port_ = nullptr;
            return r;
        }
        r.opened = true;
        baud_ = baud > 0 ? baud : 9600;
        running_->store(true);
        connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { OnError(e); });
        connect(port_, &QSerialPort::bytesWritten, this, [this] { PublishWritten(); });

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
        } else if (!port_->setBaudRate(baud) || !port_->setDataBits(QSerialPort::DataBits(dataBits))
                   || !port_->setParity(p)
                   || !port_->setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop)
                   || !port_->setFlowControl(QSerialPort::NoFlowControl)) {
            fail("SetCommState()", port_->errorString());
        }
        // RTS is held on where the device has the line (a pty has none).
        port_->setRequestToSend(true);
        port_->clearError();
        // Stale input goes. Output is left alone: a fresh opening has none of
        // its own, and on a pty "clearing output" discards what the previous
        // opening wrote and the far end has not read yet.
        port_->clear(QSerialPort::Input);
        return r;
    }

    void StartMonitor()
    {
        if (!port_ || !port_->isOpen())
            return;
        port_->clear(QSerialPort::Input);
        connect(port_, &QSerialPort::readyRead, this, [this] { OnReadyRead(); });
    }

    void Write(const QByteArray& bytes)
    {
        accepted_ += bytes.size();
        if (port_ && port_->isOpen() && !lost_ && !abandoned_)
            port_->write(bytes);
        PublishWritten();
    }

    bool Flush(int timeoutMs)
    {
        // In slices, so that an abandoned opening stops waiting at once.
        constexpr int kSliceMs = 50;
        QDeadlineTimer deadline(timeoutMs);
        while (port_ && port_->isOpen() && port_->bytesToWrite() > 0 && !abandoned_ && !deadline.hasExpired()) {
            const bool wrote = port_->waitForBytesWritten(int(qBound<qint64>(1, deadline.remainingTime(), qint64(kSliceMs))));
            PublishWritten();
            if (!wrote && port_ && port_->error() != QSerialPort::TimeoutError)
                break;  // the port failed
        }
        return !port_ || !port_->isOpen() || port_->bytesToWrite() == 0;
    }

    // Writes what is queued (bounded by the line time it needs), closes the
    // port and ends the monitor thread. An abandoned opening drops what is
    // queued and what the device still holds instead.
    void Close()
    {
        if (port_ && port_->isOpen() && !lost_) {
            const qint64 pending = port_->bytesToWrite();
            Flush(int(pending * 11 * 1000 / baud_) + 2000);
#ifdef Q_OS_UNIX
            if (!abandoned_ && port_->bytesToWrite() == 0 && port_->handle() >= 0)
                ::tcdrain(int(port_->handle()));
#endif
            if (abandoned_)
                port_->clear(QSerialPort::Output);
            port_->close();
        }
        delete port_;
        port_ = nullptr;
        PublishWritten();
        running_->store(false);
        QThread::currentThread()->quit();
    }

private:
    void OnReadyRead()
    {
        const QByteArray bytes = port_->readAll();
        PublishWritten();
        if (!bytes.isEmpty())
            deliverer_->PostBytes(owner_, portNumber_, bytes, written_->load());
    }

    // Everything this opening was handed has gone out except what the port
    // still holds; a closed or lost port holds nothing more.
    void PublishWritten()
    {
        const qint64 held = port_ && port_->isOpen() && !lost_ ? port_->bytesToWrite() : 0;
        written_->store(base_ + accepted_ - held);
    }

    void OnError(QSerialPort::SerialPortError e)
    {
        if (lost_ || !port_)
            return;
#ifdef Q_OS_UNIX
        // A wake-up with nothing to read (input discarded just after the
        // wake-up was queued) also reads as a failure; only a device that has
        // hung up or gone is one.
        if ((e == QSerialPort::ReadError || e == QSerialPort::ResourceError) && port_->handle() >= 0) {
            pollfd p{int(port_->handle()), POLLIN, 0};
            if (::poll(&p, 1, 0) >= 0 && !(p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
                port_->clearError();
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
            text = QStringLiteral("串口设备已断开或无法读取（%1）").arg(port_->errorString());
            break;
        case QSerialPort::WriteError:
            op = "WriteFile()";
            text = QStringLiteral("串口设备已断开或无法写入（%1）").arg(port_->errorString());
            break;
        default:
            return;  // time-outs and unsupported line controls are not failures of the link
        }
        // QSerialPort repeats the error in a busy loop while the port stays
        // open: close on the first one, report it once.
        lost_ = true;
        port_->close();
        PublishWritten();
        running_->store(false);
        deliverer_->PostLost(owner_, portNumber_, core::CommErrorText(QLatin1String(op), text, portNumber_));
    }

    LinkDeliverer* deliverer_;
    ILinkOwner* owner_;
    int portNumber_;
    std::atomic<bool>* running_;
    std::atomic<qint64>* written_;
    const qint64 base_;
    qint64 accepted_ = 0;  // bytes handed to Write
    std::atomic<bool> abandoned_{false};
    QSerialPort* port_ = nullptr;
    int baud_ = 9600;
    bool lost_ = false;
};

static void Join(QThread* thread, LinkWorker* worker)
{
    if (!thread)
        return;
    thread->wait();
    delete worker;
    delete thread;
}

CSerialLink::CSerialLink(core::Prompts* prompts, const PortMap* ports)
    : prompts_(prompts), ports_(ports), deliverer_(new LinkDeliverer(prompts, &writtenAtReceipt_))
{
}

CSerialLink::~CSerialLink()
{
    StopMonitor();
    delete deliverer_;
}

QString CSerialLink::Device() const
{
    QMutexLocker lock(&mutex_);
    return device_;
}

void CSerialLink::StopMonitor()
{
    SignalClose();
    QVector<QPair<QThread*, LinkWorker*>> closing;
    {
        QMutexLocker lock(&mutex_);
        closing.swap(closing_);
        joining_ += closing;  // still reachable by Abandon while they write out
    }
    for (const auto& c : std::as_const(closing))
        c.first->wait();
    {
        QMutexLocker lock(&mutex_);
        for (const auto& c : std::as_const(closing))
            joining_.removeOne(c);
    }
    for (const auto& c : std::as_const(closing))
        Join(c.first, c.second);
}

int CSerialLink::OpenPort(ILinkOwner* owner, int portNumber, int baud, char parity, int dataBits, int stopBits,
                          quint32 eventMask, int writeCapacity)
{
    const QString device = ports_ ? ports_->DeviceFor(portNumber) : PortMap::DefaultDevice(portNumber);
    return OpenDevice(owner, device, portNumber, baud, parity, dataBits, stopBits, eventMask, writeCapacity);
}

int CSerialLink::OpenDevice(ILinkOwner* owner, const QString& device, int portNumber, int baud, char parity,
                            int dataBits, int stopBits, quint32 eventMask, int writeCapacity)
{
    // Two openings at once (the window and a download's worker) run one
    // after the other: otherwise the second finds the device locked and
    // reports a failure while the first holds the port open.
    QMutexLocker opening(&openMutex_);
    // A reopening always passes through the closed state: the old monitor
    // writes what it was handed, closes its port and ends first.
    StopMonitor();
    if (shutDown_)
        return 0;

    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("serial monitor COM%1").arg(portNumber));
    qint64 base;
    {
        QMutexLocker lock(&mutex_);
        base = queued_;  // every earlier opening has written or dropped all it was handed
    }
    written_ = base;
    auto* worker = new LinkWorker(deliverer_, owner, portNumber, &monitorRunning_, &written_, base);
    worker->moveToThread(thread);
    thread->start();

    LinkWorker::OpenResult result;
    QMetaObject::invokeMethod(worker, [&] { result = worker->Open(device, baud, parity, dataBits, stopBits); },
                              Qt::BlockingQueuedConnection);
    if (!result.opened) {
        QMetaObject::invokeMethod(worker, [worker] { worker->Close(); }, Qt::QueuedConnection);
        Join(thread, worker);
        return 0;
    }
    {
        QMutexLocker lock(&mutex_);
        thread_ = thread;
        worker_ = worker;
        device_ = device;
        portNumber_ = portNumber;
        writeCapacity_ = writeCapacity;
        eventMask_ = eventMask;
    }
    opening.unlock();  // the box may wait for the window's thread, which may be opening too
    if (!result.failedStep.isEmpty() && prompts_)
        prompts_->Message(core::BoxKind::Error, nullptr,
                          core::CommErrorText(result.failedStep, result.systemText, portNumber));
    return 1;
}

bool CSerialLink::StartMonitor()
{
    QMutexLocker lock(&mutex_);
    if (!worker_)
        return false;
    LinkWorker* worker = worker_;
    lock.unlock();
    // Waits until the monitor reads: bytes the module sends from now on reach the owner.
    if (eventMask_ & EV_RXCHAR)
        QMetaObject::invokeMethod(worker, [worker] { worker->StartMonitor(); }, Qt::BlockingQueuedConnection);
    return true;
}

qint64 CSerialLink::WriteBytes(const char* data, int count)
{
    QMutexLocker lock(&mutex_);
    if (count <= 0 || !worker_)
        return queued_;  // nothing to write; purging here would discard earlier writes still going out
    LinkWorker* worker = worker_;
    const QByteArray bytes(data, count);
    queued_ += count;
    QMetaObject::invokeMethod(worker, [worker, bytes] { worker->Write(bytes); }, Qt::QueuedConnection);
    return queued_;
}

qint64 CSerialLink::WrittenAtReceipt() const
{
    return writtenAtReceipt_.load();
}

void CSerialLink::Abandon()
{
    QMutexLocker lock(&mutex_);
    // Openings still writing out before their close stop too.
    for (const auto& c : std::as_const(closing_))
        c.second->Abandon();
    for (const auto& c : std::as_const(joining_))
        c.second->Abandon();
    if (!worker_)
        return;
    worker_->Abandon();
    lock.unlock();
    SignalClose();
}

void CSerialLink::ShutDown()
{
    shutDown_ = true;
    Abandon();
}

void CSerialLink::SignalClose()
{
    QMutexLocker lock(&mutex_);
    // Reclaim monitors that have ended since the last call.
    for (int i = closing_.size() - 1; i >= 0; --i) {
        if (closing_[i].first->isFinished()) {
            Join(closing_[i].first, closing_[i].second);
            closing_.remove(i);
        }
    }
    if (!worker_)
        return;
    // The monitor writes what is queued, closes the port and ends on its
    // own; the next opening waits for it.
    LinkWorker* worker = worker_;
    QMetaObject::invokeMethod(worker, [worker] { worker->Close(); }, Qt::QueuedConnection);
    closing_.append({thread_, worker_});
    thread_ = nullptr;
    worker_ = nullptr;
}

bool CSerialLink::WaitUntilWritten(int timeoutMs)
{
    QMutexLocker lock(&mutex_);
    if (!worker_)
        return true;
    LinkWorker* worker = worker_;
    bool ok = false;
    lock.unlock();
    QMetaObject::invokeMethod(worker, [&] { ok = worker->Flush(timeoutMs); }, Qt::BlockingQueuedConnection);
    return ok;
}

}  // namespace comm
