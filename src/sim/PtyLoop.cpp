#include "sim/PtyLoop.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {
constexpr int64_t kMs = 1000000;
constexpr int64_t kRealMinStep = 1 * kMs;   // real pace: at most one turn a millisecond
constexpr int64_t kReopenCheck = 20 * kMs;  // without inotify
constexpr int64_t kReplugRetry = 1000 * kMs;
constexpr int64_t kSettle = 20 * kMs;  // after an opening, the tool has set its line
constexpr int kMaxPendingWrite = 65536;

sim::LineFormat FormatOf(const comm::PseudoTerminal::LineSettings& s)
{
    return {s.baud, s.dataBits, s.parity, s.stopBits};
}
}  // namespace

PtyLoop::PtyLoop(sim::Device& device, const QString& linkPath, Notify onReady, Notify log)
    : device_(device), link_(linkPath), onReady_(std::move(onReady)), log_(std::move(log))
{
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    timerFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
}

PtyLoop::~PtyLoop()
{
    Stop();
    if (inotifyFd_ >= 0)
        ::close(inotifyFd_);
    ::close(wakeFd_);
    ::close(timerFd_);
}

bool PtyLoop::Open(QString* error)
{
    if (wakeFd_ < 0 || timerFd_ < 0) {
        *error = QStringLiteral("cannot create the loop's descriptors");
        return false;
    }
    return Plug(error);
}

bool PtyLoop::Plug(QString* error)
{
    if (!pty_.Open(error))
        return false;
    if (!pty_.LinkTo(link_, error)) {
        *error = QStringLiteral("cannot make the link %1: %2").arg(link_, *error);
        pty_.Close();
        return false;
    }
    linkedSlave_ = pty_.SlavePath();
    if (inotifyFd_ >= 0)
        ::close(inotifyFd_);
    inotifyFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotifyFd_ >= 0 &&
        ::inotify_add_watch(inotifyFd_, QFile::encodeName(linkedSlave_).constData(),
                            IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
        ::close(inotifyFd_);
        inotifyFd_ = -1;
    }
    plugged_ = true;
    everOpened_ = hungUp_ = drainAfterHangUp_ = false;
    seenBefore_.reset();
    sentWith_.reset();
    restingLine_ = FormatOf(pty_.SlaveSettings());
    ownSettingsSeen_ = false;
    pendingWrite_.clear();
    replugAt_ = sim::kNever;
    return true;
}

void PtyLoop::PullPlug()
{
    device_.ToolGone();
    device_.SetTool(false, std::nullopt);
    RemoveLink();
    pty_.Close();
    if (inotifyFd_ >= 0)
        ::close(inotifyFd_);
    inotifyFd_ = -1;
    plugged_ = false;
    pendingWrite_.clear();
}

void PtyLoop::RemoveLink()
{
    // Only our own link: another panelsim may have taken the name since.
    const QString target = QFile::symLinkTarget(link_);
    if (!linkedSlave_.isEmpty() && target == linkedSlave_)
        QFile::remove(link_);
}

void PtyLoop::Start()
{
    thread_ = std::thread([this] { Run(); });
}

