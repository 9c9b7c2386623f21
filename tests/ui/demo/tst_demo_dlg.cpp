// The demonstration dialog as a user meets it, with the module's end of the
// line: what it shows, what a run sends, the buttons while it runs, and that
// Stop and Close end sending at once.
#include "../UiFixture.h"

#include "app/DemoScript.h"
#include "protocol/CommandText.h"
#include "ui/demo/DemoDlg.h"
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
    void HoldAt(int n) { hold_ = n; }
    int Held() const { return held_; }  // the pause being held, 0 for none

    bool Pause(int ms, const std::function<bool()>& until = {}) override
    {
        // Pauses are numbered over the clock's whole life, beginning with 1, whichever run they
        // belong to.
        const int n = ++count_;
        // A hold of 0 never applies. Once the number is reached, each later pause is held as well
        // until its own condition is true.
        if (hold_ > 0 && n >= hold_) {
            std::unique_lock<std::mutex> lock(mutex_);
            held_ = n;
            // wait() looks at the condition before it sleeps, so a pause whose stop has already
            // been requested goes straight through. Without a condition nothing could end the
            // hold.
            cv_.wait(lock, [&] { return until && until(); });
            held_ = 0;
        }
        // The pause is handed on after the hold as well, so the recorded list has no holes.
        return FakeClock::Pause(ms, until);
    }
    // Waits for a Wake() that still has the mutex, since neither the mutex nor the condition
    // variable may be destroyed under it.
    ~HoldingClock() override { std::lock_guard<std::mutex> lock(mutex_); }  // as FakeClock's
    void Wake() override
    {
        {
            // Between its test and its sleep the waiting thread has the mutex, so a notice sent
            // with the mutex taken cannot slip in there unheard.
            std::lock_guard<std::mutex> lock(mutex_);
            cv_.notify_all();
        }
        FakeClock::Wake();
    }

private:
    // Shared between the test's thread and the one that runs the show; being atomic, they can be
    // polled without taking the mutex.
    std::atomic<int> hold_{0};
    std::atomic<int> held_{0};
    std::atomic<int> count_{0};
    std::mutex mutex_;
    std::condition_variable cv_;
};

// The tool's window on a pty with the port open, and the demonstration
// dialog over it, timed by a clock of its own.
struct DemoFixture : testing::UiFixture {
    explicit DemoFixture(int modelIndex = 1)
    {
        // The port is opened for the chosen model first, so the dialog appears over a window that
        // is ready to send.
        OpenPort(modelIndex);
        demo.show();
    }
    // The dialog is a child of the window: Find and Click reach its controls.
    void Tick(const char* box) { Find<QCheckBox>(box)->setChecked(true); }
    bool SingleEnabled() { return Find("btnSingle")->isEnabled(); }
    bool LoopEnabled() { return Find("btnLoop")->isEnabled(); }
    QString LoopCaption() { return Find<QPushButton>("btnLoop")->text(); }

    // The dialog refers to the context and the context to the clock, so the declaration order has
    // to stay: the dialog is destroyed first and the clock after it.
    HoldingClock demoClock;
    ui::UiContext demoCtx{link, reports, prompts, demoClock, palette, device};
    ui::CDemoDlg demo{demoCtx, &dlg};
};

// The expected wire is the commands end to end, as nothing is sent between them.
QByteArray Bytes(const QStringList& commands)
{
    QByteArray out;
    for (const QString& c : commands)
        out += protocol::ConvertCommandText(c).bytes;
    return out;
}

QByteArray Bytes(const app::DemoSteps& steps)
{
    QStringList commands;
    for (const app::DemoStep& s : steps)
        commands << s.command;
    return Bytes(commands);
}

// Listed in the order in which the captions are expected.
const char* const kBoxes[] = {"chkColor", "chkLine", "chkPicture", "chkCharacter", "chkBuzzer"};
const QString kBacklightOn = QStringLiteral("aa5fcc33c33c");

}  // namespace

