/*
 * Takes the program from its arguments to its exit status in two stages. The first parses the
 * command line without a GUI application and answers version, help and errors itself; the second
 * builds the application, settings, language, core and window, and runs the event loop. Everything
 * lives in locals of run, so it is destroyed in reverse order: the window goes before the core,
 * the prompts and the application it uses.
 */
#include "ui/main/ToolApplication.h"

#include "BuildConfig.h"
#include "app/Settings.h"
#include "app/ToolCore.h"
#include "comm/PortList.h"
#include "comm/PortMap.h"
#include "core/Clock.h"
#include "core/CommandLine.h"
#include "core/Language.h"
#include "core/Logging.h"
#include "ui/main/MainWindow.h"
#include "ui/main/QtPrompts.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSettings>
#include <QTextStream>

namespace ui {

namespace {

QString usage()
{
    return QCoreApplication::translate(
        "ui::ToolApplication",
        "用法：paneltool [--com N=路径]... [--lang zh|en] [--reset-settings]\n"
        "  --com N=路径   用设备“路径”作为 COMN（N 为 1 到 19），例如 --com 1=/dev/ttyUSB0\n"
        "  --lang zh|en   界面语言：中文或英文（默认为上次选择的语言，否则随桌面）\n"
        "  --reset-settings  忘记记住的串口、波特率、型号、颜色、文件夹和发送历史\n"
        "  --debug        在标准错误上打印调试记录（串口及其设置、收发的帧、下载、图片）\n"
        "  --log-file 文件  把记录（带时间）追加到“文件”，而不是标准错误\n"
        "  --version      显示版本\n"
        "不给 --com 时，COMn 是本机的第 n 个串口（Linux 上为 /dev/ttyS(n-1)）；串口列表\n"
        "还列出本机的 USB 串口和其他串口。\n");
}

}  // namespace

int ToolApplication::run(int argc, char** argv)
{
    // Checked before the window's application starts: the answers and the
    // usage errors need no display. Qt's own options are the application's.
    QStringList args = core::argumentsOf(argc, argv);
    core::takeQtGuiOptions(args);
    args.prepend(QFile::decodeName(argv[0]));
    // Kept whole because the parsers below take their options out of args; the second parse for
    // the error text starts from this copy.
    const QStringList given = args;
    QString error;
    const std::optional<core::Language> language = core::takeLanguageArgument(args, &error);
    core::LogOptions logOptions;
    if (error.isEmpty())
        core::takeLogArguments(args, &logOptions, &error);
    const QStringList beside = args.mid(1);  // what the log file may not be
    args.removeFirst();
    // Language and log options are already gone from args, so they may accompany --version;
    // anything else beside it keeps this branch from answering.
    if (error.isEmpty() && args == QStringList{QStringLiteral("--version")}) {
        QTextStream(stdout) << "paneltool " << build::kVersion << "\n";
        return 0;
    }
    // Help wins over a mistake elsewhere on the line: it skips the port arguments and the log, and
    // its branch below returns 0 before an error is looked at.
    const bool help = args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
    comm::PortMap ports;
    if (error.isEmpty() && !help)
        error = ports.takeArguments(args);
    // Taken out after the ports, so that whatever is still in args belongs to nobody and is
    // reported as unknown.
    const bool resetSettings = args.removeAll(QStringLiteral("--reset-settings")) > 0;
    // Opened before the window's application: its start is in the trace.
    core::LogOutput log;
    core::FileError logError;
    // The log starts only once every argument has been accepted; a mistyped command line does not
    // get as far as opening the file.
    if (error.isEmpty() && !help && args.isEmpty())
        logError = log.start(logOptions, beside);
    if (!logError.ok())
        error = logError.message();
    if (help || !error.isEmpty() || !args.isEmpty()) {
        // A core application is enough for translated text on the terminal and needs no display.
        QCoreApplication answer(argc, argv);
        core::Translations translations;
        translations.use(language.value_or(core::systemLanguage()));
        if (help) {
            QTextStream(stdout) << usage();
            return 0;
        }
        // The parsers run in the same order as before and stop at the first error, so the same
        // mistake is found again. What they fill in is thrown away; only the message counts.
        if (!error.isEmpty()) {
            // Made again now that the user's language is in place.
            QStringList again = given;
            error.clear();
            core::takeLanguageArgument(again, &error);
            core::LogOptions unusedOptions;
            if (error.isEmpty())
                core::takeLogArguments(again, &unusedOptions, &error);
            comm::PortMap unused;
            if (error.isEmpty())
                error = unused.takeArguments(again);
            if (error.isEmpty() && !logError.ok())
                error = QStringLiteral("--log-file ") + core::LogOutput().start(logOptions, beside).message();
        }
        // Without help or an error, this branch was entered because arguments were left over, and
        // the first of them is named.
        if (error.isEmpty())
            error = QCoreApplication::translate("ui::ToolApplication", "未知参数 %1").arg(args.constFirst());
        QTextStream(stderr) << "paneltool: " << error << QCoreApplication::translate("ui::ToolApplication", "（请试 paneltool --help）") << "\n";
        // Status 2 marks a command line that was not accepted; help and version return 0.
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QFileInfo(QString::fromLocal8Bit(argv[0])).baseName());
    QApplication::setDesktopFileName(QLatin1String(build::kToolAppId));
    QApplication::setWindowIcon(appIcon());

    // The choice of the window's menu is remembered here; --lang wins over it.
    QString settingsProblem;
    // A null store does not stop the program: it runs without one, and the reason is printed once
    // the language is settled.
    const std::unique_ptr<QSettings> settings = app::Settings::userStore(&settingsProblem);
    // Clearing comes before the language setting is built on this store and before the core opens
    // its own, so both start from the emptied settings.
    if (settings && resetSettings) {
        settings->clear();
        settings->sync();
    }
    core::Translations translations;
    core::LanguageSetting languageSetting = settings ? core::LanguageSetting(*settings, translations)
                                                     : core::LanguageSetting(translations);
    // Started before the warnings below, since it tells which language is shown and so which
    // missing translations matter.
    const core::Language shown = languageSetting.start(language);
    QTextStream err(stderr);
    if (!settings) {
        app::Settings::userStore(&settingsProblem);  // the text again, in the language now shown
        err << "paneltool: " << settingsProblem << "\n" << Qt::flush;
    }
    if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        err << "paneltool: no Chinese font is installed; captions will show as boxes (install fonts-wqy-zenhei)\n";
    if (shown == core::Language::Chinese && !translations.qtTranslated())
        err << "paneltool: Qt's Chinese translations are missing; its dialogs will be in English (install "
               "qt6-translations-l10n)\n";
    // translate() returns its source text when no translation is found, so getting the Chinese
    // caption back in English mode shows that the catalogue is not loaded.
    if (shown == core::Language::English && QCoreApplication::translate("ui::MainWindow", "打开串口") == QLatin1String("打开串口"))
        err << "paneltool: the English translation (paneltool_en.qm) is missing; the window stays in Chinese\n";

    QtPrompts screen;
    // The core and the window are given this wrapper, not the screen object behind it.
    core::GuiThreadPrompts prompts(screen, &app);
    core::SystemClock clock(&app);
    app::ToolCore core(prompts, clock, &ports);
    // The core gets a store of its own; the one above stays here because languageSetting was built
    // on it and the window uses that until it closes.
    if (settings)
        core.settings.setStore(app::Settings::userStore(&settingsProblem));
    core.portList.setSource(&comm::PortList::systemPorts);
    screen.setSettings(&core.settings);
    UiContext ctx = makeContext(core, prompts, clock);

    MainWindow dlg(ctx);
    dlg.setLanguageSetting(&languageSetting);
    // The boxes exist before the window, because the core needs them first; their parent is
    // supplied as soon as there is one.
    screen.setMainWindow(&dlg);
    dlg.show();
    const int rc = app.exec();
    // Workers still running end while the window goes; none may wait for a box.
    prompts.shutDown();
    return rc;
}

}  // namespace ui
