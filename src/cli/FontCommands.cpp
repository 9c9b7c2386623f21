// panelctl make-font / download-fonts: font libraries for users who have
// none, and downloading them the way the tool's "下载字库" does.
#include "app/FontDownload.h"
#include "cli/Cli.h"
#include "cli/DeviceSession.h"
#include "cli/Fleet.h"
#include "cli/FontMaker.h"
#include "imaging/PsfFont.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSaveFile>


namespace cli {
namespace {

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
    QString how;
};

std::optional<MadeLibrary> drawFromOutline(const imaging::FontSpec& spec, const QString& font, QString* error)
{
    const std::optional<FontRendering> r = renderFontLibrary(spec, font, error);
    if (!r)
        return std::nullopt;
    return MadeLibrary{r->library, QStringLiteral("%1 glyphs drawn from %2 at %3 px, %4 blank")
                                       .arg(r->drawn)
                                       .arg(r->family)
                                       .arg(r->pixelSize)
                                       .arg(r->blank)};
}

std::optional<MadeLibrary> takeFromPsf(const imaging::FontSpec& spec, const QString& font, QString* error)
{
    const QString name = QFileInfo(font).fileName();
    if (&spec != &imaging::asciiFont()) {
        *error = QStringLiteral("%1 is a bitmap console font: it makes the 8x8 library only (--size 8)").arg(name);
        return std::nullopt;
    }
    QFile file(font);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(font, file.errorString());
        return std::nullopt;
    }
    QString why;
    std::optional<imaging::PsfLibrary> library;
    if (const std::optional<imaging::PsfFont> psf = imaging::readPsf(file.read(imaging::kMaxPsfBytes + 1), &why))
        library = imaging::asciiLibraryFromPsf(*psf, &why);
    if (!library) {
        *error = QStringLiteral("%1 cannot make the 8x8 library: %2").arg(name, why);
        return std::nullopt;
    }
    return MadeLibrary{library->bytes, QStringLiteral("%1 glyphs taken from %2, %3 blank").arg(library->taken).arg(name).arg(library->blank)};
}

bool isPsfFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && imaging::looksLikePsf(file.read(4));
}

int runMakeFont(const QStringList& args)
{
    QCommandLineParser p;
    p.addOption({QStringLiteral("size"), QStringLiteral("Library to make: 8 (8x8 ASCII), 12, 16, 24 or 32 (GB2312)."),
                 QStringLiteral("N")});
    p.addOption({QStringLiteral("font"),
                 QStringLiteral("Font to draw from: an outline font (.ttf, .otf, .ttc), or for --size 8 an 8x8 bitmap "
                                "console font (PSF, .psf or .psf.gz), whose glyphs are taken as they are."),
                 QStringLiteral("FILE")});
    p.addPositionalArgument(QStringLiteral("OUT"),
                            QStringLiteral("File or folder to write (default: the library's own name, such as "
                                           "1616.txt, in the current folder)."),
                            QStringLiteral("[OUT]"));
    if (int r = parse(p, args, QStringLiteral("Draws a font library the module can store: the GB2312 set for 12, 16, 24 "
                                              "and 32 dots, ASCII for 8x8; characters the font lacks stay blank.")); r >= 0)
        return r;
    const imaging::FontSpec* spec = nullptr;
    for (int i = 0; i < imaging::kFontCount; ++i)
        if (QString::number(imaging::fontSpecs()[i].width) == p.value(QStringLiteral("size")))
            spec = &imaging::fontSpecs()[i];
    const QString font = p.value(QStringLiteral("font"));
    if (!spec || font.isEmpty() || p.positionalArguments().size() > 1) {
        err() << "panelctl make-font: needs --size 8|12|16|24|32, --font FILE and at most one OUT" << Qt::endl;
        return 2;
    }
    QString target = p.positionalArguments().value(0, QString::fromLatin1(spec->fileName));
    if (QFileInfo(target).isDir())
        target = QDir(target).filePath(QString::fromLatin1(spec->fileName));

    QString error;
    const std::optional<MadeLibrary> made =
        isPsfFile(font) ? takeFromPsf(*spec, font, &error) : drawFromOutline(*spec, font, &error);
    if (!made) {
        err() << "panelctl make-font: " << error << Qt::endl;
        return 1;
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(made->bytes) != made->bytes.size() || !file.commit()) {
        err() << "panelctl make-font: cannot write " << target << ": " << file.errorString() << Qt::endl;
        return 1;
    }
    out() << QStringLiteral("%1: %2 bytes, %3").arg(target).arg(made->bytes.size()).arg(made->how) << Qt::endl;
    return 0;
}

