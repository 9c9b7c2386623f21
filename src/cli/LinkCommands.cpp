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

// Converts one text and prints the result without touching a port. Status 2 stands for a wrong
// number of arguments, 1 for a text that is too long, and 0 otherwise, even when the text was
// converted only in part.
int runBytes(const QStringList& args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("TEXT"), QCoreApplication::translate("cli", "一条指令文本，如 aa00cc33c33c。"));
    if (int r = parse(p, args, QCoreApplication::translate("cli", "以大写十六进制字节对打印指令文本所得的字节。")); r >= 0)
        return r;
    // An unquoted text with spaces arrives as several arguments, hence the hint in the message.
    if (p.positionalArguments().size() != 1) {
        err() << "panelctl bytes: expected one TEXT (quote it when it holds spaces)" << Qt::endl;
        return 2;
    }
    const protocol::Conversion c = protocol::convertCommandText(p.positionalArguments().first());
    // Checked before anything is printed, so standard output stays empty for a text that is too
    // long.
    if (c.tooLong) {
        err() << "panelctl bytes: " << protocol::tooLongMessage() << Qt::endl;
        return 1;
    }
    out() << protocol::bytesToSpacedHex(c.bytes) << Qt::endl;
    // What the tool sends is printed; a text that stops early is worth a word.
    const QString stopped = stopNote(p.positionalArguments().first(), c.bytes);
    // The note goes to the error stream and leaves the status at 0: whoever pipes the output gets
    // hex pairs only.
    if (!stopped.isEmpty())
        err() << "panelctl bytes: note: " << stopped << Qt::endl;
    return 0;
}

// Converts all texts first and then writes the same frames to each port. Answers from the module
// are dropped; success means that the bytes went out, not that the module accepted them.
int runSend(const QStringList& args)
{
    QCommandLineParser p;
    addPortOptions(p, true, true);
    p.addPositionalArgument(QStringLiteral("TEXT..."), QCoreApplication::translate("cli", "指令文本，逐条写出。"));
    if (int r = parse(p, args, QCoreApplication::translate("cli", "打开设备（8 数据位，无校验位，2 停止位），写出每条指令文本，等到写完后关闭。")); r >= 0)
        return r;
    QString error;
    const int baud = baudOption(p, &error);
    const QStringList ports = portsOption(p, &error);
    if (!baud || ports.isEmpty() || p.positionalArguments().isEmpty()) {
        err() << "panelctl send: " << (error.isEmpty() ? QCoreApplication::translate("cli", "需要 --port DEV 和至少一个 TEXT") : error) << Qt::endl;
        return 2;
    }
    QList<QByteArray> frames;
    for (const QString& text : p.positionalArguments()) {
        QByteArray bytes;
        // Stricter than runBytes, which prints what it could convert: one refused text ends the
        // command here, before a port has received the texts ahead of it.
        if (!wholeCommandText(text, &bytes, &error)) {
            err() << "panelctl send: " << error << Qt::endl;
            return 2;
        }
        frames << bytes;
    }
    // Runs on one thread per port with `frames` and `baud` shared by reference, so the task only
    // reads them. There are no input files for the report to collide with, hence the empty list.
    return runOnPorts(QStringLiteral("send"), ports, baud, p.value(QStringLiteral("report")), {}, [&](DeviceSession& session) {
        comm::LinkController& link = session.link();
        link.setByteHandler({});  // what the module answers is not this command's business
        if (!session.open())
            return 1;
        qint64 total = 0;
        for (const QByteArray& f : frames) {
            link.writeBytes(f);
            total += f.size();
        }
        // A byte takes 11 bits on the line: a start bit, 8 data bits and 2 stop bits. 960 bytes at
        // 9600 baud need 960 * 11 * 1000 / 9600 = 1100 ms, and with the 3 s of slack the wait is
        // 4100 ms. `total` is 64 bits wide, so the product is formed without overflowing an int.
        const bool written = link.waitUntilWritten(int(total * 11 * 1000 / baud) + 3000);
        // Delivers events still queued, so that an error or a closed port reported during the wait
        // is seen by the check below.
        QCoreApplication::processEvents();
        if (!written || !link.isPortOpen() || session.errorCount())
            return session.fail(QCoreApplication::translate("cli", "字节未全部发出"));
        return 0;
    });
}

