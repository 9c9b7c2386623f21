// panelctl convert / download-picture / download-list: pictures for the
// module's Flash. The downloads are the tool's own jobs ("下载选中" and
// "下载全部"): the same line traffic, the same wait for the module's report
// and the same time-out (E + 10 s). All three take the image options (model,
// fit, dither, background, preview).
#include "app/PictureDownload.h"
#include "app/PictureList.h"
#include "app/PicturePreview.h"
#include "cli/Cli.h"
#include "cli/DeviceSession.h"
#include "cli/Fleet.h"
#include "cli/PictureConvert.h"
#include "imaging/ImageFile.h"
#include "imaging/Rgb565Image.h"
#include "protocol/Models.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <atomic>
#include <climits>
#include <vector>

namespace cli {
namespace {

// The image options every picture command takes, as given.
struct ImageArgs {
    const protocol::ModelInfo* model = nullptr;
    std::optional<imaging::Fit> fit;
    std::optional<imaging::Dither> dither;
    QRgb background = qRgb(0, 0, 0);
    QString preview;

    QSize screen() const { return model ? QSize(model->width, model->height) : QSize(); }
};

const QString kModelOption = QStringLiteral("model");
const QString kFitOption = QStringLiteral("fit");
const QString kDitherOption = QStringLiteral("dither");
const QString kBackgroundOption = QStringLiteral("background");
const QString kPreviewOption = QStringLiteral("preview");

template <class Value, size_t N>
QString namesOf(const imaging::Named<Value> (&table)[N])
{
    QStringList names;
    for (const imaging::Named<Value>& n : table)
        names << QLatin1String(n.name);
    return names.join(QStringLiteral(", "));
}

void addImageOptions(QCommandLineParser& p, bool preview)
{
    p.addOption({kModelOption, QStringLiteral("The module whose screen the picture is for: %1. Without it no size is checked.")
                                   .arg(protocol::modelNames().join(QStringLiteral(", "))),
                 QStringLiteral("MODEL")});
    p.addOption({kFitOption, QStringLiteral("How the image meets the screen: %1 (default none; any other needs --model).").arg(namesOf(imaging::kFits)),
                 QStringLiteral("FIT")});
    p.addOption({kDitherOption, QStringLiteral("Dithering towards the module's colours: %1 (default none).").arg(namesOf(imaging::kDithers)),
                 QStringLiteral("DITHER")});
    p.addOption({kBackgroundOption, QStringLiteral("Colour behind transparent parts, RRGGBB in hex (default 000000)."),
                 QStringLiteral("RRGGBB")});
    if (preview)
        p.addOption({kPreviewOption, QStringLiteral("Also write what the module will show as a PNG file."),
                     QStringLiteral("FILE.png")});
}

// The options given; false and why on a bad value.
bool imageOptionsOf(const QCommandLineParser& p, bool withPreview, ImageArgs* a, QString* error)
{
    if (p.isSet(kModelOption) && !(a->model = protocol::modelByName(p.value(kModelOption)))) {
        *error = QStringLiteral("--model %1: expected %2").arg(p.value(kModelOption), protocol::modelNames().join(QStringLiteral(" or ")));
        return false;
    }
    if (p.isSet(kFitOption) && !(a->fit = imaging::fitNamed(p.value(kFitOption)))) {
        *error = QStringLiteral("--fit %1: expected %2").arg(p.value(kFitOption), namesOf(imaging::kFits));
        return false;
    }
    if (p.isSet(kDitherOption) && !(a->dither = imaging::ditherNamed(p.value(kDitherOption)))) {
        *error = QStringLiteral("--dither %1: expected %2").arg(p.value(kDitherOption), namesOf(imaging::kDithers));
        return false;
    }
    if (p.isSet(kBackgroundOption)) {
        const QString text = p.value(kBackgroundOption);
        bool ok = text.size() == 6;
        for (const QChar c : text)
            ok = ok && isxdigit(c.toLatin1());
        if (!ok) {
            *error = QStringLiteral("--background %1: expected six hex digits RRGGBB, such as 000000 or ffffff").arg(text);
            return false;
        }
        a->background = qRgb(text.left(2).toInt(nullptr, 16), text.mid(2, 2).toInt(nullptr, 16), text.right(2).toInt(nullptr, 16));
    }
    if (a->fit && *a->fit != imaging::Fit::None && !a->model) {
        *error = QStringLiteral("--fit %1 needs --model (the screen's size)").arg(QLatin1String(imaging::nameOf(*a->fit)));
        return false;
    }
    if (withPreview && p.isSet(kPreviewOption) && (a->preview = p.value(kPreviewOption)).isEmpty()) {
        *error = QStringLiteral("--preview: expected a file name");
        return false;
    }
    return true;
}

bool sameFile(const QString& a, const QString& b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath()
           || (!canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath());
}

// What the module will show, written whole or not at all.
bool writePreview(const QString& path, const imaging::PictureData& picture, QString* error)
{
    QSaveFile file(path);
    QImageWriter writer(&file, "png");
    if (!file.open(QIODevice::WriteOnly) || !writer.write(imaging::shownImage(picture)) || !file.commit()) {
        *error = QStringLiteral("%1: cannot write the preview (%2)").arg(path, writer.error() != QImageWriter::UnknownError ? writer.errorString() : file.errorString());
        return false;
    }
    return true;
}

int usageError(const QString& command, const QString& error)
{
    err() << "panelctl " << command << ": " << error << Qt::endl;
    return 2;
}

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
    if (isPlainConvert(int(argv.size()), argv.data()))
        return runPictureConvert(argv[1], argv[2]);

