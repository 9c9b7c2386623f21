#include "app/DownloadJob.h"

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
constexpr int kWaitStepMs = 300;     // the wait also wakes at the report and at every second
}  // namespace

QString maximumRateQuestion(int maxBaud)
{
    return QCoreApplication::translate("app::DownloadJob", "是否要将波特率设置为最大 ?\r\n点击“是”波特率设置为%1开始下载；点击“否”保持现波特率开始下载；点击“取消” 取消下载")
        .arg(maxBaud);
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

bool DownloadJob::start(const QString& name, const std::function<void()>& setUp)
{
    if (!m_link.checkIdle(m_page) || !m_link.checkPortOpen())
        return false;
    if (m_link.baud() != m_link.maxBaud() && !offerMaximumRate())
        return false;
    comm::DownloadLease lease = m_link.beginDownload();
    if (!m_kind.closeOnWorker)
        m_link.closePort();
    // The worker of the last run has ended its run and may still be on its way out.
    m_worker.wait(ULONG_MAX);
    m_lease = std::move(lease);
    if (setUp)
        setUp();
    m_running = true;
    m_worker.start(name, [this] { end(run()); });
    return true;
}

bool DownloadJob::offerMaximumRate()
{
    const core::Answer a = m_link.prompts().question(core::QuestionKind::YesNoCancelQuestion, m_page,
                                                     maximumRateQuestion(m_link.maxBaud()));
    if (a == core::Answer::Cancel)
        return false;
    if (a == core::Answer::Yes) {
        const bool top = m_link.maxBaud() == 115200;
        // Queued at the old rate; the link writes it before the port closes.
        m_link.sendCommandText(protocol::cmd::baudRate(top ? 7 : 6).text);
        m_link.showBaudSelection(top ? 4 : 3);
        m_link.setRate(top ? 115200 : 57600);
        m_link.closePort();
    }
    return true;
}

DownloadEnd DownloadJob::run()
{
    // The port passes through the closed state before the first item, also
    // when the rate has not changed.
    if (m_kind.closeOnWorker)
        m_link.closePort();
    m_link.clock().pause(kReopenPauseMs);
    if (m_worker.stopRequested())
        return DownloadEnd::Stopped;
    if (!reopen())
        return DownloadEnd::PortLost;
    const QString intro = introText();
    if (!intro.isNull())
        m_link.appendToLog(comm::Log::Receive, m_link.stampNow() + intro);

    const int count = itemCount();  // counted once; items are read as they are reached
    if (count == 0) {
        tell(core::BoxKind::Plain, nothingToSendText());
        return DownloadEnd::NothingToSend;
    }
    for (int i = 0; i < count; ++i) {
        if (const std::optional<DownloadEnd> early = sendItem(i, count))
            return *early;
        m_link.holdBusy();  // the report freed the link; the run holds it until the port is back
    }
    tell(core::BoxKind::Plain, completedText(count));
    m_lease.restoreWriteSize();
    return reopen() || !m_kind.lastReopenCounts ? DownloadEnd::Completed : DownloadEnd::PortLost;
}

std::optional<DownloadEnd> DownloadJob::sendItem(int index, int count)
{
    Payload item;
    if (const std::optional<DownloadEnd> refused = prepare(index, count, item))
        return refused;
    m_lease.setWriteSize(item.writeSize);
    if (!reopen())
        return recoverAfter(PayloadEnd::PortLost);
    m_link.sendCommandText(item.command);
    m_link.clock().pause(m_kind.commandPauseMs);
    if (m_worker.stopRequested())
        return DownloadEnd::Stopped;

    const int baud = m_link.baud();
    const int estimate = estimateSeconds(item.bytes.size(), baud);
    m_link.appendToLog(comm::Log::Receive, m_link.stampNow() + logText(index, count, baud, estimate));
    const PayloadEnd sent = sendPayload(item.bytes, index, estimate);
    if (sent != PayloadEnd::Stored)
        return recoverAfter(sent);
    return std::nullopt;
}

std::optional<DownloadJob::PayloadEnd> DownloadJob::stopAsked() const
{
    if (m_worker.stopRequested() || m_link.stopRequested() == comm::DownloadStop::Exit)
        return PayloadEnd::Stopped;
    if (m_link.stopRequested() == comm::DownloadStop::Cancel)
        return PayloadEnd::Cancelled;
    return std::nullopt;
}

DownloadJob::PayloadEnd DownloadJob::sendPayload(const QByteArray& payload, int index, int estimate)
{
    // Asked to stop before the payload: none of it goes out.
    if (const std::optional<PayloadEnd> early = stopAsked())
        return *early;
    // Busy before the bytes go out: a module that answers at once must find
    // its report awaited, not overwritten.
    m_link.holdBusy();
    m_link.setProgressRange(estimate);
    m_link.setProgressPosition(0);
    const qint64 end = m_link.writeBytes(payload);
    m_link.startSecondsTimer();
    PayloadEnd result;
    for (;;) {
        const int seconds = m_link.secondsWaited();
        if (const std::optional<PayloadEnd> asked = stopAsked()) {
            result = *asked;
            break;
        }
        if (!m_link.isPortOpen()) {
            result = PayloadEnd::PortLost;  // no report can come any more
            break;
        }
        if (seconds - estimate >= kGraceSeconds) {
            result = PayloadEnd::TimedOut;
            break;
        }
        if (m_link.isIdle()) {
            // A report read while part of the payload still waited to go out
            // is the module ending it at a gap: what it stored is cut short,
            // and the rest would reach it as commands.
            result = m_link.writtenAtReport() >= end ? PayloadEnd::Stored : PayloadEnd::CutShort;
            break;
        }
        const QString text = progressText(index, seconds, estimate);
        if (!text.isNull())
            m_link.setProgressText(text);
        m_link.setProgressPosition(seconds);
        m_link.clock().pause(kWaitStepMs, [&] {
            return m_link.isIdle() || m_worker.stopRequested() || m_link.stopRequested() != comm::DownloadStop::None
                   || !m_link.isPortOpen() || m_link.secondsWaited() != seconds;
        });
    }
    m_link.stopSecondsTimer();
    if (result == PayloadEnd::Stored) {
        m_link.setProgressPosition(0);
        // The module's report empties the progress text, but a text this
        // loop posted just before the report can land after it.
        m_link.setProgressText(QString());
    }
    return result;
}

DownloadEnd DownloadJob::recoverAfter(PayloadEnd end)
{
    m_lease.restoreWriteSize();  // the port reopens with the normal write size
    switch (end) {
    case PayloadEnd::TimedOut:
        m_link.recoverFromTimeout();
        return DownloadEnd::TimedOut;
    case PayloadEnd::CutShort:
        m_link.prompts().message(core::BoxKind::Plain, m_link.boxOwner(),
                                 QCoreApplication::translate("app::DownloadJob", "模组在%1数据发送完之前就报告了存储完成，%1被截断，下载失败！").arg(QCoreApplication::translate("app::DownloadJob", m_kind.what)));
        m_link.recoverFromCutShort();
        return DownloadEnd::CutShort;
    case PayloadEnd::Cancelled:
        m_link.recoverFromCancel();
        return DownloadEnd::Cancelled;
    case PayloadEnd::PortLost:
        // The link has shown its box.
        m_link.setProgressPosition(0);
        m_link.setProgressText(QString());
        return DownloadEnd::PortLost;
    case PayloadEnd::Stored:
    case PayloadEnd::Stopped: break;
    }
    return DownloadEnd::Stopped;
}

bool DownloadJob::reopen()
{
    m_link.reopenPort();
    return m_link.isPortOpen();
}

void DownloadJob::tell(core::BoxKind kind, const QString& text)
{
    if (!m_worker.stopRequested())
        m_link.prompts().message(kind, kind == core::BoxKind::Plain ? m_link.boxOwner() : nullptr, text);
}

void DownloadJob::end(DownloadEnd end)
{
    m_link.stopSecondsTimer();
    m_lastEnd = end;
    m_running = false;
    m_lease.release();
    m_link.clock().wake();
    emit finished(end);
}

}  // namespace app
