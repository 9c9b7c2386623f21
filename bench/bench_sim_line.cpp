// panelsim over its pty, timed from the tool's side of the line.
//
//   build/bench/bench_sim_line [--panelsim PATH] [--real]
//
// Fast pace (always): handshake round trips, and a 480×272 picture
// (261,124 bytes) from its first data byte to the module's report.
// --real adds the same picture in real pace at 115200 8N2, which must take
// the line time, 261,124 × 11 / 115200 = 24.93 s, within 1 % (about 25 s).
#include "protocol/CommandText.h"
#include "protocol/Frames.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>

#include <cstdio>

using namespace protocol;

namespace {

// main starts a separate simulator for each pace, waits for its ready line and only then opens the
// serial link to it. In fast pace it times handshakes one at a time, then a picture; in real pace
// it times the picture alone and sets it beside the computed line time. Replies are gathered by
// readN, which gives up at a deadline, so a silent simulator ends the program with status 1
// instead of hanging it. A simulator program that cannot be executed gives status 2.
QByteArray bytes(const Built& b)
{
    return convertCommandText(b.text).bytes;
}

// Owns one simulator and its files. The process is declared after the directory and so is
// destroyed first, which keeps the link and flash paths in place while it may still run.
struct Sim {
    QTemporaryDir dir;
    QProcess process;
    QString link;

    // True only when the first line of output begins with "ready "; a timeout after 10 s gives
    // false. The link is to be opened only after true.
    bool start(const QString& program, const QString& pace)
    {
        link = dir.filePath(QStringLiteral("panelsim.link"));
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, {QStringLiteral("--headless"), QStringLiteral("--model"), QStringLiteral("VK-480B"),
                                QStringLiteral("--pace"), pace, QStringLiteral("--link"), link,
                                QStringLiteral("--flash"), dir.filePath(QStringLiteral("flash"))});
        QDeadlineTimer deadline(10000);
        while (!process.canReadLine() && !deadline.hasExpired())
            process.waitForReadyRead(100);
        return process.readLine().startsWith("ready ");
    }
    // Asks for an orderly exit and waits up to 5 s; QProcess kills a process that is still running
    // when it is destroyed.
    ~Sim()
    {
        process.write("quit\n");
        process.waitForFinished(5000);
    }
};

// One start bit, eight data bits and two stop bits make 11 bits per byte, the factor in the line
// time that main computes.
bool openTool(QSerialPort& port, const QString& link)
{
    port.setPortName(link);
    port.setBaudRate(115200);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::TwoStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    return port.open(QIODevice::ReadWrite);
}

// Returns fewer than n bytes when the time runs out, so callers check the size or content. Bytes
// beyond n stay in the port for the next read.
QByteArray readN(QSerialPort& port, int n, int timeoutMs)
{
    QByteArray got;
    QDeadlineTimer deadline(timeoutMs);
    while (got.size() < n && !deadline.hasExpired()) {
        if (!port.bytesAvailable())
            port.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        got += port.read(n - got.size());
    }
    return got;
}

// The picture download as the tool does it: the command, half a second, the
// data in one write; the time from the data to the report.
double pictureSeconds(QSerialPort& port, int timeoutMs)
{
    QByteArray data;
    data.append(char(480 >> 8)).append(char(480 & 0xFF)).append(char(272 >> 8)).append(char(272 & 0xFF));
    data.append(QByteArray(480 * 272 * 2, '\x3C'));
    port.write(bytes(cmd::pictureDownload(0)));
    port.waitForBytesWritten(1000);
    // Waiting on the port instead of sleeping keeps its reads and writes moving during the pause.
    QDeadlineTimer pause(500);
    while (!pause.hasExpired())
        port.waitForReadyRead(int(qMax<qint64>(1, pause.remainingTime())));
    // Drops whatever came in before the data, so the two bytes read next can be taken as the
    // report.
    port.readAll();
    QElapsedTimer clock;
    // Started before the write because write only queues the data; much of the sending happens
    // while readN waits on the port.
    clock.start();
    port.write(data);
    const QByteArray report = readN(port, 2, timeoutMs);
    const double s = double(clock.nsecsElapsed()) / 1e9;
    // A timeout leaves fewer than two bytes and so fails the same comparison.
    if (report != QByteArray::fromHex("5574")) {
        std::fprintf(stderr, "bench_sim_line: no picture report (got %s)\n", report.toHex(' ').constData());
        return -1;
    }
    // Comes after the clock has been read, and is waited for so that it is sent before the caller
    // closes the port.
    port.write(bytes(cmd::acknowledge()));
    port.waitForBytesWritten(1000);
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString program = qEnvironmentVariable("PANELSIM");
    if (int i = int(args.indexOf(QStringLiteral("--panelsim"))); i > 0)
        program = args.value(i + 1);
    // The option goes before PANELSIM, and that before the default. If --panelsim is the last
    // argument its value is empty, and the default is used.
    if (program.isEmpty())
        program = QCoreApplication::applicationDirPath() + QStringLiteral("/../panelsim");
    if (!QFileInfo(program).isExecutable()) {
        std::fprintf(stderr, "bench_sim_line: no panelsim at %s (use --panelsim PATH)\n", qPrintable(program));
        return 2;
    }

    {
        Sim sim;
        QSerialPort port;
        // The order of the two tests matters, since the link is usable only once start has
        // succeeded. The port is declared after the simulator and therefore closes before it is
        // told to quit.
        if (!sim.start(program, QStringLiteral("fast")) || !openTool(port, sim.link)) {
            std::fprintf(stderr, "bench_sim_line: panelsim did not start\n");
            return 1;
        }
        const int rounds = 500;
        const QByteArray handshake = bytes(cmd::handshake());
        QElapsedTimer clock;
        clock.start();
        // Each handshake waits for its six bytes before the next is sent, so this measures
        // latency, not throughput. A total of 100 ms over 500 rounds prints as 200.0 µs.
        for (int i = 0; i < rounds; ++i) {
            port.write(handshake);
            if (readN(port, 6, 2000).size() != 6) {
                std::fprintf(stderr, "bench_sim_line: a handshake went unanswered\n");
                return 1;
            }
        }
        std::printf("fast pace: handshake round trip       %8.1f µs\n", double(clock.nsecsElapsed()) / 1e3 / rounds);
        const double s = pictureSeconds(port, 10000);
        if (s < 0)
            return 1;
        std::printf("fast pace: 261,124-byte picture        %8.1f ms to its report\n", s * 1e3);
    }

    if (args.contains(QStringLiteral("--real"))) {
        Sim sim;
        QSerialPort port;
        if (!sim.start(program, QStringLiteral("real")) || !openTool(port, sim.link)) {
            std::fprintf(stderr, "bench_sim_line: panelsim did not start\n");
            return 1;
        }
        const double expected = 261124.0 * 11 / 115200;
        // 40 s leaves about 15 s beyond the expected 24.93 s before the report is given up.
        const double s = pictureSeconds(port, 40000);
        if (s < 0)
            return 1;
        // A measured 25.05 s prints as +0.47 %. The deviation is only shown; the exit status does
        // not depend on it.
        std::printf("real pace: 261,124-byte picture at 115200 8N2: %.3f s (line time %.3f s, %+.2f %%)\n", s,
                    expected, (s / expected - 1) * 100);
    } else {
        std::printf("(real pace: run with --real; it takes about 25 s)\n");
    }
    return 0;
}
