#include "app/DownloadStart.h"

#include "app/Prompts.h"
#include "link/LinkController.h"
#include "protocol/Frames.h"

namespace app {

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
    link.m_bDownloadRunning = true;
    return true;
}

void EndDownload(comm::LinkController& link)
{
    link.m_nWriteBufferSize = kNormalWriteBuffer;
    link.m_bDownloadRunning = false;
    link.m_bLinkIdle = 1;
}

bool OfferMaximumRate(comm::LinkController& link, QObject* page)
{
    const Answer a = link.Prompts().Question(QuestionKind::YesNoCancelQuestion, page, MaximumRateQuestion(link.m_nMaxBaud));
    if (a == Answer::Cancel)
        return false;
    if (a == Answer::Yes) {
        const bool top = link.m_nMaxBaud == 115200;
        // Queued at the old rate; the link writes it before the port closes.
        link.SendCommandText(proto::cmd::BaudRate(top ? 7 : 6).text);
        link.ShowBaudSelection(top ? 4 : 3);
        link.m_nBaud = top ? 115200 : 57600;
        link.m_bPortOpen = 0;
        link.m_link.SignalClose();
        link.SetStatus(comm::LinkController::ClosedStatusText());
    }
    return true;
}

}  // namespace app
