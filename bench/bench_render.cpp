// `panelctl render` of the demonstration's drawing script (the line
// demonstration, VK-320A) beside what it replaces: panelsim started in fast
// pace, `panelctl run` of the same script on it, and its `snapshot`. Both
// whole, from spawn to the PNG on disk. render should be at least 10 times
// faster. Also timed: the same commands without their pauses, which run
// waits for and render does not.
//
//   build/bench/bench_render [runs=5]   (PANELCTL, PANELSIM: the programs; else beside this one)
#include "app/DemoScript.h"
#include "bench_process.h"
#include "protocol/Models.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Each pass of main writes one form of the script into a temporary directory, then alternates
// renderMs and panelsimMs on it, so slow drift in the machine's load falls on both series. Both
// return a negative time for a failed run, and a single one ends the program before any statistics
// are formed. The pictures left by the last run are compared pixel by pixel. The exit status joins
// that comparison, for both forms of the script, with the speed ratio of the form that has pauses.
QString program(const char* variable, const char* name)
{
    // An empty variable counts as unset. The fallback is looked up one directory above this
    // executable, so build/bench/bench_render finds build/panelctl.
    const QString given = qEnvironmentVariable(variable);
    return given.isEmpty() ? QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absoluteFilePath(QLatin1String(name)) : given;
}

// A step with an empty command adds no command line, but its pause is still written when pauses
// are wanted.
QByteArray scriptOf(const app::DemoSteps& steps, bool pauses)
{
    QByteArray text;
    for (const app::DemoStep& s : steps) {
        if (!s.command.isEmpty())
            text += s.command.toLatin1() + '\n';
        if (pauses && s.pauseAfterMs > 0)
            text += "pause " + QByteArray::number(s.pauseAfterMs) + '\n';
    }
    return text;
}

// runOnce spawns without searching PATH, so panelctl has to be a path to the file. Any exit status
// other than 0 comes back as -1.
double renderMs(const QString& panelctl, const QString& script, const QString& png)
{
    return runOnce({panelctl.toStdString(), "render", "--model", "VK-320A", script.toStdString(), png.toStdString()});
}

// panelsim from its start to the answer to `snapshot`; -1 on any failure.
double panelsimMs(const QString& panelsim, const QString& panelctl, const QString& script, const QString& png)
{
    QElapsedTimer clock;
    clock.start();
    // A new directory for each call means that no stored flash content or link carries over from
    // the previous run. It is declared before the process, so it is removed only after the process
    // object is gone.
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("panelsim.link"));
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(panelsim, {QStringLiteral("--headless"), QStringLiteral("--model"), QStringLiteral("VK-320A"), QStringLiteral("--pace"),
                         QStringLiteral("fast"), QStringLiteral("--link"), link, QStringLiteral("--flash"), dir.filePath(QStringLiteral("flash"))});
    // Waits at most 30 s for a whole line. On a timeout the result lacks the expected prefix, so
    // the checks below fail and the time stays -1.
    auto line = [&] {
        QDeadlineTimer deadline(30000);
        while (!sim.canReadLine() && !deadline.hasExpired())
            sim.waitForReadyRead(100);
        return sim.readLine();
    };
    double ms = -1;
    // The order matters: the script is run on the link only after the simulator has reported
    // ready, and the snapshot is asked for only after the script has ended with status 0.
    if (line().startsWith("ready ")
        && runOnce({panelctl.toStdString(), "run", "--port", link.toStdString(), script.toStdString()}) >= 0) {
        sim.write("snapshot " + QFile::encodeName(png) + '\n');
        if (line().startsWith("ok "))
            ms = double(clock.nsecsElapsed()) / 1e6;
    }
    // Sent after the clock has been read, so shutting down is not part of the time, and sent on
    // failure too.
    sim.write("quit\n");
    sim.waitForFinished(5000);
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Zero, a negative number or text that is no number gives one run, so statsOf never gets an
    // empty vector.
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
    const QString panelctl = program("PANELCTL", "panelctl"), panelsim = program("PANELSIM", "panelsim");
    QTemporaryDir dir;
    const app::DemoSteps steps = app::lineDemo({protocol::ModelVK320A, 320, 240});
    std::printf("the line demonstration, VK-320A: %d commands; best and median of %d runs\n", int(steps.size()), runs);
    bool ok = true;
    for (const bool pauses : {true, false}) {
        const QString script = dir.filePath(pauses ? QStringLiteral("with-pauses.txt") : QStringLiteral("no-pauses.txt"));
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly) || f.write(scriptOf(steps, pauses)) < 0)
            return 1;
        // Closing flushes the buffered text, so the child processes find the complete script on
        // disk.
        f.close();
        const QString rendered = dir.filePath(QStringLiteral("render.png")), shot = dir.filePath(QStringLiteral("snapshot.png"));
        std::vector<double> render, sim;
        for (int i = 0; i < runs; ++i) {
            render.push_back(renderMs(panelctl, script, rendered));
            sim.push_back(panelsimMs(panelsim, panelctl, script, shot));
        }
        // Checked before statsOf, where a -1 would sort to the front and pass for the best time.
        if (*std::min_element(render.begin(), render.end()) < 0 || *std::min_element(sim.begin(), sim.end()) < 0) {
            std::printf("a run failed\n");
            return 1;
        }
        // Both are brought to one pixel format first, so a PNG stored with another depth or an
        // alpha channel does not count as a difference by itself.
        const bool same = QImage(rendered).convertToFormat(QImage::Format_RGB32) == QImage(shot).convertToFormat(QImage::Format_RGB32);
        const Stats r = statsOf(render), s = statsOf(sim);
        const double ratio = s.median / r.median;
        std::printf("%s\n  panelctl render:                   best %8.1f ms, median %8.1f ms\n"
                    "  panelsim fast + run + snapshot:    best %8.1f ms, median %8.1f ms\n"
                    "  render is %.1f times faster (medians); the screens are %s\n",
                    pauses ? "the script as the demonstration plays it (its pauses):" : "the same commands without pauses:",
                    r.best, r.median, s.best, s.median, ratio, same ? "identical" : "DIFFERENT");
        // Medians of 500 ms and 40 ms give a ratio of 12.5, which passes. Without pauses the ratio
        // is only printed, but the pixels must still match.
        ok = ok && same && (!pauses || ratio >= 10);
    }
    std::printf("%s\n", ok ? "target met: 10 times faster on the demonstration's script, identical pixels" : "TARGET MISSED");
    return ok ? 0 : 1;
}
