// The tooltip of the download buttons: the slots the Flash record says this
// tool has filled on the module of the open port, read when the tip shows,
// so that it follows downloads, erases and port changes without being told.
#pragma once

#include <QList>
#include <QObject>

class QWidget;

namespace comm {
class LinkController;
}

namespace ui {

class TakenSlotsTip : public QObject {
    Q_OBJECT
public:
    TakenSlotsTip(comm::LinkController& link, const QList<QWidget*>& widgets, QObject* parent);

    // The tip's text now; empty when the record holds no picture for the module.
    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    comm::LinkController& m_link;
};

}  // namespace ui
