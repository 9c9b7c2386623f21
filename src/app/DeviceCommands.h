// The small device buttons of the tool's window: handshake, backlight, touch
// panel, buzzer and the free command text. Each checks the link first, in
// its own order, and sends one command, or returns why it did not.
#pragma once

#include "core/Problem.h"

#include <QObject>
#include <QString>
#include <optional>

namespace comm {
class LinkController;
class ReportHandler;
}  // namespace comm

namespace app {

class DeviceCommands : public QObject {
    Q_OBJECT
public:
    DeviceCommands(comm::LinkController& link, comm::ReportHandler& reports, QObject* parent = nullptr);

    // What the tool sent last from these buttons (not what the module did).
    bool isBacklightOn() const { return m_backlightOn; }
    bool isTouchEnabled() const { return m_touchEnabled; }

    using Outcome = std::optional<core::Problem>;
    [[nodiscard]] Outcome onHandshake();
    // The button: the opposite of what it sent last.
    [[nodiscard]] Outcome onBacklight();
    // The backlight on or off, with the button's checks.
    [[nodiscard]] Outcome setBacklight(bool on);
    [[nodiscard]] Outcome onSendData(const QString& commandLogText);
    [[nodiscard]] Outcome onTouchOn();
    [[nodiscard]] Outcome onTouchOff();
    [[nodiscard]] Outcome onTouchCalibrate();
    [[nodiscard]] Outcome onBuzzer();
    // The checks before the demonstration opens; none when it may.
    [[nodiscard]] Outcome demoProblem() const;

    QString backlightCaption() const;

signals:
    void backlightCaptionChanged(const QString& caption);

private:
    Outcome portThenIdle() const;
    Outcome idleThenPort() const;

    comm::LinkController& m_link;
    comm::ReportHandler& m_reports;
    bool m_backlightOn = false;
    bool m_touchEnabled = false;
};

}  // namespace app
