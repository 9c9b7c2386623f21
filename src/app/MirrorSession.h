// What the tool sent to one module, port and model: the mirror of its
// screen (app/Mirror.h) and the record of the writes (app/SentRecord.h).
// Every write the link takes is fed to both, whether the mirror is shown or
// not, so that it shows the right screen whenever it is. Another model, or
// another port opened, starts both afresh: another module's screen.
#pragma once

#include "app/SentRecord.h"

#include <QObject>
#include <QString>
#include <memory>

namespace comm {
class LinkController;
}
namespace core {
class Clock;
}

namespace app {

class Mirror;

class MirrorSession : public QObject {
    Q_OBJECT
public:
    MirrorSession(comm::LinkController& link, core::Clock& clock, QObject* parent = nullptr);
    ~MirrorSession() override;

    // Null while no model is chosen.
    Mirror* mirror() const { return m_mirror.get(); }
    const SentRecord& record() const { return m_record; }

signals:
    // A fresh mirror and record for another model or port. The mirror before
    // it is destroyed once the handlers have returned.
    void restarted();

private:
    QString portKey() const;
    void restart();

    comm::LinkController& m_link;
    core::Clock& m_clock;
    std::unique_ptr<Mirror> m_mirror;
    SentRecord m_record;
    int m_model;
    QString m_port;  // the port the writes go to; empty before the first opening
};

}  // namespace app