// Listens on a single port in the main thread and its event loop, without runOnPorts. It ends with
// 0 when the time is up and with a failure when the port closes.
int runListen(const QStringList& args)
{
    QCommandLineParser p;
    addPortOptions(p);
    p.addOption({QStringLiteral("seconds"), QCoreApplication::translate("cli", "S 秒后停止（默认：直到被中断）。"), QStringLiteral("S")});
    if (int r = parse(p, args, QCoreApplication::translate("cli", "以带时间戳的十六进制打印设备发来的字节。")); r >= 0)
        return r;
    QString error;
    const int baud = baudOption(p, &error);
    const QString device = p.value(QStringLiteral("port"));
    // value() returns just one of several --port options, so a second one is refused rather than
    // silently ignored.
    if (p.values(QStringLiteral("port")).size() > 1)
        error = QCoreApplication::translate("cli", "一次只监听一个 --port");
    bool secondsOk = true;
    // -1 stands for no limit. The same value given by the user is refused below, because there the
    // option is set; 0 is allowed and stops as soon as the event loop runs.
    const double seconds = p.isSet(QStringLiteral("seconds")) ? p.value(QStringLiteral("seconds")).toDouble(&secondsOk) : -1;
    if (!baud || !error.isEmpty() || device.isEmpty() || !secondsOk || (p.isSet(QStringLiteral("seconds")) && seconds < 0)) {
        err() << "panelctl listen: " << (error.isEmpty() ? QCoreApplication::translate("cli", "需要 --port DEV 和 --seconds S >= 0") : error) << Qt::endl;
        return 2;
    }
    DeviceSession session(QStringLiteral("listen"), device, baud);
    comm::LinkController& link = session.link();
    QByteArray received;
    QTimer flush;
    // Set before the port opens, so the first bytes are not missed. The first byte of a batch
    // starts the timer, and those that follow before it fires only join `received`.
    link.setByteHandler([&](quint8 byte) {
        received.append(char(byte));
        if (!flush.isActive())
            flush.start();
    });
    if (!session.open())
        return 1;
    // Bytes that arrive in one turn of the event loop share a line.
    auto print = [&] {
        // The call after the event loop may find nothing left to print.
        if (received.isEmpty())
            return;
        out() << QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")) << "  "
              << protocol::bytesToSpacedHex(received) << Qt::endl;
        received.clear();
    };
    flush.setSingleShot(true);
    // A zero interval fires once the events already waiting have been handled, which is what
    // gathers a batch into one line.
    flush.setInterval(0);
    QObject::connect(&flush, &QTimer::timeout, print);
    // The signal tells of any change of state, so the lambda looks for itself whether the port is
    // closed before it ends the loop.
    QObject::connect(&link, &comm::LinkController::portStateChanged, session.host(), [&link] {
        if (!link.isPortOpen())
            QCoreApplication::exit(1);
    });
    // Fractions of a second count: 1.5 becomes 1500 ms.
    if (seconds >= 0)
        QTimer::singleShot(int(seconds * 1000), [] { QCoreApplication::exit(0); });
    const int rc = QCoreApplication::exec();
    // Prints bytes that came in just before the end, whose timer had no turn of the loop left.
    print();
    // Looked at again whatever `rc` says, so a port lost just as the time ran out is still a
    // failure.
    if (!link.isPortOpen())
        return session.fail(QCoreApplication::translate("cli", "设备已断开"));
    return rc;
}

// Only marks the summaries for translation; at program start, when these objects are built, no
// translator is installed yet.
Register bytesCommand("bytes", QT_TRANSLATE_NOOP("cli::Subcommand", "打印指令文本的字节"), &runBytes);
Register sendCommand("send", QT_TRANSLATE_NOOP("cli::Subcommand", "向设备写指令文本"), &runSend);
Register listenCommand("listen", QT_TRANSLATE_NOOP("cli::Subcommand", "打印设备发来的内容"), &runListen);

}  // namespace
}  // namespace cli
