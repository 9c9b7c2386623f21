// panelctl render: a script played on the module engine, with no module and
// no line, and the screen written as PNG: screen designs checked in CI.
#include "cli/Cli.h"
#include "cli/Script.h"
#include "core/Files.h"
#include "engine/FlashStore.h"
#include "engine/Module.h"
#include "protocol/LineRates.h"
#include "protocol/Models.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QRegularExpression>

namespace cli {
namespace {

constexpr int kMaxScale = 16;
constexpr int kMaxSide = 4096;

// Code 2 stands for arguments, a Flash folder or a script that cannot be used; failures of the PNG
// output return 1 instead.
int renderUsageError(const QString& error)
{
    err() << "panelctl render: " << error << Qt::endl;
    return 2;
}

// The script on a module that has just been switched on. A pause lets the
// module's time pass without waiting for it, and each command takes its
// time on the line, so that gaps end downloads and cut commands as they
// would on panelsim's line.
QImage play(const Script& script, const protocol::ModelInfo& model, engine::FlashStore& flash)
{
    const int baud = protocol::kHighestLineRate;
    engine::Module module(model, baud, flash, nullptr);
    // Simulated time in nanoseconds, starting at zero. It advances only by what the steps add, so
    // the result doesn't depend on how fast this machine runs.
    int64_t now = 0;
    for (const ScriptStep& step : script.steps) {
        if (step.kind == ScriptStep::Kind::Send) {
            module.receive(step.bytes, now);
            // The conversion to int64_t comes first because 11 * 1000000000 alone overflows a
            // 32-bit int, and dividing last keeps the precision. At 115200 baud, ten bytes would
            // add 110000000000 / 115200 = 954861 ns. The bytes are handed over at the time before
            // this addition.
            now += int64_t(step.bytes.size()) * 11 * 1000000000 / baud;  // 8N2: eleven bits a byte
        } else if (step.kind == ScriptStep::Kind::Pause) {
            now += step.ms * engine::Module::kMs;
        }
        // Replies are taken and dropped. An expect step reaches this line too, but neither
        // compares anything nor moves the time.
        module.takeReplies();
    }
    return module.shown();
}

int runRender(const QStringList& args)
{
    QCommandLineParser p;
    const QString models = protocol::modelNames().join(QCoreApplication::translate("cli", " 或 "));
    p.addOption({QStringLiteral("model"), QCoreApplication::translate("cli", "模组型号：%1（默认 %2）。").arg(models, protocol::modelNames().first()),
                 QStringLiteral("M")});
    p.addOption({QStringLiteral("flash"),
                 QCoreApplication::translate("cli", "panelsim 式的 Flash 文件夹（pictures/、fonts/）：从中取图片和字库。只读取，不写入。"),
                 QStringLiteral("DIR")});
    p.addOption({QStringLiteral("size"), QCoreApplication::translate("cli", "把画面缩放到 W×H 像素（最近邻，不平滑），每边 1 到 %1。").arg(kMaxSide),
                 QStringLiteral("WxH")});
    p.addOption({QStringLiteral("scale"), QCoreApplication::translate("cli", "把每个像素放大成 N×N（1 到 %1）。").arg(kMaxScale), QStringLiteral("N")});
    p.addPositionalArgument(QStringLiteral("SCRIPT"),
                            QCoreApplication::translate("cli", "脚本，格式与 run 相同（- 读取标准输入）：发送指令文本，pause 不等待，expect 跳过。"));
    p.addPositionalArgument(QStringLiteral("OUT.png"), QCoreApplication::translate("cli", "写入的 PNG 文件。"));
    if (int r = parse(p, args, QCoreApplication::translate("cli", "不连接模组：在内置的模组引擎上执行脚本，把屏幕画面写成 PNG，与 panelsim 执行同一脚本后的 snapshot 逐像素相同。")); r >= 0)
        return r;

    if (p.positionalArguments().size() != 2)
        return renderUsageError(QCoreApplication::translate("cli", "需要一个 SCRIPT 和一个 OUT.png"));
    const protocol::ModelInfo* model = protocol::modelByName(protocol::modelNames().first());
    // The pointer keeps the first model unless the option is given. An unknown name makes it null
    // and returns here, so the dereferences below always have a model.
    if (p.isSet(QStringLiteral("model")) && !(model = protocol::modelByName(p.value(QStringLiteral("model")))))
        return renderUsageError(QCoreApplication::translate("cli", "--model %1：应为 %2").arg(p.value(QStringLiteral("model")), models));
    // Both options set the same final size, so accepting the two together would let one silently
    // override the other.
    if (p.isSet(QStringLiteral("size")) && p.isSet(QStringLiteral("scale")))
        return renderUsageError(QCoreApplication::translate("cli", "--size 和 --scale 只能给出一个"));
    QSize size(model->width, model->height);
    if (p.isSet(QStringLiteral("scale"))) {
        bool ok = false;
        const int n = p.value(QStringLiteral("scale")).toInt(&ok);
        if (!ok || n < 1 || n > kMaxScale)
            return renderUsageError(QCoreApplication::translate("cli", "--scale %1：应为 1 到 %2").arg(p.value(QStringLiteral("scale"))).arg(kMaxScale));
        // Multiplies both sides: a 480 x 272 screen with a scale of 2 becomes 960 x 544.
        size *= n;
    }
    if (p.isSet(QStringLiteral("size"))) {
        // The pattern allows one to four digits without a leading zero, so toInt cannot fail on
        // the captures. 5000x100 still matches and is refused by the kMaxSide test; 800 alone does
        // not match, leaves an invalid QSize and is refused by isEmpty.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^([1-9][0-9]{0,3})x([1-9][0-9]{0,3})$")).match(p.value(QStringLiteral("size")));
        size = m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
        if (size.isEmpty() || size.width() > kMaxSide || size.height() > kMaxSide)
            return renderUsageError(QCoreApplication::translate("cli", "--size %1：应为 WxH，每边 1 到 %2").arg(p.value(QStringLiteral("size"))).arg(kMaxSide));
    }
    engine::FlashStore flash;  // a Flash in memory; --flash only fills it
    if (p.isSet(QStringLiteral("flash")) && !flash.load(p.value(QStringLiteral("flash"))))
        return renderUsageError(QCoreApplication::translate("cli", "--flash %1：不是文件夹").arg(p.value(QStringLiteral("flash"))));

    const QString path = p.positionalArguments().at(0);
    Script script;
    QString error;
    if (!loadScript(path, &script, &error))
        return renderUsageError(error);
    core::OutputFile png(p.positionalArguments().at(1));
    // The script's file identities are passed so that the output can be checked against them, and
    // this happens before the script is played. A refused output thus costs no rendering.
    if (const core::FileError e = png.prepare(scriptFileIds(path)); !e.ok()) {
        err() << "panelctl render: " << e.message() << Qt::endl;
        return 1;
    }

    QImage screen = play(script, *model, flash);
    // The aspect ratio is ignored because the requested size is exact; a screen already of that
    // size skips the scaling.
    if (screen.size() != size)
        screen = screen.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);  // crisp: nearest neighbour
    // The PNG is encoded in memory first, so an encoder failure returns before png.write is called
    // with partial data.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QImageWriter writer(&bytes, "png");
    if (!writer.write(screen)) {
        err() << "panelctl render: " << QCoreApplication::translate("cli", "%1：无法写入 PNG（%2）").arg(png.path(), writer.errorString()) << Qt::endl;
        return 1;
    }
    if (const core::FileError e = png.write(bytes.data()); !e.ok()) {
        err() << "panelctl render: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

Register renderCommand("render", QT_TRANSLATE_NOOP("cli::Subcommand", "不连接模组，在模组引擎上执行脚本，把屏幕写成 PNG"), &runRender);

}  // namespace
}  // namespace cli
