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
    int m_bBacklightOn = 0;
    int m_bTouchEnabled = 0;

    void OnHandshake();
    void OnBacklight();
    void OnSendData(const QString& commandLogText);
    void OnTouchOn();
    void OnTouchOff();
    void OnTouchCalibrate();
    void OnBuzzer();
    // The checks before the demonstration opens; true when it may.
    bool MayStartDemo();

    QString BacklightCaption() const;

signals:
    void BacklightCaptionChanged(const QString& caption);

private:
    bool PortThenIdle();
    bool IdleThenPort();

    comm::LinkController& link_;
    comm::ReportHandler& reports_;
};

}  // namespace app
