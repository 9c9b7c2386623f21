// How many frames panelsim's module executes per second (fast pace, in
// process, no pty): the parser, the drawing and the line model together.
// Target: a 126-byte polyline frame well under 100 µs.
//
//   build/bench/bench_sim_frames [--seconds S]
#include "peer/Device.h"
#include "protocol/CommandText.h"
#include "protocol/Frames.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace protocol;

namespace {

// Each row pushes one prepared frame through the same device, arrive and then service, until the
// wished time has passed on the real clock. The device itself reads its time from this variable,
// which nothing advances, so no simulated time passes between frames. main first opens the flash,
// connects the tool and stores picture 0, which the show and crop rows need. State left by one row
// is still there for the next.
int64_t g_now = 0;

// Called while the arguments of measure are built, so the conversion from text to bytes is outside
// the timed loop.
QByteArray bytes(const Built& b)
{
    return convertCommandText(b.text).bytes;
}

// Runs `frame` through the device again and again for about `seconds`.
void measure(peer::Device& device, const char* name, const QByteArray& frame, double seconds)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int64_t frames = 0;
    double elapsed = 0;
    do {
        // The clock is read once per hundred frames, which keeps its cost out of the result. Even
        // with zero seconds one batch runs, so the divisions below never see zero frames.
        for (int i = 0; i < 100; ++i) {
            device.arrive(frame, peer::moduleFormat(115200), peer::moduleFormat(115200));
            device.service();
        }
        frames += 100;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    // For example, 50,000 frames in 1 s print as 20.00 µs/frame and 50000 frames/s.
    std::printf("%-44s %4d bytes  %10.2f µs/frame  %12.0f frames/s\n", name, int(frame.size()),
                elapsed * 1e6 / double(frames), double(frames) / elapsed);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    double seconds = 1.0;
    const QStringList args = app.arguments();
    // Index 0 is the program's own name and -1 means absent. A missing or unreadable number
    // becomes 0, which leaves one batch of 100 frames per row.
    if (int i = int(args.indexOf(QStringLiteral("--seconds"))); i > 0)
        seconds = args.value(i + 1).toDouble();

    QTemporaryDir flash;
    peer::Device device(*protocol::modelByName(QStringLiteral("VK-480B")), 115200, peer::Pace::Fast, nullptr,
                       [] { return g_now; });
    QString error;
    if (!device.openFlash(flash.path(), &error)) {
        std::fprintf(stderr, "bench_sim_frames: %s\n", qPrintable(error));
        return 1;
    }
    device.setTool(true, peer::moduleFormat(115200));

    // 30 points zigzagging over the screen: the longest polyline the tool sends.
    QVector<Pt> zigzag;
    // x goes from 0 to 464 in steps of 16 while y alternates between 0 and 271, so each of the 29
    // segments spans the full height.
    for (int i = 0; i < 30; ++i)
        zigzag.append({i * 16, (i % 2) ? 271 : 0});
    QByteArray picture;
    // Width and height, high byte first: 480 is 01 E0 and 272 is 01 10. With two bytes per pixel
    // the picture comes to 4 + 261,120 = 261,124 bytes.
    picture.append(char(480 >> 8)).append(char(480 & 0xFF)).append(char(0x01)).append(char(0x10));
    picture.append(QByteArray(480 * 272 * 2, '\x5A'));
    device.arrive(bytes(cmd::pictureDownload(0)) + picture, peer::moduleFormat(115200), peer::moduleFormat(115200));
    device.service();

    std::printf("bench_sim_frames: VK-480B, fast pace, %.1f s per row\n", seconds);
    measure(device, "polyline, 30 points (126 bytes)", bytes(cmd::polyline(true, zigzag)), seconds);
    measure(device, "point", bytes(cmd::point(true, 10, 10)), seconds);
    measure(device, "line across the screen", bytes(cmd::Line(true, 0, 0, 479, 271)), seconds);
    measure(device, "circle, radius 120", bytes(cmd::circle(true, 240, 136, 120)), seconds);
    measure(device, "19 filled rectangles (158 bytes)",
            bytes(cmd::rectangles(OpRectFillFore, QVector<Rect>(19, Rect{0, 0, 100, 100}))), seconds);
    measure(device, "clear (whole screen)", bytes(cmd::clearScreen()), seconds);
    measure(device, "show a stored picture (whole screen)", bytes(cmd::showPicture(0)), seconds);
    measure(device, "crop 101x101 of it", bytes(cmd::cropPicture(0, 100, 100, 200, 200, 15, 15)), seconds);
    measure(device, "handshake (with its answer)", bytes(cmd::handshake()), seconds);
    return 0;
}
