// The demonstration dialog as a user meets it, with the module's end of the
// line: what it shows, what a run sends, the buttons while it runs, that
// Stop and Close end the shows at once, and that the module gets the user's
// palette back when a show changed it.
#include "../UiFixture.h"
#include "support/TestMain.h"

#include "app/DemoScript.h"
#include "protocol/CommandText.h"
#include "ui/demo/DemoDialog.h"
#include "ui/main/DialogUnits.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <numeric>

namespace {

// A FakeClock that can hold a run in one of its pauses: from pause number
// `HoldAt` on (counting from 1) the pausing thread waits until the pause's
// condition (a stop) turns true, so the test can act while a run sits there.
class HoldingClock : public testing::FakeClock {
public:
    void holdAt(int n) { m_hold = n; }
    int held() const { return m_held; }  // the pause being held, 0 for none

    bool pause(int ms, const std::function<bool()>& until = {}) override
    {
        // The count runs from the clock's first pause and is never reset, so in a loop the numbers
        // go on from one round to the next.
        const int n = ++m_count;
        // With a hold of 0 each pause goes straight to the FakeClock. From the chosen number on,
        // later pauses are held too, unless their condition is already true when they begin.
        if (m_hold > 0 && n >= m_hold) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_held = n;
            // The condition is tested before the first sleep, so a stop that came just ahead of
            // the hold is not missed. A pause without a condition would stay held for good,
            // because an empty `until` makes the test false.
            m_wakeCondition.wait(lock, [&] { return until && until(); });
            m_held = 0;
        }
        // Held or not, the pause is passed on with its full length, which keeps the list of pauses
        // complete for the tests that compare it.
        return FakeClock::pause(ms, until);
    }
    // A thread may still be inside wake() when the clock goes. Taking the mutex here waits until
    // that thread has let go of it, before the mutex and the condition variable are destroyed.
    ~HoldingClock() override { std::lock_guard<std::mutex> lock(m_mutex); }  // as FakeClock's
    void wake() override
    {
        {
            // The waiting thread keeps the mutex from testing its condition until it sleeps, so a
            // notice given under the same mutex cannot fall into the gap between the two and be
            // lost. The inner block ends the lock before the base class is called.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_wakeCondition.notify_all();
        }
        FakeClock::wake();
    }

private:
    // The test's thread sets the hold and polls held() while the run's thread counts and waits, so
    // these three are atomics that can be read without the mutex.
    std::atomic<int> m_hold{0};
    std::atomic<int> m_held{0};
    std::atomic<int> m_count{0};
    std::mutex m_mutex;
    std::condition_variable m_wakeCondition;
};

// The tool's window on a pty with the port open, and the demonstration
// dialog over it, timed by a clock of its own.
struct DemoFixture : testing::UiFixture {
    // Model 1 has a screen of 320 × 240, model 2 one of 480 × 272. The port is open before the
    // dialog shows, so a run can send from the first click on.
    explicit DemoFixture(int modelIndex = 1)
    {
        openPort(modelIndex);
        demo.show();
    }
    // The dialog is a child of the window: Find and Click reach its controls.
    void tick(const char* box) { find<QCheckBox>(box)->setChecked(true); }
    bool singleEnabled() { return find("singleButton")->isEnabled(); }
    bool loopEnabled() { return find("loopButton")->isEnabled(); }
    QString loopCaption() { return find<QPushButton>("loopButton")->text(); }

    // Declared in the order of use, because destruction goes backwards: the dialog first, then its
    // context, then the clock its runs pause on, and the window in the base class last. A child
    // that is destroyed before its parent takes itself off the parent's list, so the dialog is not
    // deleted twice.
    HoldingClock demoClock;
    ui::UiContext demoCtx{link, reports, prompts, demoClock, palette, device};
    ui::DemoDialog demo{demoCtx, &dlg};
};

// Commands follow each other on the line with nothing between them, so what the module should
// receive is their bytes joined in order.
QByteArray bytes(const QStringList& commands)
{
    QByteArray out;
    for (const QString& c : commands)
        out += protocol::convertCommandText(c).bytes;
    return out;
}

// Only the command texts of the steps are turned into bytes; what a run waits is checked through
// the clock instead.
QByteArray bytes(const app::DemoSteps& steps)
{
    QStringList commands;
    for (const app::DemoStep& s : steps)
        commands << s.command;
    return bytes(commands);
}

