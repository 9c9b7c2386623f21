// panelctl make-font / download-fonts: font libraries for users who have
// none, and downloading them the way the tool's "下载字库" does.
#include "app/FontDownload.h"
#include "cli/Cli.h"
#include "cli/DeviceSession.h"
#include "cli/Fleet.h"
#include "cli/FontMaker.h"
#include "core/Files.h"
#include "imaging/PsfFont.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFile>


namespace cli {
namespace {

// Joins the file names of the table behind fontSpecs() into one list. The help and the error of
// download-fonts both print it, so a library added to the table shows up in both without a change
// here.
QString libraryNames()
{
    QStringList names;
    for (int i = 0; i < imaging::kFontCount; ++i)
        names << QLatin1String(imaging::fontSpecs()[i].fileName);
    return names.join(QStringLiteral(", "));
}

// A library made, and how, for the line make-font prints.
struct MadeLibrary {
    QByteArray bytes;
    // A finished, translated sentence; runMakeFont appends it to the path and the byte count as it
    // stands.
    QString how;
};

// Lets renderFontLibrary do the drawing and only words the result. On failure the reason is
// already in `error`, set by renderFontLibrary, and the caller prints it.
std::optional<MadeLibrary> drawFromOutline(const imaging::FontSpec& spec, const QString& font, const QByteArray& bytes,
                                           QString* error)
{
    const std::optional<FontRendering> r = renderFontLibrary(spec, font, bytes, error);
    if (!r)
        return std::nullopt;
    // arg() fills the lowest-numbered placeholder left, not the next one in the text: the drawn
    // count goes to %1 and the family to %2, though %2 comes first in the sentence. Keep the order
    // of the calls when the wording changes.
    return MadeLibrary{r->library, QCoreApplication::translate("cli", "从 %2 以 %3 像素绘出 %1 个字形，%4 个空白")
                                       .arg(r->drawn)
                                       .arg(r->family)
                                       .arg(r->pixelSize)
                                       .arg(r->blank)};
}

// Copies glyphs from a bitmap console font instead of drawing them, so only the 8x8 library can
// come of it. Each failure leaves a complete message in `error` and returns nothing.
std::optional<MadeLibrary> takeFromPsf(const imaging::FontSpec& spec, const QString& font, const QByteArray& bytes,
                                       QString* error)
{
    const QString name = QFileInfo(font).fileName();
    // Compares addresses, not contents: `spec` must be the table's own entry, as runMakeFont
    // passes it. A copy of the ASCII entry would be refused here.
    if (&spec != &imaging::asciiFont()) {
        *error = QCoreApplication::translate("cli", "%1 是点阵控制台字体：只能生成 8x8 字库（--size 8）").arg(name);
        return std::nullopt;
    }
    QString why;
    std::optional<imaging::PsfLibrary> library;
    // Two steps can fail, reading the font and turning it into a library, and both put their
    // reason in `why`. Either failure leaves `library` empty, so the one check below covers them
    // both.
    if (const std::optional<imaging::PsfFont> psf = imaging::readPsf(bytes, &why))
        library = imaging::asciiLibraryFromPsf(*psf, &why);
    if (!library) {
        *error = QCoreApplication::translate("cli", "%1 无法生成 8x8 字库：%2").arg(name, why);
        return std::nullopt;
    }
    return MadeLibrary{library->bytes, QCoreApplication::translate("cli", "从 %2 取得 %1 个字形，%3 个空白").arg(library->taken).arg(name).arg(library->blank)};
}

// Makes one library file. The status is 2 for wrong arguments, 1 when the font or the output file
// fails, and 0 once the library is written; the drawing starts only after the font has been read
// and the output accepted.
int runMakeFont(const QStringList& args)
{
    QCommandLineParser p;
    p.addOption({QStringLiteral("size"), QCoreApplication::translate("cli", "要生成的字库：8（8x8 ASCII）、12、16、24 或 32（GB2312）。"),
                 QStringLiteral("N")});
    p.addOption({QStringLiteral("font"),
                 QCoreApplication::translate("cli", "绘制所用的字体：轮廓字体（.ttf、.otf、.ttc），或对 --size 8 用 8x8 点阵控制台字体（PSF，"
                                                    ".psf 或 .psf.gz），其字形原样取用。"),
                 QStringLiteral("FILE")});
    p.addPositionalArgument(QStringLiteral("OUT"),
                            QCoreApplication::translate("cli", "要写入的文件或文件夹（默认：当前文件夹中以字库本身命名的文件，如 1616.txt）。"),
                            QStringLiteral("[OUT]"));
    // A result of 0 or more means that parse has settled the run and its value is the exit status;
    // a negative one means go on.
    if (int r = parse(p, args, QCoreApplication::translate("cli", "绘制模组可存储的字库：12、16、24 和 32 点阵为 GB2312 字符集，"
                                                                  "8x8 为 ASCII；字体缺少的字符留空。")); r >= 0)
        return r;
    const imaging::FontSpec* spec = nullptr;
    // The width is compared as text, so only the exact spelling matches: "16" finds its library,
    // while "016" or a missing --size leaves `spec` null and becomes a usage error below.
    for (int i = 0; i < imaging::kFontCount; ++i)
        if (QString::number(imaging::fontSpecs()[i].width) == p.value(QStringLiteral("size")))
            spec = &imaging::fontSpecs()[i];
    const QString font = p.value(QStringLiteral("font"));
    // Has to come before the target is worked out, which dereferences `spec`.
    if (!spec || font.isEmpty() || p.positionalArguments().size() > 1) {
        err() << "panelctl make-font: " << QCoreApplication::translate("cli", "需要 --size 8|12|16|24|32、--font FILE，最多一个 OUT") << Qt::endl;
        return 2;
    }
    QString target = p.positionalArguments().value(0, QString::fromLatin1(spec->fileName));
    // An existing folder gets the library's own file name appended: OUT "fonts" then means a file
    // such as fonts/1616.txt. A path that is not a folder is taken as the file itself.
    if (QFileInfo(target).isDir())
        target = QDir(target).filePath(QString::fromLatin1(spec->fileName));

    // The font is read once, here (a font file named as the output is
    // refused before anything is drawn).
    QByteArray fontBytes;
    if (const core::FileError e = core::readInputFile(font, &fontBytes); !e.ok()) {
        err() << "panelctl make-font: " << QCoreApplication::translate("cli", "无法读取 %1：%2").arg(font, e.text) << Qt::endl;
        return 1;
    }
    core::OutputFile library(target);
    // The font's identity goes along so that the output cannot replace its own source. Doing this
    // ahead of the drawing means that a refused target costs no rendering.
    if (const core::FileError e = library.prepare(core::fileIdsOf({font})); !e.ok()) {
        err() << "panelctl make-font: " << e.message() << Qt::endl;
        return 1;
    }
    QString error;
    // The first four bytes of the content choose the way, not the file's extension or --size. A
    // console font given with --size 16 therefore reaches takeFromPsf and gets its message about
    // --size 8, rather than a failed load as an outline font.
    const std::optional<MadeLibrary> made = imaging::looksLikePsf(fontBytes.left(4))
                                                ? takeFromPsf(*spec, font, fontBytes, &error)
                                                : drawFromOutline(*spec, font, fontBytes, &error);
    if (!made) {
        err() << "panelctl make-font: " << error << Qt::endl;
        return 1;
    }
    if (const core::FileError e = library.write(made->bytes); !e.ok()) {
        err() << "panelctl make-font: " << QCoreApplication::translate("cli", "无法写入 %1：%2").arg(target, e.text) << Qt::endl;
        return 1;
    }
    out() << QCoreApplication::translate("cli", "%1：%2 字节，%3").arg(target).arg(made->bytes.size()).arg(made->how) << Qt::endl;
    return 0;
}

// What keeps a library file from being sent; empty when nothing does.
QString fileProblem(const QString& path)
{
    // Used twice: on each file before a port opens, and again by endText when a download could not
    // read its file. The file is closed when `file` goes out of scope.
    QFile file;
    if (const core::FileError e = core::openInputFile(file, path); !e.ok())
        return QCoreApplication::translate("cli", "无法打开 %1：%2").arg(path, e.text);
    // An empty file opens without error but has nothing to send, so it counts as a problem of its
    // own.
    if (file.size() == 0)
        return QCoreApplication::translate("cli", "%1 是空的").arg(path);
    return QString();
}

// The sentence for the way a download ended. It is empty for Completed and for a value outside the
// list; the caller takes an empty text as a failure without a further message, as it has dealt
// with Completed before.
QString endText(app::DownloadEnd outcome, const QString& stoppedAt)
{
    using Outcome = app::DownloadEnd;
    switch (outcome) {
    case Outcome::Completed: return QString();
    case Outcome::Refused: return QCoreApplication::translate("cli", "线路拒绝了下载");
    case Outcome::NothingToSend: return QCoreApplication::translate("cli", "没有可发送的内容");
    // The file passed fileProblem before the download, so it is looked at again now to name what
    // has changed since. If it opens and is not empty this time, the general sentence is used.
    case Outcome::NoData: {
        const QString problem = fileProblem(stoppedAt);
        return problem.isEmpty() ? QCoreApplication::translate("cli", "无法读取 %1").arg(stoppedAt) : problem;
    }
    case Outcome::PortLost: return QCoreApplication::translate("cli", "串口丢失或无法再次打开");
    case Outcome::TimedOut: return QCoreApplication::translate("cli", "模组未按时回报字库已存储");
    case Outcome::CutShort:
        return QCoreApplication::translate("cli", "字库尚未发送完，模组就回报已存储：字库被截断");
    case Outcome::Interrupted:
        return QCoreApplication::translate("cli", "模组在下载中发来了其他报告，已离开下载：下载已中止");
    case Outcome::Stalled:
        return QCoreApplication::translate("cli", "本机停顿的时间超过了模组等待数据的时限：下载已中止");
    case Outcome::Cancelled: return QCoreApplication::translate("cli", "下载已取消");
    case Outcome::Stopped: return QCoreApplication::translate("cli", "下载被停止");
    }
    return QString();
}

// Checks the options and every file first, then runs the same download on each port. A bad last
// file is thus found before a module has received the first one.
int runDownloadFonts(const QStringList& args)
{
    QCommandLineParser p;
    addPortOptions(p, true, true);
    addRetriesOption(p);
    p.addPositionalArgument(QStringLiteral("FILE..."),
                            QCoreApplication::translate("cli", "字库，按此顺序下载；每个文件的名称（%1）表明它是哪个字库。")
                                .arg(libraryNames()));
    if (int r = parse(p, args, QCoreApplication::translate("cli", "把字库逐个下载到模组的 Flash，每个都等待模组的字库已存储回报。")); r >= 0)
        return r;
    QString error;
    const int baud = baudOption(p, &error);
    const QStringList ports = portsOption(p, &error);
    // Retries are parsed only while no error is noted, so that an earlier message is the one
    // printed.
    const int retries = error.isEmpty() ? retriesOption(p, &error) : 0;
    // A rate of 0 means that baudOption refused it. Without a noted error something was left out,
    // and the general usage line is printed.
    if (!baud || !error.isEmpty() || ports.isEmpty() || p.positionalArguments().isEmpty()) {
        err() << "panelctl download-fonts: " << (error.isEmpty() ? QCoreApplication::translate("cli", "需要 --port DEV 和至少一个 FILE") : error)
              << Qt::endl;
        return 2;
    }
    app::FontList files;
    for (const QString& path : p.positionalArguments()) {
        // append refuses a path whose name is not that of a known library. That is a usage error
        // (2), whereas a known name with an unreadable or empty file ends with 1.
        if (!files.append(path)) {
            err() << "panelctl download-fonts: "
                  << QCoreApplication::translate("cli", "%1 不是字库文件（%2）").arg(path, libraryNames()) << Qt::endl;
            return 2;
        }
        if (const QString problem = fileProblem(path); !problem.isEmpty()) {
            err() << "panelctl download-fonts: " << problem << Qt::endl;
            return 1;
        }
    }

    // The files go along as inputs, so the report cannot overwrite one of them. The task runs on
    // several threads at once and shares `files` and `retries` by reference: it may only read
    // them. They stay alive because runOnPorts waits for every port.
    return runOnPorts(QStringLiteral("download-fonts"), ports, baud, p.value(QStringLiteral("report")),
                      core::fileIdsOf(p.positionalArguments()), [&](DeviceSession& session) {
        if (!session.open())
            return 1;
        comm::LinkController& link = session.link();
        int from = 0;  // a retry starts at the library whose report did not come
        // Has no end condition: every pass returns except after a timeout with retries left.
        // `attempt` counts for the whole run, not per library; with 2 retries, passes 0 and 1 may
        // repeat and pass 2 is the last.
        for (int attempt = 0;; ++attempt) {
            // Each attempt gets a new download with a list of its own, holding only the libraries
            // from `from` on.
            app::FontDownload download(link);
            for (int i = from; i < files.rows().size(); ++i)
                download.fonts().append(files.rows()[i].path);
            QEventLoop loop;
            // Stays Stopped, which is a failure, if the loop should end without a finished signal.
            app::DownloadEnd outcome = app::DownloadEnd::Stopped;
            // The lambda refers to locals of this pass. That holds because `download` dies with
            // the same pass and takes the connection with it.
            QObject::connect(&download, &app::FontDownload::finished, session.host(),
                             [&loop, &outcome, &session](app::DownloadEnd o, const app::DownloadProblem& problem) {
                outcome = o;
                session.printEnd(problem);
                loop.quit();
            });
            // A download that did not start must not reach loop.exec(), where nothing would end
            // the wait.
            if (!download.onDownloadFonts())
                return 1;
            loop.exec();
            link.waitUntilWritten(2000);  // the last acknowledgement
            if (outcome == app::DownloadEnd::Completed)
                return 0;
            // Only a missing report is worth sending again; all other ends are final and go to
            // endText.
            if (outcome == app::DownloadEnd::TimedOut && attempt < retries) {
                // Moves on to the library that got no report and never back. With A, B, C and a
                // stop at B, `from` goes from 0 to 1 and the next attempt sends B and C, not A.
                // The bound keeps `from` on a valid row if the path is not found.
                while (from < files.rows().size() - 1 && files.rows()[from].path != download.stoppedAt())
                    ++from;
                session.print(QCoreApplication::translate("cli", "%1 没有回报：再次发送（第 %2 次重试，共 %3 次）")
                                  .arg(download.stoppedAt())
                                  .arg(attempt + 1)
                                  .arg(retries));
                continue;
            }
            const QString why = endText(outcome, download.stoppedAt());
            // fail() prints the reason and supplies the exit status.
            return why.isEmpty() ? 1 : session.fail(why);
        }
    });
}

// Constructing these objects at program start enters the commands. No translator is installed that
// early, so QT_TRANSLATE_NOOP only marks the text, which has to be translated when it is shown.
Register makeFontCommand("make-font", QT_TRANSLATE_NOOP("cli::Subcommand", "从 .ttf/.otf/.ttc 字体绘制字库，或从 PSF 字体绘制 8x8 字库"),
                          &runMakeFont, true);
Register downloadFontsCommand("download-fonts", QT_TRANSLATE_NOOP("cli::Subcommand", "把字库下载到模组"), &runDownloadFonts);

}  // namespace
}  // namespace cli
