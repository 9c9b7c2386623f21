#include "cli/DeviceSession.h"

#include "protocol/Models.h"

#include <cstdio>
#include <unistd.h>

namespace cli {

PrintedLog::PrintedLog() : m_tty(::isatty(fileno(stderr)) != 0) {}

void PrintedLog::append(const QString& text)
{
    endProgressLine();
    out() << QString(text).remove(QLatin1Char('\r')) << Qt::flush;
}

void PrintedLog::showSeconds(int seconds)
{
    if (seconds == m_shown)
        return;
    m_shown = seconds;
    const QString text = QStringLiteral("%1/%2s").arg(seconds).arg(m_estimate);
    if (m_tty) {
        err() << "\r  " << text << "   " << Qt::flush;
        m_progressShown = true;
    } else {
        err() << "  " << text << Qt::endl;
    }
}

void PrintedLog::endProgressLine()
{
    if (m_progressShown)
        err() << Qt::endl;
    m_progressShown = false;
    m_shown = -1;
}

DeviceSession::DeviceSession(const QString& command, const QString& device, int baud)
    : m_command(command), m_device(device), m_baud(baud)
{
    m_ports.bind(1, device);
    m_tool = std::make_unique<app::ToolCore>(m_prompts, m_clock, &m_ports);
    comm::LinkController& link = m_tool->link;
    link.setLogs(nullptr, &m_log);
    QObject::connect(&link, &comm::LinkController::progressRangeChanged, &m_host, [this](int max) { m_log.setEstimate(max); });
    QObject::connect(&link, &comm::LinkController::progressPositionChanged, &m_host, [this](int seconds) {
        if (seconds > 0)
            m_log.showSeconds(seconds);
    });
}

DeviceSession::~DeviceSession()
{
    m_log.endProgressLine();
}

bool DeviceSession::open(const protocol::ModelInfo* model)
{
    comm::LinkController& link = m_tool->link;
    if (model)
        link.selectModel(*model);
    link.setRate(m_baud);
    link.setHighestRate(m_baud);
    // The tool's box on a failed opening gives way to the one line below.
    m_console.setQuiet(true);
    link.reopenPort();
    m_console.setQuiet(false);
    if (link.isPortOpen())
        return true;
    fail(QStringLiteral("cannot open %1 (missing or in use)").arg(m_device));
    return false;
}

int DeviceSession::fail(const QString& why)
{
    m_log.endProgressLine();
    err() << "panelctl " << m_command << ": " << why << Qt::endl;
    return 1;
}

}  // namespace cli
