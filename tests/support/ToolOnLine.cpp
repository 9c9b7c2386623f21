/*
 * Wires the tool's link to COM1 and records what it announces. Range, position, rate and problem
 * signals reach the lists through direct connections, so a slot runs on the emitting thread and
 * the shared mutex guards each list. Opening goes in steps: select the model, open, then settle()
 * runs the event loop until the link is no longer opening.
 */
#include "support/ToolOnLine.h"

#include "support/Wait.h"

namespace testing {

// The lock ends with the inner block, so it is not held while FakeClock handles the pause.
bool WorkerPauseClock::pause(int ms, const std::function<bool()>& until)
{
    if (!until && QThread::currentThread() != m_main) {
        QMutexLocker l(&m_mutex);
        m_workerPauses << ms;
    }
    return FakeClock::pause(ms, until);
}

QVector<int> WorkerPauseClock::workerPauses() const
{
    QMutexLocker l(&m_mutex);
    return m_workerPauses;
}

// `module` is declared before `com1`, so its device exists when an empty argument falls back to
// it.
ToolOnLine::ToolOnLine(const QString& com1Device, int receiveWrapColumns)
    : com1(com1Device.isEmpty() ? module.device() : com1Device), receiveLog(receiveWrapColumns)
{
    ports.bind(1, com1);
    main.setObjectName(QStringLiteral("main"));
    page.setObjectName(QStringLiteral("page"));
    link.setLogs(&commandLog, &receiveLog);
    link.setBoxOwner(&main);
    QObject::connect(&link, &comm::LinkController::progressRangeChanged, &link,
                     [this](int max) { record(progressRanges, max); }, Qt::DirectConnection);
    QObject::connect(&link, &comm::LinkController::progressPositionChanged, &link,
                     [this](int pos) { record(progressPositions, pos); }, Qt::DirectConnection);
    QObject::connect(&link, &comm::LinkController::rateChanged, &link,
                     [this](int baud) { record(rates, baud); }, Qt::DirectConnection);
    QObject::connect(&link, &comm::LinkController::problemOccurred, &link, [this](const core::Problem& p) {
        QMutexLocker l(&mutex);
        m_problems << p;
    }, Qt::DirectConnection);
}

void ToolOnLine::openWithModel(int modelIndex)
{
    link.selectModel(modelIndex);
    (void)link.open(link.baud());
    settle();
}

bool ToolOnLine::settle()
{
    return waitFor([&] { return !link.isOpening(); });
}

void ToolOnLine::open(int baud, int modelIndex)
{
    link.selectModel(modelIndex);
    // A true result from open() counts as failure; otherwise the outcome is known only after
    // settle().
    if (link.open(baud) || !settle() || !link.isPortOpen())
        qFatal("the port did not open");
}

QList<core::Problem> ToolOnLine::problems() const
{
    QMutexLocker l(&mutex);
    return m_problems;
}

QList<int> ToolOnLine::recorded(const QList<int>& list) const
{
    QMutexLocker l(&mutex);
    return list;
}

void ToolOnLine::record(QList<int>& list, int v)
{
    QMutexLocker l(&mutex);
    list << v;
}

// Does not wait for the outcome of the opening.
OfflineTool::OfflineTool(bool busy, bool open, int modelIndex)
{
    link.selectModel(modelIndex);
    if (open)
        (void)link.open(link.baud());
    if (busy)
        hold = link.holdLink();
}

}  // namespace testing