// The order matters: the boxes are read in it and their captions compared as a list.
const char* const kBoxes[] = {"colorCheck", "lineCheck", "pictureCheck", "characterCheck", "buzzerCheck"};
const QString kBacklightOn = QStringLiteral("aa5fcc33c33c");

}  // namespace

class DemoDialogTest : public QObject {
    Q_OBJECT
private slots:
    void opensFromTheWindowWithItsControlsAndEveryBoxClearEachTime()
    {
        // The plain fixture, without a dialog of its own, because here the window has to open the
        // dialog itself.
        testing::UiFixture f;
        f.openPort();
        QStringList seen;
        auto inspect = [&](bool tickAll) {
            // The click below does not return while the modal dialog is open, so the inspection is
            // queued beforehand and runs inside the dialog's own event loop.
            QTimer::singleShot(0, [&, tickAll] {
                auto* demo = qobject_cast<ui::DemoDialog*>(QApplication::activeModalWidget());
                QVERIFY(demo);
                seen << demo->windowTitle();
                // The size is given in dialog units, and their pixels depend on the dialog's font,
                // so the expected size is worked out from that font.
                const ui::DialogUnits units(ui::dialogFont());
                QCOMPARE(demo->size(), QSize(units.pixelsX(316), units.pixelsY(244)));
                QStringList groups;
                for (QGroupBox* g : demo->findChildren<QGroupBox*>())
                    groups << g->title();
                // Sorting makes the comparison independent of the order in which the group boxes
                // were created.
                groups.sort();
                seen << groups;
                for (QLabel* l : demo->findChildren<QLabel*>())
                    seen << l->text();
                for (const char* name : kBoxes) {
                    auto* box = demo->findChild<QCheckBox*>(QLatin1String(name));
                    // A ticked box adds "√" to its caption, so a box that opened ticked would show
                    // up as a difference in the list.
                    seen << box->text() + (box->isChecked() ? QStringLiteral("√") : QString());
                    // The first visit leaves all five boxes ticked, which gives the second one
                    // something that could carry over.
                    box->setChecked(tickAll);
                }
                for (const char* name : {"singleButton", "loopButton", "closeButton"}) {
                    auto* b = demo->findChild<QPushButton*>(QLatin1String(name));
                    seen << b->text() + (b->isEnabled() ? QString() : QStringLiteral("(disabled)"));
                }
                // Closing ends the modal loop; without this the click that opened the dialog would
                // never come back.
                demo->findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
            });
            f.click("autoDemoButton");
        };
        inspect(true);
        const QStringList first = seen;
        QCOMPARE(first, (QStringList{"自动演示", "演示模式", "请选择演示内容", "至少选择一项演示内容",
                                     "请确保图片区0、1号有图片", "请确保字库已经烧录", "色彩演示", "线条演示",
                                     "图片演示", "字符演示", "蜂鸣器开", "单次演示", "循环演示", "关闭"}));
        seen.clear();
        inspect(false);
        QCOMPARE(seen, first);  // nothing ticked carries over
        // Opening, ticking and closing twice sends nothing, as no run was started.
        QCOMPARE(f.module.takeNow(), QByteArray());
    }

    void escapeAndEnterDoNothing()
    {
        DemoFixture f;
        f.tick("pictureCheck");
        QPushButton* single = f.find<QPushButton>("singleButton");
        // In a plain QDialog, Enter presses the focused button and Escape rejects. The focus is
        // put on the start button to give Enter its best chance of starting a run.
        single->setFocus();
        for (QWidget* target : {static_cast<QWidget*>(single), static_cast<QWidget*>(&f.demo)})
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                QTest::keyClick(target, key);
        QVERIFY(f.demo.isVisible());
        // A rejected dialog has the result 0 as well, so this line counts only together with the
        // visibility tested above it.
        QCOMPARE(f.demo.result(), 0);
        QCOMPARE(f.module.takeNow(), QByteArray());
    }

