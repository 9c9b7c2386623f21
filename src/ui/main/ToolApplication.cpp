#include "ui/main/ToolApplication.h"

#include "BuildConfig.h"
#include "app/ToolCore.h"
#include "comm/PortMap.h"
#include "core/Clock.h"
#include "core/Language.h"
#include "ui/main/MainWindow.h"
#include "ui/main/QtPrompts.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSettings>
#include <QTextStream>
#include <initializer_list>

namespace ui {

namespace {

QString usage()
{
    return QCoreApplication::translate(
        "ui::ToolApplication",
        "用法：paneltool [--com N=路径]... [--lang zh|en]\n"
        "  --com N=路径   用设备“路径”作为 COMN（N 为 1 到 19），例如 --com 1=/dev/ttyUSB0\n"
        "  --lang zh|en   界面语言：中文或英文（默认为上次选择的语言，否则随桌面）\n"
        "  --version      显示版本\n"
        "不给 --com 时，COMn 是本机的第 n 个串口（Linux 上为 /dev/ttyS(n-1)）。\n");
}

bool askedFor(int argc, char** argv, std::initializer_list<const char*> options)
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : options)
            if (!qstrcmp(argv[i], option))
                return true;
    return false;
}

}  // namespace

int ToolApplication::initInstance(int argc, char** argv)
{
    // Answered before the window's application starts: they need no display.
    if (askedFor(argc, argv, {"--version"}) && argc <= 4) {
        QTextStream(stdout) << "paneltool " << build::kVersion << "\n";
        return 0;
    }
    if (askedFor(argc, argv, {"--help", "-h"})) {
        QCoreApplication app(argc, argv);
        core::Translations translations;
        translations.use(core::languageArgument(argc, argv).value_or(core::systemLanguage()));
        QTextStream(stdout) << usage();
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QFileInfo(QString::fromLocal8Bit(argv[0])).baseName());
    QApplication::setDesktopFileName(QLatin1String(build::kToolAppId));
    QApplication::setWindowIcon(appIcon());

    QStringList args = QApplication::arguments();
    QString error;
    const std::optional<core::Language> language = core::takeLanguageArgument(args, &error);
    // The choice of the window's menu is remembered here; --lang wins over it.
    QSettings settings(QStringLiteral("paneltool"), QStringLiteral("paneltool"));
    core::Translations translations;
    core::LanguageSetting languageSetting(settings, translations);
    const core::Language shown = languageSetting.start(language);

    comm::PortMap ports;
    if (error.isEmpty())
        error = ports.takeArguments(args);
    QTextStream err(stderr);
    if (!error.isEmpty() || args.size() > 1) {
        err << "paneltool: "
            << (error.isEmpty() ? QCoreApplication::translate("ui::ToolApplication", "未知参数 %1").arg(args.value(1)) : error)
            << "\n" << usage();
        return 2;
    }
    if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        err << "paneltool: no Chinese font is installed; captions will show as boxes (install fonts-wqy-zenhei)\n";
    if (shown == core::Language::Chinese && !translations.qtTranslated())
        err << "paneltool: Qt's Chinese translations are missing; its dialogs will be in English (install "
               "qt6-translations-l10n)\n";
    if (shown == core::Language::English && QCoreApplication::translate("ui::MainWindow", "打开串口") == QLatin1String("打开串口"))
        err << "paneltool: the English translation (paneltool_en.qm) is missing; the window stays in Chinese\n";

    QtPrompts screen;
    core::GuiThreadPrompts prompts(screen, &app);
    core::SystemClock clock(&app);
    app::ToolCore core(prompts, clock, &ports);
    UiContext ctx = makeContext(core, prompts, clock);

    MainWindow dlg(ctx);
    dlg.setLanguageSetting(&languageSetting);
    screen.setMainWindow(&dlg);
    dlg.show();
    const int rc = app.exec();
    // Workers still running end while the window goes; none may wait for a box.
    prompts.shutDown();
    return rc;
}

}  // namespace ui
