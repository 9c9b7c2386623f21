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
std::optional<PayloadEnd> StopAsked(const comm::LinkController& link, const std::atomic<bool>& stop)
{
    if (stop || link.StopRequested() == comm::DownloadStop::Exit)
        return PayloadEnd::Stopped;
    if (link.StopRequested() == comm::DownloadStop::Cancel)
        return PayloadEnd::Cancelled;
    return std::nullopt;
}
}  // namespace

QString MaximumRateQuestion(int maxBaud)
{
    return QStringLiteral("是否要将波特率设置为最大 ?\r\n点击“是”波特率设置为%1开始下载；点击“否”保持现波特率开始下载；点击“取消” 取消下载")
        .arg(maxBaud);
}

int EstimateSeconds(qint64 bytes, int baud)
{
    return baud > 0 ? int(quint64(bytes) * 11u / unsigned(baud)) : 0;
}

bool BeginDownload(comm::LinkController& link, QObject* page)
{
    if (!link.CheckIdle(page) || !link.CheckPortOpen())
        return false;
    if (link.m_nBaud != link.m_nMaxBaud && !OfferMaximumRate(link, page))
        return false;
    link.SetDownloadRunning(true);
    return true;
}

void EndDownload(comm::LinkController& link)
{
    link.m_nWriteBufferSize = kNormalWriteBuffer;
    link.m_bLinkIdle = 1;
    link.SetDownloadRunning(false);
}

bool OfferMaximumRate(comm::LinkController& link, QObject* page)
{
    const core::Answer a = link.Prompts().Question(core::QuestionKind::YesNoCancelQuestion, page, MaximumRateQuestion(link.m_nMaxBaud));
    if (a == core::Answer::Cancel)
        return false;
    if (a == core::Answer::Yes) {
        const bool top = link.m_nMaxBaud == 115200;
        // Queued at the old rate; the link writes it before the port closes.
        link.SendCommandText(protocol::cmd::BaudRate(top ? 7 : 6).text);
        link.ShowBaudSelection(top ? 4 : 3);
        link.m_nBaud = top ? 115200 : 57600;
        link.ClosePort();
    }
    return true;
}

PayloadEnd SendPayload(comm::LinkController& link, const QByteArray& payload, int estimate,
                       const std::function<QString(int seconds)>& progressText, const std::atomic<bool>& stop)
{
    // Asked to stop before the payload: none of it goes out.
    if (const std::optional<PayloadEnd> early = StopAsked(link, stop))
        return *early;
    // Busy before the bytes go out: a module that answers at once must find
    // its report awaited, not overwritten.
    link.m_bLinkIdle = 0;
    link.SetProgressRange(estimate);
    link.SetProgressPosition(0);
    link.m_nSeconds = 0;
    const qint64 end = link.m_link.WriteBytes(payload);
    link.StartSecondsTimer();
    PayloadEnd result;
    for (;;) {
        const int seconds = link.m_nSeconds;
        if (const std::optional<PayloadEnd> asked = StopAsked(link, stop)) {
            result = *asked;
            break;
        }
        if (!link.m_bPortOpen) {
            result = PayloadEnd::PortLost;  // no report can come any more
            break;
        }
        if (seconds - estimate >= kGraceSeconds) {
            result = PayloadEnd::TimedOut;
            break;
        }
        if (link.m_bLinkIdle) {
            // A report read while part of the payload still waited to go out
            // is the module ending it at a gap: what it stored is cut short,
            // and the rest would reach it as commands.
            result = link.m_nWrittenAtReport >= end ? PayloadEnd::Stored : PayloadEnd::CutShort;
            break;
        }
        const QString text = progressText(seconds);
        if (!text.isNull())
            link.SetProgressText(text);
        link.SetProgressPosition(seconds);
        link.Clock().Pause(kWaitStepMs, [&] {
            return link.m_bLinkIdle || stop || link.StopRequested() != comm::DownloadStop::None || !link.m_bPortOpen
                   || link.m_nSeconds != seconds;
        });
    }
    link.StopSecondsTimer();
    if (result == PayloadEnd::Stored) {
        link.SetProgressPosition(0);
        // The module's report empties the progress text, but a text this
        // loop posted just before the report can land after it.
        link.SetProgressText(QString());
    }
    return result;
}

void RecoverAfter(comm::LinkController& link, PayloadEnd end, const QString& what)
{
    link.m_nWriteBufferSize = kNormalWriteBuffer;  // the port reopens with the normal write size
    switch (end) {
    case PayloadEnd::TimedOut: link.RecoverFromTimeout(); break;
    case PayloadEnd::CutShort:
        link.Prompts().Message(core::BoxKind::Plain, link.BoxOwner(),
                               QStringLiteral("模组在%1数据发送完之前就报告了存储完成，%1被截断，下载失败！").arg(what));
        link.RecoverFromCutShort();
        break;
    case PayloadEnd::Cancelled: link.RecoverFromCancel(); break;
    case PayloadEnd::PortLost:
        link.SetProgressPosition(0);
        link.SetProgressText(QString());
        break;
    case PayloadEnd::Stored:
    case PayloadEnd::Stopped: break;
    }
}

}  // namespace app
