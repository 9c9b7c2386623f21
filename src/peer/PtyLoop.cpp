#include "peer/PtyLoop.h"

#include "peer/LogCategories.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace peer {

namespace {
constexpr int64_t kMs = 1000000;
constexpr int64_t kRealMinStep = 1 * kMs;   // real pace: at most one turn a millisecond
constexpr int64_t kReopenCheck = 20 * kMs;  // without inotify
constexpr int64_t kReplugRetry = 1000 * kMs;
constexpr int64_t kSettle = 20 * kMs;  // after an opening, the tool has set its line
constexpr int kMaxPendingWrite = 65536;

LineFormat formatOf(const comm::PseudoTerminal::LineSettings& s)
{
    return {s.baud, s.dataBits, s.parity, s.stopBits};
}
}  // namespace

PtyLoop::PtyLoop(Device& device, const QString& linkPath, Notify onReady, Notify log)
    : m_device(device), m_link(linkPath), m_onReady(std::move(onReady)), m_log(std::move(log))
{
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_timerFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
}

PtyLoop::~PtyLoop()
{
    stop();
    if (m_inotifyFd >= 0)
        ::close(m_inotifyFd);
    ::close(m_wakeFd);
    ::close(m_timerFd);
}

bool PtyLoop::open(QString* error)
{
    if (m_wakeFd < 0 || m_timerFd < 0) {
        *error = QStringLiteral("cannot create the loop's descriptors");
        return false;
    }
    return plug(error);
}

bool PtyLoop::plug(QString* error)
{
    if (!m_pty.open(error))
        return false;
    if (!m_link.isEmpty() && !m_pty.linkTo(m_link, error)) {
        *error = QStringLiteral("cannot make the link %1: %2").arg(m_link, *error);
        m_pty.close();
        return false;
    }
    m_linkedSlave = m_pty.slavePath();
    if (m_inotifyFd >= 0)
        ::close(m_inotifyFd);
    m_inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotifyFd >= 0 &&
        ::inotify_add_watch(m_inotifyFd, QFile::encodeName(m_linkedSlave).constData(),
                            IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
        ::close(m_inotifyFd);
        m_inotifyFd = -1;
    }
    m_plugged = true;
    m_everOpened = m_hungUp = m_drainAfterHangUp = false;
    m_seenBefore.reset();
    m_sentWith.reset();
    m_restingLine = formatOf(m_pty.slaveSettings());
    m_ownSettingsSeen = false;
    m_pendingWrite.clear();
    m_replugAt = kNever;
    return true;
}

void PtyLoop::pullPlug()
{
    m_device.toolGone();
    m_device.setTool(false, std::nullopt);
    removeLink();
    m_pty.close();
    if (m_inotifyFd >= 0)
        ::close(m_inotifyFd);
    m_inotifyFd = -1;
    m_plugged = false;
    m_pendingWrite.clear();
}

void PtyLoop::removeLink()
{
    // Only our own link: another panelsim may have taken the name since.
    if (m_link.isEmpty())
        return;
    const QString target = QFile::symLinkTarget(m_link);
    if (!m_linkedSlave.isEmpty() && target == m_linkedSlave)
        QFile::remove(m_link);
}

void PtyLoop::start()
{
    m_thread = std::thread([this] { run(); });
}

void PtyLoop::wake()
{
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}

void PtyLoop::unplug(int backAfterMs)
{
    m_unplugMs.store(backAfterMs);
    wake();
}

void PtyLoop::stop()
{
    m_stop.store(true);
    wake();
    if (m_thread.joinable())
        m_thread.join();
}

void PtyLoop::toolOpened()
{
    m_everOpened = true;
    m_hungUp = m_drainAfterHangUp = false;
    // Right after the opening the tool may not have set its line yet: what
    // is seen now says nothing about its bytes. A look a little later does.
    m_seenBefore.reset();
    m_sentWith.reset();
    m_settleAt = monotonicNs() + kSettle;
    const LineFormat seen = formatOf(m_pty.slaveSettings());
    m_ownSettingsSeen = seen != m_restingLine;
    m_device.setTool(true, seen);
}

