// The upper group of the text page, "字库下载", without its widgets: the font
// list, "添加字库", "清除列表", "擦除字库区" and "下载字库", a download job
// whose steps are the libraries of the list: per library its download
// command, 100 ms, the log line, the library, and the module's report
// awaited. A library that cannot be read or is empty ends the run, the
// problem naming it.
#pragma once

#include "app/DownloadJob.h"
#include "app/FlashRecord.h"
#include "app/FontList.h"

#include <QMutex>
#include <QString>

namespace comm {
class LinkController;
}

namespace app {

class FontDownload : public DownloadJob {
public:
    static constexpr int kCommandPauseMs = 100;  // download command to library bytes

    // `page` owns the plain boxes of the handlers; the download shows none.
    FontDownload(comm::LinkController& link, QObject* page = nullptr);
    // Stops a running download at its next pause and waits for it.
    ~FontDownload() override;

    FontList& fonts() { return m_fonts; }

    // Button handlers (window's thread).
    void onAddFonts();       // "添加字库"
    void onClearFontList();  // "清除列表"
    void onEraseFonts();     // "擦除字库区"
    bool onDownloadFonts();  // "下载字库"; true when a worker started

    // The file of the library the last run stopped at (the one being sent
    // when it ended early).
    QString stoppedAt() const;

    // Download command text of a library file name ("552055" ...); empty
    // for a name that is not a library's.
    static QString downloadCommandFor(const QString& fileName);

private:
    QVector<int> chosenRows() override;
    QString nothingToSendText() override;
    std::optional<DownloadProblem> prepare(int row, int index, int count, Payload& out) override;
    QString unsentText(const QVector<int>& rows) override;
    QString logText(int index, int count, int baud, int estimate) override;
    QString completedText(int count) override;
    QString checkText() override;
    QString itemDetail() override;

    QObject* m_page;
    FontList m_fonts;
    mutable QMutex m_stoppedMutex;
    QString m_stoppedAt;
    RecordedFont m_pending;  // the library going out (worker only)
};

}  // namespace app
