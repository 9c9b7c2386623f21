// What every download does, pictures and font libraries alike, on a worker
// of its own so that the window stays responsive. Its start (caller's
// thread): the link must be idle and open; below the model's highest rate
// the caller's rate policy decides whether to raise it first (the rate
// command goes out at the old rate, and the port is closed for the change).
// The worker then reopens the port and sends each item in turn: the download
// command, a pause timed from the command's last byte on the line, the
// payload in pieces, and the wait for the module's report, with the recovery
// when none came by the deadline, when a report came before the payload had
// all gone out or another report came, or when the tool found itself
// stalled between two pieces for longer than the module waits for its data.
// The link is busy from the start to the end of the run, however it ends
// (the lease), so no other command slips in between two items.
//
// The job tells how it goes by signals, all from its worker and in this
// order: started, then per item progress (bytes handed to the port of the
// item's total) and itemDone, then finished with the outcome and, unless it
// completed, the problem in words. The window, panelctl and the fleet run
// the same job and only show what it says.
#pragma once

#include "app/Worker.h"
#include "comm/LinkController.h"
#include "protocol/Reports.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector>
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

// Beside the progress bar while an item goes out: which item of the run,
// the bytes of it handed to the port (in KiB, rounded up), and the seconds
// its estimate has left (0 once the estimate has passed).
QString runProgressText(int item, int items, qint64 bytes, qint64 total, int secondsLeft);

enum class DownloadEnd {
    Completed,      // every item went out and was reported stored
    Refused,        // busy, port closed or the rate question cancelled: nothing started
    NothingToSend,  // no selected row, or an empty list
    NoData,         // an item gave no data (missing, unreadable, empty, too large, slot out of range)
    TimedOut,       // no report by the deadline, E + kGraceSeconds
    CutShort,       // reported stored before the item's data had all gone out
    Interrupted,    // another report came during the item: the module left the download
    Stalled,        // the tool stalled between two pieces for longer than the module waits
    PortLost,       // the port was lost, or could not be opened again
    Cancelled,      // cancelled (the job's cancel or the window's cancel button)
    Stopped,        // the job or the window went away
};

// How a run ended, in words: the kind, the translated text a person reads
// (for Completed, the words of success; empty when there is nothing to say)
// and the detail that goes with it (the file or slot).
struct DownloadProblem {
    DownloadEnd kind = DownloadEnd::Completed;
    QString text;
    QString detail;
    bool logged = false;  // the receive log holds the same words already (the recovery's line)
    bool isProblem() const { return kind != DownloadEnd::Completed; }
};

// Whether a download below the model's highest rate raises the rate first:
// the window asks the user, panelctl answers from its options.
enum class RateChoice { Raise, Keep, Cancel };
using RatePolicy = std::function<RateChoice(int maxBaud)>;

class DownloadJob : public QObject {
    Q_OBJECT
public:
    ~DownloadJob() override;

    // The run has not ended yet.
    bool isRunning() const { return m_running; }
    // Waits for the worker to return (panelctl, tests; the window uses finished).
    bool waitForEnd(unsigned long ms);
    DownloadEnd lastEnd() const { return m_lastEnd; }
    // The problem the last run ended with (its kind is lastEnd()).
    DownloadProblem lastProblem() const;

    // Decides the rate question of the next starts (none: the rate is kept).
    void setRatePolicy(RatePolicy policy) { m_ratePolicy = std::move(policy); }

    // The list rows of the last run that the port's loss left unstored (the
    // one on the line and those after it), once: a second call, or a call
    // after any other end, gives none. Never sent without a person's yes.
    QVector<int> takeUnsentRows();
    // The list was changed (rows added, removed, moved): its rows no longer
    // name what the loss left unsent, so nothing is offered.
    void forgetUnsentRows();
    // The question that offers them, once the port is back.
    QString unsentQuestion(const QVector<int>& rows);
    // A run of just these list rows. True when a run started.
    bool sendRows(const QVector<int>& rows);

public slots:
    // Ends the running download at once, as a cancelled one: the rest of its
    // data dropped, the port recovered. The same token as the window's
    // cancel button (LinkController::cancelDownload).
    void cancel();

signals:
    // From the worker, in this order.
    void started();
    // `bytes` of the item's `total` handed to the port; item `item` (from 0) of `items`.
    void progress(qint64 bytes, qint64 total, int item, int items);
    void itemDone(int item, app::DownloadEnd outcome);
    // The worker's last act.
    void finished(app::DownloadEnd outcome, const app::DownloadProblem& problem);

protected:
    // What a kind of download does differently besides its steps.
    struct Kind {
        // The payload's name in the cut-off texts, translated when they are
        // made (the language may change while the job exists).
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

