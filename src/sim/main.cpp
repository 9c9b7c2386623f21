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
#include "core/Language.h"
#include "core/Logging.h"
#include "peer/Device.h"
#include "peer/PtyLoop.h"
#include "protocol/Frames.h"
#include "sim/ControlLines.h"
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

// Carries a signal into the event loop: onSignal writes to [1], a socket notifier in main watches
// [0]. Both stay -1 until pipe2 succeeds.
int g_signalPipe[2] = {-1, -1};

// Does nothing but write(), which is allowed inside a signal handler where Qt calls are not. The
// pipe is non-blocking, so a full one cannot hang the handler, and a lost byte does no harm
// because one waiting byte is enough to quit.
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
    // onLine gets each accepted line, trimmed; onEnd is called once, at end of input or on a read
    // error. Both run from the event loop of the thread that made this object.
    explicit ControlInput(std::function<void(const QString&)> onLine, std::function<void()> onEnd)
        : m_onLine(std::move(onLine)), m_onEnd(std::move(onEnd)), m_notifier(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { read(); });
    }

private:
    void read()
    {
        // One read per activation: if more is waiting, the notifier fires again, so a long input
        // cannot hold up the event loop.
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        // At end of file the descriptor stays readable, so without switching the notifier off it
        // would fire again and again.
        if (n <= 0) {
            m_notifier.setEnabled(false);
            m_onEnd();
            return;
        }
        m_pending.append(buf, int(n));
        int nl;
        // A read may bring several lines or only a piece of one. With "a\nb\nc" pending, "a" and
        // "b" are handed on and "c" waits for its newline.
        while ((nl = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(nl);
            m_pending.remove(0, nl + 1);
            // This newline ends a line already refused, so what precedes it is the tail of that
            // line and must not run as a command.
            if (m_discarding)
                m_discarding = false;
            else
                m_onLine(QString::fromUtf8(line).trimmed());
        }
        // Checked after the complete lines are taken out, so it measures the unfinished rest: 4096
        // bytes wait for more, 4097 are thrown away and refused.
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

// The options, with descriptions in the language installed when called.
void addOptions(QCommandLineParser& p)
{
    p.setApplicationDescription(QCoreApplication::translate("panelsim", "伪终端上的虚拟显示模组。"));
    p.addHelpOption();
    p.addVersionOption();
    p.addOption({QStringLiteral("model"), QCoreApplication::translate("panelsim", "VK-320A（320×240，默认）或 VK-480B（480×272）。"),
                 QStringLiteral("NAME"), QStringLiteral("VK-320A")});
    p.addOption({QStringLiteral("link"), QCoreApplication::translate("panelsim", "要建立的指向伪终端的符号链接（默认 $XDG_RUNTIME_DIR/panelsim.link）。"),
                 QStringLiteral("PATH")});
    p.addOption({QStringLiteral("flash"), QCoreApplication::translate("panelsim", "模组 Flash 的目录（默认：按用户和型号）。"),
                 QStringLiteral("DIR")});
    p.addOption({QStringLiteral("baud"), QCoreApplication::translate("panelsim", "模组上电时的波特率（默认 %1）。").arg(protocol::kHighestLineRate),
                 QStringLiteral("N"), QString::number(protocol::kHighestLineRate)});
    p.addOption({QStringLiteral("pace"), QCoreApplication::translate("panelsim", "real：字节占用其线路时间（默认）；fast：没有延迟。"),
                 QStringLiteral("real|fast"), QStringLiteral("real")});
    p.addOption({QStringLiteral("headless"), QCoreApplication::translate("panelsim", "不显示窗口。")});
    p.addOption({QStringLiteral("no-stdin"),
                 QCoreApplication::translate("panelsim", "不读控制行：一直运行到窗口关闭（用于从菜单启动）。")});
    p.addOption({QStringLiteral("lang"), QCoreApplication::translate("panelsim", "界面语言：zh 或 en（默认随桌面）。"), QStringLiteral("zh|en")});
    // Taken from the line before the parser sees it (core::takeLogArguments), as in the other programs; listed here for --help.
    p.addOption({QStringLiteral("debug"), QCoreApplication::translate("panelsim", "在标准错误上打印调试记录（线路上的字节、模组执行的帧和发出的报告）。")});
    p.addOption({QStringLiteral("log-file"), QCoreApplication::translate("panelsim", "把记录（带时间）追加到 FILE，而不是标准错误。"),
                 QStringLiteral("FILE")});
}

// What is wrong with the arguments parsed, in the language installed; empty
// when nothing is.
QString usageError(const QCommandLineParser& p)
{
    // Comes before the --help test, so a stray argument is an error even next to --help. The
    // values below are not checked when help or version is asked for.
    if (!p.positionalArguments().isEmpty())
        return QCoreApplication::translate("panelsim", "多余的参数 %1").arg(p.positionalArguments().constFirst());
    if (p.isSet(QStringLiteral("help")) || p.isSet(QStringLiteral("version")))
        return QString();
    if (p.isSet(QStringLiteral("lang")) && !core::languageOfCode(p.value(QStringLiteral("lang"))))
        return QCoreApplication::translate("panelsim", "--lang：应为 zh 或 en");
    const engine::Model* model = protocol::modelByName(p.value(QStringLiteral("model")));
    if (!model)
        return QCoreApplication::translate("panelsim", "--model：应为 %1").arg(protocol::modelNames().join(QCoreApplication::translate("panelsim", " 或 ")));
    bool ok = false;
    const int baud = p.value(QStringLiteral("baud")).toInt(&ok);
    // The rate must be a number, have a code in the protocol and not exceed the chosen model's
    // limit, which is why the model is looked up first.
    if (!ok || !protocol::baudRateCode(baud) || baud > model->maxBaud)
        return QCoreApplication::translate("panelsim", "--baud：应为 %1").arg(protocol::lineRateChoices());
    const QString pace = p.value(QStringLiteral("pace"));
    if (pace != QLatin1String("real") && pace != QLatin1String("fast"))
        return QCoreApplication::translate("panelsim", "--pace：应为 real 或 fast");
    return QString();
}

}  // namespace

// Settles the arguments, then builds device, signal pipe, serving loop, window and control input
// in that order, and takes the running parts down after the event loop ends. Returns 2 when an
// argument or a start step fails, 1 when the first "ready" line cannot be written, otherwise the
// event loop's code.
int main(int argc, char** argv)
{
    // The arguments are checked before any application starts: a usage
    // error, like --help, --version and --headless, needs no display. Qt's
    // own options (-platform ...) are the window's.
    QStringList own = core::argumentsOf(argc, argv);
    core::takeQtGuiOptions(own);
    // QCommandLineParser::parse() skips the first entry as the program's name, so one has to be
    // there. It is dropped again with mid(1) for the log.
    own.prepend(QFile::decodeName(argv[0]));
    core::LogOptions logOptions;
    QString logError;
    core::takeLogArguments(own, &logOptions, &logError);
    // A trial parse decides which application class to create. Its messages are not shown, since
    // no translation is loaded yet; the same checks run again below to report them.
    bool noDisplay = true;
    {
        QCommandLineParser first;
        addOptions(first);
        noDisplay = !logError.isEmpty() || !first.parse(own) || !usageError(first).isEmpty() || first.isSet(QStringLiteral("headless"))
                    || first.isSet(QStringLiteral("help")) || first.isSet(QStringLiteral("version"));
    }
    std::unique_ptr<QCoreApplication> app(noDisplay ? new QCoreApplication(argc, argv) : new QApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("panelsim"));
    QCoreApplication::setApplicationVersion(QLatin1String(build::kVersion));
    if (!noDisplay)
        QGuiApplication::setDesktopFileName(QLatin1String(build::kSimAppId));
    core::Translations translations;
    translations.use(core::languageArgument(argc, argv).value_or(core::systemLanguage()));

    auto fail = [](const QString& text) {
        logLine(text);
        return 2;
    };
    // Parsed again, now with the texts in the user's language.
    QCommandLineParser p;
    addOptions(p);
    const QString tryHelp = QCoreApplication::translate("panelsim", "（请试 panelsim --help）");
    // The first message was made before the translations were loaded. The log options have already
    // been handled in `own`, so a fresh copy of the arguments is read to get the message in the
    // user's language; the empty string takes the program name's place.
    if (!logError.isEmpty()) {
        QStringList again = core::argumentsOf(argc, argv);
        again.prepend(QString());
        core::takeLogArguments(again, &logOptions, &logError);
        return fail(logError + tryHelp);
    }
    if (!p.parse(own))
        return fail(p.errorText() + tryHelp);
    if (const QString why = usageError(p); !why.isEmpty())
        return fail(why + tryHelp);
    // showHelp() and showVersion() end the process, so neither returns here.
    if (p.isSet(QStringLiteral("help")))
        p.showHelp(0);
    if (p.isSet(QStringLiteral("version")))
        p.showVersion();
    core::LogOutput log;
    if (const core::FileError e = log.start(logOptions, own.mid(1)); !e.ok())
        return fail(QStringLiteral("--log-file ") + e.message());
    const bool headless = p.isSet(QStringLiteral("headless"));
    // usageError has already accepted these values: the model is not null, the rate is a valid
    // number, and a pace other than "real" can only be "fast".
    const engine::Model* model = protocol::modelByName(p.value(QStringLiteral("model")));
    const int baud = p.value(QStringLiteral("baud")).toInt();
    const peer::Pace pace = p.value(QStringLiteral("pace")) == QLatin1String("real") ? peer::Pace::Real : peer::Pace::Fast;

    QString error;
    QString link = p.value(QStringLiteral("link"));
    // An absent or empty --link falls back to the default path. If that is empty too, `error`
    // holds the reason.
    if (link.isEmpty() && (link = comm::defaultSimLink(true, &error)).isEmpty())
        return fail(error);
    QString flash = p.value(QStringLiteral("flash"));
    // The model's name is part of the path, so different models keep separate flash contents.
    if (flash.isEmpty())
        flash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/panelsim/flash-") +
                QLatin1String(model->name);

    // Declared before the loop and the window because both are given a reference to it; locals are
    // destroyed in reverse order, so it outlasts them.
    peer::Device device(*model, baud, pace, logLine);
    if (!device.openFlash(flash, &error))
        return fail(QCoreApplication::translate("panelsim", "Flash：%1").arg(error));

    ::signal(SIGPIPE, SIG_IGN);
    // The handlers go in only once the pipe exists, so they cannot write to -1. If it cannot be
    // made, SIGINT and SIGTERM keep the handling they had.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        ::signal(SIGINT, onSignal);
        ::signal(SIGTERM, onSignal);
    }
    // A signal that arrives before exec() is not lost: its byte stays in the pipe until the event
    // loop looks.
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, app.get(), [] { QCoreApplication::quit(); });

    peer::PtyLoop loop(
        device, link,
        [](const QString& path) {
            // Queued to the application's thread, so that this line and the answers to control
            // lines are written from one thread and cannot mix.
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
    // The answer is written before its action is taken, so a script reads its reply before the
    // line is unplugged or the program quits. With SIGPIPE ignored, a reader that has gone away
    // shows up as a failed say(), which also ends the program.
    auto onLine = [&](const QString& line) {
        if (line.isEmpty())
            return;
        const sim::Answer a = sim::answer(device, line);
        if (!say(a.text))
            QCoreApplication::quit();
        if (a.action == sim::Answer::Unplug)
            loop.unplug(a.unplugMs);
        else if (a.action == sim::Answer::Quit)
            QCoreApplication::quit();
    };
    std::unique_ptr<ControlInput> control;
    if (!p.isSet(QStringLiteral("no-stdin")))
        control = std::make_unique<ControlInput>(onLine, [] { QCoreApplication::quit(); });
    // Printed after the control input is set up, so a script may send its first line as soon as it
    // sees this.
    if (!say(QStringLiteral("ready ") + link))
        return 1;

    const int rc = app->exec();
    // The window goes first, and with it the timer that polls the device; the loop is stopped
    // next, and the link is removed only when nothing serves it.
    window.reset();
    loop.stop();
    loop.removeLink();
    return rc;
}
