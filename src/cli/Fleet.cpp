/*
 * Runs one task on several ports at once and gathers the outcome of each into a table and a JSON
 * report. runOnPorts() gives each port a thread with its own DeviceSession and its own slot in the
 * results, and waits in an event loop until all have ended. Only then are the slots read for the
 * exit status, the table and the report, so the results need no lock. A report is prepared before
 * the ports are opened and written after the last one is done.
 */
#include "cli/Fleet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <memory>

namespace cli {

namespace {

QString resultText(const PortResult& r)
{
    return r.exitCode == 0 ? QCoreApplication::translate("cli", "成功") : QCoreApplication::translate("cli", "失败");
}

// `text` padded with spaces to `width` terminal columns, where a CJK
// character takes two; a negative width pads on the right.
QString padded(const QString& text, int width)
{
    // "端口" counts as 4 columns, so a width of -6 adds two spaces after it. Text already wider than
    // the column is left whole.
    int columns = 0;
    for (const QChar c : text)
        columns += c.unicode() >= 0x2E80 ? 2 : 1;
    const QString fill(qMax(0, qAbs(width) - columns), QLatin1Char(' '));
    return width < 0 ? text + fill : fill + text;
}

}  // namespace

QString summaryTable(const QVector<PortResult>& results)
{
    // Four columns is the least that holds the heading "端口"; longer port names widen the column
    // for every row.
    int width = 4;
    for (const PortResult& r : results)
        width = qMax(width, int(r.port.size()));
    // One arg() call per row: a "%2" in a port's name stays as it is.
    QString table = QStringLiteral("%1  %2  %3  %4\n")
                        .arg(padded(QCoreApplication::translate("cli", "端口"), -width),
                             padded(QCoreApplication::translate("cli", "结果"), -6),
                             padded(QCoreApplication::translate("cli", "字节数"), 10),
                             padded(QCoreApplication::translate("cli", "秒数"), 8));
    for (const PortResult& r : results) {
        QString line = QStringLiteral("%1  %2  %3  %4")
                           .arg(padded(r.port, -width), padded(resultText(r), -6),
                                QStringLiteral("%1").arg(r.bytes, 10), QStringLiteral("%1").arg(r.seconds, 8, 'f', 2));
        // Appended rather than passed through arg(), so the reason is never read as a pattern and
        // successful rows end at the seconds.
        if (!r.failure.isEmpty())
            line += QStringLiteral("  ") + r.failure;
        table += line + QLatin1Char('\n');
    }
    return table;
}

QByteArray summaryJson(const QString& command, const QVector<PortResult>& results)
{
    QJsonArray ports;
    // Stays true for an empty list; one nonzero exit code turns it false for the whole command.
    bool allOk = true;
    for (const PortResult& r : results) {
        allOk = allOk && r.exitCode == 0;
        QJsonObject o{{QStringLiteral("port"), r.port},
                      {QStringLiteral("result"), r.exitCode == 0 ? QStringLiteral("ok") : QStringLiteral("failed")},
                      {QStringLiteral("exitCode"), r.exitCode},
                      {QStringLiteral("bytes"), r.bytes},
                      {QStringLiteral("seconds"), r.seconds}};
        // The key is left out when there is no reason to give, so readers of the report must not
        // count on it.
        if (!r.failure.isEmpty())
            o.insert(QStringLiteral("failure"), r.failure);
        ports.append(o);
    }
    const QJsonObject doc{{QStringLiteral("command"), command}, {QStringLiteral("ok"), allOk}, {QStringLiteral("ports"), ports}};
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

bool prepareReport(const QString& command, core::OutputFile& report, const QVector<core::FileId>& inputs)
{
    // An empty path means no report was asked for, which counts as success.
    if (report.path().isEmpty())
        return true;
    if (const core::FileError e = report.prepare(inputs); !e.ok()) {
        printLines(true, QString(), QStringLiteral("panelctl %1: %2\n").arg(command, e.message()));
        return false;
    }
    return true;
}

int runOnPorts(const QString& command, const QStringList& ports, int baud, const QString& reportPath,
               const QVector<core::FileId>& inputs, const PortTask& task)
{
    core::OutputFile report(reportPath);
    // Done before any thread starts: a report that cannot be prepared ends the command with no
    // port opened.
    if (!prepareReport(command, report, inputs))
        return 1;
    return runOnPorts(command, ports, baud, reportPath.isEmpty() ? nullptr : &report, task);
}

int runOnPorts(const QString& command, const QStringList& ports, int baud, core::OutputFile* report,
               const PortTask& task)
{
    const bool several = ports.size() > 1;
    // Sized once and never resized, because each thread holds a pointer to its own element.
    QVector<PortResult> results(ports.size());
    std::vector<std::unique_ptr<QThread>> threads;
    QEventLoop loop;
    int running = int(ports.size());
    for (int i = 0; i < ports.size(); ++i) {
        // The lambda below copies this pointer, while `command` and `task` are held by reference;
        // both outlive the threads, which are waited for before returning.
        PortResult* result = &results[i];
        result->port = ports[i];
        // Each module on a thread of its own: a download's waits and the
        // script's pauses block only their own port.
        threads.emplace_back(QThread::create([=, &command, &task] {
            QElapsedTimer t;
            t.start();
            DeviceSession session(command, result->port, baud, several ? result->port : QString());
            result->exitCode = task(session);
            result->bytes = session.bytesWritten();
            result->failure = session.failure();
            // Gives the table and the report a reason even when the task failed without calling
            // fail().
            if (result->exitCode != 0 && result->failure.isEmpty())
                result->failure = QCoreApplication::translate("cli", "未成功");
            result->seconds = t.nsecsElapsed() / 1e9;
        }));
        // With `loop` as context the lambda runs in this thread, not in the one that finished, so
        // `running` is a plain int. A thread that ends before exec() has its event queued until
        // the loop runs.
        QObject::connect(threads.back().get(), &QThread::finished, &loop, [&running, &loop] {
            if (--running == 0)
                loop.quit();
        });
    }
    for (const auto& t : threads)
        t->start();
    // With no ports nothing would ever quit the loop.
    if (running > 0)
        loop.exec();
    // finished() is emitted shortly before a thread has really ended, and destroying a QThread
    // that still runs aborts the program.
    for (const auto& t : threads)
        t->wait();

    // Any nonzero exit code becomes 1: ports that end with 0, 2 and 0 give 1.
    int status = 0;
    for (const PortResult& r : results)
        status = r.exitCode != 0 ? 1 : status;
    if (several)
        printLines(false, QString(), QLatin1Char('\n') + summaryTable(results));
    if (report) {
        // A report that cannot be written makes the command fail even when every port succeeded.
        if (const core::FileError e = report->write(summaryJson(command, results)); !e.ok()) {
            printLines(true, QString(), QCoreApplication::translate("cli", "panelctl %1：无法写入 %2：%3\n").arg(command, report->path(), e.text));
            return 1;
        }
    }
    return status;
}

}  // namespace cli