class DemoDlgTest : public QObject {
    Q_OBJECT
private slots:
    void opensFromTheWindowWithItsControlsAndEveryBoxClearEachTime()
    {
        testing::UiFixture f;
        f.OpenPort();
        QStringList seen;
        auto inspect = [&](bool tickAll) {
            // Queued first, because the click that opens the dialog blocks until the dialog
            // closes; the timer then fires in the modal loop.
            QTimer::singleShot(0, [&, tickAll] {
                auto* demo = qobject_cast<ui::CDemoDlg*>(QApplication::activeModalWidget());
                QVERIFY(demo);
                seen << demo->windowTitle();
                // Dialog units depend on the font, so the pixels are computed and not written
                // down.
                const ui::DialogUnits units(ui::DialogFont());
                QCOMPARE(demo->size(), QSize(units.X(316), units.Y(244)));
                QStringList groups;
                for (QGroupBox* g : demo->findChildren<QGroupBox*>())
                    groups << g->title();
                // The group boxes are compared by title, whatever order they are found in.
                groups.sort();
                seen << groups;
                for (QLabel* l : demo->findChildren<QLabel*>())
                    seen << l->text();
                for (const char* name : kBoxes) {
                    auto* box = demo->findChild<QCheckBox*>(QLatin1String(name));
                    seen << box->text() + (box->isChecked() ? QStringLiteral("√") : QString());
                    // Ticked on the first visit, so that the second can show that each box starts
                    // clear.
                    box->setChecked(tickAll);
                }
                for (const char* name : {"btnSingle", "btnLoop", "btnClose"}) {
                    auto* b = demo->findChild<QPushButton*>(QLatin1String(name));
                    seen << b->text() + (b->isEnabled() ? QString() : QStringLiteral("(disabled)"));
                }
                // Ends the modal loop and lets the opening click return.
                demo->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
            });
            f.Click("btnAutoDemo");
        };
        inspect(true);
        const QStringList first = seen;
        QCOMPARE(first, (QStringList{"自动演示", "演示模式", "请选择演示内容", "至少选择一项演示内容",
                                     "请确保图片区0、1号有图片", "请确保字库已经烧录", "色彩演示", "线条演示",
                                     "图片演示", "字符演示", "蜂鸣器开", "单次演示", "循环演示", "关闭"}));
        seen.clear();
        inspect(false);
        QCOMPARE(seen, first);  // nothing ticked carries over
        // Looking at the dialog costs the module nothing.
        QCOMPARE(f.WireNow(), QByteArray());
    }

    void escapeAndEnterDoNothing()
    {
        DemoFixture f;
        f.Tick("chkPicture");
        QPushButton* single = f.Find<QPushButton>("btnSingle");
        // The focused button is the one Enter would press in an ordinary dialog.
        single->setFocus();
        for (QWidget* target : {static_cast<QWidget*>(single), static_cast<QWidget*>(&f.demo)})
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                QTest::keyClick(target, key);
        QVERIFY(f.demo.isVisible());
        // 0 is also the result of a rejected dialog, so it proves little without the visible
        // window above.
        QCOMPARE(f.demo.result(), 0);
        QCOMPARE(f.WireNow(), QByteArray());
    }

    void aShortSingleRunSendsItsCommandsAndGivesTheButtonsBack()
    {
        DemoFixture f;
        // The echo checked at the end is written only while commands are shown.
        f.dlg.m_chkShowCommands->setChecked(true);
        f.Tick("chkPicture");
        f.Tick("chkBuzzer");
        f.Click("btnSingle");
        // The buzzer command follows the backlight, then two pictures, then five commands whose
        // last two values rise from 0x0f to 0x4f by 0x10. That makes 127 bytes.
        const QStringList sent{kBacklightOn,
                               "aa7950cc33c33c",
                               "aa7000cc33c33c",
                               "aa7001cc33c33c",
                               "aa7100000064006400c800c8000f000fcc33c33c",
                               "aa7100000064006400c800c8001f001fcc33c33c",
                               "aa7100000064006400c800c8002f002fcc33c33c",
                               "aa7100000064006400c800c8003f003fcc33c33c",
                               "aa7100000064006400c800c8004f004fcc33c33c"};
        const QByteArray expected = Bytes(sent);
        QCOMPARE(f.Wire(int(expected.size())), expected);
        // The buttons come back a little after the last byte, so they are waited for.
        QVERIFY(testing::WaitFor([&] { return f.SingleEnabled() && f.LoopEnabled(); }));
        QCOMPARE(f.LoopCaption(), QStringLiteral("循环演示"));
        // One entry for each pause, 4400 ms together.
        QCOMPARE(f.demoClock.Pauses(), (QVector<int>{1000, 1000, 100, 100, 100, 100, 2000}));
        QCOMPARE(f.WireNow(), QByteArray());
        // Echoed from the worker, in order, on the window's thread.
        QString echo;
        // Each echo begins with its line break instead of ending with one, so the log starts with
        // an empty line.
        for (const QString& c : sent)
            echo += QStringLiteral("\r\n  09:05:03  指令：") + c;
        QVERIFY(testing::WaitFor([&] { return f.CommandLog() == echo; }));
    }

