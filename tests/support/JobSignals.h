// What a download job told, in the order it told it: every signal as a line
// ("started", "progress 1024/20000 of item 1/2", "itemDone 1 Completed",
// "finished TimedOut"), and the problem it finished with.
#pragma once

#include "app/DownloadJob.h"

#include <QMutex>
#include <QStringList>

namespace testing {

// Records a download job's signals as lines of text that a test can compare as a list. The
// handlers run on the emitting thread while the test may read from another, so the lines and the
// problem share one mutex and are handed out as copies. Make the recorder before the job starts,
// as signals emitted earlier are not caught up on.
class JobSignals {
public:
    explicit JobSignals(app::DownloadJob& job)
    {
        // Direct: each is recorded on the worker as it is emitted.
        m_connections << QObject::connect(&job, &app::DownloadJob::started, &job, [this] { add(QStringLiteral("started")); },
                         Qt::DirectConnection);
        m_connections << QObject::connect(&job, &app::DownloadJob::progress, &job,
                         [this](qint64 bytes, qint64 total, int item, int items) {
                             // Items count from 0 in the signal and from 1 in the line: item 0 of
                             // 2 reads "item 1/2".
                             add(QStringLiteral("progress %1/%2 of item %3/%4").arg(bytes).arg(total).arg(item + 1).arg(items));
                         }, Qt::DirectConnection);
        m_connections << QObject::connect(&job, &app::DownloadJob::itemDone, &job, [this](int item, app::DownloadEnd outcome) {
            add(QStringLiteral("itemDone %1 %2").arg(item + 1).arg(name(outcome)));
        }, Qt::DirectConnection);
        m_connections << QObject::connect(&job, &app::DownloadJob::finished, &job,
                         [this](app::DownloadEnd outcome, const app::DownloadProblem& problem) {
                             // Problem and line change under one lock, so a test that has seen the
                             // "finished" line finds its problem already set.
                             QMutexLocker lock(&m_mutex);
                             m_problem = problem;
                             m_lines << QStringLiteral("finished %1").arg(name(outcome));
                         }, Qt::DirectConnection);
    }

    ~JobSignals()
    {
        // The handlers hold `this` but the connections belong to the job, which may live longer;
        // left connected, its next signal would call into a destroyed recorder.
        for (const QMetaObject::Connection& c : std::as_const(m_connections))
            QObject::disconnect(c);
    }
    // A copy would not be recorded to, since the handlers point at the original.
    JobSignals(const JobSignals&) = delete;
    JobSignals& operator=(const JobSignals&) = delete;

    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    // The lines without the progress between an item's first and last.
    QStringList outline() const
    {
        QStringList out;
        // One copy for the whole loop, so that the neighbours looked at stay the same while the
        // worker adds lines.
        const QStringList all = lines();
        for (int i = 0; i < all.size(); ++i) {
            // Inner means progress on both sides: of "started", three progress lines and
            // "itemDone", the middle progress line is dropped. The first and last lines of the
            // list are kept, having no neighbour on one side.
            const bool inner = all[i].startsWith(QLatin1String("progress")) && i > 0 && i + 1 < all.size()
                               && all[i - 1].startsWith(QLatin1String("progress")) && all[i + 1].startsWith(QLatin1String("progress"));
            if (!inner)
                out << all[i];
        }
        return out;
    }
    // With nothing recorded yet the index is -1, for which value() gives an empty string, so the
    // answer is false.
    bool isFinished() const { return lines().value(lines().size() - 1).startsWith(QLatin1String("finished")); }
    app::DownloadProblem problem() const
    {
        QMutexLocker lock(&m_mutex);
        return m_problem;
    }

    static QString name(app::DownloadEnd outcome)
    {
        // There is no default case, so a compiler that warns about switches can point out an
        // outcome not listed here.
        switch (outcome) {
        case app::DownloadEnd::Completed: return QStringLiteral("Completed");
        case app::DownloadEnd::Refused: return QStringLiteral("Refused");
        case app::DownloadEnd::NothingToSend: return QStringLiteral("NothingToSend");
        case app::DownloadEnd::NoData: return QStringLiteral("NoData");
        case app::DownloadEnd::TimedOut: return QStringLiteral("TimedOut");
        case app::DownloadEnd::CutShort: return QStringLiteral("CutShort");
        case app::DownloadEnd::Interrupted: return QStringLiteral("Interrupted");
        case app::DownloadEnd::Stalled: return QStringLiteral("Stalled");
        case app::DownloadEnd::PortLost: return QStringLiteral("PortLost");
        case app::DownloadEnd::Cancelled: return QStringLiteral("Cancelled");
        case app::DownloadEnd::Stopped: return QStringLiteral("Stopped");
        }
        return QStringLiteral("?");
    }

private:
    void add(const QString& line)
    {
        QMutexLocker lock(&m_mutex);
        m_lines << line;
    }

    mutable QMutex m_mutex;
    QStringList m_lines;
    app::DownloadProblem m_problem;
    QList<QMetaObject::Connection> m_connections;
};

}  // namespace testing
