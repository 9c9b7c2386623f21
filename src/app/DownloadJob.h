// What every download does, pictures and font libraries alike, on a worker
// of its own so that the window stays responsive. Its start (window's
// thread): the link must be idle and open; below the model's highest rate
// the user is offered to raise it (the rate command goes out at the old
// rate, and the port is closed for the change). The worker then reopens the
// port and sends each item in turn: the download command, a pause timed
// from the command's last byte on the line, the payload in pieces, and the
// wait for the module's report, with the recovery when none came in time,
// when a report came before the payload had all gone out or another report
// came, or when the tool found itself stalled between two pieces for longer
// than the module waits for its data. The link is busy
// from the click to the end of the run, however it ends (the lease), so no
// other command slips in between two items.
#pragma once

#include "app/Worker.h"
#include "comm/LinkController.h"
#include "core/Prompts.h"
#include "protocol/Reports.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <optional>

namespace app {

// How long past its estimate a download waits for the module's report.
constexpr int kGraceSeconds = 10;

// The line time of `bytes` at `baud` (11 bits a byte at 8N2), whole seconds.
int estimateSeconds(qint64 bytes, int baud);

// The question offering the model's highest rate.
QString maximumRateQuestion(int maxBaud);

enum class DownloadEnd {
    Completed,      // every item went out and was reported stored
    Refused,        // busy, port closed or the rate question cancelled: nothing started
    NothingToSend,  // no selected row, or an empty list
    NoData,         // an item gave no data (missing, unreadable, empty, too large, slot out of range): a box named it
    TimedOut,       // no report within E + kGraceSeconds
    CutShort,       // reported stored before the item's data had all gone out
    Interrupted,    // another report came during the item: the module left the download
    Stalled,        // the tool stalled between two pieces for longer than the module waits
    PortLost,       // the port was lost, or could not be opened again
    Cancelled,      // the user cancelled
    Stopped,        // the job or the window went away
};

class DownloadJob : public QObject {
    Q_OBJECT
public:
    ~DownloadJob() override;

    // The run has not ended yet.
    bool isRunning() const { return m_running; }
    // Waits for the worker to return (panelctl, tests; the window uses finished).
    bool waitForEnd(unsigned long ms);
    DownloadEnd lastEnd() const { return m_lastEnd; }

signals:
    // The worker's last act, from its thread.
    void finished(app::DownloadEnd end);

protected:
    // What a kind of download does differently besides its steps.
    struct Kind {
        // The payload's name in the cut-off box, translated when the box
        // shows (the language may change while the job exists).
        const char* what;
        int commandPauseMs;      // the download command to the payload
        bool closeOnWorker;      // the port closes on the worker, not before it starts
        bool lastReopenCounts;   // a port that does not reopen after the last item ends the run as PortLost
        QByteArray awaited;      // second bytes of the 0x55 reports that say an item is stored
    };
    // One item, ready to go out.
    struct Payload {
        QString command;  // the download command text
        QByteArray bytes;
    };

    // `page` owns the plain boxes of the start; the worker's plain boxes
    // belong to the link's box owner (the main window).
    DownloadJob(comm::LinkController& link, QObject* page, Kind kind);

    // Window's thread: the checks and the offer, then `setUp` (the run's
    // choices, no worker running) and the worker named `name`. True when a
    // run started.
    bool start(const QString& name, const std::function<void()>& setUp = {});
    // Stops a run at its next step and waits for it. Each kind calls it in
    // its destructor: the worker calls the kind's steps.
    void stopRun();

    // The steps, on the worker. Logged once the port is open again (null: nothing).
    virtual QString introText() { return QString(); }
    // Read once per run; none gives `nothingToSendText` in a box.
    virtual int itemCount() = 0;
    virtual QString nothingToSendText() = 0;
    // Fills `out`, or shows why the item gives no data and answers how the run ends.
    virtual std::optional<DownloadEnd> prepare(int index, int count, Payload& out) = 0;
    // The log line before the payload goes out (after the time stamp).
    virtual QString logText(int index, int count, int baud, int estimate) = 0;
    // Beside the progress bar while waiting (null: the text is left alone).
    virtual QString progressText(int index, int seconds, int estimate) = 0;
    virtual QString completedText(int count) = 0;
    // What the user should look at when the module may have left an item's
    // download and read its data as commands.
    virtual QString checkText() = 0;

    // For the steps: a box, none once the job is stopping. Plain boxes
    // belong to the link's box owner, warnings to none.
    void tell(core::BoxKind kind, const QString& text);
    comm::LinkController& link() const { return m_link; }

private:
    // How the wait for the module's report on one payload ended.
    enum class PayloadEnd { Stored, CutShort, Interrupted, Stalled, TimedOut, PortLost, Cancelled, Stopped };
    // How far an item got when it broke off.
    struct Breach {
        std::optional<protocol::ReportPair> report;  // the report that ended it
        qint64 start = 0;                            // the link's count of bytes sent before the payload
        qint64 sent = 0;                             // bytes of the payload sent
        qint64 total = 0;
        qint64 stalledMs = 0;
    };

    DownloadEnd run();
    std::optional<DownloadEnd> sendItem(int index, int count);
    PayloadEnd sendPayload(const Payload& item, int index, int count);
    std::optional<PayloadEnd> stopAsked() const;
    std::optional<PayloadEnd> interrupted();
    DownloadEnd recoverAfter(PayloadEnd end);
    QString breachText(PayloadEnd end);
    bool offerMaximumRate();
    bool reopen();
    void end(DownloadEnd end);

    comm::LinkController& m_link;
    QObject* m_page;
    const Kind m_kind;
    Worker m_worker;
    // The link held from the start to the end of the run; the worker ends it.
    comm::DownloadLease m_lease;
    Breach m_breach;  // worker only
    std::atomic<bool> m_running{false};
    std::atomic<DownloadEnd> m_lastEnd{DownloadEnd::Refused};
};

}  // namespace app
