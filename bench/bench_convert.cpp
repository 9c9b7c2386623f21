// BMP to picture data in process, nanoseconds per pixel:
//   convert   the conversion of a file held in memory into a buffer in use
//   +alloc    the same with the picture data allocated anew (ConvertBmpData),
//             as each download does: the first touch of fresh pages is paid here
//   file      ConvertBmpFile from a file on disk (read once, then converted)
//   image     convertImageFile of the same file taken as it is (no fit, no
//             dither), the way for images of any kind: it must cost no more
// Targets: at most 1 ns per pixel at 4096 x 4096; 480 x 272 under 0.15 ms.
//   bench_convert [repeats=20]
#include "bench_convert_bmp.h"
#include "imaging/BmpFile.h"
#include "imaging/ImageFile.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

QByteArray makeBmp(int w, int h, int depth)
{
    uint32_t x = 12345;
    return makeBenchBmp(w, h, depth, [&](qsizetype) {
        x = x * 1664525u + 1013904223u;  // colours all over the tables
        return uint8_t(x >> 24);
    });
}

struct Timing {
    double best = 0, median = 0;  // seconds
};

Timing measure(int repeats, const std::function<void()>& fn)
{
    fn();  // warm: tables built, pages touched
    std::vector<double> t;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer e;
        e.start();
        fn();
        t.push_back(e.nsecsElapsed() / 1e9);
    }
    std::sort(t.begin(), t.end());
    return {t.front(), t[t.size() / 2]};
}

}  // namespace

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QTemporaryDir dir;
    struct Case {
        int w, h, depth;
    };
    std::printf("%-20s %11s %9s   %11s %9s   %11s %9s   %11s %9s\n", "picture", "convert", "ns/pixel", "+alloc",
                "ns/pixel", "file", "ns/pixel", "image", "ns/pixel");
    for (const Case c : {Case{480, 272, 24}, Case{320, 240, 24}, Case{480, 272, 32}, Case{4096, 4096, 24},
                         Case{4096, 4096, 32}}) {
        const QByteArray bmp = makeBmp(c.w, c.h, c.depth);
        const QString path = dir.filePath(QStringLiteral("b.bmp"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bmp) != bmp.size())
            return 1;
        f.close();
        const double pixels = double(c.w) * c.h;
        qsizetype sink = 0;
        const auto* in = reinterpret_cast<const uint8_t*>(bmp.constData());
        const imaging::BmpLayout layout = imaging::layoutOf(imaging::parseBmpHeader(in, size_t(bmp.size())));
        std::vector<uint8_t> out(size_t(layout.dataLength()));
        const Timing convert = measure(repeats, [&] { sink += imaging::convertBmpInMemory(layout, in, bmp.size(), out.data()); });
        const Timing memory = measure(repeats, [&] { sink += imaging::convertBmpData(bmp).bytes.size(); });
        const Timing file = measure(repeats, [&] { sink += imaging::convertBmpFile(path).bytes.size(); });
        const Timing image = measure(repeats, [&] { sink += imaging::convertImageFile(path).bytes.size(); });
        if (sink == 0 || out[0] != uint8_t(c.w >> 8))
            return 1;
        char name[64];
        std::snprintf(name, sizeof name, "%dx%d %d-bit", c.w, c.h, c.depth);
        auto column = [&](const Timing& t) { std::printf("   %8.3f ms %9.3f", t.best * 1e3, t.best * 1e9 / pixels); };
        std::printf("%-20s", name);
        column(convert);
        column(memory);
        column(file);
        column(image);
        std::printf("   (convert median %.3f ns/pixel)\n", convert.median * 1e9 / pixels);
    }
    std::printf("\nbest of %d runs (other work on the machine only adds); targets: 4096x4096 at most 1 ns/pixel,\n"
                "480x272 under 0.15 ms\n", repeats);
    return 0;
}
