// panelctl bytes / send / listen: command texts and the raw line.
#include "cli/Cli.h"
#include "cli/DeviceSession.h"
#include "cli/Fleet.h"
#include "cli/Script.h"
#include "protocol/CommandText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

namespace cli {
namespace {

int runBytes(const QStringList& args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("A command text, e.g. aa00cc33c33c."));
    if (int r = parse(p, args, QStringLiteral("Prints the bytes a command text gives, as upper-case hex pairs.")); r >= 0)
        return r;
    if (p.positionalArguments().size() != 1) {
        err() << "panelctl bytes: expected one TEXT (quote it when it holds spaces)" << Qt::endl;
        return 2;
    }
    const protocol::Conversion c = protocol::convertCommandText(p.positionalArguments().first());
    if (c.tooLong) {
        err() << "panelctl bytes: " << protocol::tooLongMessage() << Qt::endl;
        return 1;
    }
    out() << protocol::bytesToSpacedHex(c.bytes) << Qt::endl;
    // What the tool sends is printed; a text that stops early is worth a word.
    const QString stopped = stopNote(p.positionalArguments().first(), c.bytes);
    if (!stopped.isEmpty())
        err() << "panelctl bytes: note: " << stopped << Qt::endl;
    return 0;
}

int runSend(const QStringList& args)
{
    QCommandLineParser p;
    addPortOptions(p, true, true);
    p.addPositionalArgument(QStringLiteral("TEXT..."), QStringLiteral("Command texts, written one after another."));
    if (int r = parse(p, args, QStringLiteral("Opens the device (8 data bits, no parity, 2 stop bits), writes each command text, waits until written and closes.")); r >= 0)
        return r;
    QString error;
    const int baud = baudOption(p, &error);
    const QStringList ports = portsOption(p, &error);
    if (!baud || ports.isEmpty() || p.positionalArguments().isEmpty()) {
        err() << "panelctl send: " << (error.isEmpty() ? QStringLiteral("needs --port DEV and at least one TEXT") : error) << Qt::endl;
        return 2;
    }
    QList<QByteArray> frames;
    for (const QString& text : p.positionalArguments()) {
        QByteArray bytes;
        if (!wholeCommandText(text, &bytes, &error)) {
            err() << "panelctl send: " << error << Qt::endl;
            return 2;
        }
        frames << bytes;
    }
    return runOnPorts(QStringLiteral("send"), ports, baud, p.value(QStringLiteral("report")), [&](DeviceSession& session) {
        comm::LinkController& link = session.link();
        link.setByteHandler({});  // what the module answers is not this command's business
        if (!session.open())
            return 1;
        qint64 total = 0;
        for (const QByteArray& f : frames) {
            link.writeBytes(f);
            total += f.size();
        }
        const bool written = link.waitUntilWritten(int(total * 11 * 1000 / baud) + 3000);
        QCoreApplication::processEvents();
        if (!written || !link.isPortOpen() || session.errorCount())
            return session.fail(QStringLiteral("the bytes did not all go out"));
        return 0;
    });
}

int runListen(const QStringList& args)
{
    QCommandLineParser p;
    addPortOptions(p);
    p.addOption({QStringLiteral("seconds"), QStringLiteral("Stop after S seconds (default: until interrupted)."), QStringLiteral("S")});
    if (int r = parse(p, args, QStringLiteral("Prints the bytes the device sends, as hex with time stamps.")); r >= 0)
        return r;
    QString error;
    const int baud = baudOption(p, &error);
    const QString device = p.value(QStringLiteral("port"));
    if (p.values(QStringLiteral("port")).size() > 1)
        error = QStringLiteral("listens to one --port at a time");
    bool secondsOk = true;
    const double seconds = p.isSet(QStringLiteral("seconds")) ? p.value(QStringLiteral("seconds")).toDouble(&secondsOk) : -1;
    if (!baud || !error.isEmpty() || device.isEmpty() || !secondsOk || (p.isSet(QStringLiteral("seconds")) && seconds < 0)) {
        err() << "panelctl listen: " << (error.isEmpty() ? QStringLiteral("needs --port DEV and --seconds S >= 0") : error) << Qt::endl;
        return 2;
    }
    DeviceSession session(QStringLiteral("listen"), device, baud);
    comm::LinkController& link = session.link();
    QByteArray received;
    QTimer flush;
    link.setByteHandler([&](quint8 byte) {
        received.append(char(byte));
        if (!flush.isActive())
            flush.start();
    });
    if (!session.open())
        return 1;
    // Bytes that arrive in one turn of the event loop share a line.
    auto print = [&] {
        if (received.isEmpty())
            return;
        out() << QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")) << "  "
              << protocol::bytesToSpacedHex(received) << Qt::endl;
        received.clear();
    };
    flush.setSingleShot(true);
    flush.setInterval(0);
    QObject::connect(&flush, &QTimer::timeout, print);
    QObject::connect(&link, &comm::LinkController::portStateChanged, session.host(), [&link] {
        if (!link.isPortOpen())
            QCoreApplication::exit(1);
    });
    if (seconds >= 0)
        QTimer::singleShot(int(seconds * 1000), [] { QCoreApplication::exit(0); });
    const int rc = QCoreApplication::exec();
    print();
    if (!link.isPortOpen())
        return session.fail(QStringLiteral("the device went away"));
    return rc;
}

Register bytesCommand("bytes", "print the bytes of a command text", &runBytes);
Register sendCommand("send", "write command texts to a device", &runSend);
Register listenCommand("listen", "print what a device sends", &runListen);

}  // namespace
}  // namespace cli
