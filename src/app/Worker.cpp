/*
 * Runs one piece of work at a time on its own thread, with two atomic flags carrying the stop
 * request to the work and its running state back.
 */
#include "app/Worker.h"

#include "core/Clock.h"

#include <QThread>

namespace app {

Worker::Worker(core::Clock& clock) : m_clock(clock) {}

Worker::~Worker()
{
    stop();
}

void Worker::start(const QString& name, std::function<void()> work)
{
    // The old thread must have returned before m_stop is cleared, or its work could miss the
    // request, and before reset() deletes its QThread.
    stop();
    m_stop = false;
    m_running = true;
    m_thread.reset(QThread::create([this, work = std::move(work)] {
        work();
        m_running = false;
    }));
    m_thread->setObjectName(name);
    m_thread->start();
}

void Worker::stop()
{
    m_stop = true;
    m_clock.wake();
    if (m_thread)
        m_thread->wait();
}

bool Worker::wait(unsigned long ms)
{
    return !m_thread || m_thread->wait(ms);
}

}  // namespace app
