// Controls that send to the module (send, draw, download) are enabled only
// while they can act: not while a download runs, not while the port is
// closed, and not while the page's own reason, if it gives one, says so. A
// disabled control says why under its own tooltip, instead of a box
// answering the click.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace comm {
class LinkController;
}

namespace ui {

class LinkGate : public QObject {
    Q_OBJECT
public:
    // `pageReason`: why the page's own state keeps the controls from acting
    // (empty when it does not); the page calls update when that changes.
    LinkGate(const comm::LinkController& link, const QList<QWidget*>& controls, QObject* parent,
             std::function<QString()> pageReason = {});

    // Why the controls cannot act now; empty when they can.
    QString reason() const;
    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const comm::LinkController& m_link;
    std::function<QString()> m_pageReason;
    QList<QPointer<QWidget>> m_controls;
    bool m_updateQueued = false;
};

}  // namespace ui