    QCommandLineParser p;
    addImageOptions(p, true);
    p.addPositionalArgument(QStringLiteral("IN"), QStringLiteral("An image: PNG, JPEG, GIF, WebP, TIFF, SVG, BMP or another kind Qt reads."));
    p.addPositionalArgument(QStringLiteral("OUT"), QStringLiteral("The picture data: width and height (16 bits each, high byte first), then RGB565 pixels, high byte first, top row first."));
    const QString usage = QStringLiteral(
        "Writes the picture data the module stores for an image. A plain BMP (no options) is converted as it is. "
        "IN must be a regular file; OUT is written beside itself and renamed into place, and may not be IN.");
    if (int r = parse(p, args, usage); r >= 0)
        return r;
    const QString command = QStringLiteral("convert");
    ImageArgs a;
    QString error;
    if (!imageOptionsOf(p, true, &a, &error))
        return usageError(command, error);
    const QStringList files = p.positionalArguments();
    if (files.size() != 2)
        return usageError(command, QStringLiteral("expected IN and OUT (see panelctl convert --help)"));
    if (!a.preview.isEmpty() && (sameFile(a.preview, files[0]) || sameFile(a.preview, files[1])))
        return usageError(command, QStringLiteral("--preview %1: the preview needs a file of its own (not IN or OUT)").arg(a.preview));

