// "下载选中" and "下载全部": pictures of the picture list into the module's
// Flash, each under its row's slot number, through the download job. Its
// steps: the log line "正在分析……" once the port is open again; per picture,
// the image converted with the row's fit and dither for the chosen model's
// screen, over the background colour given (in memory: the data is wanted
// whole for one write anyway, so no temporary file is made), "5523%04X"
// with the slot, 500 ms, the log line, the data, and the module's 55 74 or
// 55 75 awaited. A picture that gives no data ends the run, the problem
// naming the file and why.
#pragma once

#include "app/DownloadJob.h"
#include "app/FlashRecord.h"
#include "app/PictureList.h"

#include <QMutex>
#include <QVector>
#include <QRgb>
#include <atomic>

namespace comm {
class LinkController;
}

namespace app {

class PictureDownloadJob : public DownloadJob {
public:
    // `page` owns the plain box "串口忙！".
    PictureDownloadJob(comm::LinkController& link, PictureRowSource& rows, QObject* page = nullptr);
    // Stops a running worker at its next wait and waits for it.
    ~PictureDownloadJob() override;

    // Handlers of "下载选中" and "下载全部" (window's thread). True when a worker started.
    bool onDownloadSelected();
    bool onDownloadAll();

    // The row whose picture ended the last run early.
    PictureRow stoppedAt() const;
    // The number (PictureRowSource::numberedRow) of the row item `item` of
    // the last run was read from; 0 for none.
    quint64 rowNumberOfItem(int item) const;

    // Behind the transparent parts of the pictures of the next runs.
    void setBackground(QRgb background) { m_background = background; }

private:
    bool start(bool all);
    QString introText() override;
    // The whole list, as "下载全部" sends it (a run of sendRows too).
    bool isListRun() const { return m_all || isResending(); }
    QVector<int> chosenRows() override;
    QString nothingToSendText() override;
    std::optional<DownloadProblem> prepare(int row, int index, int count, Payload& out) override;
    QString unsentText(const QVector<int>& rows) override;
    QString logText(int index, int count, int baud, int estimate) override;
    QString completedText(int count) override;
    QString checkText() override;
    QString itemDetail() override;

    PictureRowSource& m_rows;
    bool m_all = false;  // set before the worker starts
    std::atomic<QRgb> m_background{qRgb(0, 0, 0)};
    // Size of the picture last converted, as the log lines give it (worker only).
    int m_width = 0;
    int m_height = 0;
    int m_slot = 0;
    QString m_path;
    // The picture going out, recorded once the module reports it stored (worker only).
    RecordedPicture m_pending;
    QByteArray m_pendingData;
    QString m_overwrite;
    mutable QMutex m_stoppedMutex;
    PictureRow m_stoppedAt;
    QVector<quint64> m_runNumbers;  // the numbers of the rows read, by item, under m_stoppedMutex
};

}  // namespace app
