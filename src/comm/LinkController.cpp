#include "comm/LinkController.h"

#include "comm/LogCategories.h"
#include "comm/PortMap.h"
#include "core/Clock.h"
#include "core/Prompts.h"
#include "protocol/CommandText.h"
#include "protocol/Frames.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>
#include <utility>

namespace comm {

namespace {
constexpr int kReturnLookMs = 500;
}  // namespace

LinkController::LinkController(core::Prompts& prompts, core::Clock& clock, const PortMap* ports, QObject* parent)
    : QObject(parent), m_link(ports), m_activePrompts(&prompts), m_clock(clock), m_ports(ports)
{
    connect(&m_link, &SerialLink::byteReceived, this, [this](quint8 byte) {
        if (m_byteHandler)
            m_byteHandler(byte);
    });
    connect(&m_link, &SerialLink::lost, this, &LinkController::onLinkLost);
    // A download waiting for its payload to go out may go on.
    connect(&m_link, &SerialLink::writtenChanged, this, [this] { m_clock.wake(); }, Qt::DirectConnection);
}

LinkController::~LinkController()
{
    stopSecondsTimer();
    stopAwaitingReturn();
    // The link writes out and closes as it goes; it tells nothing more here.
    disconnect(&m_link, nullptr, this, nullptr);
}

void LinkController::setLogs(core::LogSink* commandLog, core::LogSink* receiveLog)
{
    m_commandLog = commandLog;
    m_receiveLog = receiveLog;
}

QString LinkController::closedStatusText()
{
    return QCoreApplication::translate("comm::LinkController", "当前状态：串口关闭！");
}

QString LinkController::openStatusText(int port, int baud)
{
    return openStatusText(QStringLiteral("COM%1").arg(port), baud);
}

QString LinkController::openStatusText(const QString& portName, int baud)
{
    return QCoreApplication::translate("comm::LinkController", "当前状态：%1打开,波特率：%2,无校验位，8数据位，2停止位").arg(portName).arg(baud);
}

QString LinkController::statusText() const
{
    if (m_portOpen)
        return openStatusText(portName(), m_baud);
    if (isAwaitingReturn())
        return QCoreApplication::translate("comm::LinkController", "当前状态：%1 已断开，等待它重新接入…").arg(portName());
    if (m_portLost)
        return QCoreApplication::translate("comm::LinkController", "当前状态：%1 已断开！").arg(portName());
    return closedStatusText();
}

QString LinkController::listedPath() const
{
    QMutexLocker lock(&m_textMutex);
    return m_listedPath;
}

QString LinkController::listedName() const
{
    QMutexLocker lock(&m_textMutex);
    return m_listedName;
}

QString LinkController::portName() const
{
    const int port = m_port;
    return port == kListedPort ? listedName() : QStringLiteral("COM%1").arg(port);
}

QString LinkController::portButtonCaption() const
{
    if (!m_portOpen && isAwaitingReturn())
        return QCoreApplication::translate("comm::LinkController", "停止等待");
    return m_portOpen ? QCoreApplication::translate("comm::LinkController", "关闭串口") : QCoreApplication::translate("comm::LinkController", "打开串口");
}

QString LinkController::deviceDescription() const
{
    const int port = m_port;
    if (port == kListedPort)
        return QStringLiteral("%1 = %2").arg(listedName(), listedPath());
    return QStringLiteral("COM%1 = %2").arg(port).arg(m_ports ? m_ports->deviceFor(port) : PortMap::defaultDevice(port));
}

QString LinkController::currentDevice() const
{
    const int port = m_port;
    if (port == kListedPort)
        return listedPath();
    return m_ports ? m_ports->deviceFor(port) : PortMap::defaultDevice(port);
}

void LinkController::setPortOpen(bool open)
{
    if (open) {
        stopAwaitingReturn();
        m_portLost = false;
    }
    m_portOpen = open ? 1 : 0;
    emit portStateChanged();
}

void LinkController::closePort()
{
    setPortOpen(false);
    m_link.close();
}

QString LinkController::stampNow()
{
    const QDateTime now = m_clock.now();
    QMutexLocker lock(&m_textMutex);
    m_timeStamp = now;
    return core::timeStampText(now);
}

void LinkController::appendToLog(Log log, const QString& text)
{
    core::LogSink* sink = log == Log::Command ? m_commandLog : m_receiveLog;
    if (!sink || text.isEmpty())
        return;
    if (thread() == QThread::currentThread())
        sink->append(text);
    else
        QMetaObject::invokeMethod(this, [sink, text] { sink->append(text); }, Qt::QueuedConnection);
}

bool LinkController::sendBuilt(const protocol::Built& built)
{
    if (!built.ok()) {
        prompts().message(core::BoxKind::Warning, nullptr, built.error);
        return false;
    }
    sendCommandText(built.text);
    return true;
}

qint64 LinkController::sendCommandText(const QString& text)
{
    const protocol::Conversion c = protocol::convertCommandText(text);
    if (c.tooLong) {
        // Refused whole: half a command would leave the module mid-frame.
        prompts().message(core::BoxKind::Warning, nullptr, protocol::tooLongMessage());
        return m_link.written();
    }
    if (m_showCommands)
        appendToLog(Log::Command, QStringLiteral("\r\n") + stampNow() + QCoreApplication::translate("comm::LinkController", "指令：") + text);
    return m_link.writeBytes(c.bytes);
}

bool LinkController::openWithCurrentSettings()
{
    emit deviceChanged(deviceDescription());
    const LinkOpening opening = m_port == kListedPort ? m_link.openDevice(listedPath(), m_baud)
                                                      : m_link.openPort(m_port, m_baud);
    if (opening.opened && !opening.problem.isEmpty())
        prompts().message(core::BoxKind::Warning, nullptr,
                          QCoreApplication::translate("comm::LinkController", "%1 不接受线路设置（波特率 %2，8 数据位，无校验位，2 停止位）：%3")
                              .arg(portName()).arg(m_baud).arg(opening.problem));
    return opening.opened;
}

void LinkController::reopenPort()
{
    if (openWithCurrentSettings()) {
        setPortOpen(true);
        return;
    }
    setPortOpen(false);
    if (!m_link.isShutDown())
        prompts().message(core::BoxKind::Warning, nullptr, QCoreApplication::translate("comm::LinkController", "没有发现串口或串口被占用"));
}

void LinkController::reopenAt(int baud)
{
    m_baud = baud;
    emit baudSelectionChanged(protocol::lineRateIndex(baud));
    m_link.close();
    reopenPort();
}

void LinkController::endHandshake()
{
    m_handshakePending = 0;
    emit handshakeAnswered();
}

void LinkController::recoverFromTimeout()
{
    recover(QCoreApplication::translate("comm::LinkController", "          下载超时！！！请重启串口模组！！！\r\n"), false);
}

void LinkController::recoverFromCutShort()
{
    recover(QCoreApplication::translate("comm::LinkController", "          下载被截断！！！请重启串口模组！！！\r\n"), true);
    if (m_portOpen)
        sendCommandText(protocol::cmd::acknowledge().text);
}

void LinkController::recoverFromBrokenDownload()
{
    recover(QCoreApplication::translate("comm::LinkController", "          下载已中止！！！请重启串口模组！！！\r\n"), true);
}

void LinkController::recoverFromCancel()
{
    recover(QCoreApplication::translate("comm::LinkController", "          下载已取消！\r\n"), true);
}

DownloadLease::DownloadLease(DownloadLease&& other) noexcept : m_link(std::exchange(other.m_link, nullptr)) {}

DownloadLease& DownloadLease::operator=(DownloadLease&& other) noexcept
{
    if (this != &other) {
        release();
        m_link = std::exchange(other.m_link, nullptr);
    }
    return *this;
}

void DownloadLease::release()
{
    if (LinkController* link = std::exchange(m_link, nullptr))
        link->endDownload();
}

DownloadLease LinkController::beginDownload()
{
    holdBusy();
    setDownloadRunning(true);
    return DownloadLease(*this);
}

void LinkController::endDownload()
{
    m_linkIdle = 1;
    setDownloadRunning(false);
}

void LinkController::completionReported()
{
    m_linkIdle = 1;
}

void LinkController::beginItem(const QByteArray& awaited)
{
    QMutexLocker lock(&m_itemMutex);
    m_itemOpen = true;
    m_awaited = awaited;
    m_payloadEnd = 0;
    m_payloadHandedOver = false;
    m_interruption.reset();
}

qint64 LinkController::writePayload(const QByteArray& piece, bool last)
{
    // Under the item's lock: a report read meanwhile finds the payload's end
    // set together with its last piece.
    QMutexLocker lock(&m_itemMutex);
    const qint64 mark = m_link.writeBytes(piece);
    if (last) {
        m_payloadEnd = mark;
        m_payloadHandedOver = true;
    }
    return mark;
}

void LinkController::endItem()
{
    QMutexLocker lock(&m_itemMutex);
    m_itemOpen = false;
    m_interruption.reset();
}

std::optional<Interruption> LinkController::interruption() const
{
    QMutexLocker lock(&m_itemMutex);
    return m_interruption;
}

ReportUse LinkController::judgeReport(protocol::ReportPair report)
{
    QMutexLocker lock(&m_itemMutex);
    if (!m_itemOpen)
        return ReportUse::Ordinary;
    if (m_interruption)
        return ReportUse::Interrupts;  // the item has ended; its recovery speaks for it
    const qint64 written = m_link.writtenAtReceipt();
    const bool payloadOut = m_payloadHandedOver && written >= m_payloadEnd;
    const bool awaited = report.first == 0x55 && m_awaited.contains(char(report.second));
    if (payloadOut && awaited)
        return ReportUse::EndsItem;
    if (payloadOut && report.first != 0x55)
        return ReportUse::Ordinary;  // a touch or handshake report while the module stores
    m_interruption = Interruption{report};
    lock.unlock();
    // The module has left the download: the rest would reach it as commands.
    m_link.abandon();
    m_clock.wake();
    return ReportUse::Interrupts;
}

void LinkController::setDownloadRunning(bool running)
{
    if (running)
        m_stopRequest = DownloadStop::None;
    m_downloadRunning = running;
    emit downloadRunningChanged(running);
}

void LinkController::cancelDownload()
{
    if (!m_downloadRunning)
        return;
    m_stopRequest = DownloadStop::Cancel;
    setPortOpen(false);
    m_link.abandon();  // a long write stops now, not when it has gone out
    m_clock.wake();
}

void LinkController::stopForExit()
{
    stopAwaitingReturn();
    static core::NoDialogPrompts nobody;
    m_activePrompts = &nobody;
    m_stopRequest = DownloadStop::Exit;
    setPortOpen(false);
    m_link.shutDown();
    m_clock.wake();
}

void LinkController::recover(const QString& logText, bool dropQueued)
{
    qCDebug(lcLink) << "recovery:" << (dropQueued ? "queued bytes dropped," : "queued bytes written,") << "port reopened";
    appendToLog(Log::Receive, logText);
    if (dropQueued)
        m_link.abandon();
    else
        m_link.close();
    reopenPort();
    setProgressPosition(0);
    setProgressText(QString());
}

QString LinkController::busyText()
{
    return QCoreApplication::translate("comm::LinkController", "串口忙！");
}

bool LinkController::checkIdle(QObject* owner)
{
    if (isFree())
        return true;
    prompts().message(core::BoxKind::Plain, owner, busyText());
    return false;
}

bool LinkController::checkPortOpen()
{
    if (m_portOpen)
        return true;
    prompts().message(core::BoxKind::Warning, nullptr, QCoreApplication::translate("comm::LinkController", "串口没有打开，请打开串口！"));
    return false;
}

bool LinkController::checkPaletteSet()
{
    if (m_paletteSet)
        return true;
    prompts().message(core::BoxKind::Warning, nullptr, QCoreApplication::translate("comm::LinkController", "请先设置调色板！"));
    return false;
}

void LinkController::onOpenClosePort()
{
    if (isAwaitingReturn() && !m_portOpen) {
        // The user closes the lost port: its return opens nothing.
        qCDebug(lcLink) << "no longer awaiting the lost port";
        stopAwaitingReturn();
        m_portLost = false;
        emit portStateChanged();
        return;
    }
    if (m_model == protocol::ModelNone) {
        prompts().message(core::BoxKind::Plain, m_boxOwner, QCoreApplication::translate("comm::LinkController", "请先选择模组型号！"));
        return;
    }
    if (!checkIdle(m_boxOwner))
        return;
    if (m_portOpen) {
        closePort();
        return;
    }
    reopenPort();
}

bool LinkController::mayChangePort()
{
    if (!isFree()) {
        // A download closes the port between its steps and reopens this one.
        emit portSelectionChanged(m_port - 1);
        prompts().message(core::BoxKind::Plain, m_boxOwner, busyText());
        return false;
    }
    if (m_portOpen) {
        emit portSelectionChanged(m_port - 1);
        prompts().message(core::BoxKind::Warning, nullptr, QCoreApplication::translate("comm::LinkController", "请先关闭串口！"));
        return false;
    }
    if (m_portLost) {
        // Another port: the lost one is no longer awaited.
        stopAwaitingReturn();
        m_portLost = false;
        emit portStateChanged();
    }
    return true;
}

void LinkController::onListedPortChosen(const QString& path, const QString& name)
{
    if (!mayChangePort() || path.isEmpty())
        return;
    {
        QMutexLocker lock(&m_textMutex);
        m_listedPath = path;
        m_listedName = name.isEmpty() ? path : name;
    }
    m_port = kListedPort;
    qCDebug(lcLink) << "port chosen:" << m_listedName << path;
    emit deviceChanged(deviceDescription());
}

void LinkController::onPortChanged(int index)
{
    if (!mayChangePort())
        return;
    if (index >= 0 && index < kLastCom) {
        m_port = index + 1;
        qCDebug(lcLink).noquote() << "port chosen:" << QStringLiteral("COM%1").arg(m_port);
        emit deviceChanged(deviceDescription());
    }
}

void LinkController::onBaudChanged(int index)
{
    if (!isFree()) {
        // A download (or a command awaiting its report) runs at this rate.
        emit baudSelectionChanged(protocol::lineRateIndex(m_baud));
        prompts().message(core::BoxKind::Plain, m_boxOwner, busyText());
        return;
    }
    if (!m_portOpen) {
        // The list goes back to the rate in use: the next opening uses that
        // rate, and the list must not show another one.
        emit baudSelectionChanged(protocol::lineRateIndex(m_baud));
        prompts().message(core::BoxKind::Warning, nullptr, QCoreApplication::translate("comm::LinkController", "串口没有打开，请打开串口！"));
        return;
    }
    if (index < 0 || index >= protocol::kLineRateCount)
        return;
    const int baud = protocol::kLineRates[index];
    qCDebug(lcLink) << "rate change to" << baud;
    // Queued while the port still runs at the old rate, so the module hears
    // it at the old rate; the link writes it before it closes the port.
    sendCommandText(protocol::cmd::baudRate(protocol::baudRateCode(baud)).text);
    reopenAt(baud);
}

void LinkController::onModelChanged(int index)
{
    if (index == 0) {
        m_model = protocol::ModelNone;
        return;
    }
    if (const protocol::ModelInfo* m = protocol::modelForCode(index))
        selectModel(*m);
}

void LinkController::selectModel(const protocol::ModelInfo& model)
{
    m_model = model.code;
    m_maxBaud = model.maxBaud;
    m_screenWidth = model.width;
    m_screenHeight = model.height;
}

void LinkController::startSecondsTimer()
{
    stopSecondsTimer();  // one timer 1 at a time, as a restarted timer replaces the old one
    m_seconds = 0;
    m_secondsTimer = m_clock.startTimer(nullptr, 1000, true, [this] {
        ++m_seconds;
        m_clock.wake();
    });
}

void LinkController::stopSecondsTimer()
{
    const int id = m_secondsTimer.exchange(0);
    if (id)
        m_clock.stopTimer(id);
}

void LinkController::setProgressRange(int max)
{
    emit progressRangeChanged(max);
}

void LinkController::setProgressPosition(int pos)
{
    emit progressPositionChanged(pos);
}

void LinkController::setProgressText(const QString& text)
{
    emit progressTextChanged(text);
}

void LinkController::setReopenWhenBack(bool on)
{
    m_reopenWhenBack = on;
    if (!on && isAwaitingReturn()) {
        stopAwaitingReturn();
        emit portStateChanged();
    }
}

void LinkController::stopAwaitingReturn()
{
    if (const int id = m_returnWatch.exchange(0))
        m_clock.stopTimer(id);
}

void LinkController::lookForReturn()
{
    if (!isAwaitingReturn() || m_portOpen || m_link.isShutDown())
        return;
    const QString device = currentDevice();
    // A bare name is a device under /dev, as for the port itself.
    const bool present = QFileInfo::exists(device)
                         || (!device.contains(QLatin1Char('/')) && QFileInfo::exists(QStringLiteral("/dev/") + device));
    // A download that the loss ended may still be on its way out.
    if (!present || !isFree())
        return;
    const LinkOpening opening = m_port == kListedPort ? m_link.openDevice(device, m_baud) : m_link.openPort(m_port, m_baud);
    if (!opening.opened) {
        qCDebug(lcLink).noquote() << "lost port" << device << "is back but does not open yet:" << opening.problem;
        return;  // the device may need a moment (permissions): the next look tries again
    }
    qCDebug(lcLink).noquote() << "lost port" << device << "is back, opened again at" << m_baud;
    setPortOpen(true);
    appendToLog(Log::Receive, stampNow()
                                  + QCoreApplication::translate("comm::LinkController", "%1（%2）已重新接入，串口已按波特率 %3 重新打开。\r\n")
                                        .arg(portName(), device)
                                        .arg(m_baud));
    emit portReturned();
}

void LinkController::onLinkLost(const QString& device, const QString& reason)
{
    qCDebug(lcLink).noquote() << "port lost:" << device << reason;
    m_portLost = true;
    appendToLog(Log::Receive, stampNow()
                                  + QCoreApplication::translate("comm::LinkController", "%1（%2）已断开：%3\r\n")
                                        .arg(portName(), device, reason));
    // Looked for twice a second: a device node has no signal of its own that
    // every system gives, and an adapter comes back within seconds.
    if (m_reopenWhenBack && !m_returnWatch.load())
        m_returnWatch = m_clock.startTimer(this, kReturnLookMs, true, [this] { lookForReturn(); });
    setPortOpen(false);
    m_clock.wake();  // a download waiting for the module ends now
}

}  // namespace comm