void PtyLoop::Wake()
{
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void PtyLoop::Unplug(int backAfterMs)
{
    unplugMs_.store(backAfterMs);
    Wake();
}

void PtyLoop::Stop()
{
    stop_.store(true);
    Wake();
    if (thread_.joinable())
        thread_.join();
}

void PtyLoop::ToolOpened()
{
    everOpened_ = true;
    hungUp_ = drainAfterHangUp_ = false;
    // Right after the opening the tool may not have set its line yet: what
    // is seen now says nothing about its bytes. A look a little later does.
    seenBefore_.reset();
    sentWith_.reset();
    settleAt_ = sim::MonotonicNs() + kSettle;
    const sim::LineFormat seen = FormatOf(pty_.SlaveSettings());
    ownSettingsSeen_ = seen != restingLine_;
    device_.SetTool(true, seen);
}

void PtyLoop::HangUp()
{
    device_.ToolGone();
    pendingWrite_.clear();
    if (pty_.SlaveIsOpen()) {  // closed and opened again before we looked
        ToolOpened();
        return;
    }
    hungUp_ = true;
    drainAfterHangUp_ = true;  // bytes written before the close may still wait
    device_.SetTool(false, std::nullopt);
}

void PtyLoop::ReadInput()
{
    const int room = device_.InputRoom();
    if (room <= 0)
        return;
    if (hungUp_ && pty_.SlaveIsOpen())  // opened again before inotify told us
        ToolOpened();
    const sim::LineFormat seen = FormatOf(pty_.SlaveSettings());
    QByteArray buf(room, Qt::Uninitialized);
    const ssize_t n = ::read(pty_.MasterFd(), buf.data(), size_t(room));
    const bool slaveOpen = pty_.SlaveIsOpen();
    const bool open = !hungUp_ && slaveOpen;  // after the read: the port was open at the look
    if (n > 0) {
        buf.resize(int(n));
        if (!everOpened_)
            ToolOpened();
        // The line's resting settings, once the port has shown others, were
        // put back by the tool as it closes (the close may come a moment
        // later): they say nothing about bytes sent before. Nor do they after
        // the close; settings a tool left on the line are its own. A port
        // that never showed others sends at the resting ones.
        const bool told = seen != restingLine_ || (open && !ownSettingsSeen_);
        if (open && told) {
            device_.Arrive(buf, seen, seenBefore_);
            seenBefore_ = sentWith_ = seen;
            ownSettingsSeen_ = ownSettingsSeen_ || seen != restingLine_;
            device_.SetTool(true, seen);
        } else {
            // Judged by what the tool's earlier bytes were seen with, not by
            // a look without bytes (the tool may have been half-way through
            // setting its port then); they pass when nothing was seen.
            device_.Arrive(buf, told ? std::optional(seen) : std::nullopt, sentWith_);
        }
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        drainAfterHangUp_ = false;  // EIO: nothing left from the closed port
        if (!hungUp_)
            HangUp();
    } else if (hungUp_) {
        drainAfterHangUp_ = false;
    }
    if (n <= 0 && !slaveOpen)
        restingLine_ = seen;  // closed, nothing left: what the next opening finds
}

void PtyLoop::FlushWrites()
{
    if (!Present()) {
        pendingWrite_.clear();
        return;
    }
    while (!pendingWrite_.isEmpty()) {
        const ssize_t n = ::write(pty_.MasterFd(), pendingWrite_.constData(), size_t(pendingWrite_.size()));
        if (n > 0) {
            pendingWrite_.remove(0, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            HangUp();
        return;  // full: poll waits for room
    }
}

void PtyLoop::Run()
{
    while (!stop_.load()) {
        int64_t now = sim::MonotonicNs();
        const int unplug = unplugMs_.exchange(-1);
        if (unplug >= 0) {
            if (plugged_)
                PullPlug();
            replugAt_ = now + unplug * kMs;
        }
        if (!plugged_ && now >= replugAt_) {
            QString error;
            if (Plug(&error)) {
                onReady_(link_);
            } else {
                log_(QStringLiteral("cannot plug in again: %1").arg(error));
                replugAt_ = now + kReplugRetry;
            }
        }
        if (plugged_ && hungUp_ && drainAfterHangUp_)
            ReadInput();
        if (now >= settleAt_) {
            settleAt_ = sim::kNever;
            if (Present()) {
                const sim::LineFormat seen = FormatOf(pty_.SlaveSettings());
                if (pty_.SlaveIsOpen() && (seen != restingLine_ || !ownSettingsSeen_)) {
                    seenBefore_ = seen;
                    ownSettingsSeen_ = ownSettingsSeen_ || seen != restingLine_;
                }
                device_.SetTool(true, seen);
            }
        }

        const QByteArray out = device_.Service();
        lastService_ = now;
        if (Present() && !out.isEmpty()) {
            if (pendingWrite_.size() + out.size() > kMaxPendingWrite)
                log_(QStringLiteral("the tool reads nothing: %1 bytes lost").arg(out.size()));
            else
                pendingWrite_ += out;
        }
        FlushWrites();

        int64_t deadline = device_.NextDeadline();
        if (!plugged_)
            deadline = std::min(deadline, replugAt_);
        deadline = std::min(deadline, settleAt_);
        if (plugged_ && hungUp_ && (inotifyFd_ < 0 || drainAfterHangUp_))
            deadline = std::min(deadline, now + kReopenCheck);
        if (deadline != sim::kNever && device_.pace() == sim::Pace::Real)
            deadline = std::max(deadline, lastService_ + kRealMinStep);
        now = sim::MonotonicNs();
        int timeout = -1;
        if (deadline <= now) {
            timeout = 0;
        } else if (deadline != sim::kNever) {
            itimerspec its{};
            its.it_value.tv_sec = time_t(deadline / 1000000000);
            its.it_value.tv_nsec = long(deadline % 1000000000);
            ::timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &its, nullptr);
        }

        pollfd fds[4];
        int nfds = 0;
        fds[nfds++] = {wakeFd_, POLLIN, 0};
        fds[nfds++] = {timerFd_, POLLIN, 0};
        int inotifyAt = -1, masterAt = -1;
        if (plugged_ && inotifyFd_ >= 0) {
            inotifyAt = nfds;
            fds[nfds++] = {inotifyFd_, POLLIN, 0};
        }
        if (plugged_ && !hungUp_) {
            short events = 0;
            if (device_.InputRoom() > 0)
                events |= POLLIN;
            if (!pendingWrite_.isEmpty())
                events |= POLLOUT;
            masterAt = nfds;
            fds[nfds++] = {pty_.MasterFd(), events, 0};
        }
        if (::poll(fds, nfds_t(nfds), timeout) < 0 && errno != EINTR) {
            log_(QStringLiteral("poll failed: %1").arg(QString::fromLocal8Bit(strerror(errno))));
            break;
        }
        uint64_t drained;
        if (fds[0].revents & POLLIN)
            [[maybe_unused]] ssize_t a = ::read(wakeFd_, &drained, sizeof drained);
        if (fds[1].revents & POLLIN)
            [[maybe_unused]] ssize_t b = ::read(timerFd_, &drained, sizeof drained);
        if (masterAt >= 0) {
            const short re = fds[masterAt].revents;
            if (re & POLLIN)
                ReadInput();
            // A hang-up is reported at every poll: leave the master out and
            // drain what is left as the line takes it.
            if ((re & (POLLHUP | POLLERR)) && !hungUp_ && (!(re & POLLIN) || device_.InputRoom() == 0))
                HangUp();
            if ((re & POLLOUT) && !hungUp_)
                FlushWrites();
        }
        if (inotifyAt >= 0 && (fds[inotifyAt].revents & POLLIN)) {
            // After the bytes: those the tool wrote before it closed its port
            // were judged with the settings it had.
            alignas(inotify_event) char events[4096];
            bool closed = false;
            ssize_t n;
            while ((n = ::read(inotifyFd_, events, sizeof events)) > 0)
                for (char* p = events; p < events + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                    closed = closed || (reinterpret_cast<inotify_event*>(p)->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE));
            if (closed && everOpened_ && !hungUp_)
                HangUp();
            else if (pty_.SlaveIsOpen() && (hungUp_ || !everOpened_))
                ToolOpened();
        }
        if (plugged_ && hungUp_ && inotifyFd_ < 0 && pty_.SlaveIsOpen())
            ToolOpened();
    }
}