    void aShortSingleRunSendsItsCommandsAndGivesTheButtonsBack()
    {
        DemoFixture f;
        // Turns on the echo of sent commands, which is compared at the end of the test.
        f.find<QCheckBox>("showCommandsCheck")->setChecked(true);
        f.tick("pictureCheck");
        f.tick("buzzerCheck");
        f.click("singleButton");
        // The buzzer command comes once, after the backlight and ahead of the pictures. The five
        // long commands differ only in two values before the tail, which go from 0x0f to 0x4f in
        // steps of 0x10. In all 6 + 3 × 7 + 5 × 20 = 127 bytes.
        const QStringList sent{kBacklightOn,
                               "aa7950cc33c33c",
                               "aa7000cc33c33c",
                               "aa7001cc33c33c",
                               "aa7100000064006400c800c8000f000fcc33c33c",
                               "aa7100000064006400c800c8001f001fcc33c33c",
                               "aa7100000064006400c800c8002f002fcc33c33c",
                               "aa7100000064006400c800c8003f003fcc33c33c",
                               "aa7100000064006400c800c8004f004fcc33c33c"};
        const QByteArray expected = bytes(sent);
        QCOMPARE(f.module.take(int(expected.size())), expected);
        // The last byte can arrive before the window has learnt that the run is over, so the
        // buttons are polled and not read once.
        QVERIFY(testing::waitFor([&] { return f.singleEnabled() && f.loopEnabled(); }));
        QCOMPARE(f.loopCaption(), QStringLiteral("循环演示"));
        // Seven pauses of 4400 ms in all, in the order the run asked for them.
        QCOMPARE(f.demoClock.pauses(), (QVector<int>{1000, 1000, 100, 100, 100, 100, 2000}));
        QCOMPARE(f.module.takeNow(), QByteArray());
        // Echoed from the worker, in order, on the window's thread.
        QString echo;
        for (const QString& c : sent)
            echo += QStringLiteral("  09:05:03  指令：") + c + QStringLiteral("\r\n");
        QVERIFY(testing::waitFor([&] { return f.receiveLog() == echo; }));
        // The echo belongs in the receive log; the command log stays empty.
        QCOMPARE(f.commandLog(), QString());
    }

    void aSingleRunWithNothingTickedSendsOnlyTheBacklight()
    {
        DemoFixture f;
        // The buzzer box does not count as something to show: ticked alone, it does not even send
        // the aa7950 command that it adds to a picture run.
        f.tick("buzzerCheck");
        f.click("singleButton");
        QCOMPARE(f.module.take(6), QByteArray::fromHex("aa5fcc33c33c"));
        QVERIFY(testing::waitFor([&] { return f.singleEnabled() && f.loopEnabled(); }));
        QCOMPARE(f.module.takeNow(), QByteArray());
    }

    void theColourRunChangesTheModulesPaletteButNotTheWindows()
    {
        DemoFixture f;
        // Copied before the run, to be compared with the same values after it.
        const QString fore = f.palette.foreColorText(), back = f.palette.backColorText();
        const protocol::ColorRef swatch = f.find<ui::ColorSwatch>("backSwatch")->color();
        f.tick("colorCheck");
        f.click("singleButton");
        // The user's palette (the swatches') follows the show's last colours.
        const QByteArray expected = bytes(QStringList{kBacklightOn}) + bytes(app::colorDemo({protocol::ModelVK320A, 320, 240}))
                                    + bytes(QStringList{f.palette.paletteCommand()});
        const QByteArray wire = f.module.take(int(expected.size()));
        QCOMPARE(wire, expected);
        // Written out so that the end does not rest on the script alone: the show's last colours,
        // a bar from x 0x118 = 280 to 0x13f = 319 over the full height of 240, then the user's
        // palette.
        QVERIFY(wire.endsWith(QByteArray::fromHex("aa400000ffffcc33c33c" "aa5a01180000013f00efcc33c33c"
                                                  "aa400000001fcc33c33c")));
        QVERIFY(testing::waitFor([&] { return f.singleEnabled(); }));
        const QVector<int> pauses = f.demoClock.pauses();
        // The pauses of the whole colour show come to 9.8 seconds.
        QCOMPARE(std::accumulate(pauses.begin(), pauses.end(), 0), 9800);
        QCOMPARE(f.palette.foreColorText(), fore);
        QCOMPARE(f.palette.backColorText(), back);
        QCOMPARE(f.find<ui::ColorSwatch>("backSwatch")->color(), swatch);
        // Sending the palette back does not count as the user setting it, so the flag stays 0 as
        // before the run.
        QCOMPARE(f.link.isPaletteSet(), 0);
        QCOMPARE(f.link.isIdle(), 1);
        // The run switched the backlight on at the module, yet the window's button still offers to
        // do so.
        QCOMPARE(f.find<QPushButton>("backlightButton")->text(), QStringLiteral("打开背光"));
    }

