// "下载选中" and "下载全部": pictures of the picture list into the module's
// Flash, each under its row's slot number.
//
// The handlers run on the window's thread and return at once: checks (busy,
// port), the question whether to raise the rate to the model's maximum, the
// baud-rate command at the old rate, the port closed; the worker thread then
// waits 100 ms, reopens the port and does the rest. Per picture: convert the
// image with the row's fit and dither for the chosen model's screen, over the
// background colour given (in memory: the data is wanted whole for one write anyway, so no
// temporary file is made), reopen the port with a write buffer of the data's
// length, "5523%04X" with the slot, 500 ms, the log line, the progress bar
// 0..E (E = L × 11 / baud seconds), the data in one write, then the module's
// 55 74 or 55 75 awaited with timer 1 counting seconds; E + 10 s without a
// report is a time-out (RecoverFromTimeout), and a report before the data has
// all gone out means the module cut the picture short (RecoverFromCutShort);
// a lost port, the cancel button or the window's close end the wait at once.
//
// The link is busy (m_linkIdle = 0) from the click to the end of the run,
// so no other command or download slips in between pictures; at every end,
// early ones included, the write-buffer size goes back to 1024, timer 1
// stops and the link is idle again.
#pragma once

#include "app/DownloadStart.h"
#include "app/PictureList.h"

#include <QMutex>
#include <QObject>
#include <QRgb>
#include <atomic>
#include <optional>

class QThread;

namespace comm {
class LinkController;
}

namespace app {

enum class DownloadEnd {
    Completed,      // the pictures went out and were reported stored
    Refused,        // busy, port closed or the rate question cancelled: nothing started
    NothingToSend,  // no selected row, or an empty list
    Stopped,        // a picture gave no data (not opened, unreadable, too large, slot out of range)
    TimedOut,       // no report within E + 10 s
    CutShort,       // reported stored before the picture's data had all gone out
    PortLost,       // the port was lost, or could not be opened again
    Cancelled,      // cancelled by the user, or the window closed
};

class PictureDownloadJob : public QObject {
    Q_OBJECT
public:
    // `page` owns the plain box "串口忙！"; the worker's boxes belong to the
    // controller's box owner (the main window).
    PictureDownloadJob(comm::LinkController& link, PictureRowSource& rows, QObject* page = nullptr);
    // Stops a running worker at its next wait and waits for it.
    ~PictureDownloadJob() override;

    // Handlers of "下载选中" and "下载全部" (window's thread). True when a worker started.
    bool onDownloadSelected();
    bool onDownloadAll();

    bool isRunning() const { return m_running; }
    // Waits for the worker to end (panelctl, tests; the window uses Finished).
    bool waitForEnd(unsigned long ms);
    DownloadEnd lastEnd() const { return m_lastEnd; }
    // The row whose picture gave no data and ended the last run (Stopped).
    PictureRow stoppedAt() const;

    // Behind the transparent parts of the pictures of the next runs.
    void setBackground(QRgb background) { m_background = background; }

    // Size of the picture last converted, as the log lines give it.
    std::atomic<int> m_picWidth{0};
    std::atomic<int> m_picHeight{0};


signals:
    // The worker's last act, from its thread.
    void finished(app::DownloadEnd end);

private:
    bool start(bool all);
    void downloadSelectedWorker();
    void downloadAllWorker();
    // How the picture's payload ended; nullopt when the picture gave no data.
    std::optional<PayloadEnd> sendPicture(const PictureRow& row, int index, int count, bool all);
    bool reopen();
    void showBox(const QString& text);
    void addLog(const QString& text);
    DownloadEnd ended(std::optional<PayloadEnd> sent);
    void end(DownloadEnd end);

    comm::LinkController& m_controller;
    PictureRowSource& m_rows;
    QObject* m_page;
    QThread* m_worker = nullptr;
    // The link held from the start to the end of the run; the worker ends it.
    comm::DownloadLease m_lease;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<DownloadEnd> m_lastEnd{DownloadEnd::Refused};
    std::atomic<QRgb> m_background{qRgb(0, 0, 0)};
    mutable QMutex m_stoppedMutex;
    PictureRow m_stoppedAt;
};

}  // namespace app
