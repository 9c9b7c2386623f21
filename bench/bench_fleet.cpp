// Several modules at once: one 320 x 240 picture downloaded by panelctl into
// one panelsim alone, then into eight at once, each panelsim at real pace
// (115200 baud 8N2: the line is the limit). Target: eight take at most 1.1
// times as long as one.
//   bench_fleet [panelctl panelsim]
#include "bench_convert_bmp.h"
#include "bench_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kModules = 8;

// A headless panelsim at real pace on a link in `dir`; null when it did not come up.
std::unique_ptr<QProcess> startSim(const QString& panelsim, const QString& dir, int index, QString* link)
{
    auto sim = std::make_unique<QProcess>();
    *link = QDir(dir).filePath(QStringLiteral("link%1").arg(index));
    sim->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim->start(panelsim, {"--headless", "--pace", "real", "--link", *link, "--flash",
                          QDir(dir).filePath(QStringLiteral("flash%1").arg(index))});
    if (!sim->waitForStarted(10000) || !sim->waitForReadyRead(10000) || !sim->readLine().startsWith("ready "))
        return nullptr;
    return sim;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QDir here(QCoreApplication::applicationDirPath());
    const QString panelctl = argc > 2 ? QString::fromLocal8Bit(argv[1]) : here.filePath(QStringLiteral("../panelctl"));
    const QString panelsim = argc > 2 ? QString::fromLocal8Bit(argv[2]) : here.filePath(QStringLiteral("../panelsim"));
    QTemporaryDir dir;
    const QString bmpPath = dir.filePath(QStringLiteral("p.bmp"));
    QFile f(bmpPath);
    const QByteArray bmp = makeBenchBmp(320, 240, 24, [](qsizetype i) { return uint8_t(i * 7); });
    if (!f.open(QIODevice::WriteOnly) || f.write(bmp) != bmp.size())
        return 1;
    f.close();

    std::vector<std::unique_ptr<QProcess>> sims;
    QStringList links;
    for (int i = 0; i <= kModules; ++i) {
        QString link;
        sims.push_back(startSim(panelsim, dir.path(), i, &link));
        if (!sims.back()) {
            std::fprintf(stderr, "bench_fleet: panelsim at %s did not come up\n", qPrintable(panelsim));
            return 1;
        }
        links << link;
    }
    auto download = [&](const QStringList& ports) {
        std::vector<std::string> args{panelctl.toStdString(), "download-picture", "--slot", "1"};
        for (const QString& port : ports) {
            args.push_back("--port");
            args.push_back(port.toStdString());
        }
        args.push_back(bmpPath.toStdString());
        return runOnce(args) / 1000;
    };
    const double one = download({links.first()});
    const double eight = download(links.mid(1));
    const double line = (320.0 * 240 * 2 + 4) * 11 / 115200;
    std::printf("320x240 picture by panelctl into panelsim at real pace, 115200 baud (line time %.2f s)\n", line);
    std::printf("  one module:    %6.2f s\n", one);
    std::printf("  %d modules:     %6.2f s  (%.3f x one; goal at most 1.1 x)%s\n", kModules, eight, eight / one,
                one < 0 || eight < 0 ? "  A DOWNLOAD FAILED" : eight <= 1.1 * one ? "  within" : "  over");
    for (const auto& sim : sims) {
        sim->write("quit\n");
        sim->closeWriteChannel();
        sim->waitForFinished(5000);
    }
    return one > 0 && eight > 0 ? 0 : 1;
}
