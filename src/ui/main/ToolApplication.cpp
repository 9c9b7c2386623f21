#include "ui/main/ToolApplication.h"

#include "BuildConfig.h"
#include "app/ToolCore.h"
#include "comm/PortList.h"
#include "comm/PortMap.h"
#include "core/Clock.h"
#include "core/CommandLine.h"
#include "ui/main/MainWindow.h"
#include "ui/main/QtPrompts.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QSettings>
#include <QTextStream>
#include <QTranslator>
#include <memory>

namespace ui {

static const char kUsage[] =
    "Usage: paneltool [--com N=PATH]...\n"
    "  --com N=PATH      use the device PATH for COMN (N from 1 to 19), e.g. --com 1=/dev/ttyUSB0\n"
    "  --reset-settings  forget the remembered port, rate, model, colours, folders and history\n"
    "  --version         print the version\n"
    "Without --com, COMn is the machine's n-th serial port (/dev/ttyS(n-1) on Linux); the port list\n"
    "also offers the machine's USB and other serial ports.\n";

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
    // Checked before the application starts: the answers and the usage
    // errors need no display. Qt's own options are the application's.
    QStringList args = core::argumentsOf(argc, argv);
    core::takeQtGuiOptions(args);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        QTextStream(stdout) << kUsage;
        return 0;
    }
    if (args == QStringList{QStringLiteral("--version")}) {
        QTextStream(stdout) << "paneltool " << build::kVersion << "\n";
        return 0;
    }
    comm::PortMap ports;
    QString error = ports.takeArguments(args);
    const bool resetSettings = args.removeAll(QStringLiteral("--reset-settings")) > 0;
    if (error.isEmpty() && !args.isEmpty())
        error = QStringLiteral("unknown argument %1").arg(args.constFirst());
    QTextStream err(stderr);
    if (!error.isEmpty()) {
        err << "paneltool: " << error << " (try paneltool --help)\n";
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QFileInfo(QString::fromLocal8Bit(argv[0])).baseName());
    QApplication::setDesktopFileName(QLatin1String(build::kToolAppId));
    QApplication::setWindowIcon(appIcon());

    if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        err << "paneltool: no Chinese font is installed; captions will show as boxes (install fonts-wqy-zenhei)\n";
    if (!installQtTranslations(toolLanguage()))
        err << "paneltool: Qt's Chinese translations are missing; its dialogs will be in English (install "
               "qt6-translations-l10n)\n";

    QtPrompts screen;
    core::GuiThreadPrompts prompts(screen, &app);
    core::SystemClock clock(&app);
    app::ToolCore core(prompts, clock, &ports);
    core.settings.setStore(app::Settings::userStore());
    if (resetSettings)
        core.settings.clear();
    core.portList.setSource(&comm::PortList::systemPorts);
    screen.setSettings(&core.settings);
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
