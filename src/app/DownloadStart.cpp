#include "app/DownloadStart.h"

#include "comm/LinkController.h"
#include "core/Clock.h"
#include "core/Prompts.h"
#include "protocol/Frames.h"

#include <optional>

namespace app {

namespace {
constexpr int kWaitStepMs = 300;  // the wait also wakes at the report and at every second

// How the download ends when something asks it to stop now.
std::optional<PayloadEnd> stopAsked(const comm::LinkController& link, const std::atomic<bool>& stop)
{
    if (stop || link.stopRequested() == comm::DownloadStop::Exit)
        return PayloadEnd::Stopped;
    if (link.stopRequested() == comm::DownloadStop::Cancel)
        return PayloadEnd::Cancelled;
    return std::nullopt;
}
}  // namespace

QString maximumRateQuestion(int maxBaud)
{
    return QStringLiteral("是否要将波特率设置为最大 ?\r\n点击“是”波特率设置为%1开始下载；点击“否”保持现波特率开始下载；点击“取消” 取消下载")
        .arg(maxBaud);
}

int estimateSeconds(qint64 bytes, int baud)
{
    return baud > 0 ? int(quint64(bytes) * 11u / unsigned(baud)) : 0;
}

comm::DownloadLease beginDownload(comm::LinkController& link, QObject* page)
{
    if (!link.checkIdle(page) || !link.checkPortOpen())
        return {};
    if (link.baud() != link.maxBaud() && !offerMaximumRate(link, page))
        return {};
    return link.beginDownload();
}

bool offerMaximumRate(comm::LinkController& link, QObject* page)
{
    const core::Answer a = link.prompts().question(core::QuestionKind::YesNoCancelQuestion, page, maximumRateQuestion(link.maxBaud()));
    if (a == core::Answer::Cancel)
        return false;
    if (a == core::Answer::Yes) {
        const bool top = link.maxBaud() == 115200;
        // Queued at the old rate; the link writes it before the port closes.
        link.sendCommandText(protocol::cmd::baudRate(top ? 7 : 6).text);
        link.showBaudSelection(top ? 4 : 3);
        link.setRate(top ? 115200 : 57600);
        link.closePort();
    }
    return true;
}

PayloadEnd sendPayload(comm::LinkController& link, const QByteArray& payload, int estimate,
                       const std::function<QString(int seconds)>& progressText, const std::atomic<bool>& stop)
{
    // Asked to stop before the payload: none of it goes out.
    if (const std::optional<PayloadEnd> early = stopAsked(link, stop))
        return *early;
    // Busy before the bytes go out: a module that answers at once must find
    // its report awaited, not overwritten.
    link.holdBusy();
    link.setProgressRange(estimate);
    link.setProgressPosition(0);
    const qint64 end = link.writeBytes(payload);
    link.startSecondsTimer();
    PayloadEnd result;
    for (;;) {
        const int seconds = link.secondsWaited();
        if (const std::optional<PayloadEnd> asked = stopAsked(link, stop)) {
            result = *asked;
            break;
        }
        if (!link.isPortOpen()) {
            result = PayloadEnd::PortLost;  // no report can come any more
            break;
        }
        if (seconds - estimate >= kGraceSeconds) {
            result = PayloadEnd::TimedOut;
            break;
        }
        if (link.isIdle()) {
            // A report read while part of the payload still waited to go out
            // is the module ending it at a gap: what it stored is cut short,
            // and the rest would reach it as commands.
            result = link.writtenAtReport() >= end ? PayloadEnd::Stored : PayloadEnd::CutShort;
            break;
        }
        const QString text = progressText(seconds);
        if (!text.isNull())
            link.setProgressText(text);
        link.setProgressPosition(seconds);
        link.clock().pause(kWaitStepMs, [&] {
            return link.isIdle() || stop || link.stopRequested() != comm::DownloadStop::None || !link.isPortOpen()
                   || link.secondsWaited() != seconds;
        });
    }
    link.stopSecondsTimer();
    if (result == PayloadEnd::Stored) {
        link.setProgressPosition(0);
        // The module's report empties the progress text, but a text this
        // loop posted just before the report can land after it.
        link.setProgressText(QString());
    }
    return result;
}

void recoverAfter(comm::LinkController& link, comm::DownloadLease& lease, PayloadEnd end, const QString& what)
{
    lease.restoreWriteSize();  // the port reopens with the normal write size
    switch (end) {
    case PayloadEnd::TimedOut: link.recoverFromTimeout(); break;
    case PayloadEnd::CutShort:
        link.prompts().message(core::BoxKind::Plain, link.boxOwner(),
                               QStringLiteral("模组在%1数据发送完之前就报告了存储完成，%1被截断，下载失败！").arg(what));
        link.recoverFromCutShort();
        break;
    case PayloadEnd::Cancelled: link.recoverFromCancel(); break;
    case PayloadEnd::PortLost:
        link.setProgressPosition(0);
        link.setProgressText(QString());
        break;
    case PayloadEnd::Stored:
    case PayloadEnd::Stopped: break;
    }
}

}  // namespace app
