/*
 * Plays the device end of the line, either call by call or on a thread. On the thread, run() polls
 * the terminal, asks room() how much it may read, appends that to the line, then lets
 * takePictures() answer complete pictures and runMarks() call what is due. The mutex guards the
 * line, the scripts and the callbacks, and is released while a callback runs. The take functions
 * read the same terminal, so they must not be used while the thread exists.
 */
#include "support/ModulePeer.h"

#include "support/Wait.h"

#include <QtEndian>
#include <poll.h>
#include <unistd.h>

namespace testing {

ModulePeer::ModulePeer()
{
    if (!m_pty.open())
        qFatal("no pseudo-terminal");
}

ModulePeer::~ModulePeer()
{
    // The thread uses the members, so it must have ended before they are destroyed; destroying a
    // joinable std::thread would also terminate the program.
    stop();
}

void ModulePeer::keep(const QByteArray& part)
{
    QMutexLocker l(&m_mutex);
    m_line += part;
}

QByteArray ModulePeer::take(int n, int timeoutMs)
{
    Q_ASSERT(!m_reader.joinable());
    const QByteArray part = m_pty.readExactly(n, timeoutMs);
    keep(part);
    return part;
}

QByteArray ModulePeer::takeAvailable(int maxBytes, int timeoutMs)
{
    Q_ASSERT(!m_reader.joinable());
    const QByteArray part = m_pty.read(maxBytes, timeoutMs);
    keep(part);
    return part;
}

QByteArray ModulePeer::takeUntilQuiet(int quietMs)
{
    Q_ASSERT(!m_reader.joinable());
    const QByteArray part = m_pty.readUntilQuiet(quietMs);
    keep(part);
    return part;
}

void ModulePeer::play(Pictures pictures)
{
    // While the thread runs, a second call changes nothing, not even the choice of pictures.
    if (m_reader.joinable())
        return;
    m_answerPictures = pictures == Pictures::Answer;
    // Reset before the thread starts: after an earlier stop() the loop would otherwise end at
    // once.
    m_stop = false;
    m_reader = std::thread([this] { run(); });
}

void ModulePeer::stop()
{
    m_stop = true;
    if (m_reader.joinable())
        m_reader.join();
}

void ModulePeer::answerPictures(const QList<QByteArray>& hexAnswers)
{
    QMutexLocker l(&m_mutex);
    for (const QByteArray& a : hexAnswers)
        m_answers.push_back(QByteArray::fromHex(a));
}

void ModulePeer::onPicture(std::function<void(int index)> fn)
{
    QMutexLocker l(&m_mutex);
    m_onPicture = std::move(fn);
}

void ModulePeer::at(qsizetype bytes, std::function<void()> fn)
{
    QMutexLocker l(&m_mutex);
    // Marks at the same length are kept, and run, in the order they were added.
    m_marks.emplace(bytes, std::move(fn));
}

QByteArray ModulePeer::line() const
{
    QMutexLocker l(&m_mutex);
    return m_line;
}

QVector<ReceivedPicture> ModulePeer::pictures() const
{
    QMutexLocker l(&m_mutex);
    return m_pictures;
}

bool ModulePeer::waitForLineEnding(const QByteArray& tail, int ms) const
{
    return waitFor([&] { return line().endsWith(tail); }, ms);
}

// How much may be read now: up to the hold and to the next mark.
qsizetype ModulePeer::room() const
{
    QMutexLocker l(&m_mutex);
    qsizetype limit = 65536;
    // Read once, because release() may change it from another thread between the test and the
    // subtraction.
    const qsizetype hold = m_holdAt;
    if (hold >= 0)
        limit = qMin(limit, hold - m_line.size());
    // The map is sorted, so its first mark is the nearest. With 100 bytes in the line, a hold at
    // 300 and a mark at 150, 50 may be read. A hold behind the line's end gives a negative result,
    // which run() treats like 0.
    if (!m_marks.empty())
        limit = qMin(limit, m_marks.begin()->first - m_line.size());
    return limit;
}

void ModulePeer::run()
{
    runMarks();  // marks at what the line already holds
    while (!m_stop && m_pty.isOpen()) {
        // The room is taken once bytes have come: a hold or a mark the test
        // set while this thread waited holds for them.
        pollfd p{m_pty.masterFd(), POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0)
            continue;
        if (!(p.revents & POLLIN)) {
            ::usleep(1000);  // the tool is reopening the port
            continue;
        }
        const qsizetype free = room();
        if (free <= 0) {
            ::usleep(1000);
            continue;
        }
        const QByteArray part = m_pty.read(int(free), 0);
        if (part.isEmpty())
            continue;
        keep(part);
        if (m_answerPictures)
            takePictures();
        runMarks();
    }
}

void ModulePeer::runMarks()
{
    for (;;) {
        std::function<void()> fn;
        {
            QMutexLocker l(&m_mutex);
            if (m_marks.empty() || m_marks.begin()->first > m_line.size())
                return;
            // Taken out before the call, so it runs once, and called with the mutex free, so it
            // may use line() or at(). A mark it adds at a length already reached runs in this same
            // loop.
            fn = std::move(m_marks.begin()->second);
            m_marks.erase(m_marks.begin());
        }
        fn();
    }
}

void ModulePeer::takePictures()
{
    QMutexLocker l(&m_mutex);
    for (;;) {
        const qsizetype at = m_line.indexOf(QByteArray("\x55\x23", 2), m_parsed);
        // An incomplete header or picture is left in place: m_parsed has not moved, so the search
        // finds it again after the next read.
        if (at < 0 || m_line.size() < at + 8)
            return;
        const auto* p = reinterpret_cast<const uchar*>(m_line.constData()) + at;
        // The picture data counts from the size header: 4 bytes, then 2 for each pixel. For 55 23
        // 00 05 00 02 00 03 the slot is 5 and the length 4 + 2 * 2 * 3 = 16, so the next search
        // starts 20 bytes after the 55. Widening first keeps the product of two large sizes from
        // overflowing int.
        const qsizetype length = 4 + 2 * qsizetype(qFromBigEndian<quint16>(p + 4)) * qFromBigEndian<quint16>(p + 6);
        if (m_line.size() < at + 4 + length)
            return;
        m_pictures.append({qFromBigEndian<quint16>(p + 2), m_line.mid(at + 4, length)});
        m_parsed = at + 4 + length;
        const int index = int(m_pictures.size()) - 1;
        QByteArray answer = QByteArray::fromHex("5574");
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.pop_front();
        }
        // Copied under the lock and called without it, so the callback may call line() or
        // pictures(), which already holds this picture.
        const std::function<void(int)> onPicture = m_onPicture;
        l.unlock();
        if (onPicture)
            onPicture(index);
        // A scripted empty answer is used up like the others but sends nothing.
        if (!answer.isEmpty())
            m_pty.write(answer);
        l.relock();
    }
}

}  // namespace testing
