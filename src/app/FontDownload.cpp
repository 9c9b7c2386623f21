#include "app/FontDownload.h"

#include "app/DownloadStart.h"
#include "comm/LinkController.h"
#include "core/Clock.h"
#include "core/Prompts.h"
#include "imaging/FontLibrary.h"
#include "protocol/Frames.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace app {

using comm::Log;

FontDownload::FontDownload(comm::LinkController& link, QObject* page) : m_link(link), m_page(page) {}

FontDownload::~FontDownload()
{
    m_stop = true;
    m_link.clock().wake();
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

QString FontDownload::downloadCommandFor(const QString& fileName)
{
    const imaging::FontSpec* spec = imaging::fontForFileName(fileName);
    return spec ? protocol::cmd::FontDownload(spec->fontCode).text : QString();
}

void FontDownload::onAddFonts()
{
    const QString folder = m_link.prompts().folder(m_page, FontList::folderTitle());
    if (!folder.isEmpty())
        m_fonts.addFolder(folder, m_link.prompts(), m_page);
}

void FontDownload::onClearFontList()
{
    m_fonts.clear();
}

void FontDownload::onEraseFonts()
{
    if (!m_link.checkIdle(m_page))
        return;
    const core::Answer a = m_link.prompts().question(
        core::QuestionKind::YesNoWarning, m_page,
        QStringLiteral("此操作将擦除Flash中存储的所有字库数据\r\n\r\n       确定要擦除字库区吗?"));
    if (a != core::Answer::Yes)
        return;
    if (!m_link.checkPortOpen())
        return;
    m_link.sendCommandText(protocol::cmd::eraseFonts().text);
}

void FontDownload::onDownloadFonts()
{
    comm::DownloadLease lease = beginDownload(m_link, m_page);  // also refuses while this download runs
    if (!lease)
        return;
    m_running = true;
    m_stop = false;
    if (m_worker) {
        m_worker->wait();  // the previous worker has already finished its work
        delete m_worker;
    }
    m_lease = std::move(lease);
    m_worker = QThread::create([this] {
        const Outcome outcome = fontDownloadWorker();
        m_lease.release();  // finish() has ended it on every path; this makes sure
        emit finished(outcome);
    });
    m_worker->setObjectName(QStringLiteral("font download"));
    m_worker->start();
}

FontDownload::Outcome FontDownload::outcomeOf(PayloadEnd end)
{
    switch (end) {
    case PayloadEnd::Stored: return Outcome::Completed;
    case PayloadEnd::CutShort: return Outcome::CutShort;
    case PayloadEnd::TimedOut: return Outcome::TimedOut;
    case PayloadEnd::PortLost: return Outcome::PortFailed;
    case PayloadEnd::Cancelled: return Outcome::Cancelled;
    case PayloadEnd::Stopped: break;
    }
    return Outcome::Stopped;
}

QString FontDownload::stoppedAt() const
{
    QMutexLocker lock(&m_stoppedMutex);
    return m_stoppedAt;
}

FontDownload::Outcome FontDownload::finish(Outcome outcome)
{
    m_running = false;
    m_lease.release();
    return outcome;
}

FontDownload::Outcome FontDownload::fontDownloadWorker()
{
    // The port passes through the closed state before the first library,
    // also when the rate has not changed.
    m_link.closePort();
    m_link.clock().pause(kReopenPauseMs);
    if (m_stop)
        return finish(Outcome::Stopped);
    m_link.reopenPort();
    if (!m_link.isPortOpen())
        return finish(Outcome::PortFailed);

    const int rows = m_fonts.count();
    if (rows == 0) {
        m_link.prompts().message(core::BoxKind::Plain, m_link.boxOwner(), QStringLiteral("请添加字库文件！"));
        return finish(Outcome::NoFiles);
    }
    for (int row = 0; row < rows; ++row) {
        const Outcome outcome = sendLibrary(row, rows);
        if (outcome != Outcome::Completed)
            return outcome;
    }
    m_link.prompts().message(core::BoxKind::Plain, m_link.boxOwner(), QStringLiteral("字库下载完成！"));
    m_lease.restoreWriteSize();
    m_link.reopenPort();
    return finish(Outcome::Completed);
}

FontDownload::Outcome FontDownload::sendLibrary(int row, int rows)
{
    // The row is read now: rows removed meanwhile give no path.
    QFile file(m_fonts.pathAt(row));
    {
        QMutexLocker lock(&m_stoppedMutex);
        m_stoppedAt = file.fileName();  // kept when this library ends the run
    }
    const QString command = downloadCommandFor(QFileInfo(file.fileName()).fileName());
    if (command.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        m_link.prompts().message(core::BoxKind::Warning, nullptr, QStringLiteral("打开文件失败！"));
        return finish(Outcome::OpenFailed);
    }
    const QByteArray library = file.readAll();
    file.close();
    if (library.isEmpty()) {
        m_link.prompts().message(core::BoxKind::Warning, nullptr, QStringLiteral("字库文件为空！"));
        return finish(Outcome::EmptyFile);
    }

    // The library goes out in one write; the buffer never drops below what
    // the download command after the reopening needs.
    m_lease.setWriteSize(qMax(int(library.size()), kNormalWriteBuffer));
    m_link.reopenPort();
    if (!m_link.isPortOpen())
        return finish(Outcome::PortFailed);
    m_link.sendCommandText(command);
    m_link.clock().pause(kCommandPauseMs);
    if (m_stop)
        return finish(Outcome::Stopped);

    const int baud = m_link.baud();
    const int estimate = estimateSeconds(library.size(), baud);
    m_link.appendToLog(Log::Receive,
                      m_link.stampNow()
                          + QStringLiteral("准备下载第 %1 个字库文件,共%2个。\r\n            当前波特率为%3,约需要 %4 s完成。\r\n  ")
                                .arg(row + 1)
                                .arg(rows)
                                .arg(baud)
                                .arg(estimate));
    const PayloadEnd end = sendPayload(m_link, library, estimate, [estimate](int seconds) {
        return QStringLiteral("%1/%2s").arg(seconds).arg(estimate);
    }, m_stop);
    if (end != PayloadEnd::Stored) {
        recoverAfter(m_link, m_lease, end, QStringLiteral("字库"));
        return finish(outcomeOf(end));
    }
    m_link.holdBusy();  // busy on until the last library is stored
    return Outcome::Completed;
}

}  // namespace app
