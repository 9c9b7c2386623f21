// The whole road of one picture: a 480 x 272 BMP converted and downloaded
// ("下载选中") into panelsim at real pace, 115200 baud 8N2, from the click to
// the end of the worker (the module's report, the completion box, the port
// reopened). Target: at most the line time of the data (261,124 bytes × 11
// bits / 115200 = 24.93 s) + the 500 ms pause + 200 ms.
//   bench_convert_download [panelsim]
#include "app/PictureDownload.h"
#include "app/PictureList.h"
#include "app/ToolCore.h"
#include "bench_convert_bmp.h"
#include "comm/PortMap.h"
#include "core/Clock.h"
#include "core/Prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>


// Starts a simulator process, writes a test picture, binds port 1 to the simulator's link and runs
// one download job against it inside a local event loop. The order matters: the simulator must
// report ready before the port is opened, and the picture must be on disk before the job is
// started. The exit code tells only whether the download completed; a run over the time target
// still returns 0.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString panelsim = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                      : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../panelsim"));
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("link"));
    QProcess sim;
    // Standard error goes straight to this program's own, so the first line read below can only
    // come from the simulator's standard output.
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(panelsim, {"--headless", "--pace", "real", "--model", "VK-480B", "--link", link, "--flash", dir.filePath("flash")});
    if (!sim.waitForStarted(10000) || !sim.waitForReadyRead(10000) || !sim.readLine().startsWith("ready ")) {
        std::fprintf(stderr, "bench_convert_download: panelsim at %s did not come up\n", qPrintable(panelsim));
        return 1;
    }

    const QString bmpPath = dir.filePath(QStringLiteral("p.bmp"));
    QFile f(bmpPath);
    const QByteArray bmp = makeBenchBmp(480, 272, 24, [](qsizetype i) { return uint8_t(i * 7); });
    if (!f.open(QIODevice::WriteOnly) || f.write(bmp) != bmp.size())
        return 1;
    // Closing flushes QFile's buffer; until then a reader of the path could find the file short.
    f.close();

    core::NoDialogPrompts prompts;
    QObject host;
    core::SystemClock clock(&host);
    comm::PortMap ports;
    ports.bind(1, link);
    app::ToolCore core(prompts, clock, &ports);
    core.link.selectModel(2);
    (void)core.link.open(core.link.baud());
    if (!core.link.isPortOpen())
        return 1;
    app::PictureRows rows({{QStringLiteral("0"), bmpPath}});
    rows.select(0);
    app::PictureDownloadJob job(core.link, rows);
    QEventLoop loop;
    // Queued, so that a finish signalled before loop.exec() still ends the loop: a direct quit()
    // on a loop not yet running would be lost.
    QObject::connect(&job, &app::PictureDownloadJob::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);

    QElapsedTimer t;
    t.start();
    if (!job.onDownloadSelected())
        return 1;
    loop.exec();
    const double seconds = t.nsecsElapsed() / 1e9;
    // 261124 is 480 * 272 * 2 bytes of pixels plus 4 more.
    const double line = 261124.0 * 11 / 115200;
    std::printf("480x272 picture into panelsim at real pace, 115200 baud: %.3f s from the click to the end\n", seconds);
    // Completion is tested before time, so a download that broke off early is not reported as
    // within the target.
    std::printf("  line time %.3f s + 0.5 s pause + 0.2 s = %.3f s allowed; %s (%+.3f s)\n", line, line + 0.7,
                job.lastEnd() != app::DownloadEnd::Completed ? "NOT COMPLETED"
                : seconds <= line + 0.7                       ? "within"
                                                              : "over",
                seconds - (line + 0.7));
    sim.write("quit\n");
    sim.closeWriteChannel();
    sim.waitForFinished(5000);
    return job.lastEnd() == app::DownloadEnd::Completed ? 0 : 1;
}
