// The tool's window on a pty: everything the window needs, with scripted
// prompts and a clock that moves only when the test says so. COM1 is the
// pty's slave; `wire` is the module's end of the line. Given a device (such
// as panelsim's link), COM1 is that device instead and `wire` stays closed.
#pragma once

#include "app/ToolCore.h"
#include "comm/PortMap.h"
#include "comm/PseudoTerminal.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/Wait.h"
#include "ui/main/ColorSwatch.h"
#include "ui/main/LogView.h"
#include "ui/main/MainWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

namespace testing {

struct UiFixture {
    explicit UiFixture(const QString& com1Device = QString()) : com1(com1Device) { dlg.show(); }

    template <class T = QWidget>
    T* find(const char* name)
    {
        T* w = dlg.findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no control named %s", name);
        return w;
    }
    void click(const char* name) { find<QAbstractButton>(name)->click(); }
    // Picks an item of a list as the user does (the list's handler runs).
    void choose(const char* combo, int index)
    {
        QComboBox* c = find<QComboBox>(combo);
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    // Model VK-320A, port open.
    void openPort(int modelIndex = 1)
    {
        choose("modelBox", modelIndex);
        click("portButton");
    }
    QByteArray wireBytes(int n, int timeoutMs = 2000) { return wire.readExactly(n, timeoutMs); }
    // Whatever arrives within a short while (to show that nothing was sent).
    QByteArray wireNow() { return wire.read(65536, 50); }
    QString receiveLog() { return dlg.m_receiveLog->text(); }
    QString commandLog() { return dlg.m_commandLog->text(); }

    QString com1;
    comm::PseudoTerminal wire;
    comm::PortMap ports;
    bool prepared = [this] {  // before the window is built: it shows COM1's device
        if (com1.isEmpty()) {
            wire.open();
            com1 = wire.slavePath();
        }
        ports.bind(1, com1);
        return true;
    }();
    FakePrompts prompts;
    FakeClock clock;
    app::ToolCore core{prompts, clock, &ports};
    comm::LinkController& link = core.link;
    comm::ReportHandler& reports = core.reports;
    app::Palette& palette = core.palette;
    app::DeviceCommands& device = core.device;
    ui::UiContext ctx = ui::makeContext(core, prompts, clock);
    ui::MainWindow dlg{ctx};
};

}  // namespace testing
