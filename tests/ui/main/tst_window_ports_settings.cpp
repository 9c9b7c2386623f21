// The window's port list beside COM1-COM19 (the machine's ports, following
// what is plugged in), what the window remembers between runs, and the
// logs' saving, copying and history.
#include "app/Settings.h"
#include "comm/PortList.h"
#include "support/TestMain.h"
#include "support/ToolOnLine.h"
#include "ui/main/ColorSwatch.h"
#include "ui/main/LogView.h"
#include "ui/main/MainWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds the records that stand for the machine's plugged-in ports, the raw material of the tests
// below. A test fills a Window's `plugged` list, calls show() to build the real main window over
// it, then works the controls by object name and reads back both the widgets and the link behind
// them. Time passes only when a test moves the clock, and a change to `plugged` is expected in the
// port box after such a move. What is remembered is tested with two Windows on one settings file:
// firstRun() makes the choices and closes, and a second Window shows what came back.
comm::PortRecord usb(const QString& name, int vid, int pid, const QString& description)
{
    comm::PortRecord r;
    r.name = name;
    r.device = QStringLiteral("/dev/") + name;
    r.description = description;
    r.vid = vid;
    r.pid = pid;
    return r;
}

// The tool's parts with the window on top, built once the test has set the
// machine's ports (`plugged`) and, when given, a settings file.
struct Window : testing::ToolOnLine {
    // Only the parts are set up here and no window is built, so a test can still change `plugged`
    // or the settings before show(). The port source captures `this` and reads `plugged` afresh at
    // each call, so later changes to the list are seen without setting the source again.
    explicit Window(const QString& settingsFile = QString())
    {
        if (!settingsFile.isEmpty())
            core.settings.setStore(std::make_unique<QSettings>(settingsFile, QSettings::IniFormat));
        core.portList.setSource([this] { return plugged; });
    }
    // Has to come before find() and choose(), which go through `dlg`; until then it is null.
    void show()
    {
        dlg = std::make_unique<ui::MainWindow>(ctx);
        dlg->show();
    }
    // Ends the whole run with qFatal when the name or the type does not match. QVERIFY is no
    // choice here, because it leaves with a bare return and this function has to return a pointer.
    template <class T = QWidget>
    T* find(const char* name)
    {
        T* w = dlg->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no control named %s", name);
        return w;
    }
    // Chooses a row as a user would. setCurrentIndex() alone does not emit activated(), which Qt
    // keeps for the user's own choice, so the signal is emitted by hand for whatever listens to
    // it.
    void choose(const char* combo, int index)
    {
        QComboBox* c = find<QComboBox>(combo);
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    QComboBox* portBox() { return find<QComboBox>("portBox"); }
    // Gives only the rows of the machine's ports. With kLastCom at 19, rows 0 to 18 are COM1 to
    // COM19; a box of 21 rows gives mid(19, 1), the one listed port, and a box of 20 rows gives an
    // empty list.
    QStringList portRows()
    {
        QStringList rows;
        for (int i = 0; i < portBox()->count(); ++i)
            rows << portBox()->itemText(i);
        // The machine's ports: between COM19 and the built-in module, always last.
        if (rows.last() != QStringLiteral("虚拟模组（内置）"))
            qFatal("the list does not end with the built-in module");
        return rows.mid(comm::kLastCom, rows.size() - comm::kLastCom - 1);
    }

    // Declared before `dlg` so that it outlives the window: members are destroyed in reverse
    // order, the window first, then the context it was built on, then this list.
    QList<comm::PortRecord> plugged;
    ui::UiContext ctx = ui::makeContext(core, prompts, clock);
    std::unique_ptr<ui::MainWindow> dlg;
};

// A run of the window on the settings `file`: `plugged` in, `steps` taken,
// then the window closed as the user closes it.
void firstRun(const QString& file, const std::function<void(Window&)>& steps,
              const QList<comm::PortRecord>& plugged = {})
{
    // The whole run lives in this scope, so its window and settings are gone before the caller
    // builds the second Window on the same file. A QVERIFY that fails inside `steps` returns from
    // the lambda only, and the closing below still takes place.
    Window a(file);
    a.plugged = plugged;
    a.show();
    steps(a);
    if (!a.dlg->close())
        qFatal("the window did not close");
}

// The row text expected for a USB port: name, description, then vendor and product id as four
// lower-case hex digits, so 0x0043 reads 0043.
const QString kCp2102 = QStringLiteral("ttyUSB1 — CP2102 USB to UART (10c4:ea60)");
const QString kUno = QStringLiteral("ttyACM0 — Arduino Uno (2341:0043)");

}  // namespace

