// panelsim: a virtual display module on a pseudo-terminal.
//
//   panelsim [--model VK-320A|VK-480B] [--link PATH] [--flash DIR] [--baud N]
//            [--pace real|fast] [--headless] [--no-stdin]
//
// Prints "ready PATH" when the link is there, then answers control lines on
// stdin, one line each ("ok ..." or "error ..."); end of stdin quits. With
// --no-stdin (a start from the desktop's menu, where stdin is empty) it reads
// none and runs until its window is closed. See docs/panelsim.md.
#include "BuildConfig.h"
#include "comm/PortList.h"
#include "core/CommandLine.h"
#include "protocol/Frames.h"
#include "sim/Device.h"
#include "sim/PtyLoop.h"
#include "sim/SimWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

void logLine(const QString& text)
{
    std::fprintf(stderr, "panelsim: %s\n", text.toLocal8Bit().constData());
}

// One line on stdout, at once: scripts wait for it.
bool say(const QString& line)
{
    const QByteArray b = line.toUtf8() + '\n';
    return std::fwrite(b.constData(), 1, size_t(b.size()), stdout) == size_t(b.size()) && std::fflush(stdout) == 0;
}

// Control lines on stdin, read as they come; a line longer than 4 KiB is refused.
class ControlInput : public QObject {
public:
    explicit ControlInput(std::function<void(const QString&)> onLine, std::function<void()> onEnd)
        : m_onLine(std::move(onLine)), m_onEnd(std::move(onEnd)), m_notifier(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { read(); });
    }

