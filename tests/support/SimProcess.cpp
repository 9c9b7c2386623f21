#include "support/SimProcess.h"

#include "support/Wait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <csignal>

namespace testing {

SimProcess::SimProcess(const QString& model, const QString& pace)
{
    constexpr int kReadyTimeoutMs = 10000;
    const QString program = qEnvironmentVariable("PANELSIM");
    if (program.isEmpty() || !dir_.isValid()) {
        error_ = program.isEmpty() ? QStringLiteral("PANELSIM is not set") : QStringLiteral("no temporary directory");
        return;
    }
    link_ = dir_.filePath(QStringLiteral("panelsim.link"));
    const QStringList args{QStringLiteral("--headless"), QStringLiteral("--pace"), pace,
                           QStringLiteral("--model"),    model,                    QStringLiteral("--link"), link_,
                           QStringLiteral("--flash"),    FlashDir()};
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(program, args);
    if (!process_.waitForStarted(kReadyTimeoutMs)) {
        error_ = QStringLiteral("cannot start %1: %2").arg(program, process_.errorString());
        return;
    }
    if (!WaitForReady(1, kReadyTimeoutMs) && error_.isEmpty())
        error_ = QStringLiteral("no ready line from panelsim");
}

SimProcess::~SimProcess()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.write("quit\n");
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void SimProcess::Take(const QString& line)
{
    if (line.startsWith(QLatin1String("ready "))) {
        ++readyLines_;
        return;
    }
    answers_ << line;
}

bool SimProcess::ReadLine(QString* line, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!process_.canReadLine()) {
        if (process_.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    *line = QString::fromUtf8(process_.readLine()).trimmed();
    return true;
}

bool SimProcess::WaitForReady(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QString line;
    while (readyLines_ < count) {
        if (!ReadLine(&line, int(qMax<qint64>(0, deadline.remainingTime()))))
            return false;
        Take(line);
    }
    return true;
}

QString SimProcess::Command(const QString& line, int timeoutMs)
{
    if (process_.state() != QProcess::Running)
        return {};
    answers_.clear();
    process_.write(line.toUtf8() + '\n');
    QDeadlineTimer deadline(timeoutMs);
    QString got;
    while (answers_.isEmpty()) {
        if (!ReadLine(&got, int(qMax<qint64>(0, deadline.remainingTime()))))
            return {};
        Take(got);
    }
    return answers_.takeFirst();
}

namespace {

// True when every thread of process `pid` is stopped ("T" in its stat line).
bool AllThreadsStopped(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (ids.isEmpty())
        return false;
    for (const QString& id : ids) {
        QFile stat(tasks.filePath(id + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        // "pid (name) S ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        const int close = line.lastIndexOf(')');
        if (close < 0 || close + 2 >= line.size() || line.at(close + 2) != 'T')
            return false;
    }
    return true;
}

}  // namespace

bool SimProcess::Suspend()
{
    const qint64 pid = process_.processId();
    if (process_.state() != QProcess::Running || ::kill(pid_t(pid), SIGSTOP) != 0)
        return false;
    return WaitFor([pid] { return AllThreadsStopped(pid); });
}

bool SimProcess::Resume()
{
    return process_.state() == QProcess::Running && ::kill(pid_t(process_.processId()), SIGCONT) == 0;
}

QImage SimProcess::Snapshot()
{
    const QString file = dir_.filePath(QStringLiteral("snapshot-%1.png").arg(++snapshots_));
    if (!Command(QStringLiteral("snapshot ") + file).startsWith(QLatin1String("ok")))
        return {};
    return QImage(file);
}

QJsonObject SimProcess::State()
{
    const QString answer = Command(QStringLiteral("state"));
    if (!answer.startsWith(QLatin1String("ok ")))
        return {};
    return QJsonDocument::fromJson(answer.mid(3).toUtf8()).object();
}

}  // namespace testing