// Each test builds its own Window, so the tests share no state and can run alone or in any order.
class WindowPortsSettingsTest : public QObject {
    Q_OBJECT
private slots:
    // Walks one window through plugging and unplugging, checking at each step that the choice
    // follows the port itself and not its row number.
    void theListFollowsPluggingAndKeepsTheChosenPort()
    {
        Window w;
        comm::PortRecord serial;
        serial.name = QStringLiteral("ttyS0");
        serial.device = QStringLiteral("/dev/ttyS0");
        // Two ports are present but one row is expected: ttyS0 gets none. Its missing USB ids are
        // not what decides, as the record in the next test has none either and is listed.
        w.plugged = {serial,
                     usb(QStringLiteral("ttyUSB1"), 0x10c4, 0xea60, QStringLiteral("CP2102 USB to UART"))};
        w.show();
        QCOMPARE(w.portBox()->itemText(0), QStringLiteral("COM1"));
        QCOMPARE(w.portRows(), QStringList{kCp2102});
        // Index 19 is the first row after COM19, here the CP2102 adapter.
        w.choose("portBox", comm::kLastCom);
        QCOMPARE(w.link.port(), comm::kListedPort);
        QCOMPARE(w.link.listedPath(), QStringLiteral("/dev/ttyUSB1"));
        QVERIFY(w.portBox()->toolTip().contains(QStringLiteral("/dev/ttyUSB1")));

        // Plugged in: a row more, the chosen port still chosen.
        w.plugged << usb(QStringLiteral("ttyACM0"), 0x2341, 0x0043, QStringLiteral("Arduino Uno"));
        w.clock.advance(2000);
        // The Uno was added last but is listed first, so the chosen adapter moves from index 19 to
        // 20 and must still be the current one.
        QCOMPARE(w.portRows(), (QStringList{kUno, kCp2102}));
        QCOMPARE(w.portBox()->currentText(), kCp2102);

        // Pulled out: its row goes; the chosen one stays chosen.
        w.plugged.removeLast();
        w.clock.advance(2000);
        QCOMPARE(w.portRows(), QStringList{kCp2102});
        QCOMPARE(w.portBox()->currentText(), kCp2102);

        // The chosen adapter pulled out: its row stays, marked, until another is chosen.
        w.plugged.clear();
        w.clock.advance(2000);
        QCOMPARE(w.portRows(), QStringList{QStringLiteral("ttyUSB1（未连接）")});
        QCOMPARE(w.link.listedPath(), QStringLiteral("/dev/ttyUSB1"));
        // Row 2 is COM3, as the rows count from 0 and the COM numbers from 1.
        w.choose("portBox", 2);
        w.clock.advance(2000);
        QCOMPARE(w.portRows(), QStringList());
        QCOMPARE(w.portBox()->currentText(), QStringLiteral("COM3"));
        QCOMPARE(w.link.port(), 3);

        // A COM number chosen stays chosen too.
        w.plugged << usb(QStringLiteral("ttyACM0"), 0x2341, 0x0043, QStringLiteral("Arduino Uno"));
        w.clock.advance(2000);
        QCOMPARE(w.portRows(), QStringList{kUno});
        QCOMPARE(w.portBox()->currentText(), QStringLiteral("COM3"));
    }

    // The record carries the device path of the test's own module, so bytes sent through the
    // listed row can be read back at the other end. The status line shows the record's name where
    // a COM number would stand.
    void aListedPortOpensItsDeviceAndStaysWhileOpen()
    {
        Window w;
        comm::PortRecord module;
        module.name = QStringLiteral("module");
        module.device = w.module.device();
        w.plugged = {module};
        w.show();
        w.choose("portBox", comm::kLastCom);
        w.choose("modelBox", 1);
        w.find<QAbstractButton>("portButton")->click();
        QVERIFY(w.link.isPortOpen());
        QCOMPARE(w.find<QLineEdit>("statusLine")->text(),
                 QStringLiteral("当前状态：module打开,波特率：115200,无校验位，8数据位，2停止位"));
        QTest::keyClicks(w.find<ui::LogView>("commandLog"), QStringLiteral("aa52cc33c33c"));
        w.find<QAbstractButton>("sendDataButton")->click();
        // Twelve hex digits typed make six bytes on the line.
        QCOMPARE(w.module.take(6), QByteArray::fromHex("aa52cc33c33c"));

        // Another port while open: refused, and the list shows the open one again.
        w.choose("portBox", 0);
        QCOMPARE(w.prompts.lastText(), QStringLiteral("请先关闭串口！"));
        QCOMPARE(w.portBox()->currentIndex(), comm::kLastCom);
        QCOMPARE(w.link.listedPath(), w.module.device());
    }