    // `page` owns the plain boxes of the start's checks; the worker shows no box.
    DownloadJob(comm::LinkController& link, QObject* page, Kind kind);

    // Caller's thread: the checks and the rate policy, then `setUp` (the
    // run's choices, no worker running) and the worker named `name`. True
    // when a run started.
    bool start(const QString& name, const std::function<void()>& setUp = {});
    // Stops a run at its next step and waits for it. Each kind calls it in
    // its destructor: the worker calls the kind's steps.
    void stopRun();
    // The run was started by sendRows (set before the worker starts).
    bool isResending() const { return !m_resend.isEmpty(); }

    // The steps, on the worker. Logged once the port is open again (null: nothing).
    virtual QString introText() { return QString(); }
    // The list rows the kind's own start sends, read once per run (a run of
    // sendRows sends its rows instead); none gives `nothingToSendText` as
    // the problem.
    virtual QVector<int> chosenRows() = 0;
    virtual QString nothingToSendText() = 0;
    // Fills `out` from list row `row` (item `index` of `count`), or answers
    // why the item gives no data (noData()).
    virtual std::optional<DownloadProblem> prepare(int row, int index, int count, Payload& out) = 0;
    // What the port's loss left unsent, in the offer's question: how many,
    // and the first of them by name (window's thread).
    virtual QString unsentText(const QVector<int>& rows) = 0;
    // The log line before the payload goes out (after the time stamp).
    virtual QString logText(int index, int count, int baud, int estimate) = 0;
    virtual QString completedText(int count) = 0;
    // What the user should look at when the module may have left an item's
    // download and read its data as commands.
    virtual QString checkText() = 0;
    // The item's name in the problem's detail (a file, a slot).
    virtual QString itemDetail() = 0;

    // For prepare: the item gives no data, for the reason given.
    static DownloadProblem noData(const QString& text, const QString& detail)
    {
        return {DownloadEnd::NoData, text, detail};
    }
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

    DownloadProblem run();
    std::optional<DownloadProblem> sendItem(int index, int count);
    PayloadEnd sendPayload(const Payload& item, int index, int count);
    PayloadEnd awaitReport(const Payload& item, int index, int count, qint64 commandEnd, const QDateTime& commandOut);
    std::optional<PayloadEnd> stopAsked() const;
    std::optional<PayloadEnd> interrupted();
    bool hasNews(qint64 handed, qint64 total, qint64 mark, int seconds) const;
    DownloadProblem recoverAfter(PayloadEnd end);
    // The run ended by a lost port, or one that did not open again.
    DownloadProblem portLost(const QString& detail);
    QString breachText(PayloadEnd end);
    // False when the user cancels; `raise`: the user chose the model's highest rate.
    bool offerMaximumRate(bool* raise);
    bool reopen();
    void end(DownloadProblem problem);

    comm::LinkController& m_link;
    QObject* m_page;
    const Kind m_kind;
    RatePolicy m_ratePolicy;
    Worker m_worker;
    // The link held from the start to the end of the run; the worker ends it.
    comm::DownloadLease m_lease;
    Breach m_breach;  // worker only
    std::atomic<bool> m_deadlinePassed{false};  // set by the item's deadline timer
    std::atomic<bool> m_running{false};
    std::atomic<DownloadEnd> m_lastEnd{DownloadEnd::Refused};
    mutable QMutex m_problemMutex;
    DownloadProblem m_lastProblem;
    QVector<int> m_resend;  // set before the worker starts: the rows of a sendRows run
    mutable QMutex m_rowsMutex;
    QVector<int> m_runRows;       // the list rows of this run
    int m_onLine = 0;             // of them, the item being sent
    bool m_unsentTaken = false;   // the offer of this run's unsent rows was made
};

}  // namespace app
