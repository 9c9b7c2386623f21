#include "ui/main/ToolApplication.h"

#include "BuildConfig.h"
#include "app/ToolCore.h"
#include "comm/PortMap.h"
#include "core/Clock.h"
#include "ui/main/MainWindow.h"
#include "ui/main/QtPrompts.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTextStream>
#include <QTranslator>
#include <memory>

namespace ui {

static const char kUsage[] =
    "Usage: paneltool [--com N=PATH]...\n"
    "  --com N=PATH   use the device PATH for COMN (N from 1 to 19), e.g. --com 1=/dev/ttyUSB0\n"
    "  --version      print the version\n"
    "Without --com, COMn is the machine's n-th serial port (/dev/ttyS(n-1) on Linux).\n";

QLocale toolLanguage()
{
    return QLocale(QLocale::Chinese, QLocale::China);
}

bool installQtTranslations(const QLocale& language)
{
    if (language.language() == QLocale::English)
        return true;
    auto qt = std::make_unique<QTranslator>();
    if (!qt->load(language, QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    qt->setParent(QCoreApplication::instance());  // the application owns it from here
    return QCoreApplication::installTranslator(qt.release());
}

int ToolApplication::initInstance(int argc, char** argv)
{
    // Answered before the application starts: they need no display.
    if (argc == 2 && (!qstrcmp(argv[1], "--help") || !qstrcmp(argv[1], "-h"))) {
        QTextStream(stdout) << kUsage;
        return 0;
    }
    if (argc == 2 && !qstrcmp(argv[1], "--version")) {
        QTextStream(stdout) << "paneltool " << build::kVersion << "\n";
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QFileInfo(QString::fromLocal8Bit(argv[0])).baseName());
    QApplication::setDesktopFileName(QLatin1String(build::kToolAppId));
    QApplication::setWindowIcon(appIcon());

    QStringList args = QApplication::arguments();
    comm::PortMap ports;
    const QString error = ports.takeArguments(args);
    QTextStream err(stderr);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        QTextStream(stdout) << kUsage;
        return 0;
    }
    if (!error.isEmpty() || args.size() > 1) {
        err << "paneltool: " << (error.isEmpty() ? QStringLiteral("unknown argument %1").arg(args.value(1)) : error)
            << "\n" << kUsage;
        return 2;
    }
    if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        err << "paneltool: no Chinese font is installed; captions will show as boxes (install fonts-wqy-zenhei)\n";
    if (!installQtTranslations(toolLanguage()))
        err << "paneltool: Qt's Chinese translations are missing; its dialogs will be in English (install "
               "qt6-translations-l10n)\n";

    QtPrompts screen;
    core::GuiThreadPrompts prompts(screen, &app);
    core::SystemClock clock(&app);
    app::ToolCore core(prompts, clock, &ports);
    UiContext ctx = makeContext(core, prompts, clock);

    MainWindow dlg(ctx);
    screen.setMainWindow(&dlg);
    dlg.show();
    const int rc = app.exec();
    // Workers still running end while the window goes; none may wait for a box.
    prompts.shutDown();
    return rc;
}

}  // namespace ui