    // The first run leaves each setting at a value other than the one a fresh start shows, so a
    // value that was not restored cannot pass for one that was.
    void whatWasChosenComesBackAtTheNextStart()
    {
        // Declared before the second Window, so the directory is removed only after that window is
        // gone.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("paneltool.conf"));
        firstRun(file, [](Window& a) {
            a.choose("modelBox", 2);
            a.find<QAbstractButton>("portButton")->click();
            QVERIFY(a.link.isPortOpen());
            a.choose("baudBox", 2);
            QCOMPARE(a.link.baud(), 38400);
            QTest::keyClicks(a.find<ui::LogView>("commandLog"), QStringLiteral("aa52cc33c33c"));
            a.find<QAbstractButton>("sendDataButton")->click();
            // The port is closed before another is chosen, since a choice made while it is open is
            // refused and the box goes back.
            a.find<QAbstractButton>("portButton")->click();
            a.choose("portBox", 2);
            a.palette.setForeColor(protocol::makeColorRef(10, 20, 30));
            a.palette.setBackColor(protocol::makeColorRef(200, 100, 0));
            a.find<QComboBox>("rectModeBox")->setCurrentIndex(2);
            a.find<QCheckBox>("showDataCheck")->setChecked(true);
        });
        Window b(file);
        b.show();
        QCOMPARE(b.portBox()->currentText(), QStringLiteral("COM3"));
        QCOMPARE(b.link.port(), 3);
        QCOMPARE(b.find<QComboBox>("baudBox")->currentText(), QStringLiteral("38400"));
        QCOMPARE(b.find<QComboBox>("modelBox")->currentIndex(), 2);
        QCOMPARE(b.link.model(), 2);
        QCOMPARE(b.find<ui::ColorSwatch>("foreSwatch")->color(), protocol::makeColorRef(10, 20, 30));
        QCOMPARE(b.find<ui::ColorSwatch>("backSwatch")->color(), protocol::makeColorRef(200, 100, 0));
        QCOMPARE(b.palette.foreColor(), protocol::makeColorRef(10, 20, 30));
        QVERIFY(!b.link.isPaletteSet());  // the module has not had it yet
        QCOMPARE(b.find<QComboBox>("rectModeBox")->currentIndex(), 2);
        QVERIFY(b.find<QCheckBox>("showDataCheck")->isChecked());
        QVERIFY(!b.find<QCheckBox>("showCommandsCheck")->isChecked());

        // The send box's history: Up brings back what was sent, Down what was typed.
        auto* send = b.find<ui::LogView>("commandLog");
        send->setFocus();
        QTest::keyClicks(send, QStringLiteral("aa"));
        QTest::keyClick(send, Qt::Key_Up);
        QCOMPARE(send->toPlainText(), QStringLiteral("aa52cc33c33c"));
        QTest::keyClick(send, Qt::Key_Down);
        QCOMPARE(send->toPlainText(), QStringLiteral("aa"));

        // The port button opens the remembered port at the remembered rate.
        b.ports.bind(3, b.module.device());
        b.find<QAbstractButton>("portButton")->click();
        // Opening may still be under way when click() returns, so the checks wait for its end.
        QVERIFY(testing::waitFor([&] { return !b.link.isOpening(); }));
        QVERIFY(b.link.isPortOpen());
        QCOMPARE(b.link.baud(), 38400);
        // Read at the module's end of the line: the remembered rate was really applied to the
        // device, not just shown.
        QCOMPARE(b.module.settings().baud, 38400);
    }