private:
    void read()
    {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        if (n <= 0) {
            m_notifier.setEnabled(false);
            m_onEnd();
            return;
        }
        m_pending.append(buf, int(n));
        int nl;
        while ((nl = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(nl);
            m_pending.remove(0, nl + 1);
            if (m_discarding)
                m_discarding = false;
            else
                m_onLine(QString::fromUtf8(line).trimmed());
        }
        if (m_pending.size() > kMaxLine) {
            m_pending.clear();
            m_discarding = true;
            say(QStringLiteral("error line too long"));
        }
    }
    static constexpr int kMaxLine = 4096;
    std::function<void(const QString&)> m_onLine;
    std::function<void()> m_onEnd;
    QSocketNotifier m_notifier;
    QByteArray m_pending;
    bool m_discarding = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("A virtual display module on a pseudo-terminal."));
    p.addHelpOption();
    p.addVersionOption();
    p.addOption({QStringLiteral("model"), QStringLiteral("VK-320A (320×240, default) or VK-480B (480×272)."),
                 QStringLiteral("NAME"), QStringLiteral("VK-320A")});
    p.addOption({QStringLiteral("link"), QStringLiteral("Symbolic link to the pty to make (default $XDG_RUNTIME_DIR/panelsim.link)."),
                 QStringLiteral("PATH")});
    p.addOption({QStringLiteral("flash"), QStringLiteral("Directory of the module's Flash (default: per user and model)."),
                 QStringLiteral("DIR")});
    p.addOption({QStringLiteral("baud"), QStringLiteral("The module's line rate at power-on (default %1).").arg(protocol::kHighestLineRate),
                 QStringLiteral("N"), QString::number(protocol::kHighestLineRate)});
    p.addOption({QStringLiteral("pace"), QStringLiteral("real: bytes take their line time (default); fast: no delays."),
                 QStringLiteral("real|fast"), QStringLiteral("real")});
    p.addOption({QStringLiteral("headless"), QStringLiteral("No window.")});
    p.addOption({QStringLiteral("no-stdin"),
                 QStringLiteral("Read no control lines: run until the window is closed (for a start from a menu).")});

    auto fail = [](const QString& text) {
        logLine(text);
        return 2;
    };
    // The arguments are checked before any application starts: a usage
    // error, like --help, --version and --headless, needs no display. Qt's
    // own options (-platform ...) are the window's.
    QStringList own = core::argumentsOf(argc, argv);
    core::takeQtGuiOptions(own);
    own.prepend(QFile::decodeName(argv[0]));
    if (!p.parse(own))
        return fail(p.errorText() + QStringLiteral(" (try panelsim --help)"));
    if (!p.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument %1 (try panelsim --help)").arg(p.positionalArguments().constFirst()));
    const bool headless = p.isSet(QStringLiteral("headless"));
    const bool answerOnly = p.isSet(QStringLiteral("help")) || p.isSet(QStringLiteral("version"));
    const sim::Model* model = protocol::modelByName(p.value(QStringLiteral("model")));
    if (!model && !answerOnly)
        return fail(QStringLiteral("--model: expected %1").arg(protocol::modelNames().join(QStringLiteral(" or "))));
    bool ok = false;
    const int baud = p.value(QStringLiteral("baud")).toInt(&ok);
    if ((!ok || !protocol::baudRateCode(baud) || (model && baud > model->maxBaud)) && !answerOnly)
        return fail(QStringLiteral("--baud: expected %1").arg(protocol::lineRateChoices()));
    const QString paceText = p.value(QStringLiteral("pace"));
    if (paceText != QLatin1String("real") && paceText != QLatin1String("fast") && !answerOnly)
        return fail(QStringLiteral("--pace: expected real or fast"));
    const sim::Pace pace = paceText == QLatin1String("real") ? sim::Pace::Real : sim::Pace::Fast;

    const bool noDisplay = headless || answerOnly;
    std::unique_ptr<QCoreApplication> app(noDisplay ? new QCoreApplication(argc, argv) : new QApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("panelsim"));
    QCoreApplication::setApplicationVersion(QLatin1String(build::kVersion));
    if (!noDisplay)
        QGuiApplication::setDesktopFileName(QLatin1String(build::kSimAppId));
    if (p.isSet(QStringLiteral("help")))
        p.showHelp(0);
    if (p.isSet(QStringLiteral("version")))
        p.showVersion();

    QString error;
    QString link = p.value(QStringLiteral("link"));
    if (link.isEmpty() && (link = comm::defaultSimLink(true, &error)).isEmpty())
        return fail(error);
    QString flash = p.value(QStringLiteral("flash"));
    if (flash.isEmpty())
        flash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/panelsim/flash-") +
                QLatin1String(model->name);

    sim::Device device(*model, baud, pace, logLine);
    if (!device.openFlash(flash, &error))
        return fail(QStringLiteral("Flash: %1").arg(error));

    ::signal(SIGPIPE, SIG_IGN);
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        ::signal(SIGINT, onSignal);
        ::signal(SIGTERM, onSignal);
    }
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, app.get(), [] { QCoreApplication::quit(); });

    PtyLoop loop(
        device, link,
        [](const QString& path) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [path] { say(QStringLiteral("ready ") + path); },
                                      Qt::QueuedConnection);
        },
        logLine);
    if (!loop.open(&error))
        return fail(error);
    device.setWake([&loop] { loop.wake(); });
    loop.start();

    std::unique_ptr<SimWindow> window;
    if (!headless) {
        window = std::make_unique<SimWindow>(device, link);
        window->show();
    }
    auto onLine = [&](const QString& line) {
        if (line.isEmpty())
            return;
        const sim::Device::Answer a = device.command(line);
        if (!say(a.text))
            QCoreApplication::quit();
        if (a.action == sim::Device::Answer::Unplug)
            loop.unplug(a.unplugMs);
        else if (a.action == sim::Device::Answer::Quit)
            QCoreApplication::quit();
    };
    std::unique_ptr<ControlInput> control;
    if (!p.isSet(QStringLiteral("no-stdin")))
        control = std::make_unique<ControlInput>(onLine, [] { QCoreApplication::quit(); });
    if (!say(QStringLiteral("ready ") + link))
        return 1;

    const int rc = app->exec();
    window.reset();
    loop.stop();
    loop.removeLink();
    return rc;
}
