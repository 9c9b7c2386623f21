// panelctl export-c: a script as a C header for a module's host firmware,
// the frames it sends with what each does, in order with the pauses.
#include "cli/Cli.h"
#include "cli/Script.h"
#include "core/Files.h"
#include "engine/FirmwareHeader.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace cli {
namespace {

// Exit status 2 covers bad arguments as well as a script that cannot be loaded or sends nothing; a
// failed write of the header gives 1 instead.
int exportUsageError(const QString& error)
{
    err() << "panelctl export-c: " << error << Qt::endl;
    return 2;
}

// Checks the arguments, loads the script, turns it into firmware steps and builds the whole header
// in memory before any output, so a refused script leaves the output file untouched.
int runExportC(const QStringList& args)
{
    QCommandLineParser p;
    p.addOption({QStringLiteral("name"),
                 QCoreApplication::translate("cli", "头文件中各个名称的开头（默认取脚本的文件名）；只保留字母、数字和下划线。"), QStringLiteral("NAME")});
    p.addOption({{QStringLiteral("o"), QStringLiteral("output")}, QCoreApplication::translate("cli", "写入 FILE（默认写到标准输出）。"), QStringLiteral("FILE")});
    p.addPositionalArgument(QStringLiteral("SCRIPT"), QCoreApplication::translate("cli", "脚本，格式与 run 相同（- 读取标准输入）。"));
    // A result of 0 or more is an exit status, as after --help; -1 means go on.
    if (int r = parse(p, args, QCoreApplication::translate("cli", "把脚本写成模组主机固件用的 C 头文件：每次写入的字节是一个 static const uint8_t 数组，注释说明其指令和参数；另有按顺序带暂停的表和发送它们的函数。C99，gcc -std=c99 -Wall -Wextra -pedantic 编译无警告。")); r >= 0)
        return r;
    if (p.positionalArguments().size() != 1)
        return exportUsageError(QCoreApplication::translate("cli", "需要一个 SCRIPT"));
    // An -o given with an empty value is refused here, since isSet() would otherwise send the
    // header to a file without a name.
    if (p.isSet(QStringLiteral("output")) && p.value(QStringLiteral("output")).isEmpty())
        return exportUsageError(QCoreApplication::translate("cli", "-o：应为文件名"));
    const QString path = p.positionalArguments().first();
    Script script;
    QString error;
    if (!loadScript(path, &script, &error))
        return exportUsageError(error);
    const QString name = scriptName(path);
    const QVector<engine::FirmwareStep> steps = app::firmwareSteps(script, name);
    // A script of pauses alone has steps but no bytes in them, and is refused like an empty one.
    if (std::none_of(steps.begin(), steps.end(), [](const engine::FirmwareStep& s) { return !s.bytes.isEmpty(); }))
        return exportUsageError(QCoreApplication::translate("cli", "%1：没有要发送的指令").arg(name));
    // --name wins, then "script" for standard input, which has no file name to borrow.
    // completeBaseName() cuts only the last suffix: "demo.v2.txt" gives "demo.v2".
    const QString cName = p.isSet(QStringLiteral("name")) ? p.value(QStringLiteral("name"))
                          : isStandardInput(path)         ? QStringLiteral("script")
                                                          : QFileInfo(path).completeBaseName();
    const QByteArray header = engine::firmwareHeader(cName, name, steps);
    if (!p.isSet(QStringLiteral("output"))) {
        out() << QString::fromUtf8(header) << Qt::flush;
        return 0;
    }
    if (const core::FileError e = core::writeOutputFile(p.value(QStringLiteral("output")), header, scriptFileIds(path)); !e.ok()) {
        err() << "panelctl export-c: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

// A static object, so its constructor registers the command before main() runs.
Register exportCommand("export-c", QT_TRANSLATE_NOOP("cli::Subcommand", "把脚本写成主机固件用的 C 头文件"), &runExportC);

}  // namespace
}  // namespace cli
