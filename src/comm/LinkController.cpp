/*
 * Keeps the state of one serial connection to the display module (port, rate, open or lost, idle
 * or held) and sends commands and download payloads through SerialLink. Jobs take a LinkHold or
 * DownloadLease, which clears m_linkIdle until it is released, and the user's actions are checked
 * with idleProblem() first. During a download, beginItem(), writePayload(), judgeReport() and
 * endItem() share the item's state under m_itemMutex to decide whether a report ends the item or
 * breaks it off. Opening is asynchronous on this object's own thread, with the outcome in
 * onOpened(), and blocking on a job's thread. A lost port can be watched for by a timer and opened
 * again when it is back.
 */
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
    : QObject(parent), m_link(ports), m_activePrompts(&prompts), m_clock(clock)
{
    // Without a connection type, a signal from another thread is queued, so m_byteHandler runs in
    // this object's thread.
    connect(&m_link, &SerialLink::byteReceived, this, [this](quint8 byte) {
        if (m_byteHandler)
            m_byteHandler(byte);
    });
    connect(&m_link, &SerialLink::lost, this, &LinkController::onLinkLost);
    connect(&m_link, &SerialLink::opened, this, &LinkController::onOpened);
    // A download waiting for its payload to go out may go on.
    connect(&m_link, &SerialLink::writtenChanged, this, [this] { m_clock.wake(); }, Qt::DirectConnection);
    // Timed here, not where it arrives: a queued delivery comes later.
    connect(&m_link, &SerialLink::handedOver, this,
            [this](const QByteArray& bytes) { emit handedOver(bytes, m_clock.now()); }, Qt::DirectConnection);
}

