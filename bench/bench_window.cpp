// The tool's window: time from process start until it is shown, resident
// memory, and a module flooding the receive log in hexadecimal display.
// With "mirror" the mirror pane is shown and the tool draws as well: from a
// worker thread, as a download sends, a palette and a filled rectangle every
// millisecond, each of them a change of the mirrored screen.
//   bench_window [seconds-of-flood=30] [bytes-per-second=100000] [mirror]
#include "app/ToolCore.h"
#include "comm/PortMap.h"
#include "comm/PseudoTerminal.h"
#include "core/Clock.h"
#include "protocol/CommandText.h"
#include "protocol/Frames.h"
#include "ui/main/LogView.h"
#include "ui/main/MainWindow.h"
#include "ui/main/QtPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QWidget>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <unistd.h>

// The real window runs in this process, with a pseudo-terminal standing in for the module. A
// feeder thread writes to the terminal at a fixed rate while the link's byte handler counts what
// arrives, and the difference of the two counts is the backlog. In mirror mode one more thread
// draws through the link and another empties the terminal. A 10 ms timer measures how late the
// event loop runs and ends it when the time is up; the threads are then stopped and joined before
// the totals are printed.
static double secondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> f = stat.readAll().split(' ');
    // Field 22 of the stat line is the start time in clock ticks since boot. It lands at index 21
    // as long as the program's name has no space. At 100 ticks a second, 123456 ticks are 1234.56
    // s.
    const double start = f.value(21).toDouble() / double(sysconf(_SC_CLK_TCK));
    timespec up{};
    // This clock also counts time spent in suspend, as the start time does, so the two can be
    // subtracted.
    clock_gettime(CLOCK_BOOTTIME, &up);
    return up.tv_sec + up.tv_nsec / 1e9 - start;
}

static long rssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? atoi(argv[1]) : 30;
    const int rate = argc > 2 ? atoi(argv[2]) : 100000;
    const bool mirror = argc > 3 && QByteArray(argv[3]) == "mirror";

    comm::PseudoTerminal pty;
    pty.open();
    comm::PortMap ports;
    ports.bind(1, pty.slavePath());
    ui::QtPrompts screen;
    core::GuiThreadPrompts prompts(screen, &app);
    core::SystemClock clock(&app);
    app::ToolCore core(prompts, clock, &ports);
    comm::LinkController& link = core.link;
    comm::ReportHandler& reports = core.reports;
    ui::UiContext ctx = ui::makeContext(core, prompts, clock);
    ui::MainWindow dlg(ctx);
    dlg.show();
    // Lets the events queued by show be handled first, so the time printed below includes them.
    QApplication::processEvents();
    std::printf("start-up to window shown: %.0f ms (target < 300 ms); resident memory %ld KB (target < 80 MB)\n",
                secondsSinceProcessStart() * 1000, rssKb());

    // Hex display, port open, then the module floods at `rate` bytes per
    // second with bytes that form no report.
    dlg.findChild<QCheckBox*>(QStringLiteral("showDataCheck"))->setChecked(true);
    if (mirror)
        dlg.findChild<QPushButton*>(QStringLiteral("mirrorButton"))->setChecked(true);
    link.selectModel(1);
    (void)link.open(link.baud());
    std::atomic<qint64> sent{0};
    std::atomic<bool> stop{false};
    QThread* feeder = QThread::create([&] {
        QByteArray chunk;
        // A hundredth of the rate goes out every 10 ms: 100000 bytes per second makes chunks of
        // 1000. The values cycle through 0x10 to 0x4F.
        for (int i = 0; i < rate / 100; ++i)
            chunk.append(char(0x10 + i % 0x40));
        QElapsedTimer t;
        t.start();
        for (qint64 tick = 1; !stop; ++tick) {
            pty.write(chunk);
            sent += chunk.size();
            // Each tick is due at a time counted from the start, so delays do not add up. Tick 5
            // finished at 43 ms sleeps 7 ms; one finished at 58 ms goes straight on and catches
            // up.
            const qint64 wait = tick * 10 - t.elapsed();
            if (wait > 0)
                QThread::msleep(ulong(wait));
        }
    });
    qint64 handled = 0;
    // Installed before the feeder starts, so the flood is counted from its first byte.
    link.setByteHandler([&](quint8 b) {
        ++handled;
        reports.onLinkByte(b);
    });
    // The tool's drawing and what takes it off the line at the module's end.
    std::atomic<qint64> drawn{0};
    QThread* drawer = QThread::create([&] {
        QElapsedTimer t;
        t.start();
        for (qint64 tick = 1; !stop; ++tick) {
            // The corner moves through 200 positions, so the rectangles reach from (0, 0) to at
            // most (299, 159).
            const int v = int(tick % 200);
            // The low 16 bits of the product, as four hex digits: tick 1 gives 79b1. The odd
            // multiplier makes the colour change on each tick.
            const QString fore = QStringLiteral("%1").arg((tick * 2654435761u) & 0xFFFF, 4, 16, QLatin1Char('0'));
            link.writeBytes(protocol::convertCommandText(protocol::cmd::Palette(fore, u"0000").text).bytes);
            link.writeBytes(protocol::convertCommandText(
                                protocol::cmd::rectangles(protocol::OpRectFillFore, {{v, v / 2, v + 100, v / 2 + 60}}).text)
                                .bytes);
            ++drawn;
            const qint64 wait = tick - t.elapsed();
            if (wait > 0)
                QThread::msleep(ulong(wait));
        }
    });
    // Takes the drawing commands out of the terminal, whose limited buffer would otherwise fill
    // and hold up the drawer.
    QThread* drain = QThread::create([&] {
        while (!stop)
            pty.read(65536, 50);
    });
    QElapsedTimer wall;
    wall.start();
    feeder->start();
    if (mirror) {
        drawer->start();
        drain->start();
    }
    qint64 worstLate = 0, lastTick = 0;
    int maxLines = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = wall.elapsed();
        // The first tick has no predecessor to measure from. After that, a gap of 37 ms counts as
        // 27 ms late.
        if (lastTick)
            worstLate = qMax(worstLate, now - lastTick - 10);
        lastTick = now;
        maxLines = qMax(maxLines, dlg.findChild<ui::LogView*>(QStringLiteral("receiveLog"))->lineCount());
        if (now >= seconds * 1000)
            app.quit();
    });
    probe.start(10);
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        std::printf("  t=%2llds sent %lld handled %lld backlog %lld bytes\n", (long long)(wall.elapsed() / 1000),
                    (long long)sent.load(), (long long)handled, (long long)(sent.load() - handled));
        std::fflush(stdout);
    });
    report.start(5000);
    app.exec();
    // Must come before the waits, because the thread loops end only on this flag. The lambdas hold
    // references to locals of main, so the threads have to be finished before it returns.
    stop = true;
    feeder->wait();
    delete feeder;
    // Without mirror this thread was never started, and wait then returns at once.
    drawer->wait();
    delete drawer;
    drain->wait();
    delete drain;
    const double secs = wall.elapsed() / 1000.0;
    std::printf("flood: %.0f bytes/s sent, %.0f bytes/s handled, backlog at end %lld bytes\n", sent / secs,
                handled / secs, (long long)(sent.load() - handled));
    std::printf("event-loop latency: worst %lld ms (target < 50 ms); receive log at most %d lines (limit 500)\n",
                (long long)worstLate, maxLines);
    if (mirror)
        std::printf("mirror shown: %lld drawings sent (%.0f a second)\n", (long long)drawn.load(), drawn / secs);
    std::printf("resident memory after the flood: %ld KB\n", rssKb());
    return 0;
}
