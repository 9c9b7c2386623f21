#include "core/Logging.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>

namespace core {

namespace {

const QLatin1String kDebugOption("--debug");
const QLatin1String kFileOption("--log-file");

// Where the handler writes (a log file or standard error); messages come
// from every thread.
QMutex g_logMutex;
QFile* g_logFile = nullptr;
QtMessageHandler g_previousHandler = nullptr;

void writeMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QByteArray line = qFormatLogMessage(type, context, text).toUtf8() + '\n';
    QMutexLocker lock(&g_logMutex);
    if (!g_logFile)
        return;
    g_logFile->write(line);
    g_logFile->flush();  // a trace must hold what came before a crash
}

// Every file an argument names, also after a "=" ("--option=FILE",
// paneltool's "--com 1=DEVICE").
QVector<FileId> filesNamedBy(const QStringList& arguments)
{
    QStringList paths;
    for (const QString& a : arguments) {
        paths << a;
        if (a.contains(QLatin1Char('=')))
            paths << a.section(QLatin1Char('='), 1);
    }
    return fileIdsOf(paths);
}

}  // namespace

bool takeLogArguments(QStringList& args, LogOptions* options, QString* error)
{
    const QString fileWithValue = kFileOption + QLatin1Char('=');
    for (int i = 1; i < args.size();) {
        const QString a = args[i];
        QString file;
        if (a == kDebugOption) {
            options->debug = true;
            args.removeAt(i);
            continue;
        }
        if (a == kFileOption) {
            file = args.value(i + 1);
            args.remove(i, qMin<qsizetype>(2, args.size() - i));
        } else if (a.startsWith(fileWithValue)) {
            file = a.mid(fileWithValue.size());
            args.removeAt(i);
        } else {
            ++i;
            continue;
        }
        if (file.isEmpty()) {
            *error = QCoreApplication::translate("core::Logging", "--log-file：请给出文件");
            return false;
        }
        options->file = file;
    }
    return true;
}

LogOutput::LogOutput() = default;

LogOutput::~LogOutput()
{
    if (!m_file)
        return;
    qInstallMessageHandler(g_previousHandler);
    if (m_debug)
        QLoggingCategory::setFilterRules(QString());
    QMutexLocker lock(&g_logMutex);
    g_logFile = nullptr;
}

FileError LogOutput::start(const LogOptions& options, const QStringList& arguments)
{
    if (!options.debug && options.file.isEmpty())
        return FileError();  // Qt's own handling, QT_LOGGING_RULES included
    auto file = std::make_unique<QFile>();
    if (!options.file.isEmpty()) {
        if (FileError e = openOutputStream(*file, options.file, filesNamedBy(arguments)); !e.ok())
            return e;
    } else if (!file->open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return FileError{FileFault::System, QStringLiteral("stderr"), file->errorString()};
    }
    // Standard error too by our own handler: Qt's would send the messages to
    // the system's journal when standard error is no terminal ("2> trace.txt").
    m_file = std::move(file);
    {
        QMutexLocker lock(&g_logMutex);
        g_logFile = m_file.get();
    }
    g_previousHandler = qInstallMessageHandler(writeMessage);
    m_debug = options.debug;
    if (m_debug)
        QLoggingCategory::setFilterRules(QStringLiteral("paneltool.*.debug=true\npanelsim.*.debug=true"));
    // QT_MESSAGE_PATTERN still wins, as Qt has it.
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss.zzz} %{if-category}%{category} %{endif}%{type}: %{message}"));
    return FileError();
}

}  // namespace core