LinkController::~LinkController()
{
    // Both timers' callbacks use this object, so they must end before its members go.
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

// Returns a copy made under the lock, since a job's thread may ask while selectListedPort() writes
// the strings.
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

// m_port is read once, so the test and the text speak of the same port even if another is chosen
// in between.
QString LinkController::portName() const
{
    const int port = m_port;
    return port == kListedPort ? listedName() : QStringLiteral("COM%1").arg(port);
}

QString LinkController::deviceDescription() const
{
    const int port = m_port;
    if (port == kListedPort)
        return QStringLiteral("%1 = %2").arg(listedName(), listedPath());
    return QStringLiteral("COM%1 = %2").arg(port).arg(m_link.deviceFor(port));
}

QString LinkController::currentDevice() const
{
    const int port = m_port;
    if (port == kListedPort)
        return listedPath();
    return m_link.deviceFor(port);
}

// Opening also ends the state of a lost port: the watch for its return stops and m_portLost is
// cleared. Closing leaves both alone, which onLinkLost() relies on. The signal is sent even when
// the state stays the same.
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

// The sink is touched only in this object's thread; text from a job's thread is queued to it and
// so appears a little later. The queued call holds the bare pointer, so a sink must outlive the
// calls still pending.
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

std::optional<core::Problem> LinkController::sendBuilt(const protocol::Built& built)
{
    if (!built.ok())
        return core::Problem{core::ProblemKind::BadValue, built.error, {}};
    sendCommandText(built.text);
    return std::nullopt;
}

void LinkController::sendPalette(const QString& paletteCommand)
{
    m_paletteSet = 1;
    sendCommandText(paletteCommand);
}

// The handshake counts as pending until endHandshake() is called.
void LinkController::sendHandshake()
{
    sendCommandText(protocol::cmd::handshake().text);
    m_handshakePending = 1;
}

// Runs the same conversion as sendCommandText(), so a text that passes here is not refused there
// for its length.
std::optional<core::Problem> LinkController::textProblem(const QString& text)
{
    if (!protocol::convertCommandText(text).tooLong)
        return std::nullopt;
    return core::Problem{core::ProblemKind::BadValue, protocol::tooLongMessage(), {}};
}

// Returns the mark in the link's count of written bytes at which this command has gone out. A
// refused text returns the count already reached, so waiting for that mark ends at once.
qint64 LinkController::sendCommandText(const QString& text)
{
    const protocol::Conversion c = protocol::convertCommandText(text);
    if (c.tooLong) {
        // Refused whole: half a command would leave the module mid-frame.
        qCDebug(lcLink) << "command text refused: longer than a command may be";
        return m_link.written();
    }
    if (m_showCommands)
        appendToLog(Log::Command, QStringLiteral("\r\n") + stampNow() + QCoreApplication::translate("comm::LinkController", "指令：") + text);
    return m_link.writeBytes(c.bytes);
}

void LinkController::warnOfRefusedSettings(const QString& why)
{
    prompts().message(core::BoxKind::Warning, nullptr,
                      QCoreApplication::translate("comm::LinkController", "%1 不接受线路设置（波特率 %2，8 数据位，无校验位，2 停止位）：%3")
                          .arg(portName()).arg(m_baud).arg(why));
}

core::Problem LinkController::openingProblem() const
{
    return core::Problem{core::ProblemKind::PortFailed,
                         QCoreApplication::translate("comm::LinkController", "没有发现串口或串口被占用"),
                         deviceDescription()};
}

// An opening can succeed and still carry a problem: the port is open but refused the line
// settings. That gives a warning and counts as success.
std::optional<core::Problem> LinkController::openWithCurrentSettings()
{
    emit deviceChanged(deviceDescription());
    const LinkOpening opening = m_link.openDevice(currentDevice(), m_baud);
    if (opening.opened && !opening.problem.isEmpty())
        warnOfRefusedSettings(opening.problem);
    if (opening.opened)
        return std::nullopt;
    return openingProblem();
}

// On this object's thread, nullopt says only that the opening has been asked for; a failure comes
// later through problemOccurred. On a job's thread nullopt means the port is open, or that the
// link is shut down.
std::optional<core::Problem> LinkController::reopen()
{
    if (QThread::currentThread() == thread()) {
        // The window's thread never waits for the port: the outcome comes
        // back through onOpened. Until then the port counts as open, so
        // what is sent meanwhile queues behind the opening.
        emit deviceChanged(deviceDescription());
        // The number tells onOpened() which result to act on. A second request overwrites it,
        // which makes the first one's result out of date.
        m_opening = m_link.requestOpen(currentDevice(), m_baud);
        setPortOpen(true);
        return std::nullopt;
    }
    // A job's thread waits for the outcome, as it waits for its writes.
    std::optional<core::Problem> problem = openWithCurrentSettings();
    if (!problem) {
        setPortOpen(true);
        return std::nullopt;
    }
    setPortOpen(false);
    if (m_link.isShutDown())
        return std::nullopt;  // the window is closing: nobody to tell
    qCDebug(lcLink).noquote() << "opening failed:" << problem->detail;
    return problem;
}

// Results are matched by number. If openings 7 and 8 are requested in a row, m_opening is 8: the
// result of 7 is dropped, and that of 8 decides the state. An opening made by lookForReturn() goes
// to takeReturnedPort() instead, so its failure raises no problem message.
void LinkController::onOpened(quint64 opening, const LinkOpening& result)
{
    if (opening == m_returnOpening) {
        m_returnOpening = 0;
        takeReturnedPort(opening, result);
        return;
    }
    if (opening != m_opening.load())
        return;  // waited for by a job, or out of date
    m_opening = 0;
    if (opening != m_link.lastOpening())
        return;  // a later opening decides the port's state
    if (result.opened && !result.problem.isEmpty())
        warnOfRefusedSettings(result.problem);
    if (result.opened) {
        emit portStateChanged();  // no longer opening
        return;
    }
    setPortOpen(false);
    if (m_link.isShutDown())
        return;  // the window is closing: nobody to tell
    const core::Problem problem = openingProblem();
    qCDebug(lcLink).noquote() << "opening failed:" << problem.detail << result.problem;
    emit problemOccurred(problem);
}

// For callers that have nobody to return a problem to: a failure goes out as a signal.
void LinkController::reopenPort()
{
    if (const std::optional<core::Problem> problem = reopen())
        emit problemOccurred(*problem);
}

void LinkController::setRate(int baud)
{
    m_baud = baud;
    emit rateChanged(baud);
}

// Closes the link but leaves m_portOpen as it was. The caller must settle that:
// LinkController::changeRate() reopens, DownloadLease::changeRate() marks the port closed.
void LinkController::sendRateCommand(int baud)
{
    qCDebug(lcLink) << "rate change to" << baud;
    // Queued while the port still runs at the old rate, so the module hears
    // it at the old rate; the link writes it before it closes the port.
    sendCommandText(protocol::cmd::baudRate(protocol::baudRateCode(baud)).text);
    setRate(baud);
    m_link.close();
}

void LinkController::endHandshake()
{
    m_handshakePending = 0;
    emit handshakeAnswered();
}

// The one recovery that lets queued bytes go out before the port closes; the others drop them.
void LinkController::recoverFromTimeout()
{
    recover(QCoreApplication::translate("comm::LinkController", "          下载超时！！！请重启串口模组！！！\r\n"), false);
}

void LinkController::recoverFromCutShort()
{
    recover(QCoreApplication::translate("comm::LinkController", "          下载被截断！！！请重启串口模组！！！\r\n"), true);
    // On a job's thread the reopening has already failed or succeeded here, so the acknowledgement
    // is sent only if there is an open port to carry it.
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

// The source is left without a link, so its own release() does nothing and the hold is given back
// once.
LinkHold::LinkHold(LinkHold&& other) noexcept
    : m_link(std::exchange(other.m_link, nullptr)), m_purpose(other.m_purpose)
{
}

LinkHold& LinkHold::operator=(LinkHold&& other) noexcept
{
    // Assigning a hold to itself would otherwise release the very hold it should keep.
    if (this != &other) {
        release();
        m_link = std::exchange(other.m_link, nullptr);
        m_purpose = other.m_purpose;
    }
    return *this;
}

void LinkHold::release()
{
    // The pointer is cleared before anything else, so a second release() finds null and does
    // nothing.
    LinkController* link = std::exchange(m_link, nullptr);
    if (link && m_purpose == Purpose::Download)
        link->endDownload();
    else if (link)
        link->endHold();
}

// Reopens the port at another rate without sending the module a rate command, unlike changeRate().
// A released hold or an unlisted rate is ignored silently.
void LinkHold::tryRate(int baud)
{
    if (!m_link || protocol::lineRateIndex(baud) < 0)
        return;
    qCDebug(lcLink) << "trying the rate" << baud << "(the module is not told)";
    m_link->setRate(baud);
    m_link->m_link.close();
    m_link->reopenPort();
}

// Makes the link busy again after completionReported() marked it idle while the lease was still
// held.
void DownloadLease::holdAgain()
{
    if (m_link)
        m_link->m_linkIdle = 0;
}

// Tells the module the new rate and leaves the port closed, so it must be reopened before the
// download sends more. As in tryRate(), a released lease or an unlisted rate does nothing.
void DownloadLease::changeRate(int baud)
{
    if (!m_link || protocol::lineRateIndex(baud) < 0)
        return;
    m_link->sendRateCommand(baud);
    m_link->setPortOpen(false);
}

DownloadLease LinkController::beginDownload()
{
    // Cleared before the signal in setDownloadRunning(), so whoever reacts to it already finds the
    // link taken. endDownload() likewise marks it idle first, so a listener can start something
    // new.
    m_linkIdle = 0;
    setDownloadRunning(true);
    return DownloadLease(*this);
}

LinkHold LinkController::holdLink()
{
    m_linkIdle = 0;
    return LinkHold(*this, LinkHold::Purpose::Commands);
}

void LinkController::endHold()
{
    m_linkIdle = 1;
}

void LinkController::endDownload()
{
    m_linkIdle = 1;
    setDownloadRunning(false);
}

// Marks the link idle though a hold or lease may still exist; DownloadLease::holdAgain() reverses
// it.
void LinkController::completionReported()
{
    m_linkIdle = 1;
}

// Must come before the item's first payload piece, because it clears the payload's end and any
// earlier interruption. awaited lists the second bytes of the reports that may end this item.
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

// From here on judgeReport() treats reports as ordinary, and a recorded interruption is forgotten,
// so it has to be read before this call.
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

// Decides what a report means for the open item. Suppose the payload ends at mark 5000. An awaited
// 0x55 report ends the item if 5000 bytes were written, but interrupts it at 4800. Once the
// payload is out, a report with another first byte is ordinary, while a 0x55 report with a second
// byte not awaited still interrupts. Before that point every report interrupts.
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
    // The interruption is recorded under the lock and the lock given up before the wake, so a
    // woken job can read it through interruption(), which takes the same mutex.
    lock.unlock();
    // The module has left the download: the rest would reach it as commands.
    m_link.abandon();
    m_clock.wake();
    return ReportUse::Interrupts;
}

void LinkController::setDownloadRunning(bool running)
{
    // The stop reason is cleared only at the start, so it can still be read after the download has
    // ended.
    if (running)
        m_stopRequest = DownloadStop::None;
    m_downloadRunning = running;
    emit downloadRunningChanged(running);
}

void LinkController::cancelDownload()
{
    if (!m_downloadRunning)
        return;
    // The reason is set before the wake, so the woken download finds out why it was stopped.
    m_stopRequest = DownloadStop::Cancel;
    setPortOpen(false);
    m_link.abandon();  // a long write stops now, not when it has gone out
    m_clock.wake();
}

void LinkController::stopForExit()
{
    stopAwaitingReturn();
    // Static because m_activePrompts keeps pointing to it after this function returns. From here
    // on messages go to prompts without dialogs.
    static core::NoDialogPrompts nobody;
    m_activePrompts = &nobody;
    m_stopRequest = DownloadStop::Exit;
    setPortOpen(false);
    m_link.shutDown();
    m_clock.wake();
}

// Shared end of the failed and cancelled downloads: logs the text, closes the link, reopens the
// port and empties the progress display. abandon() discards what is still queued, while close()
// writes it out first.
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

namespace {
// Callers only mark their text with QT_TRANSLATE_NOOP; it is translated here, at the time of the
// problem. The context must be the same in both places or the translation is not found.
core::Problem problemOf(core::ProblemKind kind, const char* text)
{
    return core::Problem{kind, QCoreApplication::translate("comm::LinkController", text), {}};
}
}  // namespace

std::optional<core::Problem> LinkController::idleProblem() const
{
    if (isFree())
        return std::nullopt;
    return problemOf(core::ProblemKind::Busy, QT_TRANSLATE_NOOP("comm::LinkController", "串口忙！"));
}

std::optional<core::Problem> LinkController::portProblem() const
{
    if (m_portOpen)
        return std::nullopt;
    return problemOf(core::ProblemKind::NotReady, QT_TRANSLATE_NOOP("comm::LinkController", "串口没有打开，请打开串口！"));
}

std::optional<core::Problem> LinkController::paletteProblem() const
{
    if (m_paletteSet)
        return std::nullopt;
    return problemOf(core::ProblemKind::NotReady, QT_TRANSLATE_NOOP("comm::LinkController", "请先设置调色板！"));
}

std::optional<core::Problem> LinkController::modelProblem() const
{
    if (m_model != protocol::ModelNone)
        return std::nullopt;
    return problemOf(core::ProblemKind::Input, QT_TRANSLATE_NOOP("comm::LinkController", "请先选择模组型号！"));
}

// If the port is already open this succeeds and changes nothing, not even the rate; changeRate()
// is for that. A wrong rate is refused before the open port is looked at.
std::optional<core::Problem> LinkController::open(int baud, RateUse use)
{
    if (auto problem = core::firstProblem({modelProblem(), idleProblem()}))
        return problem;
    if (protocol::lineRateIndex(baud) < 0)
        return core::Problem{core::ProblemKind::BadValue,
                             QCoreApplication::translate("comm::LinkController", "波特率应为 %1").arg(protocol::lineRateChoices()),
                             QString::number(baud)};
    if (m_portOpen)
        return std::nullopt;
    m_rateUse = use;
    if (baud != m_baud)
        setRate(baud);
    return reopen();
}

std::optional<core::Problem> LinkController::close()
{
    // Comes before the model and idle checks, so waiting for a lost port can be called off even
    // while the link is busy.
    if (isAwaitingReturn() && !m_portOpen) {
        // The user closes the lost port: its return opens nothing.
        qCDebug(lcLink) << "no longer awaiting the lost port";
        forgetLostPort();
        return std::nullopt;
    }
    if (auto problem = core::firstProblem({modelProblem(), idleProblem()}))
        return problem;
    if (m_portOpen)
        closePort();
    return std::nullopt;
}

std::optional<core::Problem> LinkController::changeRate(int baud)
{
    // Busy first: a download (or a command awaiting its report) runs at
    // this rate. A closed port keeps the rate of its last opening.
    if (auto problem = core::firstProblem({idleProblem(), portProblem()}))
        return problem;
    if (protocol::lineRateIndex(baud) < 0)
        return core::Problem{core::ProblemKind::BadValue,
                             QCoreApplication::translate("comm::LinkController", "波特率应为 %1").arg(protocol::lineRateChoices()),
                             QString::number(baud)};
    sendRateCommand(baud);
    // The link is closed and m_baud already holds the new rate, so this opening uses it.
    return reopen();
}

std::optional<core::Problem> LinkController::portChangeProblem() const
{
    if (auto problem = idleProblem())
        return problem;  // a download closes the port between its steps and reopens this one
    if (m_portOpen)
        return problemOf(core::ProblemKind::NotReady, QT_TRANSLATE_NOOP("comm::LinkController", "请先关闭串口！"));
    return std::nullopt;
}

// Sends portStateChanged itself, since m_portOpen does not change and setPortOpen() is not
// involved.
void LinkController::forgetLostPort()
{
    stopAwaitingReturn();
    m_portLost = false;
    emit portStateChanged();
}

// An empty path selects nothing and is no problem, but a lost port has been forgotten by then.
// Without a name, the path serves as the name.
std::optional<core::Problem> LinkController::selectListedPort(const QString& path, const QString& name)
{
    if (auto problem = portChangeProblem())
        return problem;
    if (m_portLost)
        forgetLostPort();  // another port: the lost one is no longer awaited
    if (path.isEmpty())
        return std::nullopt;
    {
        // The block ends the lock before listedName() and deviceDescription() are called: they
        // take the same mutex, which is not recursive, and would hang.
        QMutexLocker lock(&m_textMutex);
        m_listedPath = path;
        m_listedName = name.isEmpty() ? path : name;
    }
    m_port = kListedPort;
    qCDebug(lcLink) << "port chosen:" << listedName() << path;
    emit deviceChanged(deviceDescription());
    return std::nullopt;
}

std::optional<core::Problem> LinkController::selectPort(int com)
{
    if (auto problem = portChangeProblem())
        return problem;
    if (m_portLost)
        forgetLostPort();  // another port: the lost one is no longer awaited
    // A number outside 1 to kLastCom leaves the chosen port as it is and reports no problem.
    if (com >= 1 && com <= kLastCom) {
        m_port = com;
        qCDebug(lcLink).noquote() << "port chosen:" << QStringLiteral("COM%1").arg(com);
        emit deviceChanged(deviceDescription());
    }
    return std::nullopt;
}

void LinkController::selectModel(int code)
{
    if (const protocol::ModelInfo* m = protocol::modelForCode(code)) {
        selectModel(*m);
    } else {
        // An unknown code clears only the model, which makes modelProblem() refuse to open or
        // close. The screen size and highest rate keep their last values.
        m_model = protocol::ModelNone;
        emit modelChanged();
    }
}

void LinkController::selectModel(const protocol::ModelInfo& model)
{
    m_model = model.code;
    m_maxBaud = model.maxBaud;
    m_screenWidth = model.width;
    m_screenHeight = model.height;
    emit modelChanged();
}

void LinkController::startSecondsTimer()
{
    stopSecondsTimer();  // one count at a time: a restart replaces the running one
    m_seconds = 0;
    // Each tick also wakes whatever waits on the clock, so a waiter can look at the new count.
    m_secondsTimer = m_clock.startTimer(nullptr, 1000, true, [this] {
        ++m_seconds;
        m_clock.wake();
    });
}

void LinkController::stopSecondsTimer()
{
    // exchange() fetches and clears the id in one step, so two threads stopping at once cannot
    // both stop the same timer. stopAwaitingReturn() does the same.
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

// Switching off ends a watch that is running. Switching on does not start one for a port already
// lost; only onLinkLost() starts it.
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

// Runs at each tick of the watch. A nonzero m_returnOpening means an attempt is still under way,
// so attempts never overlap. A port chosen as "ttyUSB0" is also looked for as /dev/ttyUSB0.
void LinkController::lookForReturn()
{
    if (!isAwaitingReturn() || m_portOpen || m_returnOpening || m_link.isShutDown())
        return;
    const QString device = currentDevice();
    // A bare name is a device under /dev, as for the port itself.
    const bool present = QFileInfo::exists(device)
                         || (!device.contains(QLatin1Char('/')) && QFileInfo::exists(QStringLiteral("/dev/") + device));
    // A download that the loss ended may still be on its way out.
    if (!present || !isFree())
        return;
    // onOpened() recognizes this number and hands the result to takeReturnedPort().
    m_returnOpening = m_link.requestOpen(device, m_baud);
}

void LinkController::takeReturnedPort(quint64 opening, const LinkOpening& result)
{
    const QString device = currentDevice();
    // An unwanted port is closed only if this was the latest opening; otherwise the link already
    // belongs to the later one and must be left alone.
    if (!isAwaitingReturn() || m_portOpen || opening != m_link.lastOpening()) {
        // Closed by the user or another opening asked for meanwhile.
        if (result.opened && opening == m_link.lastOpening())
            m_link.close();
        return;
    }
    if (!result.opened) {
        qCDebug(lcLink).noquote() << "lost port" << device << "is back but does not open yet:" << result.problem;
        return;  // the device may need a moment (permissions): the next look tries again
    }
    qCDebug(lcLink).noquote() << "lost port" << device << "is back, opened again at" << m_baud;
    // Also stops the watch and clears m_portLost. After a failed attempt above neither happens,
    // which is why the next tick can try again.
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
    // Done after the watch has started, so listeners to portStateChanged already find the port
    // lost and its return awaited.
    setPortOpen(false);
    m_clock.wake();  // a download waiting for the module ends now
}

}  // namespace comm