// What keeps a library file from being sent; empty when nothing does.
QString fileProblem(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
    if (file.size() == 0)
        return QStringLiteral("%1 is empty").arg(path);
    return QString();
}

QString endText(app::DownloadEnd outcome, const QString& stoppedAt)
{
    using Outcome = app::DownloadEnd;
    switch (outcome) {
    case Outcome::Completed: return QString();
    case Outcome::Refused: return QStringLiteral("the link refused the download");
    case Outcome::NothingToSend: return QStringLiteral("nothing to send");
    case Outcome::NoData: {
        const QString problem = fileProblem(stoppedAt);
        return problem.isEmpty() ? QStringLiteral("cannot read %1").arg(stoppedAt) : problem;
    }
    case Outcome::PortLost: return QStringLiteral("the port was lost or could not be opened again");
    case Outcome::TimedOut: return QStringLiteral("the module did not report the library stored in time");
    case Outcome::CutShort:
        return QStringLiteral("the module reported a library stored before all of it had been sent: the library "
                              "was cut short");
    case Outcome::Cancelled: return QStringLiteral("the download was cancelled");
    case Outcome::Stopped: return QStringLiteral("the download was stopped");
    }
    return QString();
}

int runDownloadFonts(const QStringList& args)
{
    QCommandLineParser p;
    addPortOptions(p, true, true);
    addRetriesOption(p);
    p.addPositionalArgument(QStringLiteral("FILE..."),
                            QStringLiteral("Font libraries, downloaded in this order; each file's name (%1) "
                                           "says which library it is.")
                                .arg(libraryNames()));
    if (int r = parse(p, args, QStringLiteral("Downloads font libraries into the module's Flash, one after another, "
                                              "each awaiting the module's font-stored report.")); r >= 0)
        return r;
    QString error;
    const int baud = baudOption(p, &error);
    const QStringList ports = portsOption(p, &error);
    const int retries = error.isEmpty() ? retriesOption(p, &error) : 0;
    if (!baud || !error.isEmpty() || ports.isEmpty() || p.positionalArguments().isEmpty()) {
        err() << "panelctl download-fonts: " << (error.isEmpty() ? QStringLiteral("needs --port DEV and at least one FILE") : error)
              << Qt::endl;
        return 2;
    }
    app::FontList files;
    for (const QString& path : p.positionalArguments()) {
        if (!files.append(path)) {
            err() << "panelctl download-fonts: " << path << " is not a font library file (" << libraryNames() << ")"
                  << Qt::endl;
            return 2;
        }
        if (const QString problem = fileProblem(path); !problem.isEmpty()) {
            err() << "panelctl download-fonts: " << problem << Qt::endl;
            return 1;
        }
    }

    return runOnPorts(QStringLiteral("download-fonts"), ports, baud, p.value(QStringLiteral("report")), [&](DeviceSession& session) {
        if (!session.open())
            return 1;
        comm::LinkController& link = session.link();
        int from = 0;  // a retry starts at the library whose report did not come
        for (int attempt = 0;; ++attempt) {
            app::FontDownload download(link);
            for (int i = from; i < files.rows().size(); ++i)
                download.fonts().append(files.rows()[i].path);
            QEventLoop loop;
            app::DownloadEnd outcome = app::DownloadEnd::Stopped;
            QObject::connect(&download, &app::FontDownload::finished, session.host(), [&loop, &outcome](app::DownloadEnd o) {
                outcome = o;
                loop.quit();
            });
            if (!download.onDownloadFonts())
                return 1;
            loop.exec();
            link.waitUntilWritten(2000);  // the last acknowledgement
            if (outcome == app::DownloadEnd::Completed)
                return 0;
            if (outcome == app::DownloadEnd::TimedOut && attempt < retries) {
                while (from < files.rows().size() - 1 && files.rows()[from].path != download.stoppedAt())
                    ++from;
                session.print(QStringLiteral("no report for %1: sending it again (retry %2 of %3)")
                                  .arg(download.stoppedAt())
                                  .arg(attempt + 1)
                                  .arg(retries));
                continue;
            }
            const QString why = endText(outcome, download.stoppedAt());
            return why.isEmpty() ? 1 : session.fail(why);
        }
    });
}

Register makeFontCommand("make-font", "draw a font library from a .ttf/.otf/.ttc font, or 8x8 from a PSF font",
                          &runMakeFont, true);
Register downloadFontsCommand("download-fonts", "download font libraries into the module", &runDownloadFonts);

}  // namespace
}  // namespace cli
