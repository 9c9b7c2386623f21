/*
 * Carries bytes between the line and the module engine and takes the lock for each outside call
 * that touches them. arrive() only queues input; service() then hands the module what is due, runs
 * its timers, queues its replies and returns the output due by now. nextDeadline() tells the loop
 * when to call service() again. touch() comes from another thread, so it queues replies itself and
 * wakes the loop.
 */
#include "peer/Device.h"

#include "peer/LogCategories.h"
#include "protocol/CommandText.h"

#include <ctime>

namespace peer {

int64_t monotonicNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Members are built in declaration order, so m_flash and m_log must stay declared ahead of
// m_module, which is built from them.
Device::Device(const engine::Model& model, int baud, Pace pace, engine::Module::Log log, Clock clock)
    : m_model(model), m_clock(std::move(clock)), m_log(std::move(log)),
      m_module(std::make_unique<engine::Module>(model, baud, m_flash, m_log)), m_line(pace)
{
}

bool Device::openFlash(const QString& dir, QString* error)
{
    QMutexLocker l(&m_mutex);
    return m_flash.open(dir, error);
}

int Device::inputRoom() const
{
    QMutexLocker l(&m_mutex);
    return m_line.inputRoom();
}

void Device::arrive(const QByteArray& bytes, const std::optional<LineFormat>& seenNow,
                    const std::optional<LineFormat>& seenBefore)
{
    QMutexLocker l(&m_mutex);
    qCDebug(lcLine).noquote() << "in" << protocol::bytesForTrace(bytes)
                              << (seenNow ? QStringLiteral("(tool at %1)").arg(seenNow->text()) : QString());
    m_line.arrive(bytes, m_clock(), seenNow, seenBefore);
}

// The caller must hold m_mutex. Replies are taken from the module even with no tool connected, so
// old ones don't reach a tool that opens the port later.
void Device::pushReplies(int64_t now)
{
    for (engine::Reply& r : m_module->takeReplies()) {
        if (!m_toolConnected)
            continue;  // nobody listens: the bytes are lost on the wire
        // A start time in the past is raised to now; otherwise real pace would count the time
        // already gone as sending time and release bytes early.
        if (!m_line.send(r.bytes, std::max(r.notBefore, now)) && m_log)
            m_log(QStringLiteral("output queue full: a report was lost"));
    }
}

QByteArray Device::service()
{
    QMutexLocker l(&m_mutex);
    const int64_t now = m_clock();
    for (;;) {
        // One segment at a time: a baud-rate command changes how the next is judged.
        const QByteArray bytes = m_line.receive(now, moduleFormat(m_module->baud()));
        if (bytes.isEmpty())
            break;
        m_module->receive(bytes, now);
    }
    // Runs after the input and before pushReplies(), so replies from both leave in the same turn.
    m_module->tick(now);
    pushReplies(now);
    QByteArray out = m_line.takeDueOutput(now, m_module->baud());
    if (!out.isEmpty())
        qCDebug(lcLine).noquote() << "out" << protocol::bytesForTrace(out);
    return out;
}

int64_t Device::nextDeadline() const
{
    QMutexLocker l(&m_mutex);
    return std::min(m_line.nextDeadline(m_module->baud()), m_module->nextDeadline());
}

void Device::setTool(bool connected, const std::optional<LineFormat>& line)
{
    QMutexLocker l(&m_mutex);
    if (connected != m_toolConnected || line != m_toolLine)
        qCDebug(lcLine).noquote() << (connected ? QStringLiteral("tool's port open") : QStringLiteral("tool's port closed"))
                                         + (line ? QLatin1Char(' ') + line->text() : QString());
    m_toolConnected = connected;
    m_toolLine = line;
}

// Drops only output: input already queued still reaches the module. m_toolLine stays until the
// next setTool().
void Device::toolGone()
{
    QMutexLocker l(&m_mutex);
    qCDebug(lcLine) << "tool gone; output dropped";
    m_toolConnected = false;
    m_line.dropOutput();
}

QImage Device::shown() const
{
    QMutexLocker l(&m_mutex);
    return m_module->shown();
}

engine::Module::Status Device::status() const
{
    QMutexLocker l(&m_mutex);
    return m_module->status(m_clock());
}

uint64_t Device::generation() const
{
    QMutexLocker l(&m_mutex);
    return m_module->generation();
}

QString Device::touch(int x, int y, bool* ok)
{
    QString note;
    {
        QMutexLocker l(&m_mutex);
        const int64_t now = m_clock();
        *ok = m_module->touch(x, y, now, &note);
        pushReplies(now);
    }
    // Called after the lock is released, because m_mutex is not recursive and the callback may
    // call back into the device. Without the wake the loop could sleep on a deadline worked out
    // before these replies were queued.
    if (m_wake)
        m_wake();
    return note;
}

QJsonObject Device::state() const
{
    QMutexLocker l(&m_mutex);
    QJsonObject s = m_module->state(m_clock());
    s.insert(QStringLiteral("pace"), m_line.pace() == Pace::Real ? QStringLiteral("real") : QStringLiteral("fast"));
    s.insert(QStringLiteral("flash"), m_flash.dir());
    s.insert(QStringLiteral("toolConnected"), m_toolConnected);
    s.insert(QStringLiteral("toolLine"), m_toolLine ? m_toolLine->text() : QString());
    s.insert(QStringLiteral("garbledReads"), double(m_line.garbledSegments()));
    s.insert(QStringLiteral("framingErrors"), double(m_line.framingErrors()));
    return s;
}

bool Device::fault(const QStringList& args, QString* note)
{
    QMutexLocker l(&m_mutex);
    return m_module->fault(args, note);
}

}  // namespace peer
