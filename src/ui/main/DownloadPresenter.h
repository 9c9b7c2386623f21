// The window's side of a download job: the user decides whether to raise
// the rate (a box, as it is a decision), how the download ended shows in
// the receive log, never in a box, and once a lost port is back the user
// decides whether what its loss left unsent goes out.
#pragma once

#include <QObject>

class QAbstractItemModel;

namespace comm {
class LinkController;
}

namespace core {
class Prompts;
}

namespace app {
class DownloadJob;
}

namespace ui {

class DownloadPresenter : public QObject {
    Q_OBJECT
public:
    // `owner` owns the rate question's box; `rows` is the list the job sends.
    DownloadPresenter(app::DownloadJob& job, const QAbstractItemModel& rows, comm::LinkController& link,
                      core::Prompts& prompts, QObject* owner);
};

}  // namespace ui
