// panelctl: scripts talk to the display module (or panelsim) from the shell.
#include "BuildConfig.h"
#include "cli/Cli.h"
#include "core/Language.h"
#include "core/Logging.h"
#include "protocol/LineRates.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMutex>

#include <memory>

#include <cstdio>

namespace cli {

namespace {
// The list is created on the first call, so a Register constructed during static initialization,
// before main(), already finds it, whatever order the source files are initialized in.
QList<Subcommand>& table()
{
    static QList<Subcommand> table;
    return table;
}
}  // namespace

// Adds one command to the table that main() searches by name. The summary goes in untranslated:
// usage() translates it when it prints, since no language is chosen before main() runs.
Register::Register(const char* name, const char* summary, RunFn run, bool gui)
{
    table().append({name, summary, run, gui});
}

const QList<Subcommand>& subcommands()
{
    return table();
}

// One stream for the whole process, so callers share one buffer and their text keeps its order.
// Text may stay in that buffer until a flush, Qt::endl or a full buffer.
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// Puts "[label] " before each line, so output of several ports can be told apart. With label A,
// "x\ny\n" first becomes "[A] x\n[A] y\n[A] "; the prefix after the final newline belongs to no
// line and is cut off again.
void printLines(bool toError, const QString& label, const QString& text)
{
    static QMutex mutex;
    QString lines = text;
    if (!label.isEmpty()) {
        const QString prefix = QStringLiteral("[%1] ").arg(label);
        lines = prefix + lines;
        lines.replace(QLatin1Char('\n'), QLatin1Char('\n') + prefix);
        if (lines.endsWith(prefix))
            lines.chop(prefix.size());
    }
    // A QTextStream may not be used from two threads at once. Writing and flushing under one lock
    // also keeps the lines of one call together.
    QMutexLocker lock(&mutex);
    QTextStream& s = toError ? err() : out();
    s << lines << Qt::flush;
}

// Returns -1 when the command should go on; any other value is the exit code to return at once: 0
// after printing the help, 2 after a wrong option. args[0] must be the command's display name,
// which main() puts there.
int parse(QCommandLineParser& parser, const QStringList& args, const QString& usage)
{
    parser.setApplicationDescription(usage);
    parser.addHelpOption();
    // parse() reports a failure back here, whereas QCommandLineParser::process() would print and
    // end the program itself.
    if (!parser.parse(args)) {
        err() << "panelctl: " << parser.errorText() << Qt::endl;
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // Qt names the program by the path it was started as; the usage
        // line names the command ("panelctl draw") instead.
        QString help = parser.helpText();
        const QString started = QCoreApplication::arguments().value(0);
        const qsizetype at = help.indexOf(started);
        // Only a match in the first line is replaced, so a path that turns up further down in an
        // option's text stays. An empty name would match at position 0, hence the first test.
        if (!started.isEmpty() && at >= 0 && at < help.indexOf(QLatin1Char('\n')))
            help.replace(at, started.size(), args.value(0));
        out() << help;
        out().flush();
        return 0;
    }
    return -1;
}

void addPortOptions(QCommandLineParser& parser, bool portRequired, bool several)
{
    QString port = portRequired ? QCoreApplication::translate("cli", "要打开的串口设备（必填），如 /dev/ttyUSB0 或 panelsim 的链接。")
                                : QCoreApplication::translate("cli", "要打开的串口设备。");
    if (several)
        port += QCoreApplication::translate("cli", "每个模组给一次，即可同时操作多个模组，各用一条线路；随后列出汇总表，只有每个模组都成功时退出状态才为 0。");
    parser.addOption({QStringLiteral("port"), port, QStringLiteral("DEV")});
    if (several)
        parser.addOption({QStringLiteral("report"),
                          QCoreApplication::translate("cli", "另把汇总（端口、结果、字节数、秒数）以 JSON 写入 FILE。"),
                          QStringLiteral("FILE.json")});
    // The default is given as text, so baudOption() reads and checks it the same way as a rate the
    // user typed.
    parser.addOption({QStringLiteral("baud"), QCoreApplication::translate("cli", "波特率：%1（默认 %2）。").arg(protocol::lineRateChoices()).arg(protocol::kHighestLineRate),
                      QStringLiteral("N"), QString::number(protocol::kHighestLineRate)});
}

// An empty list means either no --port at all or a repeated one; only the repeated one sets
// *error, so callers must look at that too. Names are compared as text: two different paths to one
// device count as two ports.
QStringList portsOption(const QCommandLineParser& parser, QString* error)
{
    QStringList ports;
    for (const QString& port : parser.values(QStringLiteral("port"))) {
        if (ports.contains(port)) {
            *error = QCoreApplication::translate("cli", "--port %1 给了两次").arg(port);
            return {};
        }
        ports << port;
    }
    return ports;
}

void addRetriesOption(QCommandLineParser& parser)
{
    parser.addOption({QStringLiteral("retries"),
                      QCoreApplication::translate("cli", "模组的回报未按时到达时，在通常的恢复之后再发送该图片或字库；至多 N 次（默认 0）。"),
                      QStringLiteral("N"), QStringLiteral("0")});
}

// Returns -1 with *error set for anything but a whole number from 0 to 100, so 0 stays a valid
// answer meaning no further attempts. "101" and "abc" are both refused.
int retriesOption(const QCommandLineParser& parser, QString* error)
{
    bool ok = false;
    const int retries = parser.value(QStringLiteral("retries")).toInt(&ok);
    if (ok && retries >= 0 && retries <= 100)
        return retries;
    *error = QCoreApplication::translate("cli", "--retries %1：应为 0 到 100 的数").arg(parser.value(QStringLiteral("retries")));
    return -1;
}

// Returns 0, which stands for failure here, with *error set when the text is no number or not one
// of the listed line rates.
int baudOption(const QCommandLineParser& parser, QString* error)
{
    bool ok = false;
    const int baud = parser.value(QStringLiteral("baud")).toInt(&ok);
    if (ok && protocol::lineRateIndex(baud) >= 0)
        return baud;
    *error = QCoreApplication::translate("cli", "--baud %1：应为 %2").arg(parser.value(QStringLiteral("baud")), protocol::lineRateChoices());
    return 0;
}

// Errors are counted before the quiet test, so a silenced command can still tell that something
// went wrong. Newlines in the text become blanks, which keeps each message on one line.
void ConsolePrompts::message(core::BoxKind kind, QObject*, const QString& text)
{
    if (kind == core::BoxKind::Error)
        ++m_errors;
    if (m_quiet)
        return;
    printLines(true, m_label, QStringLiteral("panelctl: ") + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed() + QLatin1Char('\n'));
}

// Answers from m_yes without reading any input, so a script never stops at a question. The
// question and its answer are printed even when m_quiet is set.
core::Answer ConsolePrompts::question(core::QuestionKind, QObject*, const QString& text)
{
    printLines(true, m_label, QStringLiteral("panelctl: %1 -> %2\n").arg(text.simplified(), m_yes ? QCoreApplication::translate("cli", "是") : QCoreApplication::translate("cli", "否")));
    return m_yes ? core::Answer::Yes : core::Answer::No;
}

}  // namespace cli