    // The second Window has an empty `plugged`, so the row can only come from the settings. It
    // shows the name without the description, and the device path is restored with it.
    void aListedPortThatIsGoneComesBackMarked()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("paneltool.conf"));
        firstRun(file, [](Window& a) { a.choose("portBox", comm::kLastCom); },
                 {usb(QStringLiteral("ttyUSB1"), 0x10c4, 0xea60, QStringLiteral("CP2102 USB to UART"))});
        Window b(file);
        b.show();
        QCOMPARE(b.portBox()->currentText(), QStringLiteral("ttyUSB1（未连接）"));
        QCOMPARE(b.link.listedPath(), QStringLiteral("/dev/ttyUSB1"));
    }

    // What --reset-settings does: the window starts as on a first run.
    void aClearedStoreGivesTheFirstStart()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("paneltool.conf"));
        firstRun(file, [](Window& a) {
            a.choose("portBox", 4);
            a.choose("modelBox", 1);
            a.palette.setForeColor(protocol::makeColorRef(1, 2, 3));
            a.find<QCheckBox>("showCommandsCheck")->setChecked(true);
        });
        Window b(file);
        // Cleared after the constructor has set the store and before show() builds the window, so
        // the window finds nothing remembered.
        b.core.settings.clear();
        b.show();
        QCOMPARE(b.portBox()->currentText(), QStringLiteral("COM1"));
        QCOMPARE(b.portBox()->count(), comm::kLastCom + 1);  // and the built-in module
        QCOMPARE(b.find<QComboBox>("baudBox")->currentText(), QStringLiteral("115200"));
        QCOMPARE(b.find<QComboBox>("modelBox")->currentIndex(), int(protocol::ModelVK480B));  // the last model
        QCOMPARE(b.link.model(), int(protocol::ModelVK480B));
        QCOMPARE(b.find<ui::ColorSwatch>("foreSwatch")->color(), protocol::makeColorRef(0, 0, 0));
        QCOMPARE(b.find<ui::ColorSwatch>("backSwatch")->color(), protocol::makeColorRef(0, 0, 255));
        QVERIFY(!b.find<QCheckBox>("showCommandsCheck")->isChecked());
        auto* send = b.find<ui::LogView>("commandLog");
        QTest::keyClick(send, Qt::Key_Up);
        QCOMPARE(send->toPlainText(), QString());
    }

    // The two rows cover how the log is picked: the command log when it has the focus, the receive
    // log when the focus is elsewhere.
    void savingALogWritesTheLinesShown_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("focused");
        QTest::newRow("receive log, focus elsewhere") << "receiveLog" << false;
        QTest::newRow("command log with the focus") << "commandLog" << true;
    }
    void savingALogWritesTheLinesShown()
    {
        QFETCH(QString, log);
        QFETCH(bool, focused);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        Window w;
        w.show();
        auto* view = w.find<ui::LogView>(log.toLatin1().constData());
        view->append(QStringLiteral("\r\n  09:05:03  接收：AA 00 CC 33 C3 3C\r\n  09:05:04  握手成功"));
        if (focused)
            view->setFocus();
        w.dlg->activateWindow();
        // Keyboard shortcuts work only in the active window, so the key must wait for this.
        QVERIFY(QTest::qWaitForWindowActive(w.dlg.get()));
        // The file name is queued first because the save asks for it while the key is being
        // handled; the file is read straight afterwards.
        w.prompts.queueFile(path);
        QTest::keySequence(w.dlg.get(), QKeySequence::Save);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The \r\n pairs that went into the log come out as single \n, and the last line gets a \n
        // of its own.
        QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("\n  09:05:03  接收：AA 00 CC 33 C3 3C\n  09:05:04  握手成功\n"));
        QCOMPARE(view->toPlainText() + QLatin1Char('\n'), QStringLiteral("\n  09:05:03  接收：AA 00 CC 33 C3 3C\n  09:05:04  握手成功\n"));
    }

    void copyTakesTheWholeLinesOfTheSelection_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("copied");
        // "one\ntwo\nthree": two starts at 4, three at 8.
        QTest::newRow("inside a line") << 5 << 6 << "two\n";
        QTest::newRow("across two lines") << 1 << 5 << "one\ntwo\n";
        // Position 8 is the start of "three" with none of its characters selected, so that line is
        // left out.
        QTest::newRow("up to the start of a line") << 1 << 8 << "one\ntwo\n";
        // With no selection the line holding the cursor is copied, and it ends in \n though the
        // text itself does not.
        QTest::newRow("no selection") << 9 << 9 << "three\n";
    }
    void copyTakesTheWholeLinesOfTheSelection()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, copied);
        Window w;
        w.show();
        auto* view = w.find<ui::LogView>("receiveLog");
        view->setPlainText(QStringLiteral("one\ntwo\nthree"));
        QTextCursor c(view->document());
        c.setPosition(from);
        // KeepAnchor leaves the anchor at `from` and moves only the cursor, which makes the
        // selection; 9 and 9 select nothing.
        c.setPosition(to, QTextCursor::KeepAnchor);
        view->setTextCursor(c);
        view->copySelectedLines();
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }
};

PANELTOOL_TEST_MAIN(WindowPortsSettingsTest)
#include "tst_window_ports_settings.moc"
