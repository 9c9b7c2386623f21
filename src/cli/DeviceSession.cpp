#include "cli/DeviceSession.h"

#include "comm/LogCategories.h"
#include "protocol/Models.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

PrintedLog::PrintedLog() : m_tty(::isatty(fileno(stderr)) != 0) {}

void PrintedLog::setLabel(const QString& label)
{
    m_label = label;
    m_tty = m_tty && label.isEmpty();
}

void PrintedLog::append(const QString& text)
{
    endProgressLine();
    printLines(false, m_label, QString(text).remove(QLatin1Char('\r')));
}

void PrintedLog::showSeconds(int seconds)
{
    if (seconds == m_shown)
        return;
    m_shown = seconds;
    const QString text = QStringLiteral("%1/%2s").arg(seconds).arg(m_estimate);
    if (!m_label.isEmpty()) {
        if (seconds % 10 == 0)
            printLines(true, m_label, QStringLiteral("  %1\n").arg(text));
    } else if (m_tty) {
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

DeviceSession::DeviceSession(const QString& command, const QString& device, int baud, const QString& label)
    : m_command(command), m_device(device), m_label(label), m_baud(baud)
{
    m_ports.bind(1, device);
    m_console.setLabel(label);
    m_log.setLabel(label);
    m_tool = std::make_unique<app::ToolCore>(m_prompts, m_clock, &m_ports);
    comm::LinkController& link = m_tool->link;
    link.setLogs(nullptr, &m_log);
    // A command that lost its port fails; it never goes on over a port that
    // came back behind it.
    link.setReopenWhenBack(false);
    link.setByteHandler([this](quint8 byte) {
        m_tool->reports.onLinkByte(byte);
        m_received.append(char(byte));
    });
    QObject::connect(&link, &comm::LinkController::progressRangeChanged, &m_host, [this](int max) { m_log.setEstimate(max); });
    QObject::connect(&link, &comm::LinkController::progressPositionChanged, &m_host, [this](int seconds) {
        if (seconds > 0)
            m_log.showSeconds(seconds);
    });
}

DeviceSession::~DeviceSession()
{
    m_log.endProgressLine();
    m_tool->link.setByteHandler({});
}

void DeviceSession::print(const QString& line)
{
    m_log.endProgressLine();
    printLines(false, m_label, line + QLatin1Char('\n'));
}

void DeviceSession::printEnd(const app::DownloadProblem& problem)
{
    if (problem.text.isEmpty() || problem.logged)
        return;
    m_log.endProgressLine();
    printLines(true, m_label, QStringLiteral("panelctl: ") + QString(problem.text).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed() + QLatin1Char('\n'));
}

bool DeviceSession::waitFor(int ms, const std::function<bool()>& done)
{
    if (done && done())
        return true;
    QEventLoop loop;
    QElapsedTimer elapsed;
    elapsed.start();
    // A look every few milliseconds: received bytes and written marks are
    // not signalled one by one.
    const int timer = m_clock.startTimer(&m_host, 5, true, [&] {
        if ((done && done()) || elapsed.hasExpired(ms))
            loop.quit();
    });
    loop.exec();
    m_clock.stopTimer(timer);
    return done && done();
}

bool DeviceSession::open(const protocol::ModelInfo* model)
{
    comm::LinkController& link = m_tool->link;
    // The port opens as the window's button opens it, which wants a model.
    link.selectModel(model ? *model : protocol::kModels[0]);
    m_console.setQuiet(true);
    const std::optional<core::Problem> problem = link.open(m_baud, comm::RateUse::Fixed);
    // The opening goes on on the link's thread; a command needs its outcome
    // (a device that hangs in its opening counts as failed).
    constexpr int kOpeningWaitMs = 10000;
    waitFor(kOpeningWaitMs, [&] { return !link.isOpening(); });
    m_console.setQuiet(false);
    if (!problem && !link.isOpening() && link.isPortOpen())
        return true;
    if (problem && problem->kind != core::ProblemKind::PortFailed)
        return fail(*problem) == 0;
    // Instead of the window's words on a failed opening: what the path tells.
    fail(QCoreApplication::translate("cli", "无法打开 %1（%2）").arg(m_device, whyNoPort(m_device)));
    return false;
}

QString DeviceSession::whyNoPort(const QString& device)
{
    // A bare name is a device under /dev, as for the serial port itself.
    const QString path = device.contains(QLatin1Char('/')) || QFileInfo::exists(device) ? device : QStringLiteral("/dev/") + device;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return QCoreApplication::translate("cli", "不存在");
    if (S_ISREG(st.st_mode))
        return QCoreApplication::translate("cli", "是普通文件，不是串口");
    if (S_ISDIR(st.st_mode))
        return QCoreApplication::translate("cli", "是文件夹，不是串口");
    if (S_ISFIFO(st.st_mode))
        return QCoreApplication::translate("cli", "是命名管道（FIFO），不是串口");
    if (!S_ISCHR(st.st_mode))
        return QCoreApplication::translate("cli", "不是串口");
    // Opened as the port was a moment ago: without waiting, not as the
    // controlling terminal.
    const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QCoreApplication::translate("cli", "无法打开该设备：%1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    const bool terminal = ::isatty(fd) != 0;
    ::close(fd);
    return terminal ? QCoreApplication::translate("cli", "被占用或无法设置") : QCoreApplication::translate("cli", "是设备，但不是串口");
}

int DeviceSession::fail(const core::Problem& problem)
{
    if (!problem.detail.isEmpty())
        qCDebug(comm::lcLink).noquote() << problem.text << "-" << problem.detail;
    return fail(problem.text);
}

int DeviceSession::fail(const QString& why)
{
    m_log.endProgressLine();
    m_failure = why;
    printLines(true, m_label, QStringLiteral("panelctl %1: %2\n").arg(m_command, why));
    return 1;
}

}  // namespace cli
