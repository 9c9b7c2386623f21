// Finding the rate a module runs at: the handshake at each rate of the line
// rate table, the rate in use first, then the others from the highest down;
// the first rate that the module answers at is the link's rate from then on.
// The window's command and `panelctl handshake --find-rate` both run it.
#pragma once

#include "comm/LinkController.h"
#include "core/Problem.h"

#include <QObject>
#include <QString>
#include <QVector>
#include <optional>

namespace app {

class RateFinder : public QObject {
    Q_OBJECT
public:
    // How long each rate waits for the module's answer.
    static constexpr int kAnswerWaitMs = 400;

    explicit RateFinder(comm::LinkController& link, QObject* parent = nullptr);
    ~RateFinder() override;

    // The rates in the order they are tried when `first` is in use.
    static QVector<int> order(int first);
    // The longest a search can take, answered or not.
    static int longestWaitMs();

    // Starts at the rate in use, with the handshake button's checks (port,
    // then busy); the check's problem when they refuse. The link is held
    // until finished().
    [[nodiscard]] std::optional<core::Problem> find();
    bool isRunning() const { return m_running; }

    // "模组的波特率：9600" and the words for a search that found nothing.
    static QString foundText(int baud);
    static QString notFoundText();

signals:
    // The rate the module answered at, the link open at it; 0 when it
    // answered at none (the link is back at the rate it had).
    void finished(int baud);

private:
    void tryNext();
    void onAnswered();
    void finish(int baud);

    comm::LinkController& m_link;
    int m_start = 0;
    QVector<int> m_order;
    int m_next = 0;
    int m_timer = 0;
    bool m_running = false;
    comm::LinkHold m_hold;
};

}  // namespace app
