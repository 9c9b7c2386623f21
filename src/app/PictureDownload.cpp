/*
 * Supplies the picture steps of a download run, while the base class drives the worker.
 * chosenRows() names the rows, prepare() turns one row into a command and its data, the text
 * methods describe it from the members prepare() left, and itemDone writes it into the Flash
 * record. Those members hold one picture at a time, so they are valid only until the next
 * prepare(). What other threads may ask for, the last row and the row numbers, is kept under
 * m_stoppedMutex.
 */
#include "app/PictureDownload.h"

#include "app/PicturePreview.h"
#include "comm/LinkController.h"
#include "imaging/BmpFile.h"
#include "imaging/ImageFile.h"
#include "protocol/Frames.h"
#include "protocol/Reports.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace app {

namespace {
constexpr int kCommandToDataMs = 500;
}  // namespace

PictureDownloadJob::PictureDownloadJob(comm::LinkController& link, PictureRowSource& rows, QObject* page)
    : DownloadJob(link, page, {QT_TRANSLATE_NOOP("app::DownloadJob", "图片"), kCommandToDataMs, false, true,
                               QByteArray().append(char(protocol::kPictureStored.second)).append(char(protocol::kPictureStoredB.second))}),
      m_rows(rows)
{
    // Only what the module reported stored enters the record of its Flash.
    connect(this, &DownloadJob::itemDone, this, [this](int, DownloadEnd outcome) {
        // The direct connection runs this in the emitting thread before the emit returns, so
        // m_pending still describes the item that ended. A queued call could come after prepare()
        // had put the next picture there.
        if (outcome == DownloadEnd::Completed)
            FlashRecord().recordPicture(FlashRecord::moduleKey(this->link()), m_pending, m_pendingData);
    }, Qt::DirectConnection);
}

PictureDownloadJob::~PictureDownloadJob()
{
    // The run must end here and not in the base destructor: by then the members and overrides of
    // this class, which the worker uses, would be gone.
    stopRun();
}

bool PictureDownloadJob::onDownloadSelected()
{
    return start(false);
}

bool PictureDownloadJob::onDownloadAll()
{
    return start(true);
}

PictureRow PictureDownloadJob::stoppedAt() const
{
    QMutexLocker l(&m_stoppedMutex);
    return m_stoppedAt;
}

quint64 PictureDownloadJob::rowNumberOfItem(int item) const
{
    QMutexLocker l(&m_stoppedMutex);
    // An item outside the last run gives 0, as does one whose row was not read yet.
    return m_runNumbers.value(item, 0);
}

bool PictureDownloadJob::start(bool all)
{
    return DownloadJob::start(all ? QStringLiteral("DownloadAllWorker") : QStringLiteral("DownloadSelectedWorker"),
                              [this, all] { m_all = all; });
}

QString PictureDownloadJob::introText()
{
    return isListRun() ? QCoreApplication::translate("app::PictureDownload", "正在分析列表中文件……\r\n") : QCoreApplication::translate("app::PictureDownload", "正在分析图片文件……\r\n");
}

QVector<int> PictureDownloadJob::chosenRows()
{
    // Stays empty when the list is empty, or when a single picture is wanted and selectedRow() is
    // negative.
    QVector<int> rows;
    if (m_all) {
        for (int i = 0; i < m_rows.rowCount(); ++i)
            rows << i;
    } else if (const int selected = m_rows.selectedRow(); selected >= 0) {
        rows << selected;
    }
    return rows;
}

QString PictureDownloadJob::nothingToSendText()
{
    return isListRun() ? QCoreApplication::translate("app::PictureDownload", "列表中没有文件！") : QCoreApplication::translate("app::PictureDownload", "没有选中文件！");
}

