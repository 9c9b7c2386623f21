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

FontDownload::FontDownload(comm::LinkController& link, QObject* page) : link_(link), page_(page) {}

FontDownload::~FontDownload()
{
    stop_ = true;
    link_.Clock().Wake();
    if (m_hFontThread) {
        m_hFontThread->wait();
        delete m_hFontThread;
    }
}

QString FontDownload::DownloadCommandFor(const QString& fileName)
{
    const imaging::FontSpec* spec = imaging::FontForFileName(fileName);
    return spec ? protocol::cmd::FontDownload(spec->fontCode).text : QString();
}

void FontDownload::OnAddFonts()
{
    const QString folder = link_.Prompts().Folder(page_, FontList::FolderTitle());
    if (!folder.isEmpty())
        m_fonts.AddFolder(folder, link_.Prompts(), page_);
}

void FontDownload::OnClearFontList()
{
    m_fonts.Clear();
}

void FontDownload::OnEraseFonts()
{
    if (!link_.CheckIdle(page_))
        return;
    const core::Answer a = link_.Prompts().Question(
        core::QuestionKind::YesNoWarning, page_,
        QStringLiteral("此操作将擦除Flash中存储的所有字库数据\r\n\r\n       确定要擦除字库区吗?"));
    if (a != core::Answer::Yes)
        return;
    if (!link_.CheckPortOpen())
        return;
    link_.SendCommandText(protocol::cmd::EraseFonts().text);
}

void FontDownload::OnDownloadFonts()
{
    if (!BeginDownload(link_, page_))  // also refuses while this download runs
        return;
    link_.m_bLinkIdle = 0;
    running_ = true;
    stop_ = false;
    if (m_hFontThread) {
        m_hFontThread->wait();  // the previous worker has already finished its work
        delete m_hFontThread;
    }
    m_hFontThread = QThread::create([this] {
        const Outcome outcome = FontDownloadWorker();
        emit Finished(outcome);
    });
    m_hFontThread->setObjectName(QStringLiteral("font download"));
    m_hFontThread->start();
}

FontDownload::Outcome FontDownload::OutcomeOf(PayloadEnd end)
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

QString FontDownload::StoppedAt() const
{
    QMutexLocker lock(&stoppedMutex_);
    return stoppedAt_;
}

FontDownload::Outcome FontDownload::Finish(Outcome outcome)
{
    running_ = false;
    EndDownload(link_);
    return outcome;
}

FontDownload::Outcome FontDownload::FontDownloadWorker()
{
    // The port passes through the closed state before the first library,
    // also when the rate has not changed.
    link_.ClosePort();
    link_.Clock().Pause(kReopenPauseMs);
    if (stop_)
        return Finish(Outcome::Stopped);
    link_.ReopenPort();
    if (!link_.m_bPortOpen)
        return Finish(Outcome::PortFailed);

    const int rows = m_fonts.Count();
    if (rows == 0) {
        link_.Prompts().Message(core::BoxKind::Plain, link_.BoxOwner(), QStringLiteral("请添加字库文件！"));
        return Finish(Outcome::NoFiles);
    }
    for (int row = 0; row < rows; ++row) {
        const Outcome outcome = SendLibrary(row, rows);
        if (outcome != Outcome::Completed)
            return outcome;
    }
    link_.Prompts().Message(core::BoxKind::Plain, link_.BoxOwner(), QStringLiteral("字库下载完成！"));
    link_.m_nWriteBufferSize = kNormalWriteBuffer;
    link_.ReopenPort();
    return Finish(Outcome::Completed);
}

FontDownload::Outcome FontDownload::SendLibrary(int row, int rows)
{
    // The row is read now: rows removed meanwhile give no path.
    QFile file(m_fonts.PathAt(row));
    {
        QMutexLocker lock(&stoppedMutex_);
        stoppedAt_ = file.fileName();  // kept when this library ends the run
    }
    const QString command = DownloadCommandFor(QFileInfo(file.fileName()).fileName());
    if (command.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        link_.Prompts().Message(core::BoxKind::Warning, nullptr, QStringLiteral("打开文件失败！"));
        return Finish(Outcome::OpenFailed);
    }
    const QByteArray library = file.readAll();
    file.close();
    if (library.isEmpty()) {
        link_.Prompts().Message(core::BoxKind::Warning, nullptr, QStringLiteral("字库文件为空！"));
        return Finish(Outcome::EmptyFile);
    }

    // The library goes out in one write; the buffer never drops below what
    // the download command after the reopening needs.
    link_.m_nWriteBufferSize = qMax(int(library.size()), kNormalWriteBuffer);
    link_.ReopenPort();
    if (!link_.m_bPortOpen)
        return Finish(Outcome::PortFailed);
    link_.SendCommandText(command);
    link_.Clock().Pause(kCommandPauseMs);
    if (stop_)
        return Finish(Outcome::Stopped);

    const int baud = link_.m_nBaud;
    const int estimate = EstimateSeconds(library.size(), baud);
    link_.AppendToLog(Log::Receive,
                      link_.StampNow()
                          + QStringLiteral("准备下载第 %1 个字库文件,共%2个。\r\n            当前波特率为%3,约需要 %4 s完成。\r\n  ")
                                .arg(row + 1)
                                .arg(rows)
                                .arg(baud)
                                .arg(estimate));
    const PayloadEnd end = SendPayload(link_, library, estimate, [estimate](int seconds) {
        return QStringLiteral("%1/%2s").arg(seconds).arg(estimate);
    }, stop_);
    if (end != PayloadEnd::Stored) {
        RecoverAfter(link_, end, QStringLiteral("字库"));
        return Finish(OutcomeOf(end));
    }
    link_.m_bLinkIdle = 0;  // busy on until the last library is stored
    return Outcome::Completed;
}

}  // namespace app
