#include "app/PictureDownload.h"

#include "app/DownloadStart.h"
#include "app/PictureList.h"
#include "app/PicturePreview.h"
#include "comm/LinkController.h"
#include "core/Clock.h"
#include "core/Prompts.h"
#include "imaging/BmpFile.h"
#include "imaging/ImageFile.h"
#include "protocol/Frames.h"

#include <QThread>

namespace app {

namespace {
constexpr int kReopenPauseMs = 100;
constexpr int kCommandToDataMs = 500;
}  // namespace

PictureDownloadJob::PictureDownloadJob(comm::LinkController& link, IPictureRows& rows, QObject* page)
    : c_(link), rows_(rows), page_(page)
{
}

PictureDownloadJob::~PictureDownloadJob()
{
    if (!m_hDownloadThread)
        return;
    stopping_ = true;
    c_.Clock().Wake();
    m_hDownloadThread->wait();
    delete m_hDownloadThread;
}

bool PictureDownloadJob::OnDownloadSelected()
{
    return Start(false);
}

bool PictureDownloadJob::OnDownloadAll()
{
    return Start(true);
}

bool PictureDownloadJob::WaitForEnd(unsigned long ms)
{
    return !m_hDownloadThread || m_hDownloadThread->wait(ms);
}

PictureRow PictureDownloadJob::StoppedAt() const
{
    QMutexLocker l(&stoppedMutex_);
    return stoppedAt_;
}

bool PictureDownloadJob::Start(bool all)
{
    if (!BeginDownload(c_, page_))
        return false;
    c_.m_bLinkIdle = 0;
    c_.ClosePort();

    // A worker that has just ended may still be on its way out.
    if (m_hDownloadThread) {
        m_hDownloadThread->wait();
        delete m_hDownloadThread;
    }
    stopping_ = false;
    running_ = true;
    m_hDownloadThread = QThread::create([this, all] {
        // The pause runs here, not on the window's thread.
        c_.Clock().Pause(kReopenPauseMs);
        if (!Reopen())
            return End(DownloadEnd::PortLost);
        Log(all ? QStringLiteral("正在分析列表中文件……\r\n") : QStringLiteral("正在分析图片文件……\r\n"));
        if (all)
            DownloadAllWorker();
        else
            DownloadSelectedWorker();
    });
    m_hDownloadThread->setObjectName(all ? QStringLiteral("DownloadAllWorker") : QStringLiteral("DownloadSelectedWorker"));
    m_hDownloadThread->start();
    return true;
}

void PictureDownloadJob::DownloadSelectedWorker()
{
    const int selected = rows_.SelectedRow();
    if (selected < 0) {
        Box(QStringLiteral("没有选中文件！"));
        return End(DownloadEnd::NothingToSend);
    }
    const std::optional<PayloadEnd> sent = SendPicture(rows_.Row(selected), 0, 1, false);
    if (sent != PayloadEnd::Stored)
        return End(Ended(sent));
    c_.m_bLinkIdle = 0;  // the report freed the link; the run holds it until the port is back
    Box(QStringLiteral("下载完成！"));
    c_.m_nWriteBufferSize = kNormalWriteBuffer;
    End(Reopen() ? DownloadEnd::Completed : DownloadEnd::PortLost);
}

void PictureDownloadJob::DownloadAllWorker()
{
    const int n = rows_.RowCount();  // counted once; rows are read as they are reached
    if (n == 0) {
        Box(QStringLiteral("列表中没有文件！"));
        return End(DownloadEnd::NothingToSend);
    }
    for (int i = 0; i < n; ++i) {
        const std::optional<PayloadEnd> sent = SendPicture(rows_.Row(i), i, n, true);
        if (sent != PayloadEnd::Stored)
            return End(Ended(sent));
        c_.m_bLinkIdle = 0;  // the report freed the link; the run still holds it
    }
    Box(QStringLiteral("全部%1张图片下载完成！").arg(n));
    c_.m_nWriteBufferSize = kNormalWriteBuffer;
    End(Reopen() ? DownloadEnd::Completed : DownloadEnd::PortLost);
}

std::optional<PayloadEnd> PictureDownloadJob::SendPicture(const PictureRow& row, int index, int count, bool all)
{
    {
        QMutexLocker l(&stoppedMutex_);
        stoppedAt_ = row;  // kept when this picture ends the run
    }
    const qint64 slot = SlotNumberOf(row.slotText);
    if (slot < 0 || slot > kMaxSlot) {
        // "5523%04X" has room for 16 bits; a wider slot would shift the data.
        Box(QStringLiteral("位号“%1”超出范围（0 到 %2），图片未下载：\r\n%3")
                .arg(row.slotText, QString::number(kMaxSlot), row.path));
        return std::nullopt;
    }
    c_.m_bLinkIdle = 0;

    const QSize screen(c_.m_nScreenWidth, c_.m_nScreenHeight);
    const imaging::PictureData picture =
        imaging::convertImageFile(row.path, convertOptionsFor(row, screen, m_background.load()));
    if (picture.status == imaging::PictureStatus::CannotOpen) {
        Box(QStringLiteral("请选择文件！"));
        return std::nullopt;
    }
    m_nPicWidth = picture.width;
    m_nPicHeight = picture.height;
    if (!picture.ok()) {
        Box(imaging::NoPictureText(picture, row.path));
        return std::nullopt;
    }

    const qint64 length = picture.bytes.size();
    c_.m_nWriteBufferSize = int(length);
    if (!Reopen())
        return PayloadEnd::PortLost;
    c_.SendCommandText(protocol::cmd::PictureDownload(int(slot)).text);
    c_.Clock().Pause(kCommandToDataMs);

    const int baud = c_.m_nBaud;
    const int estimate = EstimateSeconds(length, baud);
    const QString size = QStringLiteral("%1 * %2像素").arg(m_nPicWidth.load()).arg(m_nPicHeight.load());
    const QString rate = QStringLiteral("当前波特率为%1,约需要 %2 s完成。\r\n").arg(baud).arg(estimate);
    if (all)
        Log(QStringLiteral("正在下载第%1个文件，共%2个。\r\n            图片大小%3。%4").arg(index + 1).arg(count).arg(size, rate));
    else
        Log(QStringLiteral("准备下载，图片大小%1\r\n            %2").arg(size, rate));
    return SendPayload(c_, picture.bytes, estimate, [&](int) {
        return all ? QStringLiteral("第%1个").arg(index + 1) : QString();
    }, stopping_);
}

bool PictureDownloadJob::Reopen()
{
    c_.ReopenPort();
    return c_.m_bPortOpen;
}

void PictureDownloadJob::Box(const QString& text)
{
    if (!stopping_)
        c_.Prompts().Message(core::BoxKind::Plain, c_.BoxOwner(), text);
}

void PictureDownloadJob::Log(const QString& text)
{
    c_.AppendToLog(comm::Log::Receive, c_.StampNow() + text);
}

DownloadEnd PictureDownloadJob::Ended(std::optional<PayloadEnd> sent)
{
    if (!sent)
        return DownloadEnd::Stopped;
    RecoverAfter(c_, *sent, QStringLiteral("图片"));
    switch (*sent) {
    case PayloadEnd::TimedOut: return DownloadEnd::TimedOut;
    case PayloadEnd::CutShort: return DownloadEnd::CutShort;
    case PayloadEnd::PortLost: return DownloadEnd::PortLost;
    case PayloadEnd::Cancelled:
    case PayloadEnd::Stopped:
    case PayloadEnd::Stored: break;
    }
    return DownloadEnd::Cancelled;
}

void PictureDownloadJob::End(DownloadEnd end)
{
    c_.StopSecondsTimer();
    lastEnd_ = end;
    running_ = false;
    EndDownload(c_);
    c_.Clock().Wake();
    emit Finished(end);
}

}  // namespace app
