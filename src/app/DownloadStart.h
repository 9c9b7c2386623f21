// What every download shares, pictures and font libraries alike. Its start:
// the link must be idle and open; below the model's highest rate the user is
// offered to raise it (the rate command goes out at the old rate, and the
// port is closed for the change). Each payload: written in one write, then
// the wait for the module's report, and the recovery when none came in time
// or it came too early.
#pragma once

#include "comm/LinkController.h"

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <functional>

class QObject;

namespace app {

using comm::kNormalWriteBuffer;
// How long past its estimate a download waits for the module's report.
constexpr int kGraceSeconds = 10;

// The line time of `bytes` at `baud` (11 bits a byte at 8N2), whole seconds.
int estimateSeconds(qint64 bytes, int baud);

// The question offering the model's highest rate.
QString maximumRateQuestion(int maxBaud);

// Runs the checks and the offer; an empty lease when the download must not
// start (a check failed, or the user cancelled). `page` owns the plain boxes.
// The link is busy until the lease ends.
comm::DownloadLease beginDownload(comm::LinkController& link, QObject* page);

// The offer of the model's highest rate; false when the user cancelled.
bool offerMaximumRate(comm::LinkController& link, QObject* page);

// How the wait for the module's report on one payload ended.
enum class PayloadEnd {
    Stored,     // reported stored after the whole payload had gone out
    CutShort,   // reported stored before the payload had all gone out: the module ended it early
    TimedOut,   // no report within the estimate + kGraceSeconds
    PortLost,   // the port failed or its device went away
    Cancelled,  // the user cancelled the download
    Stopped,    // `stop` was set (the job is going away) or the window is closing
};

// Writes `payload` and waits for the module's report, the link busy
// throughout. The progress bar runs 0..`estimate` seconds, with
// `progressText(seconds)` beside it when that is not a null string. Stored:
// the bar and its text are reset. Otherwise the caller ends the download,
// through RecoverAfter.
PayloadEnd sendPayload(comm::LinkController& link, const QByteArray& payload, int estimate,
                       const std::function<QString(int seconds)>& progressText, const std::atomic<bool>& stop);

// After a payload that was not stored: the normal write size again (`lease`), and the
// recovery of a time-out (log, port reopened), of a cut-off (a box naming
// `what`, "图片" or "字库"; log, the rest of the payload dropped, port
// reopened, the early report acknowledged) or of a cancel (log, port
// reopened); a lost port only resets the progress display (the link has
// shown its box); a stop, nothing.
void recoverAfter(comm::LinkController& link, comm::DownloadLease& lease, PayloadEnd end, const QString& what);

}  // namespace app
