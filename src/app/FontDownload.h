// The upper group of the text page, "字库下载", without its widgets: the font
// list, "添加字库", "清除列表", "擦除字库区" and "下载字库" with its worker.
//
// The handlers run on the window's thread. A download runs on a worker
// thread of its own (FontDownloadWorker) so that the window stays
// responsive: every pause of a download is the worker's. The link is busy
// from the click until the download ends, however it ends, so that no other
// command slips in between two libraries; and the write buffer is set back
// to 1024 bytes at every end, so the next command always fits.
#pragma once

#include "app/DownloadStart.h"
#include "app/FontList.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <atomic>

class QThread;

namespace comm {
class LinkController;
}

namespace app {

class FontDownload : public QObject {
    Q_OBJECT
public:
    // How a download ended.
    enum class Outcome {
        Completed,   // every row stored: "字库下载完成！"
        NoFiles,     // empty list: "请添加字库文件！"
        OpenFailed,  // a row's file could not be opened: "打开文件失败！"
        EmptyFile,   // a row's file holds no bytes: "字库文件为空！"
        PortFailed,  // the port was lost, or could not be opened again ("没有发现串口或串口被占用")
        TimedOut,    // no font-stored report within E + 10 s: RecoverFromTimeout
        CutShort,    // reported stored before the library had all gone out: RecoverFromCutShort
        Cancelled,   // the user cancelled: RecoverFromCancel
        Stopped,     // the page or the window went away during the download
    };
    Q_ENUM(Outcome)

    static constexpr int kCommandPauseMs = 100;  // download command to library bytes
    static constexpr int kReopenPauseMs = 100;   // port closed to port reopened

    // `page` owns the plain boxes of the handlers; the worker's plain boxes
    // belong to the link's box owner (the main window).
    FontDownload(comm::LinkController& link, QObject* page = nullptr);
    // Stops a running download at its next pause and waits for it.
    ~FontDownload() override;

    FontList& fonts() { return m_fonts; }

    // Button handlers (window's thread).
    void onAddFonts();       // "添加字库"
    void onClearFontList();  // "清除列表"
    void onEraseFonts();     // "擦除字库区"
    void onDownloadFonts();  // "下载字库"

    bool isRunning() const { return m_running; }
    // The file of the library the last run stopped at (the one being sent
    // when it ended early).
    QString stoppedAt() const;

    // Download command text of a library file name ("552055" ...); empty
    // for a name that is not a library's.
    static QString downloadCommandFor(const QString& fileName);

signals:
    // The worker has ended (emitted on the worker's thread).
    void finished(app::FontDownload::Outcome outcome);

private:
    // The worker's body: reopen, then each row in turn.
    Outcome fontDownloadWorker();
    Outcome sendLibrary(int row, int rows);
    Outcome finish(Outcome outcome);
    static Outcome outcomeOf(PayloadEnd end);

    comm::LinkController& m_link;
    QObject* m_page;
    FontList m_fonts;
    QThread* m_worker = nullptr;
    // The link held from the start to the end of the run; the worker ends it.
    comm::DownloadLease m_lease;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    mutable QMutex m_stoppedMutex;
    QString m_stoppedAt;
};

}  // namespace app
