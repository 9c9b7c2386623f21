#include "app/DeviceCommands.h"

#include "comm/LinkController.h"
#include "comm/ReportHandler.h"
#include "core/Prompts.h"
#include "protocol/Frames.h"

namespace app {

using namespace protocol;

DeviceCommands::DeviceCommands(comm::LinkController& link, comm::ReportHandler& reports, QObject* parent)
    : QObject(parent), link_(link), reports_(reports)
{
}

bool DeviceCommands::PortThenIdle()
{
    return link_.CheckPortOpen() && link_.CheckIdle(link_.BoxOwner());
}

bool DeviceCommands::IdleThenPort()
{
    return link_.CheckIdle(link_.BoxOwner()) && link_.CheckPortOpen();
}

QString DeviceCommands::BacklightCaption() const
{
    // The caption names what the next press does.
    return m_bBacklightOn ? QStringLiteral("关闭背光") : QStringLiteral("打开背光");
}

void DeviceCommands::OnHandshake()
{
    if (!PortThenIdle())
        return;
    link_.SendCommandText(cmd::Handshake().text);
    link_.m_bHandshakePending = 1;
    reports_.StartHandshakeTimer();
}

void DeviceCommands::OnBacklight()
{
    if (!PortThenIdle())
        return;
    if (m_bBacklightOn) {
        m_bBacklightOn = 0;
        link_.SendCommandText(cmd::BacklightOff().text);
    } else {
        m_bBacklightOn = 1;
        link_.SendCommandText(cmd::BacklightOn().text);
    }
    emit BacklightCaptionChanged(BacklightCaption());
}

void DeviceCommands::OnSendData(const QString& commandLogText)
{
    if (!IdleThenPort())
        return;
    link_.SendCommandText(commandLogText);
}

void DeviceCommands::OnTouchOn()
{
    if (!IdleThenPort())
        return;
    m_bTouchEnabled = 1;
    link_.SendCommandText(cmd::TouchOn().text);
}

void DeviceCommands::OnTouchOff()
{
    if (!IdleThenPort())
        return;
    m_bTouchEnabled = 0;
    link_.SendCommandText(cmd::TouchOff().text);
}

void DeviceCommands::OnTouchCalibrate()
{
    if (!link_.CheckIdle(link_.BoxOwner()))
        return;
    // No port check: the flag can only be set after a command went out on an open port.
    if (!m_bTouchEnabled) {
        link_.Prompts().Message(core::BoxKind::Warning, nullptr, QStringLiteral("触摸屏没有打开！"));
        return;
    }
    link_.SendCommandText(cmd::TouchCalibrate().text);
    link_.AppendToLog(comm::Log::Receive,
                      QStringLiteral("    校准程序已启动，系统正在等待校准坐标，请依次点击屏上光标……\r\n"));
}

void DeviceCommands::OnBuzzer()
{
    if (!IdleThenPort())
        return;
    link_.SendCommandText(cmd::Buzzer(0x0A).text);
}

bool DeviceCommands::MayStartDemo()
{
    if (!IdleThenPort())
        return false;
    // Without a model the screen size is 0 × 0 and the shows would send
    // sizes of -1, which do not fit their fields.
    if (link_.m_nModel == protocol::ModelNone) {
        link_.Prompts().Message(core::BoxKind::Plain, link_.BoxOwner(), QStringLiteral("请先选择模组型号！"));
        return false;
    }
    return true;
}

}  // namespace app
