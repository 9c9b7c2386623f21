// Bytes from the module as the tool meets them: every received byte goes
// through the link controller (no port behind it) to the report handling,
// in either display mode. Nothing is read outside its buffers, and the
// receive log never holds more lines than its limit.
//
// Input: the first byte's low bit chooses the hexadecimal display; the rest
// are the module's bytes.
#include "comm/LinkController.h"
#include "comm/ReportHandler.h"
#include "core/Clock.h"
#include "core/LogSink.h"
#include "core/Prompts.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

namespace {

// Time stands still; pauses return at once.
class StillClock : public core::Clock {
public:
    QDateTime now() override { return QDateTime(QDate(2026, 1, 5), QTime(9, 5, 3)); }
    bool pause(int, const std::function<bool()>& until = {}) override { return until ? until() : false; }
    void wake() override {}
    int startTimer(QObject*, int, bool, std::function<void()>) override { return 1; }
    void stopTimer(int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    core::NoDialogPrompts prompts;
    StillClock clock;
    comm::LinkController link(prompts, clock);
    core::TextLogSink commandLog, receiveLog;
    link.setLogs(&commandLog, &receiveLog);
    comm::ReportHandler reports(link);
    reports.setShowData(data[0] & 1);
    link.setByteHandler([&](quint8 b) { reports.onLinkByte(b); });
    for (size_t i = 1; i < size; ++i) {
        reports.onLinkByte(data[i]);
        if (receiveLog.lineCount() > comm::ReportHandler::kMaxLogLines)
            abort();
    }
    return 0;
}

// Waits for written bytes run an event loop, which needs an application.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}