    // A loop is held in one of its pauses, then stopped with its button.
    void stopDuringAPauseEndsTheShowAndRestoresTheButtons_data()
    {
        // "pause" is the number of the pause to hold, and "sent" is what must have reached the
        // module by then, from the backlight on.
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("pause");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("colour, first full-screen colour")
            << 1 << "colorCheck" << 1 << QStringList{kBacklightOn, "aa400000001fcc33c33c", "aa52cc33c33c"};
        // The first grid line runs from 0,0 to 0x1df = 479, the last column of the wider screen,
        // so this row also shows that the script follows the model.
        QTest::newRow("line, in the first grid on the VK-480B")
            << 2 << "lineCheck" << 3
            << QStringList{kBacklightOn, "aa40f8000000cc33c33c", "aa52cc33c33c", "aa40f80007e0cc33c33c",
                           "aa5d0000000001df0000cc33c33c", "aa5d00000000000000f0cc33c33c"};
    }
    void stopDuringAPauseEndsTheShowAndRestoresTheButtons()
    {
        QFETCH(int, model);
        QFETCH(QString, box);
        QFETCH(int, pause);
        QFETCH(QStringList, sent);
        DemoFixture f(model);
        f.tick(box.toLatin1());
        // Set before the click, or the run could be past the pause by the time it is chosen.
        f.demoClock.holdAt(pause);
        f.click("loopButton");
        const QByteArray expected = bytes(sent);
        QCOMPARE(f.module.take(int(expected.size())), expected);
        // The bytes arrive before the pause begins, so having them is not enough; only held()
        // tells that the run is waiting.
        QVERIFY(testing::waitFor([&] { return f.demoClock.held() == pause; }));
        QVERIFY(!f.singleEnabled());
        QVERIFY(f.loopEnabled());
        QCOMPARE(f.loopCaption(), QStringLiteral("停止演示"));

        // The same button now stops. The checks after it do not poll, so the click has to return
        // with the run already over.
        f.click("loopButton");
        QCOMPARE(f.loopCaption(), QStringLiteral("循环演示"));
        QVERIFY(f.singleEnabled());
        QVERIFY(f.loopEnabled());
        QVERIFY(!f.demo.isLooping());
        // Only the user's palette again, which the show had changed.
        QCOMPARE(f.module.take(10), QByteArray::fromHex("aa400000001fcc33c33c"));
        // One palette command and no more: the rest of the round is dropped.
        QCOMPARE(f.module.takeNow(), QByteArray());
        QCOMPARE(f.link.screenSize().width(), model == 2 ? 480 : 320);
        QCOMPARE(f.link.screenSize().height(), model == 2 ? 272 : 240);
        // The link is free for the window's own buttons.
        f.click("buzzerButton");
        QCOMPARE(f.module.take(7), QByteArray::fromHex("aa790acc33c33c"));
    }

