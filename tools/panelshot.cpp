// Drives the tool's window through a short session against a module (panelsim
// in scripts/screenshot): choose the model, open COM1, shake hands, set the
// palette, draw on the graphics page, then wait so that a screenshot can be
// taken. Everything goes through the window's own controls.
//   panelshot LINK [seconds-to-stay=4] [tab-to-show=0]
#include "app/ToolCore.h"
#include "comm/PortMap.h"
#include "core/Clock.h"
#include "ui/main/ColorSwatch.h"
#include "ui/main/PanelToolDlg.h"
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
    ui::CPanelToolDlg& dlg;

    void Click(QWidget* scope, const char* name) { scope->findChild<QAbstractButton*>(QLatin1String(name))->click(); }
    void Type(QWidget* scope, const char* name, int v)
    {
        scope->findChild<QLineEdit*>(QLatin1String(name))->setText(QString::number(v));
    }
    void Pick(QComboBox* c, int index)
    {
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    void Rect(int l, int t, int r, int b)
    {
        QWidget* page = dlg.m_graphicsPage;
        Type(page, "m_nRectLeft", l);
        Type(page, "m_nRectTop", t);
        Type(page, "m_nRectRight", r);
        Type(page, "m_nRectBottom", b);
        Click(page, "btnAddRect");
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("paneltool"));
    QApplication::setWindowIcon(ui::AppIcon());
    if (argc < 2)
        return 2;
    const int stay = argc > 2 ? atoi(argv[2]) : 4;
    const int tab = argc > 3 ? atoi(argv[3]) : 0;

    comm::PortMap ports;
    ports.Bind(1, QString::fromLocal8Bit(argv[1]));
    ui::QtPrompts screen;
    core::GuiThreadPrompts prompts(screen, &app);
    core::SystemClock clock(&app);
    app::ToolCore core(prompts, clock, &ports);
    ui::UiContext ctx = ui::MakeContext(core, prompts, clock);
    ui::CPanelToolDlg dlg(ctx);
    screen.SetMainWindow(&dlg);
    dlg.move(0, 0);
    dlg.show();

    Driver d{dlg};
    QTimer::singleShot(300, [&] {
        d.Pick(dlg.m_comboModel, 1);
        dlg.m_btnPort->click();
        dlg.m_chkShowCommands->setChecked(true);
        d.Click(&dlg, "btnHandshake");
        // Red on dark blue, as if picked in the colour dialog.
        core.palette.m_crForeColor = protocol::MakeColorRef(255, 0, 0);
        core.palette.m_strForeColor = QStringLiteral("F800");
        core.palette.m_crBackColor = protocol::MakeColorRef(0, 0, 128);
        core.palette.m_strBackColor = protocol::FourDigitText(protocol::ColorToRgb565(core.palette.m_crBackColor));
        dlg.m_swatchFore->SetColor(core.palette.m_crForeColor);
        dlg.m_swatchBack->SetColor(core.palette.m_crBackColor);
        d.Click(&dlg, "btnSetPalette");
        QWidget* page = dlg.m_graphicsPage;
        d.Click(page, "btnClearScreen");
        d.Rect(20, 20, 140, 100);
        d.Rect(180, 20, 300, 100);
        d.Pick(page->findChild<QComboBox*>(QStringLiteral("m_comboRectMode")), 2);
        d.Click(page, "btnDrawRects");
        d.Click(page, "radioCircle");
        d.Type(page, "m_nX1", 160);
        d.Type(page, "m_nY1", 170);
        d.Type(page, "m_nRadius", 55);
        d.Pick(page->findChild<QComboBox*>(QStringLiteral("m_comboShapeMode")), 1);
        d.Click(page, "btnDrawShape");
        d.Click(page, "radioPolyline");
        for (auto [x, y] : {std::pair{20, 220}, {80, 130}, {140, 220}, {20, 220}}) {
            d.Type(page, "m_nPointX", x);
            d.Type(page, "m_nPointY", y);
            d.Click(page, "btnAddPoint");
        }
        d.Pick(page->findChild<QComboBox*>(QStringLiteral("m_comboMultiMode")), 1);
        d.Click(page, "btnDrawPoints");
        dlg.m_tab->setCurrentIndex(tab);
    });
    QTimer::singleShot(300 + stay * 1000, &app, &QApplication::quit);
    return app.exec();
}
