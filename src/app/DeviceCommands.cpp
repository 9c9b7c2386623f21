/*
 * Turns button presses into commands for the link. A handler runs its checks first and returns the
 * problem found before it changes a flag or sends anything; an empty Outcome means the command was
 * handed over. The two flags hold the last request that passed: one picks the next backlight
 * command and caption, the other gates calibration.
 */
#include "app/DeviceCommands.h"

#include "comm/LinkController.h"
#include "comm/ReportHandler.h"
#include "protocol/Frames.h"

#include <QCoreApplication>

namespace app {

using namespace protocol;

DeviceCommands::DeviceCommands(comm::LinkController& link, comm::ReportHandler& reports, QObject* parent)
    : QObject(parent), m_link(link), m_reports(reports)
{
}

// Both checks are evaluated before one is chosen, so the order matters only when both fail: here
// the port comes first, in idleThenPort() the busy link.
DeviceCommands::Outcome DeviceCommands::portThenIdle() const
{
    return core::firstProblem({m_link.portProblem(), m_link.idleProblem()});
}

DeviceCommands::Outcome DeviceCommands::idleThenPort() const
{
    return core::firstProblem({m_link.idleProblem(), m_link.portProblem()});
}

QString DeviceCommands::backlightCaption() const
{
    // The caption names what the next press does.
    return m_backlightOn ? QCoreApplication::translate("app::DeviceCommands", "关闭背光") : QCoreApplication::translate("app::DeviceCommands", "打开背光");
}

DeviceCommands::Outcome DeviceCommands::onHandshake()
{
    // An Outcome tests true when it holds a problem, so a refused press leaves here and starts no
    // timer.
    if (Outcome problem = portThenIdle())
        return problem;
    m_link.sendHandshake();
    m_reports.startHandshakeTimer();
    return std::nullopt;
}

DeviceCommands::Outcome DeviceCommands::onBacklight()
{
    // The flag starts false, so the first press asks for on. A refused press leaves it alone, and
    // the next one asks for the same again.
    return setBacklight(!m_backlightOn);
}

DeviceCommands::Outcome DeviceCommands::setBacklight(bool on)
{
    if (Outcome problem = portThenIdle())
        return problem;
    // Must precede the signal, whose caption is built from this flag.
    m_backlightOn = on;
    m_link.sendCommandText(on ? cmd::backlightOn().text : cmd::backlightOff().text);
    emit backlightCaptionChanged(backlightCaption());
    return std::nullopt;
}

DeviceCommands::Outcome DeviceCommands::onSendData(const QString& commandLogText)
{
    if (Outcome problem = core::firstProblem({idleThenPort(), m_link.textProblem(commandLogText)}))
        return problem;
    m_link.sendCommandText(commandLogText);
    return std::nullopt;
}

DeviceCommands::Outcome DeviceCommands::onTouchOn()
{
    if (Outcome problem = idleThenPort())
        return problem;
    // Set only past the port check, which onTouchCalibrate() relies on.
    m_touchEnabled = true;
    m_link.sendCommandText(cmd::touchOn().text);
    return std::nullopt;
}

DeviceCommands::Outcome DeviceCommands::onTouchOff()
{
    if (Outcome problem = idleThenPort())
        return problem;
    m_touchEnabled = false;
    m_link.sendCommandText(cmd::touchOff().text);
    return std::nullopt;
}

DeviceCommands::Outcome DeviceCommands::onTouchCalibrate()
{
    if (Outcome problem = m_link.idleProblem())
        return problem;
    // No port check: the flag can only be set after a command went out on an open port.
    if (!m_touchEnabled)
        return core::Problem{core::ProblemKind::NotReady, QCoreApplication::translate("app::DeviceCommands", "触摸屏没有打开！"), {}};
    m_link.sendCommandText(cmd::touchCalibrate().text);
    m_link.appendToLog(comm::Log::Receive,
                      QCoreApplication::translate("app::DeviceCommands", "    校准程序已启动，系统正在等待校准坐标，请依次点击屏上光标……\r\n"));
    return std::nullopt;
}

DeviceCommands::Outcome DeviceCommands::onBuzzer()
{
    if (Outcome problem = idleThenPort())
        return problem;
    m_link.sendCommandText(cmd::buzzer(0x0A).text);
    return std::nullopt;
}

// Only answers, sending nothing; a missing model comes last, after a busy link or a port problem.
DeviceCommands::Outcome DeviceCommands::demoProblem() const
{
    // Without a model the screen size is 0 × 0 and the shows would send
    // sizes of -1, which do not fit their fields.
    return core::firstProblem({idleThenPort(), m_link.modelProblem()});
}

}  // namespace app
