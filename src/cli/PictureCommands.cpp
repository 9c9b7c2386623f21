// panelctl convert / download-picture / download-list: pictures for the
// module's Flash. The downloads are the tool's own jobs ("下载选中" and
// "下载全部"): the same line traffic, the same wait for the module's report
// and the same time-out (E + 10 s).
#include "app/PictureDownload.h"
#include "app/PictureList.h"
#include "cli/Cli.h"
#include "cli/PictureConvert.h"
#include "comm/LinkController.h"
#include "comm/PortMap.h"
#include "comm/ReportHandler.h"
#include "core/Clock.h"
#include "core/LogSink.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <climits>
#include <vector>

namespace cli {
namespace {

int runConvert(const QStringList& args)
{
    // The same command as panelctl's front door runs without Qt.
    std::vector<QByteArray> bytes;
    for (const QString& a : args)
        bytes.push_back(QFile::encodeName(a));
    bytes.front() = "convert";
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    return runPictureConvert(int(argv.size()), argv.data());
}

// The receive log, printed as it grows.
class PrintedLog : public core::LogSink {
public:
    void append(const QString& text) override
    {
        endProgressLine();
        out() << QString(text).remove(QLatin1Char('\r')) << Qt::flush;
    }
    int lineCount() override { return 0; }
    void clearLog() override {}
    QString text() override { return QString(); }

    // "\r  12 / 24 s": the seconds waited for the module against the estimate.
    void progress(int seconds)
    {
        if (m_progressShown && seconds == m_shown)
            return;
        err() << QStringLiteral("\r  %1 / %2 s").arg(seconds).arg(estimate) << Qt::flush;
        m_progressShown = true;
        m_shown = seconds;
    }
    void endProgressLine()
    {
        if (m_progressShown)
            err() << Qt::endl;
        m_progressShown = false;
    }
    int estimate = 0;

private:
    bool m_progressShown = false;
    int m_shown = 0;
};

QString endText(app::DownloadEnd end, const app::PictureRow& stoppedAt)
{
    switch (end) {
    case app::DownloadEnd::Completed: return QString();
    case app::DownloadEnd::Refused: return QStringLiteral("the link refused the download");
    case app::DownloadEnd::NothingToSend: return QStringLiteral("nothing to send");
    case app::DownloadEnd::Stopped:
        return QStringLiteral("stopped at slot '%1' (%2): no picture data (unreadable, not an uncompressed 24-bit or "
                              "32-bit BMP, too large, or a slot beyond 0..65535); later pictures were not sent")
            .arg(stoppedAt.slotText, stoppedAt.path);
    case app::DownloadEnd::TimedOut: return QStringLiteral("the module did not report the picture stored in time");
    case app::DownloadEnd::CutShort:
        return QStringLiteral("the module reported the picture stored before all its data had been sent: the "
                              "picture was cut short");
    case app::DownloadEnd::PortLost: return QStringLiteral("the port was lost or could not be opened again");
    case app::DownloadEnd::Cancelled: return QStringLiteral("the download was cancelled");
    }
    return QString();
}

int runDownload(const QStringList& args, bool list)
{
    const QString name = list ? QStringLiteral("download-list") : QStringLiteral("download-picture");
    QCommandLineParser p;
    addPortOptions(p);
    if (!list)
        p.addOption({QStringLiteral("slot"), QStringLiteral("Slot number in the module's Flash, 0 to 65535 (required)."),
                     QStringLiteral("N")});
    p.addPositionalArgument(list ? QStringLiteral("LIST.kin") : QStringLiteral("FILE.bmp"),
                            list ? QStringLiteral("A picture list as the tool saves it.") : QStringLiteral("A 24-bit or 32-bit BMP."));
    const QString usage = list ? QStringLiteral("Downloads every picture of a list into the module's Flash, from the top row down, each under its row's slot, as the tool's \"下载全部\".")
                               : QStringLiteral("Downloads one picture into the module's Flash under a slot, as the tool's \"下载选中\".");
    if (int r = parse(p, args, usage); r >= 0)
        return r;
    QString error;
    const int baud = baudOption(p, &error);
    const QString device = p.value(QStringLiteral("port"));
    bool slotOk = list;
    const int slot = list ? 0 : p.value(QStringLiteral("slot")).toInt(&slotOk);
    if (error.isEmpty() && (device.isEmpty() || p.positionalArguments().size() != 1))
        error = list ? QStringLiteral("needs --port DEV and one LIST.kin") : QStringLiteral("needs --port DEV, --slot N and one FILE.bmp");
    if (error.isEmpty() && (!slotOk || slot < 0 || slot > app::kMaxSlot))
        error = QStringLiteral("--slot N: expected a number from 0 to 65535");
    if (!error.isEmpty()) {
        err() << "panelctl " << name << ": " << error << Qt::endl;
        return 2;
    }

    app::PictureRows rows;
    const QString file = p.positionalArguments().first();
    if (list) {
        const app::LoadedList loaded = app::loadPictureList(file);
        if (!loaded.error.isEmpty()) {
            err() << "panelctl " << name << ": " << file << ": " << QString(loaded.error).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << Qt::endl;
            return 1;
        }
        rows.setRows(loaded.rows);
    } else {
        rows.setRows({{QString::number(slot), file}});
        rows.select(0);
    }

    ConsolePrompts prompts;
    QObject host;
    core::SystemClock clock(&host);
    comm::PortMap ports;
    ports.bind(1, device);
    comm::LinkController link(prompts, clock, &ports);
    PrintedLog log;
    link.setLogs(nullptr, &log);
    comm::ReportHandler reports(link);
    link.setByteHandler([&](quint8 b) { reports.onLinkByte(b); });
    QObject::connect(&link, &comm::LinkController::progressRangeChanged, &host, [&](int max) { log.estimate = max; });
    QObject::connect(&link, &comm::LinkController::progressPositionChanged, &host, [&](int s) {
        if (s > 0)
            log.progress(s);
    });
    // The rate given is the rate of the whole download: no question to raise it.
    link.m_baud = baud;
    link.m_maxBaud = baud;
    link.reopenPort();
    if (!link.m_portOpen) {
        err() << "panelctl " << name << ": cannot open " << device << " (missing or in use)" << Qt::endl;
        return 1;
    }

    app::PictureDownloadJob job(link, rows);
    QEventLoop loop;
    QObject::connect(&job, &app::PictureDownloadJob::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    if (!(list ? job.onDownloadAll() : job.onDownloadSelected()))
        return 1;
    loop.exec();
    job.waitForEnd(ULONG_MAX);
    QCoreApplication::processEvents();  // the last log lines
    log.endProgressLine();
    const QString why = endText(job.lastEnd(), job.stoppedAt());
    if (why.isEmpty())
        return 0;
    err() << "panelctl " << name << ": " << why << Qt::endl;
    return 1;
}

int runDownloadPicture(const QStringList& args)
{
    return runDownload(args, false);
}

int runDownloadList(const QStringList& args)
{
    return runDownload(args, true);
}

Register convertCommand("convert", "write the picture data of a BMP file", &runConvert);
Register downloadPictureCommand("download-picture", "download a BMP into a slot of the module's Flash", &runDownloadPicture);
Register downloadListCommand("download-list", "download every picture of a list file (*.kin)", &runDownloadList);

}  // namespace
}  // namespace cli
