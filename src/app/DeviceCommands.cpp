#include "app/DeviceCommands.h"

#include "comm/LinkController.h"
#include "comm/ReportHandler.h"
#include "core/Prompts.h"
#include "protocol/Frames.h"

#include <QCoreApplication>

namespace app {

using namespace protocol;

DeviceCommands::DeviceCommands(comm::LinkController& link, comm::ReportHandler& reports, QObject* parent)
    : QObject(parent), m_link(link), m_reports(reports)
{
}

bool DeviceCommands::portThenIdle()
{
    return m_link.checkPortOpen() && m_link.checkIdle(m_link.boxOwner());
}

bool DeviceCommands::idleThenPort()
{
    return m_link.checkIdle(m_link.boxOwner()) && m_link.checkPortOpen();
}

QString DeviceCommands::backlightCaption() const
{
    // The caption names what the next press does.
    return m_backlightOn ? QCoreApplication::translate("app::DeviceCommands", "关闭背光") : QCoreApplication::translate("app::DeviceCommands", "打开背光");
}

void DeviceCommands::onHandshake()
{
    if (!portThenIdle())
        return;
    m_link.sendCommandText(cmd::handshake().text);
    m_link.beginHandshake();
    m_reports.startHandshakeTimer();
}

void DeviceCommands::onBacklight()
{
    setBacklight(!m_backlightOn);
}

void DeviceCommands::setBacklight(bool on)
{
    if (!portThenIdle())
        return;
    m_backlightOn = on;
    m_link.sendCommandText(on ? cmd::backlightOn().text : cmd::backlightOff().text);
    emit backlightCaptionChanged(backlightCaption());
}

void DeviceCommands::onSendData(const QString& commandLogText)
{
    if (!idleThenPort())
        return;
    m_link.sendCommandText(commandLogText);
}

void DeviceCommands::onTouchOn()
{
    if (!idleThenPort())
        return;
    m_touchEnabled = true;
    m_link.sendCommandText(cmd::touchOn().text);
}

void DeviceCommands::onTouchOff()
{
    if (!idleThenPort())
        return;
    m_touchEnabled = false;
    m_link.sendCommandText(cmd::touchOff().text);
}

void DeviceCommands::onTouchCalibrate()
{
    if (!m_link.checkIdle(m_link.boxOwner()))
        return;
    // No port check: the flag can only be set after a command went out on an open port.
    if (!m_touchEnabled) {
        m_link.prompts().message(core::BoxKind::Warning, nullptr, QCoreApplication::translate("app::DeviceCommands", "触摸屏没有打开！"));
        return;
    }
    m_link.sendCommandText(cmd::touchCalibrate().text);
    m_link.appendToLog(comm::Log::Receive,
                      QCoreApplication::translate("app::DeviceCommands", "    校准程序已启动，系统正在等待校准坐标，请依次点击屏上光标……\r\n"));
}

void DeviceCommands::onBuzzer()
{
    if (!idleThenPort())
        return;
    m_link.sendCommandText(cmd::buzzer(0x0A).text);
}

bool DeviceCommands::mayStartDemo()
{
    if (!idleThenPort())
        return false;
    // Without a model the screen size is 0 × 0 and the shows would send
    // sizes of -1, which do not fit their fields.
    if (m_link.model() == protocol::ModelNone) {
        m_link.prompts().message(core::BoxKind::Plain, m_link.boxOwner(), QCoreApplication::translate("app::DeviceCommands", "请先选择模组型号！"));
        return false;
    }
    return true;
}

}  // namespace app
