// How every download begins, pictures and font libraries alike: the link
// must be idle and open; below the model's highest rate the user is offered
// to raise it (the rate command goes out at the old rate, and the port is
// closed for the change).
#pragma once

#include <QString>
#include <QtGlobal>

class QObject;

namespace comm {
class LinkController;
}

namespace app {

// The write size every ordinary command needs; a download raises it for its
// data and puts it back at every end.
constexpr int kNormalWriteBuffer = 1024;
// How long past its estimate a download waits for the module's report.
constexpr int kGraceSeconds = 10;

// The line time of `bytes` at `baud` (11 bits a byte at 8N2), whole seconds.
int EstimateSeconds(qint64 bytes, int baud);

// The question offering the model's highest rate.
QString MaximumRateQuestion(int maxBaud);

// Runs the checks and the offer; false when the download must not start (a
// check failed, or the user cancelled). `page` owns the plain boxes. From a
// true answer on, the link counts as busy until EndDownload.
bool BeginDownload(comm::LinkController& link, QObject* page);

// Every end of a download, early ones included: the normal write size for
// the next command, and the link free again.
void EndDownload(comm::LinkController& link);

// The offer of the model's highest rate; false when the user cancelled.
bool OfferMaximumRate(comm::LinkController& link, QObject* page);

}  // namespace app
