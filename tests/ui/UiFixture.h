// The tool's window on a line: the tool's parts on a pty whose far end
// `module` plays (or on another device given for COM1, such as panelsim's
// link), with the window on top of them.
#pragma once

#include "support/ToolOnLine.h"
#include "support/Wait.h"
#include "ui/main/ColorSwatch.h"
#include "ui/main/LogView.h"
#include "ui/main/MainWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

namespace testing {

struct UiFixture : ToolOnLine {
    explicit UiFixture(const QString& com1Device = QString()) : ToolOnLine(com1Device) { dlg.show(); }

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
        // The opening ends on the link's thread; what the module sends
        // before it would be cleared as stale input.
        QVERIFY(testing::waitFor([&] { return !link.isOpening(); }));
    }
    // Port open, a handshake sent and the module's answer received.
    void shakeHands()
    {
        openPort();
        click("handshakeButton");
        QCOMPARE(module.take(6), QByteArray::fromHex("aa00cc33c33c"));
        module.write(QByteArray::fromHex("aa00cc33c33c"));
        QVERIFY(testing::waitFor([&] { return link.isHandshakePending() == 0; }));
        clock.advance(200);
    }
    // The window's logs (they take the place of the line's text logs).
    QString receiveLog() { return dlg.findChild<ui::LogView*>(QStringLiteral("receiveLog"))->text(); }
    QString commandLog() { return dlg.findChild<ui::LogView*>(QStringLiteral("commandLog"))->text(); }

    ui::UiContext ctx = ui::makeContext(core, prompts, clock);
    ui::MainWindow dlg{ctx};
};

}  // namespace testing
