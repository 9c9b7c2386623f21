// panelctl bytes / send / listen: command texts and the raw line.
#include "cli/Cli.h"
#include "cli/DeviceSession.h"
#include "protocol/CommandText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

namespace cli {
namespace {

// The tool sends the leading run of digit pairs and ignores the rest; a
// script wants to know when its text has a typo instead.
// Empty when the conversion `c` of `text` took the whole text.
QString stopNote(const QString& text, const protocol::Conversion& c)
{
    int digits = 0;
    for (QChar ch : text)
        if (ch != QLatin1Char(' '))
            ++digits;
    if (digits == c.bytes.size() * 2)
        return QString();
    return QStringLiteral("'%1' is not a command text: it stops after %2 byte(s)").arg(text).arg(c.bytes.size());
}

bool checkWholeText(const QString& text, QByteArray* bytes, QString* error)
{
    const protocol::Conversion c = protocol::convertCommandText(text);
    if (c.tooLong) {
        *error = QStringLiteral("'%1...' gives more than %2 bytes").arg(text.left(16)).arg(protocol::kMaxCommandBytes);
        return false;
    }
    *error = stopNote(text, c);
    if (!error->isEmpty())
        return false;
    *bytes = c.bytes;
    return true;
}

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
    const QString stopped = stopNote(p.positionalArguments().first(), c);
    if (!stopped.isEmpty())
        err() << "panelctl bytes: note: " << stopped << Qt::endl;
    return 0;
}

int runSend(const QStringList& args)
{
    QCommandLineParser p;
    addPortOptions(p);
    p.addPositionalArgument(QStringLiteral("TEXT..."), QStringLiteral("Command texts, written one after another."));
    if (int r = parse(p, args, QStringLiteral("Opens the device (8 data bits, no parity, 2 stop bits), writes each command text, waits until written and closes.")); r >= 0)
        return r;
    QString error;
    const int baud = baudOption(p, &error);
    const QString device = p.value(QStringLiteral("port"));
    if (!baud || device.isEmpty() || p.positionalArguments().isEmpty()) {
        err() << "panelctl send: " << (error.isEmpty() ? QStringLiteral("needs --port DEV and at least one TEXT") : error) << Qt::endl;
        return 2;
    }
    QList<QByteArray> frames;
    for (const QString& text : p.positionalArguments()) {
        QByteArray bytes;
        if (!checkWholeText(text, &bytes, &error)) {
            err() << "panelctl send: " << error << Qt::endl;
            return 2;
        }
        frames << bytes;
    }
    DeviceSession session(QStringLiteral("send"), device, baud);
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
    bool secondsOk = true;
    const double seconds = p.isSet(QStringLiteral("seconds")) ? p.value(QStringLiteral("seconds")).toDouble(&secondsOk) : -1;
    if (!baud || device.isEmpty() || !secondsOk || (p.isSet(QStringLiteral("seconds")) && seconds < 0)) {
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
