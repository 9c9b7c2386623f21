#include "support/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace testing {

bool waitFor(const std::function<bool()>& pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // A short heartbeat wakes the loop when the condition changes on another
    // thread without posting an event here.
    QTimer beat;
    beat.setInterval(2);
    beat.start();
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void drain()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace testing