    void aSingleRunWithNothingTickedSendsOnlyTheBacklight()
    {
        DemoFixture f;
        // Only the buzzer is ticked, and that alone is no show: its own command is not sent
        // either.
        f.Tick("chkBuzzer");
        f.Click("btnSingle");
        QCOMPARE(f.Wire(6), QByteArray::fromHex("aa5fcc33c33c"));
        QVERIFY(testing::WaitFor([&] { return f.SingleEnabled() && f.LoopEnabled(); }));
        QCOMPARE(f.WireNow(), QByteArray());
    }

    void theColourRunChangesTheModulesPaletteButNotTheWindows()
    {
        DemoFixture f;
        // Taken before the run, for the comparison after it.
        const QString fore = f.palette.m_strForeColor, back = f.palette.m_strBackColor;
        const protocol::ColorRef swatch = f.dlg.m_swatchBack->Color();
        f.Tick("chkColor");
        f.Click("btnSingle");
        const QByteArray expected = Bytes(QStringList{kBacklightOn}) + Bytes(app::ColorDemo({protocol::ModelVK320A, 320, 240}));
        const QByteArray wire = f.Wire(int(expected.size()));
        QCOMPARE(wire, expected);
        // The end in plain bytes, apart from the script: the last palette and a bar of 40 columns,
        // 0x118 = 280 to 0x13f = 319, over all 240 rows.
        QVERIFY(wire.endsWith(QByteArray::fromHex("aa400000ffffcc33c33c" "aa5a01180000013f00efcc33c33c")));
        QVERIFY(testing::WaitFor([&] { return f.SingleEnabled(); }));
        const QVector<int> pauses = f.demoClock.Pauses();
        // The colour show waits 9.8 seconds in all, counted by the clock.
        QCOMPARE(std::accumulate(pauses.begin(), pauses.end(), 0), 9800);
        QCOMPARE(f.palette.m_strForeColor, fore);
        QCOMPARE(f.palette.m_strBackColor, back);
        QCOMPARE(f.dlg.m_swatchBack->Color(), swatch);
        // The show's palette commands do not pass for the user's own, and the link is idle again
        // after them.
        QCOMPARE(f.link.m_bPaletteSet.load(), 0);
        QCOMPARE(f.link.m_bLinkIdle.load(), 1);
        // The button goes by the user's clicks, not by the backlight command of the run.
        QCOMPARE(f.dlg.m_btnBacklight->text(), QStringLiteral("打开背光"));
    }

