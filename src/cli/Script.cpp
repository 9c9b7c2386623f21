#include "cli/Script.h"

#include "core/Files.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace cli {

bool isStandardInput(const QString& path)
{
    return path == QLatin1String("-") || path == QLatin1String("/dev/stdin");
}

QString scriptName(const QString& path)
{
    return isStandardInput(path) ? QStringLiteral("stdin") : path;
}

QVector<core::FileId> scriptFileIds(const QString& path)
{
    return core::fileIdsOf({isStandardInput(path) ? QStringLiteral("/dev/stdin") : path});
}

namespace {

// The script's text; false and why when it cannot be read whole. Any name
// but standard input's must be a regular file (a FIFO without a writer would
// hold the command for ever).
bool readScript(const QString& path, QByteArray* text, QString* error)
{
    if (!isStandardInput(path)) {
        const core::FileError e = core::readInputFile(path, text, kMaxScriptBytes);
        if (e.kind == core::FileFault::TooLarge)
            *error = QCoreApplication::translate("cli", "%1 大于 %2 字节").arg(path).arg(kMaxScriptBytes);
        else if (!e.ok())
            *error = QCoreApplication::translate("cli", "无法读取 %1：%2").arg(path, e.text);
        return e.ok();
    }
    QFile file;
    file.open(stdin, QIODevice::ReadOnly);
    *text = file.read(kMaxScriptBytes + 1);
    if (text->size() > kMaxScriptBytes) {
        *error = QCoreApplication::translate("cli", "%1 大于 %2 字节").arg(path).arg(kMaxScriptBytes);
        return false;
    }
    return true;
}

}  // namespace

bool loadScript(const QString& path, Script* script, QString* error)
{
    QByteArray text;
    if (!readScript(path, &text, error))
        return false;
    *script = parseScript(text);
    if (script->error.isEmpty())
        return true;
    *error = QStringLiteral("%1:%2: %3").arg(scriptName(path), QString::number(script->errorLine), script->error);
    return false;
}

}  // namespace cli
