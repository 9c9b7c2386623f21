// A 4000 x 3000 photograph (JPEG, quality 90) to the 480 x 272 screen, as
// whole processes side by side, each in turn so that a busy machine slows
// all alike (medians and bests of the wall time from spawn to exit):
//   ours         import_once: contain + diffusion through imaging::convertImageFile
//   ImageMagick  convert in.jpg -resize 480x272 -ordered-dither o8x8,32,64,32 out.bmp
//   ffmpeg       scale to fit, then rgb565be raw
// Goals: ours at least 4 times faster than ImageMagick and 2 times faster
// than ffmpeg. Then where our time goes: the start of a process that loads
// Qt, and in this process the decoding with and without the decoder's own
// scaling. The peers are no dependency of the tool: without them the
// comparison is left out (scripts/deps imagemagick ffmpeg installs them).
//   bench_import [runs=15]
#include "bench_process.h"
#include "imaging/ImageFile.h"
#include "imaging/Rgb565Image.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Smooth light over the frame, a few soft shapes, and sensor-like noise:
// what a camera gives, compressed as a camera would.
QImage makePhoto(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    uint32_t seed = 2024;
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28) - 8;  // -8..7
            const double u = double(x) / w, v = double(y) / h;
            const double shape = 40 * std::sin(u * 9.0 + 2 * std::sin(v * 5.0)) * std::cos(v * 7.0);
            row[x] = qRgb(std::clamp(int(200 * u + 30 + shape) + noise, 0, 255),
                          std::clamp(int(180 * v + 40 - shape / 2) + noise, 0, 255),
                          std::clamp(int(120 * (1 - u * v) + 60 + shape / 3) + noise, 0, 255));
        }
    }
    return image;
}

double milliseconds(const std::function<void()>& fn)
{
    QElapsedTimer timer;
    timer.start();
    fn();
    return timer.nsecsElapsed() / 1e6;
}

// ImageMagick's convert, found on PATH; some systems put a stand-in of that
// name first, so the one that says it is ImageMagick is taken.
QString findImageMagick()
{
    for (const QString& name : {QStringLiteral("magick"), QStringLiteral("convert")}) {
        for (const QString& folder : qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            const QString path = QDir(folder).filePath(name);
            if (!QFileInfo(path).isExecutable())
                continue;
            QProcess p;
            p.start(path, {QStringLiteral("-version")});
            if (p.waitForFinished(10000) && p.readAllStandardOutput().contains("ImageMagick"))
                return QFileInfo(path).canonicalFilePath();
        }
    }
    return QString();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const QString ours = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("import_once"));
    if (!QFileInfo(ours).isExecutable()) {
        std::fprintf(stderr, "bench_import: no import_once beside this program\n");
        return 1;
    }
    const QString magick = findImageMagick();
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));

    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.jpg"));
    if (!makePhoto(4000, 3000).save(in, "JPEG", 90)) {
        std::fprintf(stderr, "bench_import: cannot write the JPEG\n");
        return 1;
    }
    auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)).toStdString(); };
    const std::string inPath = in.toStdString();
    struct Contender {
        const char* name;
        std::vector<std::string> args;
        std::vector<double> times;
    };
    std::vector<Contender> contenders{{"ours (import_once)", {ours.toStdString(), inPath, path("ours.bin")}, {}}};
    if (!magick.isEmpty())
        contenders.push_back({"ImageMagick", {magick.toStdString(), inPath, "-resize", "480x272", "-ordered-dither",
                                              "o8x8,32,64,32", path("magick.bmp")}, {}});
    if (!ffmpeg.isEmpty())
        contenders.push_back({"ffmpeg", {ffmpeg.toStdString(), "-v", "error", "-nostdin", "-y", "-i", inPath, "-vf",
                                         "scale=480:272:force_original_aspect_ratio=decrease", "-pix_fmt", "rgb565be",
                                         "-f", "rawvideo", path("ffmpeg.raw")}, {}});
    std::vector<double> startOnly;
    for (int i = 0; i < runs; ++i) {
        for (Contender& c : contenders) {
            c.times.push_back(runOnce(c.args));
            if (c.times.back() < 0) {
                std::fprintf(stderr, "bench_import: a run of %s failed\n", c.name);
                return 1;
            }
        }
        startOnly.push_back(runOnce({ours.toStdString()}, 2));  // loads Qt, prints its usage
    }

    std::printf("%s (%lld bytes, 4000x3000, quality 90) to 480x272, %d runs each, wall time from spawn to exit\n",
                qPrintable(QFileInfo(in).fileName()), QFileInfo(in).size(), runs);
    const Stats mine = statsOf(contenders[0].times);
    for (const Contender& c : contenders) {
        const Stats s = statsOf(c.times);
        std::printf("  %-20s best %7.1f ms  median %7.1f ms", c.name, s.best, s.median);
        if (&c != &contenders[0])
            std::printf("  ours is %.1f times faster (medians)", s.median / mine.median);
        std::printf("\n");
    }
    if (magick.isEmpty() || ffmpeg.isEmpty())
        std::printf("  %s%s: not installed; scripts/deps imagemagick ffmpeg installs them\n",
                    magick.isEmpty() ? "ImageMagick " : "", ffmpeg.isEmpty() ? "ffmpeg" : "");
    std::printf("  goals: at least 4 times faster than ImageMagick, 2 times faster than ffmpeg\n");

    // Where our time goes.
    const Stats start = statsOf(startOnly);
    imaging::ConvertOptions options;
    options.fit = imaging::Fit::Contain;
    options.dither = imaging::Dither::Diffusion;
    options.screen = QSize(480, 272);
    imaging::PictureData picture;
    const double first = milliseconds([&] { picture = imaging::convertImageFile(in, options); });
    std::vector<double> warm, whole;
    for (int i = 0; i < std::min(runs, 5); ++i) {
        warm.push_back(milliseconds([&] { picture = imaging::convertImageFile(in, options); }));
        whole.push_back(milliseconds([&] {
            QImageReader reader(in, "jpeg");
            const QImage full = reader.read();
            if (full.width() != 4000)
                std::abort();
        }));
    }
    const QByteArray written = [&] {
        QFile f(QString::fromStdString(path("ours.bin")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    std::printf("\nours, where the time goes (medians):\n");
    std::printf("  process start with Qt loaded, nothing done   %7.1f ms\n", start.median);
    std::printf("  conversion in process, first (plugin load)   %7.1f ms\n", first);
    std::printf("  conversion in process, again                 %7.1f ms  (decoded at 1/8 by the JPEG decoder)\n",
                statsOf(warm).median);
    std::printf("  decoding the whole 4000x3000 JPEG alone      %7.1f ms  (what decoder-side scaling saves)\n",
                statsOf(whole).median);
    std::printf("  picture %d x %d, %s\n", picture.width, picture.height,
                written == picture.bytes ? "the process wrote the same picture data" : "PROCESS OUTPUT DIFFERS");
    return written == picture.bytes && picture.ok() ? 0 : 1;
}
