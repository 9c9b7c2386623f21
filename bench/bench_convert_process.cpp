// "panelctl convert" of a 480 x 272 BMP as a whole process, side by side with
//   ffmpeg -i IN -f rawvideo -pix_fmt rgb565be OUT
// (ffmpeg is not a dependency of the tool; install it for this comparison).
// Target: panelctl at least 20 times faster. Both run in turns, so that a
// busy machine slows both alike; the figures are medians and bests of the
// wall time from spawn to exit. Also checks that panelctl's output is the
// tool's picture data and counts the pixels where ffmpeg's differ (it does
// not follow the module's colour rule).
//   bench_convert_process [runs=30] [panelctl] [ffmpeg]
#include "bench_convert_bmp.h"
#include "bench_process.h"
#include "imaging/BmpFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A smooth picture, as a photograph would be.
QByteArray makeBmp(int w, int h)
{
    const int stride = testing::bmpStride(w, 24);
    return makeBenchBmp(w, h, 24, [&](qsizetype i) {
        const int y = int(i / stride), x = int(i % stride) / 3, c = int(i % stride) % 3;
        return uint8_t(c == 0 ? x * 255 / w : c == 1 ? y * 255 / h : (x + y) * 7);
    });
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    QString panelctl = argc > 2 ? QString::fromLocal8Bit(argv[2]) : qEnvironmentVariable("PANELCTL");
    if (panelctl.isEmpty())
        panelctl = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../panelctl"));
    const QString ffmpeg = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (!QFileInfo(panelctl).isExecutable()) {
        std::fprintf(stderr, "bench_convert_process: no panelctl at %s\n", qPrintable(panelctl));
        return 1;
    }

    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.bmp"));
    const QByteArray bmp = makeBmp(480, 272);
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly) || f.write(bmp) != bmp.size())
        return 1;
    f.close();
    const std::string inPath = in.toStdString();
    const std::string ours = dir.filePath(QStringLiteral("panelctl.bin")).toStdString();
    const std::string theirs = dir.filePath(QStringLiteral("ffmpeg.raw")).toStdString();
    const std::vector<std::string> panelctlArgs{panelctl.toStdString(), "convert", inPath, ours};
    const std::vector<std::string> ffmpegArgs{ffmpeg.toStdString(), "-nostdin", "-y", "-i", inPath, "-f", "rawvideo",
                                              "-pix_fmt", "rgb565be", theirs};

    std::vector<double> tPanelctl, tFfmpeg;
    for (int i = 0; i < runs; ++i) {
        tPanelctl.push_back(runOnce(panelctlArgs));
        if (!ffmpeg.isEmpty())
            tFfmpeg.push_back(runOnce(ffmpegArgs));
        if (tPanelctl.back() < 0 || (!tFfmpeg.empty() && tFfmpeg.back() < 0)) {
            std::fprintf(stderr, "bench_convert_process: a run failed\n");
            return 1;
        }
    }
    const QByteArray expected = imaging::convertBmpData(bmp).bytes;
    const QByteArray got = readAll(QString::fromStdString(ours));
    const Stats p = statsOf(tPanelctl);
    std::printf("480x272 24-bit BMP, %d runs each, wall time from spawn to exit\n", runs);
    std::printf("  panelctl convert  best %7.2f ms  median %7.2f ms  output %s\n", p.best, p.median,
                got == expected ? "is the tool's picture data" : "DIFFERS from the tool's picture data");
    if (ffmpeg.isEmpty()) {
        std::printf("  ffmpeg: not installed (apt-get install ffmpeg); no comparison\n");
        return got == expected ? 0 : 1;
    }
    const Stats q = statsOf(tFfmpeg);
    const QByteArray raw = readAll(QString::fromStdString(theirs));
    int differing = 0;
    for (int i = 0; i + 1 < raw.size() && i + 5 < expected.size(); i += 2)
        differing += raw[i] != expected[i + 4] || raw[i + 1] != expected[i + 5];
    std::printf("  ffmpeg            best %7.2f ms  median %7.2f ms  (%d of %d pixels differ: no size header, another colour rule)\n",
                q.best, q.median, differing, 480 * 272);
    std::printf("  panelctl is %.1f times faster (medians), %.1f times (bests); target: at least 20\n",
                q.median / p.median, q.best / p.best);
    return got == expected ? 0 : 1;
}