static void usage()
{
    cli::out() << QCoreApplication::translate("cli", "用法：panelctl 命令 [选项]\n\n命令：\n");
    // The summaries are marked in the context "cli::Subcommand".
    for (const cli::Subcommand& s : cli::subcommands())
        cli::out() << QStringLiteral("  %1%2\n").arg(QLatin1String(s.name), -18).arg(QCoreApplication::translate("cli::Subcommand", s.summary));
    cli::out() << QCoreApplication::translate("cli", "\n“panelctl 命令 --help”说明一个命令；“panelctl --version”显示版本。\n");
    cli::out() << QCoreApplication::translate("cli", "\n每个命令都接受：\n  --lang zh|en      文字的语言\n  --debug           在标准错误上打印调试记录（串口、收发的帧、下载、图片）\n  --log-file FILE   把记录（带时间）追加到 FILE，而不是标准错误\n");
    cli::out().flush();
}

int main(int argc, char** argv)
{
    // The command: the first argument that is not the language.
    int command = 1;
    // "--lang en draw" skips two arguments and "--lang=en draw" one, so command ends at "draw" in
    // both. It may also end at argc, which is tested before argv[command] is used below.
    while (command < argc && !qstrncmp(argv[command], "--lang", 6))
        command += qstrcmp(argv[command], "--lang") == 0 ? 2 : 1;
    // The table is searched on the raw arguments because the match decides which kind of
    // application object is built, and QT_QPA_PLATFORM must be set before that object exists.
    bool gui = false;
    for (const cli::Subcommand& s : cli::subcommands())
        gui = gui || (command < argc && QLatin1String(argv[command]) == QLatin1String(s.name) && s.gui);
    // Such a command never shows a window: it needs no display unless the
    // user names a platform.
    if (gui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app(gui ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("panelctl"));
    QStringList args = QCoreApplication::arguments();
    // Anywhere on the line, so that scripts may put it first or last.
    QString languageError;
    const std::optional<core::Language> language = core::takeLanguageArgument(args, &languageError);
    core::Translations translations;
    translations.use(language.value_or(core::systemLanguage()));
    if (!languageError.isEmpty()) {
        // Made again now that the user's language is in place.
        QStringList again = QCoreApplication::arguments();
        core::takeLanguageArgument(again, &languageError);
        cli::err() << "panelctl: " << languageError << Qt::endl;
        return 2;
    }
    // Anywhere on the line too, and for every command.
    core::LogOptions logOptions;
    QString logError;
    if (!core::takeLogArguments(args, &logOptions, &logError)) {
        cli::err() << "panelctl: " << logError << Qt::endl;
        return 2;
    }
    // A local of main(), so it outlives the command run at the end and takes its records to the
    // last.
    core::LogOutput log;
    if (const core::FileError e = log.start(logOptions, args.mid(1)); !e.ok()) {
        cli::err() << "panelctl: --log-file " << e.message() << Qt::endl;
        return 2;
    }
    if (args.size() < 2) {
        cli::err() << "panelctl: " << QCoreApplication::translate("cli", "没有给出命令（试试 panelctl --help）") << Qt::endl;
        return 2;
    }
    if (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h")) {
        usage();
        return 0;
    }
    // Only a lone --version is answered here.
    if (args.size() == 2 && args[1] == QLatin1String("--version")) {
        cli::out() << "panelctl " << build::kVersion << Qt::endl;
        return 0;
    }
    const QString name = args[1];
    for (const cli::Subcommand& s : cli::subcommands()) {
        if (name == QLatin1String(s.name)) {
            // The command's name moves into args[0]: "panelctl", "draw", "--port", "X" becomes
            // "panelctl draw", "--port", "X". The command then parses only its own options, and
            // parse() shows args[0] in the help.
            args.removeAt(1);
            args[0] = QStringLiteral("panelctl ") + name;
            return s.run(args);
        }
    }
    cli::err() << "panelctl: " << QCoreApplication::translate("cli", "未知命令“%1”（试试 panelctl --help）").arg(name) << Qt::endl;
    return 2;
}
