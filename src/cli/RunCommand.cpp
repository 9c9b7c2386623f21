// panelctl run: a script of command texts, pauses and expected answers,
// played on one module or on several at once.
#include "cli/Cli.h"
#include "cli/DeviceSession.h"
#include "cli/Fleet.h"
#include "cli/Script.h"
#include "core/Files.h"
#include "protocol/CommandText.h"

#include <QCoreApplication>

namespace cli {
namespace {

// Plays the steps in order and returns at the first failure with the code from session.fail. The
// script is only read and the progress is kept in locals, so several sessions can use the same
// script.
int playScript(DeviceSession& session, const QString& name, const Script& script, int baud)
{
    if (!session.open())
        return 1;
    comm::LinkController& link = session.link();
    qsizetype matched = 0;  // received bytes an expect has already taken
    for (const ScriptStep& step : script.steps) {
        const QString where = QStringLiteral("%1:%2").arg(name).arg(step.line);
        switch (step.kind) {
        case ScriptStep::Kind::Send: {
            session.print(QCoreApplication::translate("cli", "%1：发送 %2").arg(where, protocol::bytesToSpacedHex(step.bytes)));
            // The command log's "发送", with its checks.
            if (const std::optional<core::Problem> problem = session.tool().device.onSendData(step.text))
                return session.fail(QCoreApplication::translate("cli", "%1：指令被拒绝：%2").arg(where, problem->text));
            // The limit is the line time at eleven bits a byte plus three seconds: 960 bytes at
            // 9600 baud give 1100 + 3000 = 4100 ms. The port is tested as well, since it may have
            // closed during the wait.
            if (!link.waitUntilWritten(int(step.bytes.size() * 11 * 1000 / baud) + 3000) || !link.isPortOpen())
                return session.fail(QCoreApplication::translate("cli", "%1：字节未全部发出").arg(where));
            break;
        }
        case ScriptStep::Kind::Pause:
            session.print(QCoreApplication::translate("cli", "%1：暂停 %2 ms").arg(where).arg(step.ms));
            // The empty condition gives the wait nothing to end it early.
            session.waitFor(step.ms, {});
            break;
        case ScriptStep::Kind::Expect: {
            session.print(QCoreApplication::translate("cli", "%1：在 %3 ms 内等待 %2").arg(where, protocol::bytesToSpacedHex(step.bytes)).arg(step.ms));
            qsizetype at = -1;
            // The search covers everything after the last match, including bytes that arrived
            // before this step began, such as during a pause. A closed port also ends the wait,
            // leaving at negative so that the step fails.
            session.waitFor(step.ms, [&] {
                at = session.received(matched).indexOf(step.bytes);
                return at >= 0 || !link.isPortOpen();
            });
            if (at < 0) {
                // Only bytes no earlier expect has taken are reported, and at most the last 64 of
                // them.
                const QByteArray got = session.received(matched);
                return session.fail(QCoreApplication::translate("cli", "%1：%2 未在 %3 ms 内到达（收到 %4）")
                                        .arg(where, protocol::bytesToSpacedHex(step.bytes))
                                        .arg(step.ms)
                                        .arg(got.isEmpty() ? QCoreApplication::translate("cli", "无") : protocol::bytesToSpacedHex(got.right(64))));
            }
            // The index is relative to the old matched, hence the addition. With 41 42 43 44
            // received and 42 43 expected, at is 1 and matched becomes 0 + 1 + 2 = 3, so the next
            // search starts at 44 and the skipped 41 is not looked at again.
            matched += at + step.bytes.size();
            break;
        }
        }
    }
    return 0;
}

int runRun(const QStringList& args)
{
    QCommandLineParser p;
    addPortOptions(p, true, true);
    p.addPositionalArgument(QStringLiteral("FILE"),
                            QCoreApplication::translate("cli", "脚本；-（或 /dev/stdin）读取标准输入。每行一步：一条指令文本（十六进制字节对，"
                                                               "可含空格）、“pause MS”，或“expect HEX [MS]”（至多等待 MS 毫秒，"
                                                               "默认 1000，等模组发来字节 HEX，HEX 写成一个词）；“#”开始注释。"));
    if (int r = parse(p, args, QCoreApplication::translate("cli", "在模组上执行脚本：按顺序执行每一步，边执行边打印。在第一个失败的步骤处停止，并指出其行。")); r >= 0)
        return r;
    QString error;
    const int baud = baudOption(p, &error);
    const QStringList ports = portsOption(p, &error);
    // A zero baud or an empty port list marks a bad option. If no option left a message, the
    // general hint is printed instead.
    if (!baud || ports.isEmpty() || p.positionalArguments().size() != 1) {
        err() << "panelctl run: " << (error.isEmpty() ? QCoreApplication::translate("cli", "需要 --port DEV 和一个 FILE") : error) << Qt::endl;
        return 2;
    }
    const QString path = p.positionalArguments().first();
    Script script;
    // Loaded once, before any port is opened: a faulty script sends nothing, and standard input,
    // which can be read only once, serves all ports.
    if (!loadScript(path, &script, &error)) {
        err() << "panelctl run: " << error << Qt::endl;
        return 2;
    }
    const QString name = scriptName(path);
    const QVector<core::FileId> inputs = scriptFileIds(path);
    // The lambda borrows name, script and baud by reference, so it may be called only while this
    // function is still running.
    return runOnPorts(QStringLiteral("run"), ports, baud, p.value(QStringLiteral("report")), inputs,
                      [&](DeviceSession& session) { return playScript(session, name, script, baud); });
}

Register runCommand("run", QT_TRANSLATE_NOOP("cli::Subcommand", "执行由指令文本、暂停和预期应答组成的脚本"), &runRun);

}  // namespace
}  // namespace cli
