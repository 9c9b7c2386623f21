/*
 * Runs the simulator as a child process and talks to it in lines: commands go to its standard
 * input, replies come from its standard output. readLine() waits for a whole line and take() sorts
 * it, counting "ready" lines and queueing the rest as answers; waitForReady() and command() both
 * loop over these two. Nothing is read between such calls, so output waits until the next one. A
 * failed start leaves a message in m_error, and later commands return empty.
 */
#include "support/SimProcess.h"

#include "support/Wait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <csignal>

namespace testing {

SimProcess::SimProcess(const QString& model, const QString& pace, const QStringList& options)
{
    constexpr int kReadyTimeoutMs = 10000;
    const QString program = qEnvironmentVariable("PANELSIM");
    if (program.isEmpty() || !m_dir.isValid()) {
        m_error = program.isEmpty() ? QStringLiteral("PANELSIM is not set") : QStringLiteral("no temporary directory");
        return;
    }
    m_link = m_dir.filePath(QStringLiteral("panelsim.link"));
    const QStringList args = QStringList{QStringLiteral("--headless"), QStringLiteral("--pace"), pace,
                           QStringLiteral("--model"),    model,                    QStringLiteral("--link"), m_link,
                           QStringLiteral("--flash"),    flashDir()} + options;
    // The simulator's error output goes to the test's own, which keeps it out of the answers.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, args);
    if (!m_process.waitForStarted(kReadyTimeoutMs)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(program, m_process.errorString());
        return;
    }
    if (!waitForReady(1, kReadyTimeoutMs) && m_error.isEmpty())
        m_error = QStringLiteral("no ready line from panelsim");
}

SimProcess::~SimProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asked to quit first, then killed if it has not ended within 5 seconds. A suspended simulator
    // cannot read the request, so it takes that second way.
    m_process.write("quit\n");
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void SimProcess::take(const QString& line)
{
    if (line.startsWith(QLatin1String("ready "))) {
        ++m_readyLines;
        return;
    }
    m_answers << line;
}

bool SimProcess::readLine(QString* line, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Buffered lines are looked for first, so what the simulator printed before it ended can still
    // be read.
    while (!m_process.canReadLine()) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        // This may return with part of a line, hence the loop. The wait is at least 1 ms, even if
        // the deadline passes just after the check above.
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    *line = QString::fromUtf8(m_process.readLine()).trimmed();
    return true;
}

bool SimProcess::waitForReady(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QString line;
    // The count runs from the start of the process: after the first ready line, waiting for
    // another means asking for 2. One deadline covers all the lines read here.
    while (m_readyLines < count) {
        if (!readLine(&line, int(qMax<qint64>(0, deadline.remainingTime()))))
            return false;
        take(line);
    }
    return true;
}

QString SimProcess::command(const QString& line, int timeoutMs)
{
    if (m_process.state() != QProcess::Running)
        return {};
    // Answers gathered earlier, for instance while waiting for a ready line, must not be taken for
    // the reply to this command.
    m_answers.clear();
    m_process.write(line.toUtf8() + '\n');
    QDeadlineTimer deadline(timeoutMs);
    QString got;
    // A "ready" line is counted by take() and does not end the wait.
    while (m_answers.isEmpty()) {
        if (!readLine(&got, int(qMax<qint64>(0, deadline.remainingTime()))))
            return {};
        take(got);
    }
    return m_answers.takeFirst();
}

namespace {

// True when every thread of process `pid` is stopped ("T" in its stat line).
bool allThreadsStopped(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // No threads listed means that the process is gone, which must not pass for stopped.
    if (ids.isEmpty())
        return false;
    for (const QString& id : ids) {
        QFile stat(tasks.filePath(id + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        // "pid (name) S ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        // The last parenthesis ends the name whatever it holds. In "123 (a) b) T" it is at index
        // 9, and the state letter at 11.
        const int close = line.lastIndexOf(')');
        if (close < 0 || close + 2 >= line.size() || line.at(close + 2) != 'T')
            return false;
    }
    return true;
}

}  // namespace

bool SimProcess::suspend()
{
    const qint64 pid = m_process.processId();
    if (m_process.state() != QProcess::Running || ::kill(pid_t(pid), SIGSTOP) != 0)
        return false;
    // kill() returns once the signal is sent, which may be before the threads have stopped, so
    // their states are polled.
    return waitFor([pid] { return allThreadsStopped(pid); });
}

bool SimProcess::resume()
{
    return m_process.state() == QProcess::Running && ::kill(pid_t(m_process.processId()), SIGCONT) == 0;
}

QImage SimProcess::snapshot()
{
    // Numbered from 1, so that a snapshot does not overwrite an earlier one.
    const QString file = m_dir.filePath(QStringLiteral("snapshot-%1.png").arg(++m_snapshots));
    if (!command(QStringLiteral("snapshot ") + file).startsWith(QLatin1String("ok")))
        return {};
    return QImage(file);
}

QJsonObject SimProcess::state()
{
    const QString answer = command(QStringLiteral("state"));
    if (!answer.startsWith(QLatin1String("ok ")))
        return {};
    // Drops the 3 characters of "ok ". Text that is not a JSON object gives an empty object, as a
    // failed command does.
    return QJsonDocument::fromJson(answer.mid(3).toUtf8()).object();
}

}  // namespace testing