    void closeDuringASingleRunEndsItAndClosesTheDialog_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("关闭") << false;
        QTest::newRow("close box") << true;
    }
    void closeDuringASingleRunEndsItAndClosesTheDialog()
    {
        QFETCH(bool, closeBox);
        DemoFixture f;
        f.tick("pictureCheck");
        // The first pause comes after the first picture, which makes 6 + 7 = 13 bytes so far.
        f.demoClock.holdAt(1);
        f.click("singleButton");
        QCOMPARE(f.module.take(13), QByteArray::fromHex("aa5fcc33c33c" "aa7000cc33c33c"));
        QVERIFY(testing::waitFor([&] { return f.demoClock.held() == 1; }));
        QVERIFY(!f.singleEnabled());
        QVERIFY(!f.loopEnabled());
        // A single run cannot be stopped with the loop button, so its caption stays and it is
        // disabled too; closing is what remains.
        QCOMPARE(f.loopCaption(), QStringLiteral("循环演示"));

        if (closeBox)
            f.demo.close();
        else
            f.click("closeButton");
        QVERIFY(!f.demo.isVisible());
        // Accepted for both ways out, although a QDialog closed by its close box is rejected by
        // default.
        QCOMPARE(f.demo.result(), int(QDialog::Accepted));
        // The second picture is not sent any more, and no palette either, as pictures leave the
        // colours alone.
        QCOMPARE(f.module.takeNow(), QByteArray());
    }

    // However the demonstration ends, the module draws with the colours the
    // swatches show again (a circle in the fore colour came out in the
    // show's last colours); a run that left the palette alone sends none.
    void theUsersPaletteReturnsWhenTheDemonstrationEnds_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("run");   // the button that starts it
        QTest::addColumn<QString>("end");   // finished, stop, close, close box
        QTest::addColumn<int>("heldPause"); // the pause it is held in before the end, 0 for none
        QTest::addColumn<bool>("restored");
        // Rows that finish by themselves hold no pause; the others are ended in the middle of a
        // show. "stop" goes with the loop button only, since that button stops nothing but a loop.
        QTest::newRow("colour, single run finished") << "colorCheck" << "singleButton" << "finished" << 0 << true;
        QTest::newRow("line, single run finished") << "lineCheck" << "singleButton" << "finished" << 0 << true;
        QTest::newRow("colour, loop stopped") << "colorCheck" << "loopButton" << "stop" << 2 << true;
        QTest::newRow("line, single run closed") << "lineCheck" << "singleButton" << "close" << 5 << true;
        QTest::newRow("colour, loop closed with the close box") << "colorCheck" << "loopButton" << "close box" << 3 << true;
        QTest::newRow("picture, single run finished") << "pictureCheck" << "singleButton" << "finished" << 0 << false;
        QTest::newRow("character, loop stopped") << "characterCheck" << "loopButton" << "stop" << 2 << false;
    }
    void theUsersPaletteReturnsWhenTheDemonstrationEnds()
    {
        QFETCH(QString, box);
        QFETCH(QString, run);
        QFETCH(QString, end);
        QFETCH(int, heldPause);
        QFETCH(bool, restored);
        DemoFixture f;
        // Blue on yellow differs from the palette a fresh window has, so the command can be told
        // from others on the line. In 5-6-5 bits blue is 0x001f and yellow 0xffe0, with the fore
        // colour first.
        f.palette.setForeColor(protocol::makeColorRef(0, 0, 255));
        f.palette.setBackColor(protocol::makeColorRef(255, 255, 0));
        f.click("setPaletteButton");
        const QByteArray userPalette = QByteArray::fromHex("aa40001fffe0cc33c33c");
        QCOMPARE(f.module.take(10), userPalette);

        f.tick(box.toLatin1());
        // 0 leaves the clock without a hold, and the run goes through to its end.
        f.demoClock.holdAt(heldPause);
        f.click(run.toLatin1());
        if (heldPause > 0) {
            QVERIFY(testing::waitFor([&] { return f.demoClock.held() == heldPause; }));
            if (end == "stop")
                f.click("loopButton");
            else if (end == "close")
                f.click("closeButton");
            else
                f.demo.close();
        } else {
            QVERIFY(testing::waitFor([&] { return f.singleEnabled() && f.loopEnabled(); }));
        }
        // The rows send different amounts, so everything is taken until the line falls quiet.
        const QByteArray wire = f.module.takeUntilQuiet(300);
        QVERIFY(wire.startsWith(QByteArray::fromHex("aa5fcc33c33c")));
        QCOMPARE(wire.endsWith(userPalette), restored);
        // Exactly once: a second copy would mean that the palette was restored twice or in the
        // middle of the show.
        QCOMPARE(wire.count(userPalette), restored ? 1 : 0);
        // The window's own state is as it was: the swatches, and drawing unlocked.
        QCOMPARE(f.find<ui::ColorSwatch>("foreSwatch")->color(), protocol::makeColorRef(0, 0, 255));
        QCOMPARE(f.link.isPaletteSet(), 1);
    }

    void aLoopWithNothingTickedRepeatsTheBacklightUntilStopped()
    {
        DemoFixture f;
        f.click("loopButton");
        // Five rounds of the six-byte backlight command prove that the loop repeats.
        QByteArray wire = f.module.take(5 * 6);
        f.click("loopButton");
        // What was already handed to the port may still arrive; then nothing.
        QByteArray more;
        // Takes what is left until one look finds nothing; the limit of 100 makes a loop that
        // never stops fail the next check instead of hanging the test.
        for (int round = 0; round < 100 && !(more = f.module.takeNow()).isEmpty(); ++round)
            wire += more;
        QCOMPARE(more, QByteArray());
        // No command was cut off halfway by the stop.
        QCOMPARE(wire.size() % 6, 0);
        QCOMPARE(wire, QByteArray::fromHex("aa5fcc33c33c").repeated(int(wire.size() / 6)));
    }
};

PANELTOOL_TEST_MAIN(DemoDialogTest)
#include "tst_demo_dialog.moc"