void PtyLoop::hangUp()
{
    m_device.toolGone();
    m_pendingWrite.clear();
    if (m_pty.slaveIsOpen()) {  // closed and opened again before we looked
        toolOpened();
        return;
    }
    m_hungUp = true;
    m_drainAfterHangUp = true;  // bytes written before the close may still wait
    m_device.setTool(false, std::nullopt);
}

void PtyLoop::readInput()
{
    const int room = m_device.inputRoom();
    if (room <= 0)
        return;
    if (m_hungUp && m_pty.slaveIsOpen())  // opened again before inotify told us
        toolOpened();
    const LineFormat seen = formatOf(m_pty.slaveSettings());
    QByteArray buf(room, Qt::Uninitialized);
    const ssize_t n = ::read(m_pty.masterFd(), buf.data(), size_t(room));
    const bool slaveOpen = m_pty.slaveIsOpen();
    const bool open = !m_hungUp && slaveOpen;  // after the read: the port was open at the look
    if (n > 0)
        buf.resize(int(n));
    if (n > 0 && m_hungUp && slaveOpen) {
        // Opened again while we read: the bytes are most likely the new
        // opening's, written once it had set its line, so they are judged by
        // a look taken now. The module's answer goes to the new opening.
        const LineFormat after = formatOf(m_pty.slaveSettings());
        qCDebug(lcLine) << "opened again while read:" << n << "bytes";
        toolOpened();
        m_device.arrive(buf, after, std::nullopt);
        m_seenBefore = m_sentWith = after;
    } else if (n > 0) {
        if (!m_everOpened)
            toolOpened();
        // The line's resting settings, once the port has shown others, were
        // put back by the tool as it closes (the close may come a moment
        // later): they say nothing about bytes sent before. Nor do they after
        // the close; settings a tool left on the line are its own. A port
        // that never showed others sends at the resting ones.
        const bool told = seen != m_restingLine || (open && !m_ownSettingsSeen);
        if (open && told) {
            m_device.arrive(buf, seen, m_seenBefore);
            m_seenBefore = m_sentWith = seen;
            m_ownSettingsSeen = m_ownSettingsSeen || seen != m_restingLine;
            m_device.setTool(true, seen);
        } else {
            // Judged by what the tool's earlier bytes were seen with, not by
            // a look without bytes (the tool may have been half-way through
            // setting its port then); they pass when nothing was seen.
            m_device.arrive(buf, told ? std::optional(seen) : std::nullopt, m_sentWith);
        }
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        m_drainAfterHangUp = false;  // EIO: nothing left from the closed port
        if (!m_hungUp)
            hangUp();
    } else if (m_hungUp) {
        m_drainAfterHangUp = false;
    }
    if (n <= 0 && !slaveOpen)
        m_restingLine = seen;  // closed, nothing left: what the next opening finds
}

