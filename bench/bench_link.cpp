// The serial link over a pty: bytes per second handed to the owner, and the
// time from WriteBytes until the far end can read the bytes.
#include "comm/PseudoTerminal.h"
#include "comm/SerialLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    comm::PseudoTerminal pty;
    if (!pty.open())
        return 1;
    comm::SerialLink link;
    struct {
        qint64 bytes = 0;
    } owner;
    QObject::connect(&link, &comm::SerialLink::byteReceived, &link, [&owner](quint8) { ++owner.bytes; });
    if (!link.openDevice(pty.slavePath(), 115200).opened)
        return 1;

    // Receive: 8 MB from the far end, counted as the owner is handed them.
    const qint64 total = 8 * 1024 * 1024;
    QThread* feeder = QThread::create([&] {
        const QByteArray chunk(4096, char(0x5A));
        for (qint64 sent = 0; sent < total; sent += chunk.size())
            pty.write(chunk);
    });
    QElapsedTimer t;
    t.start();
    feeder->start();
    QTimer beat;
    beat.start(1);
    while (owner.bytes < total && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double secs = t.nsecsElapsed() / 1e9;
    feeder->wait();
    delete feeder;
    std::printf("receive: %lld bytes in %.3f s = %.0f KB/s delivered to the owner (target >= 100 KB/s)\n",
                owner.bytes, secs, owner.bytes / secs / 1000);

    // Write latency: a 12-byte frame until the far end has it.
    std::vector<double> us;
    const QByteArray frame = QByteArray::fromHex("aa5000050006cc33c33c0000");
    for (int i = 0; i < 2000; ++i) {
        QElapsedTimer w;
        w.start();
        link.writeBytes(frame);
        const QByteArray got = pty.readExactly(int(frame.size()), 1000);
        if (got.size() != frame.size())
            return 1;
        us.push_back(w.nsecsElapsed() / 1e3);
    }
    std::sort(us.begin(), us.end());
    std::printf("write latency: median %.1f us, 99th percentile %.1f us (target median < 1000 us)\n",
                us[us.size() / 2], us[us.size() * 99 / 100]);
    return 0;
}
