#include "app/DownloadJob.h"

#include "app/LogCategories.h"
#include "comm/LinkController.h"
#include "core/Clock.h"
#include "core/Prompts.h"
#include "protocol/Frames.h"

#include <climits>
#include <utility>

#include <QCoreApplication>

namespace app {

namespace {
constexpr int kReopenPauseMs = 100;  // port closed to port reopened
// A module gives a download up after a 2 s gap in its data and reads the
// rest as commands. A tool that finds, after a stall of its own, that the
// line may have run dry this long stops: by the clock's time, which runs on
// while the computer sleeps.
constexpr int kStallLimitMs = 1500;
// A piece that has not gone out by then: the line is held (a module on a
// pseudo-terminal that does not read); the wait goes on through the clock.
constexpr int kPieceWaitMs = 500;
constexpr int kCommandWaitMs = 1000;  // for a download command to go out

// About a tenth of a second of line time, at most 1 KiB.
int pieceBytes(int baud)
{
    return qBound(16, baud / 110, 1024);
}

const char* endName(DownloadEnd end)
{
    switch (end) {
    case DownloadEnd::Completed: return "completed";
    case DownloadEnd::Refused: return "refused";
    case DownloadEnd::NothingToSend: return "nothing to send";
    case DownloadEnd::NoData: return "no data";
    case DownloadEnd::TimedOut: return "timed out";
    case DownloadEnd::CutShort: return "cut short";
    case DownloadEnd::Interrupted: return "interrupted";
    case DownloadEnd::Stalled: return "stalled";
    case DownloadEnd::PortLost: return "port lost";
    case DownloadEnd::Cancelled: return "cancelled";
    case DownloadEnd::Stopped: return "stopped";
    }
    return "?";
}

QString reportText(protocol::ReportPair report)
{
    return QStringLiteral("%1 %2").arg(report.first, 2, 16, QLatin1Char('0')).arg(report.second, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

QString maximumRateQuestion(int maxBaud)
{
    return QCoreApplication::translate("app::DownloadJob", "是否要将波特率设置为最大 ?\r\n点击“是”波特率设置为%1开始下载；点击“否”保持现波特率开始下载；点击“取消” 取消下载")
        .arg(maxBaud);
}

QString runProgressText(int item, int items, qint64 bytes, qint64 total, int secondsLeft)
{
    // In whole KiB, rounded up: the text beside the bar has little room.
    const auto kib = [](qint64 n) { return (n + 1023) / 1024; };
    return QCoreApplication::translate("app::DownloadJob", "%1/%2 %3/%4KB 剩%5秒")
        .arg(item + 1)
        .arg(items)
        .arg(kib(bytes))
        .arg(kib(total))
        .arg(qMax(0, secondsLeft));
}

int estimateSeconds(qint64 bytes, int baud)
{
    return baud > 0 ? int(quint64(bytes) * 11u / unsigned(baud)) : 0;
}

DownloadJob::DownloadJob(comm::LinkController& link, QObject* page, Kind kind)
    : m_link(link), m_page(page), m_kind(std::move(kind)), m_worker(link.clock())
{
}

DownloadJob::~DownloadJob()
{
    stopRun();
}

void DownloadJob::stopRun()
{
    m_worker.stop();
}

bool DownloadJob::waitForEnd(unsigned long ms)
{
    return m_worker.wait(ms);
}

DownloadProblem DownloadJob::lastProblem() const
{
    QMutexLocker lock(&m_problemMutex);
    return m_lastProblem;
}

QVector<int> DownloadJob::takeUnsentRows()
{
    QMutexLocker lock(&m_rowsMutex);
    if (m_running || m_lastEnd != DownloadEnd::PortLost || m_unsentTaken)
        return {};
    m_unsentTaken = true;
    return m_runRows.mid(m_onLine);
}

void DownloadJob::forgetUnsentRows()
{
    QMutexLocker lock(&m_rowsMutex);
    m_unsentTaken = true;  // also during a run: its rows are out of date too
}

QString DownloadJob::unsentQuestion(const QVector<int>& rows)
{
    // Counted for the languages that say "it" or "them".
    return tr("串口已重新接入。刚才的下载没有完成：%1。\r\n\r\n现在发送它们吗？", nullptr, int(rows.size())).arg(unsentText(rows));
}

bool DownloadJob::sendRows(const QVector<int>& rows)
{
    return start(QStringLiteral("resend"), [this, rows] { m_resend = rows; });
}

void DownloadJob::cancel()
{
    m_link.cancelDownload();
}

bool DownloadJob::start(const QString& name, const std::function<void()>& setUp)
{
    if (!core::showProblem(m_link.prompts(), m_page, core::firstProblem({m_link.idleProblem(), m_link.portProblem()})))
        return false;
    bool raise = false;
    if (m_link.baud() != m_link.maxBaud() && !offerMaximumRate(&raise))
        return false;
    comm::DownloadLease lease = m_link.beginDownload();
    if (raise) {
        qCDebug(lcDownload) << "rate raised to" << m_link.maxBaud() << "for the download";
        lease.changeRate(m_link.maxBaud());
    }
    if (!m_kind.closeOnWorker)
        m_link.closePort();
    // The worker of the last run has ended its run and may still be on its way out.
    m_worker.wait(ULONG_MAX);
    m_lease = std::move(lease);
    {
        QMutexLocker lock(&m_rowsMutex);
        m_runRows.clear();
        m_onLine = 0;
        m_unsentTaken = false;
    }
    m_resend.clear();
    if (setUp)
        setUp();
    m_running = true;
    qCDebug(lcDownload) << "start" << name << "at" << m_link.baud();
    m_worker.start(name, [this] { end(run()); });
    return true;
}

bool DownloadJob::offerMaximumRate(bool* raise)
{
    const int top = m_link.maxBaud();
    const RateChoice choice = m_ratePolicy ? m_ratePolicy(top) : RateChoice::Keep;
    if (choice == RateChoice::Cancel)
        return false;
    *raise = choice == RateChoice::Raise;
    return true;
}

DownloadProblem DownloadJob::run()
{
    emit started();
    // The port passes through the closed state before the first item, also
    // when the rate has not changed.
    if (m_kind.closeOnWorker)
        m_link.closePort();
    m_link.clock().pause(kReopenPauseMs);
    if (m_worker.stopRequested())
        return {DownloadEnd::Stopped, {}, {}};
    if (!reopen())
        return portLost({});
    const QString intro = introText();
    if (!intro.isNull())
        m_link.appendToLog(comm::Log::Receive, m_link.stampNow() + intro);

    // Counted once; items are read as they are reached.
    const QVector<int> rows = isResending() ? m_resend : chosenRows();
    {
        QMutexLocker lock(&m_rowsMutex);
        m_runRows = rows;
    }
    const int count = int(rows.size());
    if (count == 0)
        return {DownloadEnd::NothingToSend, nothingToSendText(), {}};
    for (int i = 0; i < count; ++i) {
        const std::optional<DownloadProblem> early = sendItem(i, count);
        emit itemDone(i, early ? early->kind : DownloadEnd::Completed);
        if (early)
            return *early;
        m_lease.holdAgain();  // the report freed the link; the run holds it until the port is back
    }
    if (!reopen() && m_kind.lastReopenCounts)
        return portLost({});
    return {DownloadEnd::Completed, completedText(count), {}};
}

std::optional<DownloadProblem> DownloadJob::sendItem(int index, int count)
{
    Payload item;
    int row;
    {
        QMutexLocker lock(&m_rowsMutex);
        m_onLine = index;
        row = m_runRows.value(index, -1);
    }
    if (std::optional<DownloadProblem> refused = prepare(row, index, count, item))
        return refused;
    if (!reopen())
        return recoverAfter(PayloadEnd::PortLost);
    // Busy before the command: a module that answers at once must find its
    // report awaited, not overwritten.
    m_lease.holdAgain();
    m_link.beginItem(m_kind.awaited);
    const PayloadEnd sent = sendPayload(item, index, count);
    std::optional<DownloadProblem> end;
    qCDebug(lcDownload) << "item" << index + 1 << "of" << count << (sent == PayloadEnd::Stored ? "stored" : "broke off");
    if (sent != PayloadEnd::Stored)
        end = recoverAfter(sent);
    m_link.endItem();
    return end;
}

std::optional<DownloadJob::PayloadEnd> DownloadJob::stopAsked() const
{
    if (m_worker.stopRequested() || m_link.stopRequested() == comm::DownloadStop::Exit)
        return PayloadEnd::Stopped;
    if (m_link.stopRequested() == comm::DownloadStop::Cancel)
        return PayloadEnd::Cancelled;
    return std::nullopt;
}

// A report came before the payload had all gone out (the module ended it
// at a gap: what it stored is cut short), or another report came: the link
// has dropped what was queued.
std::optional<DownloadJob::PayloadEnd> DownloadJob::interrupted()
{
    const std::optional<comm::Interruption> i = m_link.interruption();
    if (!i)
        return std::nullopt;
    m_breach.report = i->report;
    const bool awaited = i->report.first == 0x55 && m_kind.awaited.contains(char(i->report.second));
    return awaited ? PayloadEnd::CutShort : PayloadEnd::Interrupted;
}

DownloadJob::PayloadEnd DownloadJob::sendPayload(const Payload& item, int index, int count)
{
    m_breach = Breach{};
    m_breach.total = item.bytes.size();
    emit progress(0, item.bytes.size(), index, count);
    // The module's pause runs from the command's last byte on the line, not
    // from its hand-over to the port's thread.
    const qint64 commandEnd = m_link.sendCommandText(item.command);
    m_link.waitForWritten(commandEnd, kCommandWaitMs);
    m_breach.start = m_link.sent();
    const QDateTime commandOut = m_link.clock().now();
    m_link.clock().pause(m_kind.commandPauseMs);
    if (m_worker.stopRequested())
        return PayloadEnd::Stopped;
    if (const std::optional<PayloadEnd> early = interrupted())
        return *early;  // a report in the pause: no data goes out

    const int estimate = estimateSeconds(item.bytes.size(), m_link.baud());
    qCDebug(lcDownload) << "item" << index + 1 << "of" << count << ":" << item.bytes.size() << "bytes at"
                        << m_link.baud() << "baud, about" << estimate << "s";
    m_link.appendToLog(comm::Log::Receive, m_link.stampNow() + logText(index, count, m_link.baud(), estimate));
    // Asked to stop before the payload: none of it goes out.
    if (const std::optional<PayloadEnd> early = stopAsked())
        return *early;
    m_link.setProgressRange(estimate);
    m_link.setProgressPosition(0);
    m_link.startSecondsTimer();
    // The deadline of the module's report: a timer of the clock's, which
    // wakes the wait below when it fires.
    m_deadlinePassed = false;
    const int deadline = m_link.clock().startTimer(nullptr, (estimate + kGraceSeconds) * 1000, false, [this] {
        m_deadlinePassed = true;
        m_link.clock().wake();
    });
    const PayloadEnd result = awaitReport(item, index, count, commandEnd, commandOut);
    m_link.clock().stopTimer(deadline);
    m_link.stopSecondsTimer();
    if (result == PayloadEnd::Stored) {
        m_link.setProgressPosition(0);
        // The module's report empties the progress text, but a text this
        // loop posted just before the report can land after it.
        m_link.setProgressText(QString());
    }
    return result;
}

// Something the wait below must act on: each of these wakes the clock as it
// happens (the report, a write gone out, the lost port, a stop, the
// deadline, the next second of the display).
bool DownloadJob::hasNews(qint64 handed, qint64 total, qint64 mark, int seconds) const
{
    return m_link.isIdle() || m_deadlinePassed || stopAsked() || !m_link.isPortOpen() || m_link.interruption()
           || m_link.secondsWaited() != seconds || (handed < total && m_link.written() >= mark);
}

DownloadJob::PayloadEnd DownloadJob::awaitReport(const Payload& item, int index, int count, qint64 commandEnd,
                                                 const QDateTime& commandOut)
{
    const QByteArray& payload = item.bytes;
    const int baud = m_link.baud();
    const int estimate = estimateSeconds(payload.size(), baud);
    const QDateTime secondsFrom = m_link.clock().now();
    // In pieces, each once the one before has gone out, so that the tool
    // notices at once when the module answers or when it was itself stalled.
    const int piece = pieceBytes(baud);
    qint64 handed = 0;
    qint64 mark = commandEnd;
    // Microseconds from the command's going out: the last hand-over, and when
    // the line runs out of what was handed over, at its rate (the device or
    // a module's pseudo-terminal may hold seconds of it).
    qint64 lastStepUs = 0;
    qint64 lineDryUs = qint64(m_kind.commandPauseMs) * 1000;
    int shown = -1;
    qint64 shownBytes = -1;
    for (;;) {
        const int seconds = m_link.secondsWaited();
        if (const std::optional<PayloadEnd> broken = interrupted())
            return *broken;
        if (const std::optional<PayloadEnd> asked = stopAsked())
            return *asked;
        if (!m_link.isPortOpen())
            return PayloadEnd::PortLost;  // no report can come any more
        if (m_deadlinePassed) {
            qCDebug(lcDownload) << "time-out: no report after" << seconds << "s";
            return PayloadEnd::TimedOut;
        }
        // Shown before the report is looked at: a report that follows the
        // last piece at once must not hide it.
        if (seconds != shown || handed != shownBytes) {
            if (seconds != shown)
                m_link.setProgressPosition(seconds);
            shown = seconds;
            shownBytes = handed;
            m_link.setProgressText(runProgressText(index, count, handed, payload.size(), estimate - seconds));
        }
        if (m_link.isIdle())
            return PayloadEnd::Stored;  // the awaited report, after the whole payload
        if (handed < payload.size() && m_link.written() >= mark) {
            const qint64 nowUs = commandOut.msecsTo(m_link.clock().now()) * 1000;
            if (nowUs - lineDryUs > qint64(kStallLimitMs) * 1000) {
                m_breach.stalledMs = (nowUs - lastStepUs) / 1000;
                qCDebug(lcDownload) << "stalled for" << m_breach.stalledMs << "ms after" << handed << "bytes";
                return PayloadEnd::Stalled;
            }
            const QByteArray part = payload.mid(handed, piece);
            handed += part.size();
            mark = m_link.writePayload(part, handed == payload.size());
            lastStepUs = nowUs;
            lineDryUs = qMax(lineDryUs, nowUs) + qint64(part.size()) * 11 * 1000000 / qMax(1, baud);
            emit progress(handed, payload.size(), index, count);
            continue;
        }
        if (handed < payload.size() && m_link.waitForWritten(mark, kPieceWaitMs))
            continue;
        // Asleep until something happens; at the latest at the next second
        // the progress display counts.
        const qint64 untilTick = qint64(seconds + 1) * 1000 - secondsFrom.msecsTo(m_link.clock().now());
        m_link.clock().pause(untilTick > 0 && untilTick < 1000 ? int(untilTick) : 1000,
                             [&] { return hasNews(handed, payload.size(), mark, seconds); });
    }
}

QString DownloadJob::breachText(PayloadEnd end)
{
    const QString what = tr(m_kind.what);
    QString text;
    if (end == PayloadEnd::Stalled)
        text = tr("本机在发送%1数据时停顿了 %2 秒，线路上的空档接近或超过了模组等待数据的时限（2 秒）：模组可能已离开下载，并把之后收到的数据当作指令执行。")
                   .arg(what, QString::number(m_breach.stalledMs / 1000.0, 'f', 1));
    else
        text = tr("下载%1时模组发来了报告 %2：它已离开下载，之后收到的数据可能被当作指令执行了。")
                   .arg(what, reportText(*m_breach.report));
    if (m_breach.sent < m_breach.total)
        text += tr("已发出 %1 字节（共 %2 字节），其余未发送。").arg(m_breach.sent).arg(m_breach.total);
    return text + QStringLiteral("\r\n") + checkText();
}

DownloadProblem DownloadJob::recoverAfter(PayloadEnd end)
{
    switch (end) {
    case PayloadEnd::TimedOut:
        m_link.recoverFromTimeout();
        return {DownloadEnd::TimedOut, tr("模组没有在时限内报告%1已存储，下载超时。").arg(tr(m_kind.what)), itemDetail(), true};
    case PayloadEnd::CutShort:
        m_link.recoverFromCutShort();
        return {DownloadEnd::CutShort,
                tr("模组在%1数据发送完之前就报告了存储完成，%1被截断，下载失败！").arg(tr(m_kind.what)), itemDetail()};
    case PayloadEnd::Interrupted:
    case PayloadEnd::Stalled: {
        // The opening that wrote the payload has closed: what it sent is known.
        m_link.recoverFromBrokenDownload();
        m_breach.sent = qBound<qint64>(0, m_link.sent() - m_breach.start, m_breach.total);
        DownloadProblem problem{end == PayloadEnd::Stalled ? DownloadEnd::Stalled : DownloadEnd::Interrupted,
                                breachText(end), itemDetail()};
        // The report is acknowledged only once what happened is said: the
        // problem is complete before the acknowledgement goes out.
        if (m_link.isPortOpen() && m_breach.report && m_breach.report->first == 0x55)
            m_link.sendCommandText(protocol::cmd::acknowledge().text);
        return problem;
    }
    case PayloadEnd::Cancelled:
        m_link.recoverFromCancel();
        return {DownloadEnd::Cancelled, tr("下载已取消。"), itemDetail(), true};
    case PayloadEnd::PortLost:
        // The link has logged the loss; the end logs the outcome.
        m_link.setProgressPosition(0);
        m_link.setProgressText(QString());
        return portLost(itemDetail());
    case PayloadEnd::Stored:
    case PayloadEnd::Stopped: break;
    }
    return {DownloadEnd::Stopped, {}, {}};
}

DownloadProblem DownloadJob::portLost(const QString& detail)
{
    // Said in the receive log by the end, as the loss itself was.
    return {DownloadEnd::PortLost, tr("下载中止：串口已断开或无法重新打开，之后的项目没有发出。"), detail, true};
}

bool DownloadJob::reopen()
{
    m_link.reopenPort();
    return m_link.isPortOpen();
}

void DownloadJob::end(DownloadProblem problem)
{
    m_link.stopSecondsTimer();
    if (problem.kind == DownloadEnd::PortLost)
        m_link.appendToLog(comm::Log::Receive, m_link.stampNow() + problem.text + QStringLiteral("\r\n"));
    m_lastEnd = problem.kind;
    {
        QMutexLocker lock(&m_problemMutex);
        m_lastProblem = problem;
    }
    qCDebug(lcDownload) << "finished:" << endName(problem.kind) << problem.detail;
    m_running = false;
    m_lease.release();
    m_link.clock().wake();
    emit finished(problem.kind, problem);
}

}  // namespace app