void PtyLoop::flushWrites()
{
    if (!present()) {
        m_pendingWrite.clear();
        return;
    }
    while (!m_pendingWrite.isEmpty()) {
        const ssize_t n = ::write(m_pty.masterFd(), m_pendingWrite.constData(), size_t(m_pendingWrite.size()));
        if (n > 0) {
            m_pendingWrite.remove(0, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            hangUp();
        return;  // full: poll waits for room
    }
}

void PtyLoop::run()
{
    while (!m_stop.load()) {
        int64_t now = monotonicNs();
        const int unplug = m_unplugMs.exchange(-1);
        if (unplug >= 0) {
            if (m_plugged)
                pullPlug();
            m_replugAt = now + unplug * kMs;
        }
        if (!m_plugged && now >= m_replugAt) {
            QString error;
            if (plug(&error)) {
                if (m_onReady)
                    m_onReady(m_link);
            } else {
                m_log(QStringLiteral("cannot plug in again: %1").arg(error));
                m_replugAt = now + kReplugRetry;
            }
        }
        if (m_plugged && m_hungUp && m_drainAfterHangUp)
            readInput();
        if (now >= m_settleAt) {
            m_settleAt = kNever;
            if (present()) {
                const LineFormat seen = formatOf(m_pty.slaveSettings());
                if (m_pty.slaveIsOpen() && (seen != m_restingLine || !m_ownSettingsSeen)) {
                    m_seenBefore = seen;
                    m_ownSettingsSeen = m_ownSettingsSeen || seen != m_restingLine;
                }
                m_device.setTool(true, seen);
            }
        }

        const QByteArray out = m_device.service();
        m_lastService = now;
        if (present() && !out.isEmpty()) {
            if (m_pendingWrite.size() + out.size() > kMaxPendingWrite)
                m_log(QStringLiteral("the tool reads nothing: %1 bytes lost").arg(out.size()));
            else
                m_pendingWrite += out;
        }
        flushWrites();

        int64_t deadline = m_device.nextDeadline();
        if (!m_plugged)
            deadline = std::min(deadline, m_replugAt);
        deadline = std::min(deadline, m_settleAt);
        if (m_plugged && m_hungUp && (m_inotifyFd < 0 || m_drainAfterHangUp))
            deadline = std::min(deadline, now + kReopenCheck);
        if (deadline != kNever && m_device.pace() == Pace::Real)
            deadline = std::max(deadline, m_lastService + kRealMinStep);
        now = monotonicNs();
        int timeout = -1;
        if (deadline <= now) {
            timeout = 0;
        } else if (deadline != kNever) {
            itimerspec its{};
            its.it_value.tv_sec = time_t(deadline / 1000000000);
            its.it_value.tv_nsec = long(deadline % 1000000000);
            ::timerfd_settime(m_timerFd, TFD_TIMER_ABSTIME, &its, nullptr);
        }

        pollfd fds[4];
        int nfds = 0;
        fds[nfds++] = {m_wakeFd, POLLIN, 0};
        fds[nfds++] = {m_timerFd, POLLIN, 0};
        int inotifyAt = -1, masterAt = -1;
        if (m_plugged && m_inotifyFd >= 0) {
            inotifyAt = nfds;
            fds[nfds++] = {m_inotifyFd, POLLIN, 0};
        }
        if (m_plugged && !m_hungUp) {
            short events = 0;
            if (m_device.inputRoom() > 0)
                events |= POLLIN;
            if (!m_pendingWrite.isEmpty())
                events |= POLLOUT;
            masterAt = nfds;
            fds[nfds++] = {m_pty.masterFd(), events, 0};
        }
        if (::poll(fds, nfds_t(nfds), timeout) < 0 && errno != EINTR) {
            m_log(QStringLiteral("poll failed: %1").arg(QString::fromLocal8Bit(strerror(errno))));
            break;
        }
        uint64_t drained;
        if (fds[0].revents & POLLIN)
            [[maybe_unused]] ssize_t a = ::read(m_wakeFd, &drained, sizeof drained);
        if (fds[1].revents & POLLIN)
            [[maybe_unused]] ssize_t b = ::read(m_timerFd, &drained, sizeof drained);
        if (masterAt >= 0) {
            const short re = fds[masterAt].revents;
            if (re & POLLIN)
                readInput();
            // A hang-up is reported at every poll: leave the master out and
            // drain what is left as the line takes it.
            if ((re & (POLLHUP | POLLERR)) && !m_hungUp && (!(re & POLLIN) || m_device.inputRoom() == 0))
                hangUp();
            if ((re & POLLOUT) && !m_hungUp)
                flushWrites();
        }
        if (inotifyAt >= 0 && (fds[inotifyAt].revents & POLLIN)) {
            // After the bytes: those the tool wrote before it closed its port
            // were judged with the settings it had.
            alignas(inotify_event) char events[4096];
            bool closed = false;
            ssize_t n;
            while ((n = ::read(m_inotifyFd, events, sizeof events)) > 0)
                for (char* p = events; p < events + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                    closed = closed || (reinterpret_cast<inotify_event*>(p)->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE));
            if (closed && m_everOpened && !m_hungUp)
                hangUp();
            else if (m_pty.slaveIsOpen() && (m_hungUp || !m_everOpened))
                toolOpened();
        }
        if (m_plugged && m_hungUp && m_inotifyFd < 0 && m_pty.slaveIsOpen())
            toolOpened();
    }
}

}  // namespace peer
