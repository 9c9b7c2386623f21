/*
 * Sends the listed font libraries to the module one after another and records those reported
 * stored. chosenRows() names the rows, prepare() turns one into a command and the file's bytes and
 * leaves its entry in m_pending, and the itemDone handler passes that entry to the record. The
 * button handlers run in the window's thread and prepare() in the worker, so the path of the
 * current library is shared under m_stoppedMutex.
 */
#include "app/FontDownload.h"

#include "comm/LinkController.h"
#include "core/Files.h"
#include "core/Prompts.h"
#include "imaging/FontLibrary.h"
#include "protocol/Frames.h"
#include "protocol/Reports.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <numeric>

namespace app {


FontDownload::FontDownload(comm::LinkController& link, QObject* page)
    : DownloadJob(link, page, {QT_TRANSLATE_NOOP("app::DownloadJob", "字库"), kCommandPauseMs, true, false,
                               QByteArray(1, char(protocol::kFontStored.second))}),
      m_page(page)
{
    // Only what the module reported stored enters the record of its Flash.
    connect(this, &DownloadJob::itemDone, this, [this](int, DownloadEnd outcome) {
        // Runs in the thread that emits itemDone, before that code goes on, so m_pending still
        // describes this item; a queued call could find the next library's entry there.
        if (outcome == DownloadEnd::Completed)
            FlashRecord().recordFont(FlashRecord::moduleKey(this->link()), m_pending);
    }, Qt::DirectConnection);
}

FontDownload::~FontDownload()
{
    // The worker must end while this class still exists: its overrides, m_fonts and the mutex are
    // gone by the time the base destructor runs.
    stopRun();
}

QString FontDownload::downloadCommandFor(const QString& fileName)
{
    const imaging::FontSpec* spec = imaging::fontForFileName(fileName);
    return spec ? protocol::cmd::FontDownload(spec->fontCode).text : QString();
}

void FontDownload::onAddFonts()
{
    const QString folder = link().prompts().folder(m_page, FontList::folderTitle());
    if (!folder.isEmpty())
        core::showProblem(link().prompts(), m_page, m_fonts.addFolder(folder));
}

void FontDownload::onClearFontList()
{
    m_fonts.clear();
}

void FontDownload::onEraseFonts()
{
    if (!core::showProblem(link().prompts(), m_page, link().idleProblem()))
        return;
    const core::Answer a = link().prompts().question(
        core::QuestionKind::YesNoWarning, m_page,
        QCoreApplication::translate("app::FontDownload", "此操作将擦除Flash中存储的所有字库数据\r\n\r\n       确定要擦除字库区吗?"));
    if (a != core::Answer::Yes)
        return;
    // The question can stay open for long, so the port is looked at again before the command goes
    // out.
    if (!core::showProblem(link().prompts(), m_page, link().portProblem()))
        return;
    link().sendCommandText(protocol::cmd::eraseFonts().text);
    FlashRecord().clearFonts(FlashRecord::moduleKey(link()));
}

bool FontDownload::onDownloadFonts()
{
    return start(QStringLiteral("font download"));
}

QString FontDownload::stoppedAt() const
{
    QMutexLocker lock(&m_stoppedMutex);
    return m_stoppedAt;
}

// Every listed library, top down.
QVector<int> FontDownload::chosenRows()
{
    // Three libraries give rows 0, 1, 2; an empty list gives no rows.
    QVector<int> rows(m_fonts.count());
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

QString FontDownload::nothingToSendText()
{
    return QCoreApplication::translate("app::FontDownload", "请添加字库文件！");
}

std::optional<DownloadProblem> FontDownload::prepare(int row, int, int, Payload& out)
{
    // The row is read now: rows removed meanwhile give no path.
    const QString path = m_fonts.pathAt(row);
    {
        QMutexLocker lock(&m_stoppedMutex);
        m_stoppedAt = path;  // kept when this library ends the run
    }
    out.command = downloadCommandFor(QFileInfo(path).fileName());
    QFile file;
    // The command is tested first, so a file whose name is no library's is not opened at all.
    if (out.command.isEmpty() || !core::openInputFile(file, path).ok())
        return noData(QCoreApplication::translate("app::FontDownload", "打开文件失败！"), path);
    out.bytes = file.readAll();
    file.close();
    if (out.bytes.isEmpty())
        return noData(QCoreApplication::translate("app::FontDownload", "字库文件为空！"), path);
    const QString name = QFileInfo(path).fileName();
    // The same name gave a non-empty command above, so this lookup finds a spec and needs no null
    // test.
    m_pending = {imaging::fontForFileName(name)->fontCode, name, path, QDateTime::currentDateTimeUtc()};
    return std::nullopt;
}

QString FontDownload::logText(int index, int count, int baud, int estimate)
{
    return QCoreApplication::translate("app::FontDownload", "准备下载第 %1 个字库文件,共%2个。\r\n            当前波特率为%3,约需要 %4 s完成。\r\n  ")
        .arg(index + 1)
        .arg(count)
        .arg(baud)
        .arg(estimate);
}

QString FontDownload::completedText(int)
{
    return QCoreApplication::translate("app::FontDownload", "字库下载完成！");
}

QString FontDownload::unsentText(const QVector<int>& rows)
{
    // For an empty vector value(0) gives 0, and for a row no longer listed pathAt() gives an empty
    // path, so neither reads out of range.
    return QCoreApplication::translate("app::FontDownload", "还有 %n 个字库没有存入模组（从“%1”起）", nullptr, int(rows.size()))
        .arg(QFileInfo(m_fonts.pathAt(rows.value(0))).fileName());
}

QString FontDownload::checkText()
{
    return QCoreApplication::translate("app::FontDownload", "请检查模组中的字库；模组若把数据当作指令执行过，图片和其他字库也可能已被改动。");
}

QString FontDownload::itemDetail()
{
    return stoppedAt();
}

}  // namespace app
