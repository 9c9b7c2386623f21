// The small device buttons of the tool's window: handshake, backlight, touch
// panel, buzzer and the free command text. Each checks the link first, in
// its own order, and sends one command.
#pragma once

#include <QObject>
#include <QString>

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

    void onHandshake();
    // The button: the opposite of what it sent last.
    void onBacklight();
    // The backlight on or off, with the button's checks.
    void setBacklight(bool on);
    void onSendData(const QString& commandLogText);
    void onTouchOn();
    void onTouchOff();
    void onTouchCalibrate();
    void onBuzzer();
    // The checks before the demonstration opens; true when it may.
    bool mayStartDemo();

    QString backlightCaption() const;

signals:
    void backlightCaptionChanged(const QString& caption);

private:
    bool portThenIdle();
    bool idleThenPort();

    comm::LinkController& m_link;
    comm::ReportHandler& m_reports;
    bool m_backlightOn = false;
    bool m_touchEnabled = false;
};

}  // namespace app