    imaging::ConvertOptions options;
    options.fit = a.fit.value_or(imaging::Fit::None);
    options.dither = a.dither.value_or(imaging::Dither::None);
    options.background = a.background;
    options.screen = a.screen();
    imaging::PictureData picture;
    const QByteArray inPath = QFile::encodeName(files[0]), outPath = QFile::encodeName(files[1]);
    const int code = convertThrough(inPath.constData(), outPath.constData(), [&](FILE* in, std::string* data, std::string* why) {
        QFile file;
        if (!file.open(in, QIODevice::ReadOnly) || !file.seek(0)) {
            *why = file.errorString().toStdString();
            return false;
        }
        picture = imaging::convertImageData(file.readAll(), options);
        if (picture.ok() && picture.missingPixels > 0)
            *why = QStringLiteral("malformed BMP: the file is cut short, %1 of %2 pixels missing")
                       .arg(picture.missingPixels)
                       .arg(qint64(picture.width) * picture.height)
                       .toStdString();
        else if (!picture.ok())
            *why = imaging::whyNoPicture(picture).toStdString();
        else
            data->assign(picture.bytes.constData(), size_t(picture.bytes.size()));
        return why->empty();
    });
    if (code != 0 || a.preview.isEmpty())
        return code;
    if (!writePreview(a.preview, picture, &error)) {
        err() << "panelctl convert: " << error << Qt::endl;
        return 1;
    }
    return 0;
}

QString endText(app::DownloadEnd end, const app::PictureRow& stoppedAt)
{
    switch (end) {
    case app::DownloadEnd::Completed: return QString();
    case app::DownloadEnd::Refused: return QStringLiteral("the link refused the download");
    case app::DownloadEnd::NothingToSend: return QStringLiteral("nothing to send");
    case app::DownloadEnd::NoData:
        return QStringLiteral("stopped at slot '%1' (%2): no picture data (unreadable, not an image it reads, too "
                              "large, or a slot beyond 0..65535); later pictures were not sent")
            .arg(stoppedAt.slotText, stoppedAt.path);
    case app::DownloadEnd::TimedOut: return QStringLiteral("the module did not report the picture stored in time");
    case app::DownloadEnd::CutShort:
        return QStringLiteral("the module reported the picture stored before all its data had been sent: the "
                              "picture was cut short");
    case app::DownloadEnd::PortLost: return QStringLiteral("the port was lost or could not be opened again");
    case app::DownloadEnd::Cancelled: return QStringLiteral("the download was cancelled");
    case app::DownloadEnd::Stopped: return QStringLiteral("the download was stopped");
    }
    return QString();
}

// The rows of a run, from a row on: a retry starts at the picture whose
// report did not come. Remembers the last row the job read.
class ResumableRows : public app::PictureRowSource {
public:
    explicit ResumableRows(const QVector<app::PictureRow>& rows) : m_rows(rows) {}
    int rowCount() const override { return int(m_rows.size()) - m_from; }
    int selectedRow() const override { return rowCount() > 0 ? 0 : -1; }
    app::PictureRow row(int index) const override
    {
        m_lastRead = m_from + index;
        return m_rows.value(m_from + index);
    }
    // The next run starts at the row read last.
    void resumeAtLastRead() { m_from = m_lastRead; }

private:
    QVector<app::PictureRow> m_rows;
    int m_from = 0;
    mutable std::atomic<int> m_lastRead{0};
};

int runDownload(const QStringList& args, bool list)
{
    const QString name = list ? QStringLiteral("download-list") : QStringLiteral("download-picture");
    QCommandLineParser p;
    addPortOptions(p, true, true);
    addRetriesOption(p);
    addImageOptions(p, !list);
    if (!list)
        p.addOption({QStringLiteral("slot"), QStringLiteral("Slot number in the module's Flash, 0 to 65535 (required)."),
                     QStringLiteral("N")});
    p.addPositionalArgument(list ? QStringLiteral("LIST.kin") : QStringLiteral("FILE.bmp"),
                            list ? QStringLiteral("A picture list as the tool saves it; each row's fit and dither come from its choices file unless --fit or --dither is given.")
                                 : QStringLiteral("An image (BMP, PNG, JPEG, ...)."));
    const QString usage = list ? QStringLiteral("Downloads every picture of a list into the module's Flash, from the top row down, each under its row's slot, as the tool's \"下载全部\".")
                               : QStringLiteral("Downloads one picture into the module's Flash under a slot, as the tool's \"下载选中\".");
    if (int r = parse(p, args, usage); r >= 0)
        return r;
    QString error;
    const int baud = baudOption(p, &error);
    const QStringList ports = portsOption(p, &error);
    bool slotOk = list;
    const int slot = list ? 0 : p.value(QStringLiteral("slot")).toInt(&slotOk);
    const int retries = error.isEmpty() ? retriesOption(p, &error) : 0;
    if (error.isEmpty() && (ports.isEmpty() || p.positionalArguments().size() != 1))
        error = list ? QStringLiteral("needs --port DEV and one LIST.kin") : QStringLiteral("needs --port DEV, --slot N and one FILE.bmp");
    if (error.isEmpty() && (!slotOk || slot < 0 || slot > app::kMaxSlot))
        error = QStringLiteral("--slot N: expected a number from 0 to 65535");
    ImageArgs image;
    if (error.isEmpty())
        imageOptionsOf(p, !list, &image, &error);
    if (!error.isEmpty()) {
        err() << "panelctl " << name << ": " << error << Qt::endl;
        return 2;
    }

    QVector<app::PictureRow> rows;
    const QString file = p.positionalArguments().first();
    if (list) {
        const app::LoadedList loaded = app::loadPictureList(file);
        if (!loaded.error.isEmpty()) {
            err() << "panelctl " << name << ": " << file << ": " << QString(loaded.error).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << Qt::endl;
            return 1;
        }
        rows = loaded.rows;
        for (app::PictureRow& row : rows) {
            row.fit = image.fit.value_or(row.fit);
            row.dither = image.dither.value_or(row.dither);
        }
    } else {
        const app::PictureRow row{QString::number(slot), file, image.fit.value_or(imaging::Fit::None),
                                  image.dither.value_or(imaging::Dither::None)};
        rows = {row};
        if (!image.preview.isEmpty()) {
            // Converted as the download will convert it.
            const imaging::PictureData picture =
                imaging::convertImageFile(file, app::convertOptionsFor(row, image.screen(), image.background));
            if (picture.ok() && !writePreview(image.preview, picture, &error)) {
                err() << "panelctl " << name << ": " << error << Qt::endl;
                return 1;
            }
        }
    }

    return runOnPorts(name, ports, baud, p.value(QStringLiteral("report")), [&](DeviceSession& session) {
        if (!session.open(image.model))
            return 1;
        ResumableRows portRows(rows);
        for (int attempt = 0;; ++attempt) {
            app::PictureDownloadJob job(session.link(), portRows);
            job.setBackground(image.background);
            QEventLoop loop;
            QObject::connect(&job, &app::PictureDownloadJob::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
            if (!(list ? job.onDownloadAll() : job.onDownloadSelected()))
                return 1;
            loop.exec();
            job.waitForEnd(ULONG_MAX);
            QCoreApplication::processEvents();  // the last log lines
            if (job.lastEnd() == app::DownloadEnd::TimedOut && attempt < retries) {
                const app::PictureRow row = job.stoppedAt();
                session.print(QStringLiteral("no report for slot %1 (%2): sending it again (retry %3 of %4)")
                                  .arg(row.slotText, row.path)
                                  .arg(attempt + 1)
                                  .arg(retries));
                portRows.resumeAtLastRead();
                continue;
            }
            const QString why = endText(job.lastEnd(), job.stoppedAt());
            return why.isEmpty() ? 0 : session.fail(why);
        }
    });
}

int runDownloadPicture(const QStringList& args)
{
    return runDownload(args, false);
}

int runDownloadList(const QStringList& args)
{
    return runDownload(args, true);
}

Register convertCommand("convert", "write the picture data of an image (BMP, PNG, JPEG, ...)", &runConvert);
Register downloadPictureCommand("download-picture", "download an image into a slot of the module's Flash", &runDownloadPicture);
Register downloadListCommand("download-list", "download every picture of a list file (*.kin)", &runDownloadList);

}  // namespace
}  // namespace cli
