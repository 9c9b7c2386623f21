/*
 * Creates a pseudo-terminal pair, keeps its master descriptor and moves bytes through it, with
 * poll() doing the waiting because the descriptor is non-blocking. open() stores the descriptor
 * and the slave's path, which linkTo() then publishes under another name. The longer reads are
 * loops over read(), and they take an empty result as silence. The state of the slave side is also
 * asked through the master, so the slave is never opened here.
 */
#include "comm/PseudoTerminal.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace comm {

PseudoTerminal::~PseudoTerminal()
{
    close();
}

bool PseudoTerminal::open(QString* error)
{
    close();
    // O_NOCTTY keeps the pair from becoming this process's controlling terminal. O_CLOEXEC keeps
    // started programs from inheriting the master, which would hold the pair open after close().
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || ::grantpt(fd) != 0 || ::unlockpt(fd) != 0) {
        // The message is taken before ::close(), which may overwrite errno.
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    char name[128];
    if (::ptsname_r(fd, name, sizeof name) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return false;
    }
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Members are set only after the steps that can fail the call, so a failed open() leaves
    // isOpen() false.
    m_master = fd;
    m_slave = QString::fromLocal8Bit(name);
    return true;
}

// Safe to repeat: the descriptor becomes -1. The slave path is kept, so slavePath() still names
// the last pair.
void PseudoTerminal::close()
{
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

bool PseudoTerminal::linkTo(const QString& linkPath, QString* error)
{
    const QByteArray target = QFile::encodeName(m_slave);
    const QByteArray path = QFile::encodeName(linkPath);
    // A name of our own beside the link, unpredictable, so that nobody can
    // plant something there; rename() then replaces the old entry whole.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The temporary name lies in the link's own directory, so rename() stays within one file
        // system. A name already taken costs one of the 16 attempts; other errors end the loop.
        const QByteArray tmp = path + ".tmp." + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        if (::symlink(target.constData(), tmp.constData()) != 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        if (::rename(tmp.constData(), path.constData()) == 0)
            return true;
        ::unlink(tmp.constData());
        break;
    }
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

QByteArray PseudoTerminal::read(int maxBytes, int timeoutMs)
{
    QByteArray out;
    if (m_master < 0)
        return out;
    pollfd p{m_master, POLLIN, 0};
    // poll() also returns a positive count for a hang-up alone, so POLLIN is tested separately;
    // bytes still waiting at a hang-up are read.
    if (::poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN))
        return out;
    out.resize(maxBytes);
    const ssize_t n = ::read(m_master, out.data(), size_t(maxBytes));
    out.resize(n > 0 ? int(n) : 0);
    return out;
}

QByteArray PseudoTerminal::readExactly(int n, int timeoutMs)
{
    QByteArray out;
    QDeadlineTimer deadline(timeoutMs);
    while (out.size() < n && !deadline.hasExpired()) {
        // Asking only for the missing bytes leaves later ones for the next call. The minimum of 1
        // ms covers a deadline that runs out just after the loop's check. On time-out the caller
        // gets the part that came.
        const QByteArray part = read(n - int(out.size()), int(qMax<qint64>(1, deadline.remainingTime())));
        if (part.isEmpty()) {
            // A hang-up (no slave) makes poll return at once: do not spin.
            if (!slaveIsOpen())
                ::usleep(1000);
            continue;
        }
        out += part;
    }
    return out;
}

QByteArray PseudoTerminal::readUntilQuiet(int quietMs)
{
    QByteArray out;
    // There is no overall limit: a sender whose gaps stay below quietMs keeps this loop running.
    for (QByteArray part; !(part = read(65536, quietMs)).isEmpty();)
        out += part;
    return out;
}

bool PseudoTerminal::write(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // The kernel may take only part: if 4000 of 5000 bytes go, done is 4000 and the next pass
        // offers the last 1000.
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p{m_master, POLLOUT, 0};
        // A full second without room gives up, and the bytes counted in done have already gone
        // out.
        if (::poll(&p, 1, 1000) <= 0)
            return false;
    }
    return true;
}

int baudFromSpeed(unsigned speed)
{
    // The B constants need not equal the rates they stand for, so they are mapped one by one.
    switch (speed) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
    }
}

PseudoTerminal::LineSettings PseudoTerminal::slaveSettings() const
{
    LineSettings s;
    termios t{};
    if (m_master < 0 || ::tcgetattr(m_master, &t) != 0)
        return s;
    s.baud = baudFromSpeed(::cfgetospeed(&t));
    // The data size is a field of several bits, so it is masked out and compared whole; testing
    // single bits would confuse the sizes.
    switch (t.c_cflag & CSIZE) {
    case CS5: s.dataBits = 5; break;
    case CS6: s.dataBits = 6; break;
    case CS7: s.dataBits = 7; break;
    default: s.dataBits = 8; break;
    }
    s.parity = (t.c_cflag & PARENB) ? ((t.c_cflag & PARODD) ? 'O' : 'E') : 'N';
    s.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    return s;
}

bool PseudoTerminal::slaveIsOpen() const
{
    if (m_master < 0)
        return false;
    // No events are requested because poll() reports POLLHUP regardless; the zero time-out makes
    // this a query that does not wait.
    pollfd p{m_master, 0, 0};
    ::poll(&p, 1, 0);
    return !(p.revents & POLLHUP);
}

}  // namespace comm
