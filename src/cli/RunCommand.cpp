// panelctl run: a script of command texts, pauses and expected answers,
// played on one module or on several at once.
#include "cli/Cli.h"
#include "cli/DeviceSession.h"
#include "cli/Fleet.h"
#include "cli/Script.h"
#include "protocol/CommandText.h"

#include <QFile>

#include <cstdio>

namespace cli {
namespace {

// The script's text; false and why when it cannot be read whole.
bool readScript(const QString& path, QByteArray* text, QString* error)
{
    QFile file;
    const bool stdinPath = path == QLatin1String("-");
    if (stdinPath)
        file.open(stdin, QIODevice::ReadOnly);
    else
        file.setFileName(path);
    if (!stdinPath && !file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    *text = file.read(kMaxScriptBytes + 1);
    if (text->size() > kMaxScriptBytes) {
        *error = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(kMaxScriptBytes);
        return false;
    }
    return true;
}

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
            session.print(QStringLiteral("%1: send %2").arg(where, protocol::bytesToSpacedHex(step.bytes)));
            const int boxes = session.boxCount();
            // The command log's "发送", with its checks.
            session.tool().device.onSendData(step.text);
            if (session.boxCount() != boxes)
                return session.fail(QStringLiteral("%1: the command was refused").arg(where));
            if (!link.waitUntilWritten(int(step.bytes.size() * 11 * 1000 / baud) + 3000) || !link.isPortOpen())
                return session.fail(QStringLiteral("%1: the bytes did not all go out").arg(where));
            break;
        }
        case ScriptStep::Kind::Pause:
            session.print(QStringLiteral("%1: pause %2 ms").arg(where).arg(step.ms));
            session.waitFor(step.ms, {});
            break;
        case ScriptStep::Kind::Expect: {
            session.print(QStringLiteral("%1: expect %2 within %3 ms").arg(where, protocol::bytesToSpacedHex(step.bytes)).arg(step.ms));
            qsizetype at = -1;
            session.waitFor(step.ms, [&] {
                at = session.received(matched).indexOf(step.bytes);
                return at >= 0 || !link.isPortOpen();
            });
            if (at < 0) {
                const QByteArray got = session.received(matched);
                return session.fail(QStringLiteral("%1: %2 did not come within %3 ms (received %4)")
                                        .arg(where, protocol::bytesToSpacedHex(step.bytes))
                                        .arg(step.ms)
                                        .arg(got.isEmpty() ? QStringLiteral("nothing") : protocol::bytesToSpacedHex(got.right(64))));
            }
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
                            QStringLiteral("The script; - (or /dev/stdin) reads standard input. One step a line: a "
                                           "command text (hex pairs, spaces allowed), 'pause MS', or 'expect HEX "
                                           "[MS]' (waits up to MS ms, default 1000, for the bytes HEX, written as "
                                           "one word, from the module); '#' starts a comment."));
    if (int r = parse(p, args, QStringLiteral("Plays a script on the module: each step in order, printed as it runs. "
                                              "Stops at the first step that fails, naming its line.")); r >= 0)
        return r;
    QString error;
    const int baud = baudOption(p, &error);
    const QStringList ports = portsOption(p, &error);
    if (!baud || ports.isEmpty() || p.positionalArguments().size() != 1) {
        err() << "panelctl run: " << (error.isEmpty() ? QStringLiteral("needs --port DEV and one FILE") : error) << Qt::endl;
        return 2;
    }
    const QString path = p.positionalArguments().first();
    QByteArray text;
    if (!readScript(path, &text, &error)) {
        err() << "panelctl run: " << error << Qt::endl;
        return 2;
    }
    const Script script = parseScript(text);
    const QString name = path == QLatin1String("-") ? QStringLiteral("stdin") : path;
    if (!script.error.isEmpty()) {
        err() << "panelctl run: " << name << ":" << script.errorLine << ": " << script.error << Qt::endl;
        return 2;
    }
    return runOnPorts(QStringLiteral("run"), ports, baud, p.value(QStringLiteral("report")),
                      [&](DeviceSession& session) { return playScript(session, name, script, baud); });
}

Register runCommand("run", "play a script of command texts, pauses and expected answers", &runRun);

}  // namespace
}  // namespace cli
