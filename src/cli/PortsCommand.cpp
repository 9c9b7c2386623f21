// panelctl ports: the serial ports the machine has, as the tool's port list
// offers them besides COM1-COM19.
#include "cli/Cli.h"
#include "comm/PortList.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace cli {
namespace {

int runPorts(const QStringList& args)
{
    QCommandLineParser p;
    p.addOption({QStringLiteral("json"), QStringLiteral("Print a JSON array of objects (path, name, device, description, "
                                                        "manufacturer, serial, vid, pid).")});
    if (const int rc = parse(p, args,
                             QStringLiteral("List the serial ports, USB adapters first, one a line: the path to open "
                                            "(the stable /dev/serial/by-id name where there is one) and what the port is. "
                                            "Idle legacy ttyS ports are left out."));
        rc >= 0)
        return rc;
    if (!p.positionalArguments().isEmpty()) {
        err() << "panelctl: ports takes no arguments (" << p.positionalArguments().constFirst() << ")" << Qt::endl;
        return 2;
    }
    const QList<comm::PortEntry> ports = comm::PortList(&comm::PortList::systemPorts).entries();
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

Register portsCommand("ports", "list the machine's serial ports (USB adapters first)", &runPorts);

}  // namespace
}  // namespace cli
