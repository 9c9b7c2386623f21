#include "support/SimProcess.h"

#include <QDeadlineTimer>
#include <QJsonDocument>

namespace testing {

SimProcess::SimProcess(const QString& model)
{
    constexpr int kReadyTimeoutMs = 10000;
    const QString program = qEnvironmentVariable("PANELSIM");
    if (program.isEmpty() || !dir_.isValid()) {
        error_ = program.isEmpty() ? QStringLiteral("PANELSIM is not set") : QStringLiteral("no temporary directory");
        return;
    }
    link_ = dir_.filePath(QStringLiteral("panelsim.link"));
    const QStringList args{QStringLiteral("--headless"), QStringLiteral("--pace"), QStringLiteral("fast"),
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
