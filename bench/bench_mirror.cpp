// The mirror under a flood: commands fed at the byte pace of the line's top
// rate (as the tool writes them), the mirror's pane shown; then full-screen
// 480×272 pictures shown while the flood goes on. Reports the time each
// feed takes, the share of the window's thread the mirror takes, and the
// time from a picture command's last byte to changed().
// Target: keeps up (a small share), the picture told within one 16 ms frame.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_mirror [--seconds S]
#include "app/Mirror.h"
#include "core/Clock.h"
#include "core/Prompts.h"
#include "protocol/CommandText.h"
#include "protocol/Frames.h"
#include "protocol/LineRates.h"
#include "ui/mirror/MirrorView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace protocol;

namespace {

QByteArray bytes(const Built& b)
{
    return convertCommandText(b.text).bytes;
}

// The demonstration's kind of drawing: shapes, points, text, palette changes.
std::vector<QByteArray> flood()
{
    std::vector<QByteArray> f;
    for (int i = 0; i < 64; ++i) {
        const int x = (i * 37) % 400, y = (i * 23) % 220;
        f.push_back(bytes(cmd::Palette(i % 2 ? u"F800" : u"07E0", u"0000")));
        f.push_back(bytes(cmd::rectangles(OpRectFillFore, {{x, y, x + 60, y + 40}})));
        f.push_back(bytes(cmd::Line(true, 0, y, 479, 271 - y)));
        f.push_back(bytes(cmd::circle(true, x + 30, y + 20, 25)));
        f.push_back(bytes(cmd::polyline(true, {{x, y}, {x + 10, y + 30}, {x + 20, y}, {x + 30, y + 30}, {x + 40, y}})));
        f.push_back(bytes(cmd::characters(x, y, Size16, kTextFlagBase | kTextFlagFore, u"FFFF", u"0000", QByteArray("Mirror 16"))));
    }
    return f;
}

QByteArray fullScreenPicture(int seed)
{
    QByteArray d("\x01\xE0\x01\x10", 4);  // 480 × 272
    d.reserve(4 + 480 * 272 * 2);
    for (int y = 0; y < 272; ++y)
        for (int x = 0; x < 480; ++x) {
            const int v = (x * 31 + y * 2048 + seed * 97) & 0xFFFF;
            d.append(char(v >> 8)).append(char(v));
        }
    return d;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    double seconds = 3.0;
    const QStringList args = app.arguments();
    if (int i = int(args.indexOf(QStringLiteral("--seconds"))); i > 0)
        seconds = args.value(i + 1).toDouble();

    core::SystemClock clock(&app);
    core::NoDialogPrompts prompts;
    app::Mirror mirror(*modelByName(QStringLiteral("VK-480B")), kHighestLineRate, clock);
    ui::MirrorView view(mirror, prompts);
    view.setScale(ui::MirrorView::Scale::Double);
    view.show();

    // Two full-screen pictures in the mirror's Flash, downloaded as the tool does.
    for (int slot : {1, 2}) {
        mirror.feed(bytes(cmd::pictureDownload(slot)));
        const QByteArray data = fullScreenPicture(slot);
        for (int at = 0; at < data.size(); at += 1024)
            mirror.feed(data.mid(at, 1024));
    }

    const std::vector<QByteArray> commands = flood();
    const double bytesPerMs = kHighestLineRate / 11.0 / 1000.0;  // 8N2: eleven bits a byte
    std::vector<double> feedUs, pictureMs;
    qint64 fed = 0, frames = 0, changes = 0;
    size_t next = 0;
    double busyNs = 0;
    QElapsedTimer run, sinceShow;
    bool showing = false;
    int picture = 0;
    QObject::connect(&mirror, &app::Mirror::changed, [&] {
        ++changes;
        if (showing) {
            pictureMs.push_back(double(sinceShow.nsecsElapsed()) / 1e6);
            showing = false;
        }
    });

    // Every millisecond the bytes the line carried since the last one; every
    // quarter of a second a picture instead.
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    pace.setInterval(1);
    qint64 nextPictureMs = 250;
    QObject::connect(&pace, &QTimer::timeout, [&] {
        const double due = double(run.elapsed()) * bytesPerMs;
        while (double(fed) < due) {
            QByteArray frame;
            const bool pictureNow = !showing && run.elapsed() >= nextPictureMs;
            if (pictureNow) {
                frame = bytes(cmd::showPicture(1 + picture++ % 2));
                nextPictureMs += 250;
            } else {
                frame = commands[next++ % commands.size()];
            }
            QElapsedTimer t;
            t.start();
            if (pictureNow) {
                showing = true;
                sinceShow.start();
            }
            mirror.feed(frame);
            const qint64 ns = t.nsecsElapsed();
            busyNs += double(ns);
            feedUs.push_back(double(ns) / 1e3);
            fed += frame.size();
            ++frames;
        }
        if (run.elapsed() >= qint64(seconds * 1000))
            app.quit();
    });
    run.start();
    pace.start();
    app.exec();

    const double wallMs = double(run.elapsed());
    std::printf("flood at %d Bd: %lld frames, %lld bytes in %.0f ms (%.0f bytes/s)\n", kHighestLineRate, frames, fed, wallMs,
                double(fed) * 1000.0 / wallMs);
    std::printf("feed per frame: median %.1f µs, 99th %.1f µs, max %.1f µs; the mirror's share of the thread %.1f %%\n",
                percentile(feedUs, 0.5), percentile(feedUs, 0.99), percentile(feedUs, 1.0), busyNs / 1e4 / wallMs);
    std::printf("changed(): %lld in all, %.1f per second (at most %d)\n", changes, double(changes) * 1000.0 / wallMs,
                1000 / app::Mirror::kFrameMs + 1);
    const double worst = percentile(pictureMs, 1.0);
    constexpr double kTargetMs = 16;  // one frame at 60 Hz
    std::printf("480×272 picture, last byte to changed(): %zu shown, median %.2f ms, max %.2f ms: %s (target %.0f ms)\n",
                pictureMs.size(), percentile(pictureMs, 0.5), worst, worst <= kTargetMs ? "met" : "missed", kTargetMs);
    return 0;
}
