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

PictureDownloadJob::PictureDownloadJob(comm::LinkController& link, PictureRowSource& rows, QObject* page)
    : m_controller(link), m_rows(rows), m_page(page)
{
}

PictureDownloadJob::~PictureDownloadJob()
{
    if (!m_worker)
        return;
    m_stopping = true;
    m_controller.clock().wake();
    m_worker->wait();
    delete m_worker;
}

bool PictureDownloadJob::onDownloadSelected()
{
    return start(false);
}

bool PictureDownloadJob::onDownloadAll()
{
    return start(true);
}

bool PictureDownloadJob::waitForEnd(unsigned long ms)
{
    return !m_worker || m_worker->wait(ms);
}

PictureRow PictureDownloadJob::stoppedAt() const
{
    QMutexLocker l(&m_stoppedMutex);
    return m_stoppedAt;
}

bool PictureDownloadJob::start(bool all)
{
    comm::DownloadLease lease = beginDownload(m_controller, m_page);
    if (!lease)
        return false;
    m_controller.closePort();

    // A worker that has just ended may still be on its way out.
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
    m_lease = std::move(lease);
    m_stopping = false;
    m_running = true;
    m_worker = QThread::create([this, all] {
        // The pause runs here, not on the window's thread.
        m_controller.clock().pause(kReopenPauseMs);
        if (!reopen())
            return end(DownloadEnd::PortLost);
        addLog(all ? QStringLiteral("正在分析列表中文件……\r\n") : QStringLiteral("正在分析图片文件……\r\n"));
        if (all)
            downloadAllWorker();
        else
            downloadSelectedWorker();
        m_lease.release();  // end() has ended it on every path; this makes sure
    });
    m_worker->setObjectName(all ? QStringLiteral("DownloadAllWorker") : QStringLiteral("DownloadSelectedWorker"));
    m_worker->start();
    return true;
}

void PictureDownloadJob::downloadSelectedWorker()
{
    const int selected = m_rows.selectedRow();
    if (selected < 0) {
        showBox(QStringLiteral("没有选中文件！"));
        return end(DownloadEnd::NothingToSend);
    }
    const std::optional<PayloadEnd> sent = sendPicture(m_rows.row(selected), 0, 1, false);
    if (sent != PayloadEnd::Stored)
        return end(ended(sent));
    m_controller.holdBusy();  // the report freed the link; the run holds it until the port is back
    showBox(QStringLiteral("下载完成！"));
    m_lease.restoreWriteSize();
    end(reopen() ? DownloadEnd::Completed : DownloadEnd::PortLost);
}

void PictureDownloadJob::downloadAllWorker()
{
    const int n = m_rows.rowCount();  // counted once; rows are read as they are reached
    if (n == 0) {
        showBox(QStringLiteral("列表中没有文件！"));
        return end(DownloadEnd::NothingToSend);
    }
    for (int i = 0; i < n; ++i) {
        const std::optional<PayloadEnd> sent = sendPicture(m_rows.row(i), i, n, true);
        if (sent != PayloadEnd::Stored)
            return end(ended(sent));
        m_controller.holdBusy();  // the report freed the link; the run still holds it
    }
    showBox(QStringLiteral("全部%1张图片下载完成！").arg(n));
    m_lease.restoreWriteSize();
    end(reopen() ? DownloadEnd::Completed : DownloadEnd::PortLost);
}

std::optional<PayloadEnd> PictureDownloadJob::sendPicture(const PictureRow& row, int index, int count, bool all)
{
    {
        QMutexLocker l(&m_stoppedMutex);
        m_stoppedAt = row;  // kept when this picture ends the run
    }
    const qint64 slot = slotNumberOf(row.slotText);
    if (slot < 0 || slot > kMaxSlot) {
        // "5523%04X" has room for 16 bits; a wider slot would shift the data.
        showBox(QStringLiteral("位号“%1”超出范围（0 到 %2），图片未下载：\r\n%3")
                .arg(row.slotText, QString::number(kMaxSlot), row.path));
        return std::nullopt;
    }
    m_controller.holdBusy();

    const QSize screen(m_controller.screenSize().width(), m_controller.screenSize().height());
    const imaging::PictureData picture =
        imaging::convertImageFile(row.path, convertOptionsFor(row, screen, m_background.load()));
    if (picture.status == imaging::PictureStatus::CannotOpen) {
        showBox(QStringLiteral("请选择文件！"));
        return std::nullopt;
    }
    m_picWidth = picture.width;
    m_picHeight = picture.height;
    if (!picture.ok()) {
        showBox(imaging::noPictureText(picture, row.path));
        return std::nullopt;
    }

    const qint64 length = picture.bytes.size();
    m_lease.setWriteSize(int(length));
    if (!reopen())
        return PayloadEnd::PortLost;
    m_controller.sendCommandText(protocol::cmd::pictureDownload(int(slot)).text);
    m_controller.clock().pause(kCommandToDataMs);

    const int baud = m_controller.baud();
    const int estimate = estimateSeconds(length, baud);
    const QString size = QStringLiteral("%1 * %2像素").arg(m_picWidth.load()).arg(m_picHeight.load());
    const QString rate = QStringLiteral("当前波特率为%1,约需要 %2 s完成。\r\n").arg(baud).arg(estimate);
    if (all)
        addLog(QStringLiteral("正在下载第%1个文件，共%2个。\r\n            图片大小%3。%4").arg(index + 1).arg(count).arg(size, rate));
    else
        addLog(QStringLiteral("准备下载，图片大小%1\r\n            %2").arg(size, rate));
    return sendPayload(m_controller, picture.bytes, estimate, [&](int) {
        return all ? QStringLiteral("第%1个").arg(index + 1) : QString();
    }, m_stopping);
}

bool PictureDownloadJob::reopen()
{
    m_controller.reopenPort();
    return m_controller.isPortOpen();
}

void PictureDownloadJob::showBox(const QString& text)
{
    if (!m_stopping)
        m_controller.prompts().message(core::BoxKind::Plain, m_controller.boxOwner(), text);
}

void PictureDownloadJob::addLog(const QString& text)
{
    m_controller.appendToLog(comm::Log::Receive, m_controller.stampNow() + text);
}

DownloadEnd PictureDownloadJob::ended(std::optional<PayloadEnd> sent)
{
    if (!sent)
        return DownloadEnd::Stopped;
    recoverAfter(m_controller, m_lease, *sent, QStringLiteral("图片"));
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

void PictureDownloadJob::end(DownloadEnd end)
{
    m_controller.stopSecondsTimer();
    m_lastEnd = end;
    m_running = false;
    m_lease.release();
    m_controller.clock().wake();
    emit finished(end);
}

}  // namespace app
