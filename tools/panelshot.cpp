// Drives the tool's window through a short session against a module (panelsim
// in scripts/screenshot): choose the model, open COM1, shake hands, set the
// palette, draw on the graphics page, then wait so that a screenshot can be
// taken. Everything goes through the window's own controls; with --mirror
// the mirror pane is shown beside them.
//   panelshot LINK [seconds-to-stay=4] [tab-to-show=0] [--lang zh|en] [--mirror]
#include "app/ToolCore.h"
#include "comm/PortMap.h"
#include "core/Clock.h"
#include "core/Language.h"
#include "ui/main/ColorSwatch.h"
#include "ui/main/MainWindow.h"
#include "ui/main/QtPrompts.h"
#include "ui/pages/graphics/GraphicsPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

struct Driver {
    ui::MainWindow& dlg;

    void click(QWidget* scope, const char* name) { scope->findChild<QAbstractButton*>(QLatin1String(name))->click(); }
    void type(QWidget* scope, const char* name, int v)
    {
        scope->findChild<QLineEdit*>(QLatin1String(name))->setText(QString::number(v));
    }
    void pick(QComboBox* c, int index)
    {
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    void rect(int l, int t, int r, int b)
    {
        QWidget* page = dlg.findChild<ui::GraphicsPage*>(QStringLiteral("graphicsPage"));
        type(page, "rectLeftEdit", l);
        type(page, "rectTopEdit", t);
        type(page, "rectRightEdit", r);
        type(page, "rectBottomEdit", b);
        click(page, "addRectButton");
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("paneltool"));
    QApplication::setWindowIcon(ui::appIcon());
    // panelshot LINK [SECONDS [TAB]] [--lang zh|en] [--mirror]; Chinese unless told.
    QStringList args = QApplication::arguments();
    QString error;
    const core::Language language = core::takeLanguageArgument(args, &error).value_or(core::Language::Chinese);
    const bool mirror = args.removeAll(QStringLiteral("--mirror")) > 0;
    if (args.size() < 2 || !error.isEmpty())
        return 2;
    // A tool of the build tree: the translations are built beside its folder.
    core::Translations translations(QApplication::applicationDirPath() + QStringLiteral("/../translations"));
    translations.use(language);
    const int stay = args.size() > 2 ? args[2].toInt() : 4;
    const int tab = args.size() > 3 ? args[3].toInt() : 0;

    comm::PortMap ports;
    ports.bind(1, args[1]);
    ui::QtPrompts screen;
    core::GuiThreadPrompts prompts(screen, &app);
    core::SystemClock clock(&app);
    app::ToolCore core(prompts, clock, &ports);
    ui::UiContext ctx = ui::makeContext(core, prompts, clock);
    ui::MainWindow dlg(ctx);
    screen.setMainWindow(&dlg);
    Driver d{dlg};
    if (mirror) {
        // The pane takes the room the session's model needs.
        d.pick(dlg.findChild<QComboBox*>(QStringLiteral("modelBox")), 1);
        dlg.findChild<QPushButton*>(QStringLiteral("mirrorButton"))->setChecked(true);
    }
    dlg.move(0, 0);
    dlg.show();

    QTimer::singleShot(300, [&] {
        d.pick(dlg.findChild<QComboBox*>(QStringLiteral("modelBox")), 1);
        dlg.findChild<QPushButton*>(QStringLiteral("portButton"))->click();
        dlg.findChild<QCheckBox*>(QStringLiteral("showCommandsCheck"))->setChecked(true);
        d.click(&dlg, "handshakeButton");
        // Red on dark blue, as if picked in the colour dialog.
        core.palette.setForeColor(protocol::makeColorRef(255, 0, 0));
        core.palette.setBackColor(protocol::makeColorRef(0, 0, 128));
        d.click(&dlg, "setPaletteButton");
        QWidget* page = dlg.findChild<ui::GraphicsPage*>(QStringLiteral("graphicsPage"));
        d.click(page, "clearScreenButton");
        d.rect(20, 20, 140, 100);
        d.rect(180, 20, 300, 100);
        d.pick(page->findChild<QComboBox*>(QStringLiteral("rectModeBox")), 2);
        d.click(page, "drawRectsButton");
        d.click(page, "circleRadio");
        d.type(page, "x1Edit", 160);
        d.type(page, "y1Edit", 170);
        d.type(page, "radiusEdit", 55);
        d.pick(page->findChild<QComboBox*>(QStringLiteral("shapeModeBox")), 1);
        d.click(page, "drawShapeButton");
        d.click(page, "polylineRadio");
        for (auto [x, y] : {std::pair{20, 220}, {80, 130}, {140, 220}, {20, 220}}) {
            d.type(page, "pointXEdit", x);
            d.type(page, "pointYEdit", y);
            d.click(page, "addPointButton");
        }
        d.pick(page->findChild<QComboBox*>(QStringLiteral("multiModeBox")), 1);
        d.click(page, "drawPointsButton");
        dlg.findChild<QTabWidget*>(QStringLiteral("tab"))->setCurrentIndex(tab);
    });
    QTimer::singleShot(300 + stay * 1000, &app, &QApplication::quit);
    return app.exec();
}
