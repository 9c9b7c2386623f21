#include "ui/main/DownloadPresenter.h"

#include "app/DownloadJob.h"
#include "comm/LinkController.h"
#include "core/Prompts.h"

#include <QAbstractItemModel>

namespace ui {

DownloadPresenter::DownloadPresenter(app::DownloadJob& job, const QAbstractItemModel& rows, comm::LinkController& link,
                                     core::Prompts& prompts, QObject* owner)
    : QObject(owner)
{
    // Rows added, removed or moved after a loss: the rows it left unsent
    // are no longer where they were, so they are not offered.
    const auto forget = [&job] { job.forgetUnsentRows(); };
    connect(&rows, &QAbstractItemModel::rowsInserted, this, forget);
    connect(&rows, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(&rows, &QAbstractItemModel::rowsMoved, this, forget);
    connect(&rows, &QAbstractItemModel::modelReset, this, forget);
    connect(&rows, &QAbstractItemModel::layoutChanged, this, forget);
    job.setRatePolicy([&prompts, owner](int maxBaud) {
        switch (prompts.question(core::QuestionKind::YesNoCancelQuestion, owner, app::maximumRateQuestion(maxBaud))) {
        case core::Answer::Yes: return app::RateChoice::Raise;
        case core::Answer::No: return app::RateChoice::Keep;
        default: return app::RateChoice::Cancel;
        }
    });
    // Queued: the worker's log lines and progress come first.
    connect(&job, &app::DownloadJob::finished, this, [&link](app::DownloadEnd, const app::DownloadProblem& problem) {
        if (!problem.text.isEmpty() && !problem.logged)
            link.appendToLog(comm::Log::Receive, link.stampNow() + problem.text + QStringLiteral("\r\n"));
    }, Qt::QueuedConnection);
    // A download that the port's loss broke off is never taken up again
    // silently: once the port is back, a person decides whether the rest
    // goes out now.
    connect(&link, &comm::LinkController::portReturned, this, [&job, &link, &prompts, owner] {
        if (link.isDownloadRunning())
            return;
        const QVector<int> rows = job.takeUnsentRows();
        if (!rows.isEmpty()
            && prompts.question(core::QuestionKind::YesNoWarning, owner, job.unsentQuestion(rows)) == core::Answer::Yes)
            job.sendRows(rows);
    });
}

}  // namespace ui