    // A loop is held in one of its pauses, then stopped with its button.
    void stopDuringAPauseSendsNothingMoreAndRestoresTheButtons_data()
    {
        // Each row names the pause to hold and the commands that come before it.
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("pause");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("colour, first full-screen colour")
            << 1 << "chkColor" << 1 << QStringList{kBacklightOn, "aa400000001fcc33c33c", "aa52cc33c33c"};
        // 0x1df = 479 is the last column of this model's screen, where the narrower one would end
        // at 319.
        QTest::newRow("line, in the first grid on the VK-480B")
            << 2 << "chkLine" << 3
            << QStringList{kBacklightOn, "aa40f8000000cc33c33c", "aa52cc33c33c", "aa40f80007e0cc33c33c",
                           "aa5d0000000001df0000cc33c33c", "aa5d00000000000000f0cc33c33c"};
    }
    void stopDuringAPauseSendsNothingMoreAndRestoresTheButtons()
    {
        QFETCH(int, model);
        QFETCH(QString, box);
        QFETCH(int, pause);
        QFETCH(QStringList, sent);
        DemoFixture f(model);
        f.Tick(box.toLatin1());
        // The hold has to be in place before the run starts counting.
        f.demoClock.HoldAt(pause);
        f.Click("btnLoop");
        const QByteArray expected = Bytes(sent);
        QCOMPARE(f.Wire(int(expected.size())), expected);
        // The bytes alone do not say that the run is already waiting; this does.
        QVERIFY(testing::WaitFor([&] { return f.demoClock.Held() == pause; }));
        QVERIFY(!f.SingleEnabled());
        QVERIFY(f.LoopEnabled());
        QCOMPARE(f.LoopCaption(), QStringLiteral("停止演示"));

        // What follows is checked without polling, so the stop must be complete when the click
        // returns.
        f.Click("btnLoop");
        QCOMPARE(f.LoopCaption(), QStringLiteral("循环演示"));
        QVERIFY(f.SingleEnabled());
        QVERIFY(f.LoopEnabled());
        QCOMPARE(f.demo.m_bLooping, 0);
        // The held show is left where it was, with no further command.
        QCOMPARE(f.WireNow(), QByteArray());
        // The show leaves the model's screen size in the link as it was.
        QCOMPARE(f.link.m_nScreenWidth.load(), model == 2 ? 480 : 320);
        QCOMPARE(f.link.m_nScreenHeight.load(), model == 2 ? 272 : 240);
        // The link is free for the window's own buttons.
        f.Click("btnBuzzer");
        QCOMPARE(f.Wire(7), QByteArray::fromHex("aa790acc33c33c"));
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
        f.Tick("chkPicture");
        // Held after the first picture: 6 bytes of backlight and 7 of picture.
        f.demoClock.HoldAt(1);
        f.Click("btnSingle");
        QCOMPARE(f.Wire(13), QByteArray::fromHex("aa5fcc33c33c" "aa7000cc33c33c"));
        QVERIFY(testing::WaitFor([&] { return f.demoClock.Held() == 1; }));
        QVERIFY(!f.SingleEnabled());
        // Unlike in a loop, both start buttons are disabled, so the run can be ended only by
        // closing the dialog.
        QVERIFY(!f.LoopEnabled());
        QCOMPARE(f.LoopCaption(), QStringLiteral("循环演示"));

        if (closeBox)
            f.demo.close();
        else
            f.Click("btnClose");
        QVERIFY(!f.demo.isVisible());
        // The close box gives Accepted too, where a plain QDialog would give Rejected.
        QCOMPARE(f.demo.result(), int(QDialog::Accepted));
        // The next picture would have been aa7001; it stays unsent.
        QCOMPARE(f.WireNow(), QByteArray());
    }

    void aLoopWithNothingTickedRepeatsTheBacklightUntilStopped()
    {
        DemoFixture f;
        f.Click("btnLoop");
        // Five backlight commands of six bytes, so the loop has gone round several times before it
        // is stopped.
        QByteArray wire = f.Wire(5 * 6);
        f.Click("btnLoop");
        // What was already handed to the port may still arrive; then nothing.
        QByteArray more;
        // The limit of 100 looks keeps a loop that goes on sending from hanging the test; it then
        // fails on the next line.
        for (int round = 0; round < 100 && !(more = f.WireNow()).isEmpty(); ++round)
            wire += more;
        QCOMPARE(more, QByteArray());
        // The total is a whole number of commands, so the stop did not cut one in two.
        QCOMPARE(wire.size() % 6, 0);
        QCOMPARE(wire, QByteArray::fromHex("aa5fcc33c33c").repeated(int(wire.size() / 6)));
    }
};

QTEST_MAIN(DemoDlgTest)
#include "tst_demo_dlg.moc"