std::optional<DownloadProblem> PictureDownloadJob::prepare(int listRow, int index, int count, Payload& out)
{
    // The row is copied out and the lock released before the conversion, so stoppedAt() and
    // rowNumberOfItem() need not wait for a large image.
    PictureRow row;
    {
        QMutexLocker l(&m_stoppedMutex);
        // Read with its number: the rows may move before the item is marked.
        const PictureRowSource::NumberedRow read = m_rows.numberedRow(listRow);
        row = read.row;
        // The first item starts a new run: with a count of 3 the numbers become 0, 0, 0, and each
        // item then fills in its own. This also sets the size that the index below relies on.
        if (index == 0)
            m_runNumbers.fill(0, count);
        m_runNumbers[index] = read.number;
        m_stoppedAt = row;  // kept when this picture ends the run
    }
    m_path = row.path;
    // Text without a leading number reads as 0 and passes the range test; -1 is refused, and 65536
    // would print as 10000, one hex digit too many for the command.
    const qint64 slot = slotNumberOf(row.slotText);
    if (slot < 0 || slot > kMaxSlot) {
        // "5523%04X" has room for 16 bits; a wider slot would shift the data.
        return noData(QCoreApplication::translate("app::PictureDownload", "位号“%1”超出范围（0 到 %2），图片未下载：\r\n%3")
                          .arg(row.slotText, QString::number(kMaxSlot), row.path),
                      row.path);
    }

    const QSize screen(link().screenSize().width(), link().screenSize().height());
    // The background is loaded once per picture, so a change from another thread during a run
    // takes effect from the next conversion.
    imaging::PictureData picture = imaging::convertImageFile(row.path, convertOptionsFor(row, screen, m_background.load()));
    if (picture.status == imaging::PictureStatus::CannotOpen)
        return noData(QCoreApplication::translate("app::PictureDownload", "请选择文件！"), row.path);
    // Stored before the ok() test, so after a failed conversion the two hold whatever size that
    // picture reported.
    m_width = picture.width;
    m_height = picture.height;
    if (!picture.ok())
        return noData(imaging::noPictureText(picture, row.path), row.path);
    m_slot = int(slot);
    out.command = protocol::cmd::pictureDownload(int(slot)).text;
    // Set only once the conversion has succeeded. It becomes part of the Flash record when the
    // item ends as Completed, not here.
    m_pending = {int(slot), row.path, row.fit, row.dither, m_width, m_height, QDateTime::currentDateTimeUtc(), {}};
    m_pendingData = picture.bytes;
    // Read before the data goes out, while the record still shows what the slot held; logText()
    // appends the result.
    m_overwrite = overwriteText(FlashRecord().read(FlashRecord::moduleKey(link())), int(slot));
    // The move comes last because m_pendingData takes its copy from the same bytes.
    out.bytes = std::move(picture.bytes);
    return std::nullopt;
}

QString PictureDownloadJob::logText(int index, int count, int baud, int estimate)
{
    const QString size = QCoreApplication::translate("app::PictureDownload", "%1 * %2像素").arg(m_width).arg(m_height);
    const QString rate = QCoreApplication::translate("app::PictureDownload", "当前波特率为%1,约需要 %2 s完成。\r\n").arg(baud).arg(estimate) + m_overwrite;
    if (isListRun())
        return QCoreApplication::translate("app::PictureDownload", "正在下载第%1个文件，共%2个。\r\n            图片大小%3。%4").arg(index + 1).arg(count).arg(size, rate);
    return QCoreApplication::translate("app::PictureDownload", "准备下载，图片大小%1\r\n            %2").arg(size, rate);
}

QString PictureDownloadJob::completedText(int count)
{
    return isListRun() ? QCoreApplication::translate("app::PictureDownload", "全部%1张图片下载完成！").arg(count) : QCoreApplication::translate("app::PictureDownload", "下载完成！");
}

QString PictureDownloadJob::unsentText(const QVector<int>& rows)
{
    // The first of the rows gives the file name; value(0) falls back to row 0 if none were passed.
    return QCoreApplication::translate("app::PictureDownload", "还有 %n 张图片没有存入模组（从“%1”起）", nullptr, int(rows.size()))
        .arg(QFileInfo(m_rows.row(rows.value(0)).path).fileName());
}

QString PictureDownloadJob::checkText()
{
    return QCoreApplication::translate("app::PictureDownload", "请检查位号 %1 的图片；模组若把数据当作指令执行过，其他位号的图片和字库也可能已被改动。").arg(m_slot);
}

QString PictureDownloadJob::itemDetail()
{
    return QStringLiteral("%1 (%2)").arg(m_slot).arg(m_path);
}

}  // namespace app
