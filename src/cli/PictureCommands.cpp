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
#include "core/Files.h"
#include "imaging/ImageFile.h"
#include "imaging/Rgb565Image.h"
#include "protocol/Models.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <atomic>
#include <climits>
#include <vector>

namespace cli {
namespace {

// The image options every picture command takes, as given.
struct ImageArgs {
    // Null when --model was not given. screen() then returns an invalid QSize, and imageOptionsOf
    // refuses a fit other than none.
    const protocol::ModelInfo* model = nullptr;
    // Fit and dither stay empty when not given, rather than defaulting to None, so that
    // download-list can tell "not given" from "none" and keep the row's own choice.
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

// The table is taken by array reference, so its length N is deduced and a new entry shows up in
// the help and error texts by itself.
template <class Value, size_t N>
QString namesOf(const imaging::Named<Value> (&table)[N])
{
    QStringList names;
    for (const imaging::Named<Value>& n : table)
        names << QLatin1String(n.name);
    return names.join(QStringLiteral(", "));
}

// The preview flag must match the withPreview flag later given to imageOptionsOf: --preview is
// declared here and read there under the same condition.
void addImageOptions(QCommandLineParser& p, bool preview)
{
    p.addOption({kModelOption, QCoreApplication::translate("cli", "图片所对应屏幕的模组：%1。不给出则不检查尺寸。")
                                   .arg(protocol::modelNames().join(QStringLiteral(", "))),
                 QStringLiteral("MODEL")});
    p.addOption({kFitOption, QCoreApplication::translate("cli", "图像如何适配屏幕：%1（默认 none；其他方式都需要 --model）。").arg(namesOf(imaging::kFits)),
                 QStringLiteral("FIT")});
    p.addOption({kDitherOption, QCoreApplication::translate("cli", "按模组的颜色抖动：%1（默认 none）。").arg(namesOf(imaging::kDithers)),
                 QStringLiteral("DITHER")});
    p.addOption({kBackgroundOption, QCoreApplication::translate("cli", "透明部分后面的颜色，十六进制 RRGGBB（默认 000000）。"),
                 QStringLiteral("RRGGBB")});
    if (preview)
        p.addOption({kPreviewOption, QCoreApplication::translate("cli", "另把模组将显示的画面写成 PNG 文件。"),
                     QStringLiteral("FILE.png")});
}

// The options given; false and why on a bad value.
bool imageOptionsOf(const QCommandLineParser& p, bool withPreview, ImageArgs* a, QString* error)
{
    // The lookup result is stored inside the condition, so a null pointer from modelByName both
    // marks the name as unknown and leaves a->model unset. The fit and dither checks below work
    // the same way with an empty optional.
    if (p.isSet(kModelOption) && !(a->model = protocol::modelByName(p.value(kModelOption)))) {
        *error = QCoreApplication::translate("cli", "--model %1：应为 %2").arg(p.value(kModelOption), protocol::modelNames().join(QCoreApplication::translate("cli", " 或 ")));
        return false;
    }
    if (p.isSet(kFitOption) && !(a->fit = imaging::fitNamed(p.value(kFitOption)))) {
        *error = QCoreApplication::translate("cli", "--fit %1：应为 %2").arg(p.value(kFitOption), namesOf(imaging::kFits));
        return false;
    }
    if (p.isSet(kDitherOption) && !(a->dither = imaging::ditherNamed(p.value(kDitherOption)))) {
        *error = QCoreApplication::translate("cli", "--dither %1：应为 %2").arg(p.value(kDitherOption), namesOf(imaging::kDithers));
        return false;
    }
    // Length and digits are checked before the conversion because toInt in base 16 also takes
    // forms such as "0x1" or "+1". For "ff8000" the three pairs give red 255, green 128 and blue
    // 0.
    if (p.isSet(kBackgroundOption)) {
        const QString text = p.value(kBackgroundOption);
        bool ok = text.size() == 6;
        for (const QChar c : text)
            ok = ok && isxdigit(c.toLatin1());
        if (!ok) {
            *error = QCoreApplication::translate("cli", "--background %1：应为六位十六进制数 RRGGBB，如 000000 或 ffffff").arg(text);
            return false;
        }
        a->background = qRgb(text.left(2).toInt(nullptr, 16), text.mid(2, 2).toInt(nullptr, 16), text.right(2).toInt(nullptr, 16));
    }
    // Has to follow the parsing of both options. An explicit "--fit none" passes without a model,
    // since it needs no screen size.
    if (a->fit && *a->fit != imaging::Fit::None && !a->model) {
        *error = QCoreApplication::translate("cli", "--fit %1 需要 --model（屏幕的尺寸）").arg(QLatin1String(imaging::nameOf(*a->fit)));
        return false;
    }
    // An empty name is refused here because an empty preview path means "no preview asked for" in
    // all later code.
    if (withPreview && p.isSet(kPreviewOption) && (a->preview = p.value(kPreviewOption)).isEmpty()) {
        *error = QCoreApplication::translate("cli", "--preview：应为文件名");
        return false;
    }
    return true;
}

// Two tests are needed: absolute paths also work for a file that does not exist yet, while
// canonical paths see through symbolic links. canonicalFilePath() is empty for a missing file, so
// the isEmpty() check keeps two missing files from counting as the same one.
bool sameFile(const QString& a, const QString& b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath()
           || (!canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath());
}

// What the module will show, written whole or not at all into the output
// checked before.
bool writePreview(core::OutputFile& preview, const imaging::PictureData& picture, QString* error)
{
    // The PNG is encoded in memory first, so a failed encoding returns before the output is
    // touched.
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    QImageWriter writer(&png, "png");
    if (!writer.write(imaging::shownImage(picture))) {
        *error = QCoreApplication::translate("cli", "%1：无法写入预览（%2）").arg(preview.path(), writer.errorString());
        return false;
    }
    if (const core::FileError e = preview.write(png.data()); !e.ok()) {
        *error = QCoreApplication::translate("cli", "%1：无法写入预览（%2）").arg(preview.path(), e.text);
        return false;
    }
    return true;
}

// The preview's check, before any work: it is none of the command's inputs.
bool preparePreview(core::OutputFile& preview, const QStringList& inputs, const QString& command)
{
    // No preview asked for counts as success, which lets callers run this check unconditionally.
    if (preview.path().isEmpty())
        return true;
    if (const core::FileError e = preview.prepare(core::fileIdsOf(inputs)); !e.ok()) {
        err() << "panelctl " << command << ": " << e.message() << Qt::endl;
        return false;
    }
    return true;
}

// Wrong usage ends with exit code 2; failures in the work itself return 1.
int usageError(const QString& command, const QString& error)
{
    err() << "panelctl " << command << ": " << error << Qt::endl;
    return 2;
}

int runConvert(const QStringList& args)
{
    // The same command as panelctl's front door runs without Qt.
    std::vector<QByteArray> bytes;
    // Turns the arguments back into the byte strings a C main would get. args must not be empty:
    // its first entry is the command's own name, overwritten below with "convert", so that argv[1]
    // and argv[2] are IN and OUT.
    for (const QString& a : args)
        bytes.push_back(QFile::encodeName(a));
    bytes.front() = "convert";
    std::vector<char*> argv;
    // The loop goes by reference so that argv points into the buffers held by bytes. bytes must
    // not change or go away while argv is in use.
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    if (isPlainConvert(int(argv.size()), argv.data()))
        return runPictureConvert(argv[1], argv[2]);

    QCommandLineParser p;
    addImageOptions(p, true);
    p.addPositionalArgument(QStringLiteral("IN"), QCoreApplication::translate("cli", "一幅图像：PNG、JPEG、GIF、WebP、TIFF、SVG、BMP 或 Qt 能读取的其他格式。"));
    p.addPositionalArgument(QStringLiteral("OUT"), QCoreApplication::translate("cli", "图片数据：宽和高（各 16 位，高字节在前），然后是 RGB565 像素，高字节在前，首行在前。"));
    const QString usage = QCoreApplication::translate("cli", "写出模组为一幅图像存储的图片数据。普通 BMP（无选项）原样转换。IN 必须是普通文件；"
                                                             "OUT 先写在其旁边再改名就位，且不得是 IN。");
    // A negative result from parse means "carry on"; zero or more is the exit code to return at
    // once.
    if (int r = parse(p, args, usage); r >= 0)
        return r;
    const QString command = QStringLiteral("convert");
    ImageArgs a;
    QString error;
    if (!imageOptionsOf(p, true, &a, &error))
        return usageError(command, error);
    const QStringList files = p.positionalArguments();
    if (files.size() != 2)
        return usageError(command, QCoreApplication::translate("cli", "应为 IN 和 OUT（见 panelctl convert --help）"));
    // OUT may not be there yet: told by its name. IN by its identity, below.
    if (!a.preview.isEmpty() && sameFile(a.preview, files[1]))
        return usageError(command, QCoreApplication::translate("cli", "--preview %1：预览需要单独的文件（不能是 IN 或 OUT）").arg(a.preview));
    core::OutputFile preview(a.preview);
    // OUT is listed beside IN although it is an output, because the preview may be neither of
    // them.
    if (!preparePreview(preview, {files[0], files[1]}, command))
        return 1;

    imaging::ConvertOptions options;
    options.fit = a.fit.value_or(imaging::Fit::None);
    options.dither = a.dither.value_or(imaging::Dither::None);
    options.background = a.background;
    options.screen = a.screen();
    // Declared outside the callback because the preview is drawn from it after convertThrough has
    // returned.
    imaging::PictureData picture;
    const QByteArray inPath = QFile::encodeName(files[0]), outPath = QFile::encodeName(files[1]);
    // The callback either fills data and returns true, or puts a reason into why and returns
    // false. Its result is simply whether why is still empty, so why has to arrive empty.
    const int code = convertThrough(inPath.constData(), outPath.constData(), [&](FILE* in, std::string* data, std::string* why) {
        QFile file;
        // A QFile opened on a FILE* does not close it when destroyed, so the handle stays with
        // convertThrough. The seek makes readAll() start at the first byte wherever the stream
        // stood.
        if (!file.open(in, QIODevice::ReadOnly) || !file.seek(0)) {
            *why = file.errorString().toStdString();
            return false;
        }
        picture = imaging::convertImageData(file.readAll(), options);
        // A picture can be ok() and still lack pixels; convert treats that as an error and writes
        // no data. For a 10 x 4 picture short of 3 pixels the text reports 3 missing out of 40.
        // The product is computed in qint64 so that large dimensions do not overflow an int.
        if (picture.ok() && picture.missingPixels > 0)
            *why = QCoreApplication::translate("cli", "BMP 格式有误：文件被截短，%2 个像素中缺少 %1 个")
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
    // By now OUT has been written, so a failure here returns 1 with OUT already in place.
    if (!writePreview(preview, picture, &error)) {
        err() << "panelctl convert: " << error << Qt::endl;
        return 1;
    }
    return 0;
}

// runDownload takes an empty string for success. A new DownloadEnd value therefore needs its own
// case with a text, or it would fall through to the empty string at the bottom and count as
// completed.
QString endText(app::DownloadEnd end, const app::PictureRow& stoppedAt)
{
    switch (end) {
    case app::DownloadEnd::Completed: return QString();
    case app::DownloadEnd::Refused: return QCoreApplication::translate("cli", "线路拒绝了下载");
    case app::DownloadEnd::NothingToSend: return QCoreApplication::translate("cli", "没有可发送的内容");
    case app::DownloadEnd::NoData:
        return QCoreApplication::translate("cli", "停在位号“%1”（%2）：没有图片数据（无法读取、不是能读取的图像、过大，或位号超出 0..65535）；"
                                                  "后面的图片未发送")
            .arg(stoppedAt.slotText, stoppedAt.path);
    case app::DownloadEnd::TimedOut: return QCoreApplication::translate("cli", "模组未按时回报图片已存储");
    case app::DownloadEnd::CutShort:
        return QCoreApplication::translate("cli", "图片数据尚未发送完，模组就回报已存储：图片被截断");
    case app::DownloadEnd::Interrupted:
        return QCoreApplication::translate("cli", "模组在下载中发来了其他报告，已离开下载：下载已中止");
    case app::DownloadEnd::Stalled:
        return QCoreApplication::translate("cli", "本机停顿的时间超过了模组等待数据的时限：下载已中止");
    case app::DownloadEnd::PortLost: return QCoreApplication::translate("cli", "串口丢失或无法再次打开");
    case app::DownloadEnd::Cancelled: return QCoreApplication::translate("cli", "下载已取消");
    case app::DownloadEnd::Stopped: return QCoreApplication::translate("cli", "下载被停止");
    }
    return QString();
}

// The rows of a run, from a row on: a retry starts at the picture whose
// report did not come. Remembers the last row the job read.
class ResumableRows : public app::PictureRowSource {
public:
    explicit ResumableRows(const QVector<app::PictureRow>& rows) : m_rows(rows) {}
    // Row numbers seen by the job are relative to m_from. With 5 rows and m_from at 2 the job sees
    // 3 rows, and its index 0 is row 2 of the full list.
    int rowCount() const override { return int(m_rows.size()) - m_from; }
    // The first remaining row counts as the selected one, which is how onDownloadSelected gets the
    // single picture of download-picture; -1 means nothing is left.
    int selectedRow() const override { return rowCount() > 0 ? 0 : -1; }
    app::PictureRow row(int index) const override
    {
        // Stored as an index into the full list, not relative to m_from, so that resumeAtLastRead
        // can copy it straight over. It is recorded even for an index out of range, for which
        // value() returns a default row.
        m_lastRead = m_from + index;
        return m_rows.value(m_from + index);
    }
    // The next run starts at the row read last.
    void resumeAtLastRead() { m_from = m_lastRead; }

private:
    QVector<app::PictureRow> m_rows;
    int m_from = 0;
    // Mutable because row() is const, and atomic so that the value may be written and read on
    // different threads.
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
        p.addOption({QStringLiteral("slot"), QCoreApplication::translate("cli", "模组 Flash 中的位号，0 到 65535（必填）。"),
                     QStringLiteral("N")});
    p.addPositionalArgument(list ? QStringLiteral("LIST.kin") : QStringLiteral("FILE.bmp"),
                            list ? QCoreApplication::translate("cli", "工具保存的图片列表；除非给出 --fit 或 --dither，每行的适配和抖动取自其选项文件。")
                                 : QCoreApplication::translate("cli", "一幅图像（BMP、PNG、JPEG……）。"));
    const QString usage = list ? QCoreApplication::translate("cli", "把列表中的每张图片从首行起依次下载到模组的 Flash，各存于其行的位号，如同工具的“下载全部”。")
                               : QCoreApplication::translate("cli", "把一张图片下载到模组 Flash 的一个位号，如同工具的“下载选中”。");
    if (int r = parse(p, args, usage); r >= 0)
        return r;
    QString error;
    const int baud = baudOption(p, &error);
    const QStringList ports = portsOption(p, &error);
    // A list has no --slot, so its check starts out passed. For a single picture toInt sets the
    // flag; a missing --slot yields an empty string, which fails to convert and is reported below
    // like any other bad number.
    bool slotOk = list;
    const int slot = list ? 0 : p.value(QStringLiteral("slot")).toInt(&slotOk);
    // From here on each check runs only while error is still empty, so an earlier message is not
    // overwritten by a later one.
    const int retries = error.isEmpty() ? retriesOption(p, &error) : 0;
    if (error.isEmpty() && (ports.isEmpty() || p.positionalArguments().size() != 1))
        error = list ? QCoreApplication::translate("cli", "需要 --port DEV 和一个 LIST.kin") : QCoreApplication::translate("cli", "需要 --port DEV、--slot N 和一个 FILE.bmp");
    if (error.isEmpty() && (!slotOk || slot < 0 || slot > app::kMaxSlot))
        error = QCoreApplication::translate("cli", "--slot N：应为 0 到 65535 的数");
    ImageArgs image;
    // The result can be ignored because imageOptionsOf sets error whenever it returns false.
    if (error.isEmpty())
        imageOptionsOf(p, !list, &image, &error);
    if (!error.isEmpty()) {
        err() << "panelctl " << name << ": " << error << Qt::endl;
        return 2;
    }

    // Every file the command reads, for the outputs' checks; all of them
    // are checked before the port opens.
    QStringList inputs;
    QVector<app::PictureRow> rows;
    const QString file = p.positionalArguments().first();
    if (list) {
        const app::LoadedList loaded = app::loadPictureList(file);
        if (!loaded.error.isEmpty()) {
            // Messages from the list loader may span several lines; the breaks become spaces so
            // that the message fits on one line of the error output. An error ends the command,
            // while a warning is printed and the download goes on.
            err() << "panelctl " << name << ": " << file << ": " << QString(loaded.error).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << Qt::endl;
            return 1;
        }
        if (!loaded.warning.isEmpty())
            err() << "panelctl " << name << ": " << QString(loaded.warning).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << Qt::endl;
        rows = loaded.rows;
        // The options file beside the list is an input too, since the rows' fit and dither come
        // from it, so it takes part in the check of the outputs.
        inputs << file << app::listChoicesPath(file);
        for (app::PictureRow& row : rows) {
            // An option on the command line overrides every row; one not given leaves the row's
            // own value. With just --fit given, each row changes its fit and keeps its dither.
            row.fit = image.fit.value_or(row.fit);
            row.dither = image.dither.value_or(row.dither);
            inputs << row.path;
        }
    } else {
        QFile picture;
        // Opened just to report an unreadable file before the port is touched. The row below
        // carries the path, not this handle, which closes at the end of the block.
        if (const core::FileError e = core::openInputFile(picture, file); !e.ok()) {
            err() << "panelctl " << name << ": " << e.message() << Qt::endl;
            return 1;
        }
        const app::PictureRow row{QString::number(slot), file, image.fit.value_or(imaging::Fit::None),
                                  image.dither.value_or(imaging::Dither::None)};
        rows = {row};
        inputs << file;
    }
    // Every output is checked before the first is written.
    core::OutputFile report(p.value(QStringLiteral("report")));
    core::OutputFile preview(image.preview);
    // For download-list image.preview is always empty, because --preview is not read there, so the
    // second check passes at once.
    if (!prepareReport(name, report, core::fileIdsOf(inputs)) || !preparePreview(preview, inputs, name))
        return 1;
    // Reached for download-picture alone, where rows holds exactly one entry. A picture that does
    // not convert gets no preview and no message here, and the command goes on to the download.
    if (!image.preview.isEmpty()) {
        // Converted as the download will convert it.
        const imaging::PictureData shown =
            imaging::convertImageFile(file, app::convertOptionsFor(rows.first(), image.screen(), image.background));
        if (shown.ok() && !writePreview(preview, shown, &error)) {
            err() << "panelctl " << name << ": " << error << Qt::endl;
            return 1;
        }
    }

    // The callback captures rows, image and the rest by reference and may run for several ports,
    // so it should treat them as read-only; state that changes during a run belongs inside it.
    return runOnPorts(name, ports, baud, report.path().isEmpty() ? nullptr : &report, [&](DeviceSession& session) {
        if (!session.open(image.model))
            return 1;
        // One copy per port, so that a retry on one port does not move the starting row of
        // another.
        ResumableRows portRows(rows);
        // The retries are counted for the whole run, not per picture. With 2 retries and a list of
        // 5, a time-out at row 1 resumes there, one at row 3 uses the second retry, and a further
        // one at row 4 ends the run as failed.
        for (int attempt = 0;; ++attempt) {
            app::PictureDownloadJob job(session.link(), portRows);
            job.setBackground(image.background);
            QEventLoop loop;
            // Queued, so that a finish signalled before exec() starts is still pending when the
            // loop runs; a direct quit() at that point would be lost and the loop would wait
            // forever.
            QObject::connect(&job, &app::PictureDownloadJob::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
            // A job that does not start must return here, since exec() below would have no
            // finished signal to end it.
            if (!(list ? job.onDownloadAll() : job.onDownloadSelected()))
                return 1;
            loop.exec();
            // The job is waited for before its results are read. The events still queued are then
            // handled, so that printEnd comes after the log lines they carry.
            job.waitForEnd(ULONG_MAX);
            QCoreApplication::processEvents();  // the last log lines
            session.printEnd(job.lastProblem());
            // A time-out is the one end that is tried again; every other end leaves the loop with
            // its own text or with success.
            if (job.lastEnd() == app::DownloadEnd::TimedOut && attempt < retries) {
                const app::PictureRow row = job.stoppedAt();
                session.print(QCoreApplication::translate("cli", "位号 %1（%2）没有回报：再次发送（第 %3 次重试，共 %4 次）")
                                  .arg(row.slotText, row.path)
                                  .arg(attempt + 1)
                                  .arg(retries));
                // Relies on the last row read being the one whose report did not come. If a first
                // run stopped after reading index 3, the next job sees that row as its index 0.
                // The continue destroys this job and its loop; portRows carries the position over.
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

// These objects are built during static initialisation, before a QCoreApplication exists, so the
// descriptions are merely marked for translation here. They belong to the context
// "cli::Subcommand", not "cli" as the other texts do, and must be looked up under it.
Register convertCommand("convert", QT_TRANSLATE_NOOP("cli::Subcommand", "写出一幅图像的图片数据（BMP、PNG、JPEG……）"), &runConvert);
Register downloadPictureCommand("download-picture", QT_TRANSLATE_NOOP("cli::Subcommand", "把一幅图像下载到模组 Flash 的一个位号"), &runDownloadPicture);
Register downloadListCommand("download-list", QT_TRANSLATE_NOOP("cli::Subcommand", "下载列表文件（*.kin）中的每张图片"), &runDownloadList);

}  // namespace
}  // namespace cli
