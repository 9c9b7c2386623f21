// panelctl ports: the serial ports the machine has, as the tool's port list
// offers them besides COM1-COM19.
#include "cli/Cli.h"
#include "comm/PortList.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

namespace cli {
namespace {

int runPorts(const QStringList& args)
{
    QCommandLineParser p;
    p.addOption({QStringLiteral("json"), QCoreApplication::translate("cli", "打印对象的 JSON 数组（path、name、device、description、manufacturer、serial、vid、pid）。")});
    // A result of zero or more is a finished exit code and is passed on; a negative one means the
    // arguments were parsed and the command goes on.
    if (const int rc = parse(p, args,
                             QCoreApplication::translate("cli", "列出串口，USB 转接器在前，每行一个：要打开的路径（有稳定的 /dev/serial/by-id 名称时用它）和该串口是什么。"
                                                                "闲置的旧式 ttyS 串口不列出。"));
        rc >= 0)
        return rc;
    if (!p.positionalArguments().isEmpty()) {
        err() << "panelctl: ports takes no arguments (" << p.positionalArguments().constFirst() << ")" << Qt::endl;
        return 2;
    }
    // The temporary PortList ends with this statement, so its entries are kept in a local list for
    // both output forms.
    const QList<comm::PortEntry> ports = comm::PortList(&comm::PortList::systemPorts).entries();
    // Without ports, JSON output is still a valid empty array, while the text form prints nothing;
    // both return 0.
    if (p.isSet(QStringLiteral("json"))) {
        QJsonArray array;
        for (const comm::PortEntry& e : ports)
            array.append(e.toJson());
        out() << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    } else {
        for (const comm::PortEntry& e : ports)
            out() << e.path << "  " << e.label() << "\n";
    }
    out().flush();
    return 0;
}

// Constructed at namespace scope, so it needs no call from elsewhere. The macro only marks the
// summary for translation and leaves the text as it is.
Register portsCommand("ports", QT_TRANSLATE_NOOP("cli::Subcommand", "列出本机的串口（USB 转接器在前）"), &runPorts);

}  // namespace
}  // namespace cli
