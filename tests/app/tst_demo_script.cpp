// The automatic demonstration's script, read without waiting: the exact
// commands and pauses of each show on both models, and how a pass puts the
// shows, the backlight and the buzzer together.
#include "app/DemoScript.h"
#include "comm/LinkController.h"
#include "support/TestMain.h"

#include <QStringEncoder>
#include <QtTest>
#include <numeric>

using app::DemoBox;
using app::DemoScreen;
using app::DemoStep;
using app::DemoSteps;

namespace {

const DemoScreen kVK320A{protocol::ModelVK320A, 320, 240};
const DemoScreen kVK480B{protocol::ModelVK480B, 480, 272};

// Keeps the playing order, so an index into this list and the same index into pauses() mean the
// same step. The tests below rely on that when they check a command and its pause separately.
QStringList commands(const DemoSteps& steps)
{
    QStringList out;
    for (const DemoStep& s : steps)
        out << s.command;
    return out;
}

QVector<int> pauses(const DemoSteps& steps)
{
    QVector<int> out;
    for (const DemoStep& s : steps)
        out << s.pauseAfterMs;
    return out;
}

int totalPause(const DemoSteps& steps)
{
    const QVector<int> p = pauses(steps);
    return std::accumulate(p.begin(), p.end(), 0);
}

// Plays a pass into a list, optionally acting on each step as it comes.
struct Recorder {
    // Holds every step handed to the callback, including one that onStep then refuses.
    DemoSteps played;
    // May stay empty, in which case all steps are accepted. Returning false stops the pass.
    std::function<bool(const DemoStep&)> onStep;
    bool run(const app::DemoChoices& boxes, const DemoScreen& screen)
    {
        // The step is noted before onStep is asked, so onStep already finds it in `played` and can
        // decide by the count.
        return app::runDemoSequence(boxes, screen, [this](const DemoStep& s) {
            played << s;
            return onStep ? onStep(s) : true;
        });
    }
};

// Commands are compared as hex text, upper and lower case included: the script itself has 07E0 in
// one place and f800 in another.
const QString kBacklightOn = QStringLiteral("aa5fcc33c33c");
const QString kBuzzer = QStringLiteral("aa7950cc33c33c");

}  // namespace

// Lets DemoScreen be a column type in the data tables below. The macro specialises a Qt template,
// so it has to stand outside every namespace.
Q_DECLARE_METATYPE(app::DemoScreen)

class DemoScriptTest : public QObject {
    Q_OBJECT
private slots:
    void colourDemonstrationFillsNestedRectanglesThenEightBars_data()
    {
        QTest::addColumn<DemoScreen>("screen");
        QTest::addColumn<QString>("firstRect");
        QTest::addColumn<QString>("fortiethRect");
        QTest::addColumn<QString>("firstBar");
        QTest::addColumn<QString>("lastBar");
        // The rectangles move in by 4 across and 3 down each time. The first runs from (0, 0) to
        // (320, 240); the fortieth is 39 steps in, so 156 and 117, and runs from (156, 117) to
        // (164, 123). The bars are 320 / 8 = 40 wide with both ends included: 0 to 39 for the
        // first, 280 to 319 for the last.
        QTest::newRow("VK-320A") << kVK320A << "aa5a00000000014000f0cc33c33c" << "aa5a009c007500a4007bcc33c33c"
                                 << "aa5a00000000002700efcc33c33c" << "aa5a01180000013f00efcc33c33c";
        // Here the step across is 6 and the step down still 3, so the fortieth rectangle runs from
        // (234, 117) to (246, 155). The bars are 60 wide, the last from 420 to 479.
        QTest::newRow("VK-480B") << kVK480B << "aa5a0000000001e00110cc33c33c" << "aa5a00ea007500f6009bcc33c33c"
                                 << "aa5a00000000003b010fcc33c33c" << "aa5a01a4000001df010fcc33c33c";
    }
    void colourDemonstrationFillsNestedRectanglesThenEightBars()
    {
        QFETCH(DemoScreen, screen);
        QFETCH(QString, firstRect);
        QFETCH(QString, fortiethRect);
        QFETCH(QString, firstBar);
        QFETCH(QString, lastBar);
        const DemoSteps steps = app::colorDemo(screen);
        const QStringList c = commands(steps);
        // Three fills, forty rectangles and eight bars, two commands each: a colour command, then
        // the one that uses it. That makes 102, with the rectangles starting at index 6 and the
        // bars at 86.
        QCOMPARE(c.size(), 3 * 2 + 40 * 2 + 8 * 2);
        QCOMPARE(c.mid(0, 6), (QStringList{"aa400000001fcc33c33c", "aa52cc33c33c", "aa40000007E0cc33c33c",
                                           "aa52cc33c33c", "aa400000f800cc33c33c", "aa52cc33c33c"}));
        // Nested rectangles: the background grows by 60 each time.
        QCOMPARE(c[6], QStringLiteral("aa4000000000cc33c33c"));
        QCOMPARE(c[7], firstRect);
        QCOMPARE(c[8], QStringLiteral("aa400000003ccc33c33c"));
        // The fortieth background is 39 × 60 = 2340, which is 0x0924.
        QCOMPARE(c[6 + 2 * 39], QStringLiteral("aa4000000924cc33c33c"));
        QCOMPARE(c[7 + 2 * 39], fortiethRect);
        // Bars: black first, white last.
        QCOMPARE(c[86], QStringLiteral("aa4000000000cc33c33c"));
        QCOMPARE(c[87], firstBar);
        QCOMPARE(c[88], QStringLiteral("aa400000f800cc33c33c"));
        QStringList barColours;
        // Every second command from 86 on sets a bar's colour. The bar's own colour is the second
        // of the two in it, after the four characters "aa40" and the four digits of the first.
        for (int i = 86; i < 102; i += 2)
            barColours << c[i].mid(8, 4);
        QCOMPARE(barColours, (QStringList{"0000", "f800", "001f", "f81f", "ffe0", "07e0", "07ff", "ffff"}));
        QCOMPARE(c[101], lastBar);

        const QVector<int> p = pauses(steps);
        QCOMPARE(p.mid(0, 6), (QVector<int>{0, 1000, 0, 1000, 0, 1000}));
        QCOMPARE(p.mid(6, 4), (QVector<int>{0, 100, 0, 100}));
        QCOMPARE(p[85], 1100);  // the last rectangle: 100, then 1000
        QCOMPARE(p[101], 1100);
        // Fills 3 × 1000, rectangles 40 × 100 + 1000, bars 8 × 100 + 1000: together 9800 ms.
        QCOMPARE(totalPause(steps), 9800);
    }

    void lineDemonstrationDrawsGridsCirclesAndDiagonalsInItsWorkingSize_data()
    {
        QTest::addColumn<DemoScreen>("screen");
        QTest::addColumn<QStringList>("firstGridEnds");  // first lines of the first grid, and its last two
        QTest::addColumn<QStringList>("secondGridStep"); // its second pair of lines
        QTest::addColumn<QStringList>("circles");        // first and last
        QTest::addColumn<QStringList>("diagonals");
        // A grid is 80 pairs of lines, one across and one down, 4 and 3 apart on this model. The
        // last pair therefore starts from (79 × 4, 79 × 3) = (316, 237), which is 013c and 00ed.
        // Circles are centred at (160, 120), their radius going from 3 to 120 in 40 steps of 3.
        QTest::newRow("VK-320A") << kVK320A
                                 << QStringList{"aa5d00000000013f0000cc33c33c", "aa5d00000000000000f0cc33c33c",
                                                "aa5d013c00ed013f00edcc33c33c", "aa5d013c00ed013c00f0cc33c33c"}
                                 << QStringList{"aa560000000300040003cc33c33c", "aa560004000000040003cc33c33c"}
                                 << QStringList{"aa570100a0007803cc33c33c", "aa570100a0007878cc33c33c"}
                                 << QStringList{"aa5600000000013f00efcc33c33c", "aa56000000ef013f0000cc33c33c"};
        // 480 × 240 on the VK-480B: the vertical lines end at 240, the
        // circles are centred at (240, 120).
        QTest::newRow("VK-480B") << kVK480B
                                 << QStringList{"aa5d0000000001df0000cc33c33c", "aa5d00000000000000f0cc33c33c",
                                                "aa5d01da00ed01df00edcc33c33c", "aa5d01da00ed01da00f0cc33c33c"}
                                 << QStringList{"aa560000000300060003cc33c33c", "aa560006000000060003cc33c33c"}
                                 << QStringList{"aa570100f0007803cc33c33c", "aa570100f0007878cc33c33c"}
                                 << QStringList{"aa560000000001df00efcc33c33c", "aa56000000ef01df0000cc33c33c"};
    }
    void lineDemonstrationDrawsGridsCirclesAndDiagonalsInItsWorkingSize()
    {
        QFETCH(DemoScreen, screen);
        QFETCH(QStringList, firstGridEnds);
        QFETCH(QStringList, secondGridStep);
        QFETCH(QStringList, circles);
        QFETCH(QStringList, diagonals);
        const DemoSteps steps = app::lineDemo(screen);
        const QStringList c = commands(steps);
        // Three opening commands, two grids of 160 lines, a colour and a clear, forty circles, a
        // colour and two diagonals: 368 in all. The fixed indices below follow from this sum.
        QCOMPARE(c.size(), 3 + 160 + 160 + 2 + 40 + 1 + 2);
        QCOMPARE(c.mid(0, 3), (QStringList{"aa40f8000000cc33c33c", "aa52cc33c33c", "aa40f80007e0cc33c33c"}));
        // Index 3 is the first grid's first line; 161 and 162 are its eightieth pair, just before
        // the second grid starts at 163.
        QCOMPARE((QStringList{c[3], c[4], c[161], c[162]}), firstGridEnds);
        // The second grid, in the foreground colour, from the edges.
        QCOMPARE(c[163], QStringLiteral("aa560000000000000000cc33c33c"));
        // The second grid's lines grow out of the edges. Its first pair has no length, and its
        // second reaches (4, 3), or (6, 3) on the wider model, from the left and from the top.
        QCOMPARE(c.mid(165, 2), secondGridStep);
        QCOMPARE(c.mid(323, 2), (QStringList{"aa40f8000001cc33c33c", "aa52cc33c33c"}));
        QCOMPARE((QStringList{c[325], c[364]}), circles);
        QCOMPARE(c[365], QStringLiteral("aa4007e00001cc33c33c"));
        QCOMPARE(c.mid(366, 2), diagonals);

        const QVector<int> p = pauses(steps);
        QCOMPARE(p.mid(0, 5), (QVector<int>{0, 100, 0, 10, 10}));
        QCOMPARE(p[322], 810);  // the last line of the second grid: 10, then 800
        QCOMPARE(p.mid(323, 3), (QVector<int>{0, 100, 100}));
        QCOMPARE(p.mid(365, 3), (QVector<int>{0, 50, 1000}));
        // In playing order: the first clear, 320 grid lines, the hold after the grids, the second
        // clear, 40 circles and the two diagonals. Together 9250 ms, the same for both models.
        QCOMPARE(totalPause(steps), 100 + 320 * 10 + 800 + 100 + 40 * 100 + 50 + 1000);
    }

    void pictureDemonstrationShowsSlotsZeroAndOneThenFiveCrops()
    {
        const DemoSteps steps = app::pictureDemo();
        // The short form shows slots 0 and 1. The five crops all name slot 0 and the same four
        // values 100, 100, 200, 200; they differ in the last pair, which grows from 0x0f to 0x4f
        // in steps of 0x10.
        QCOMPARE(commands(steps), (QStringList{"aa7000cc33c33c", "aa7001cc33c33c",
                                               "aa7100000064006400c800c8000f000fcc33c33c",
                                               "aa7100000064006400c800c8001f001fcc33c33c",
                                               "aa7100000064006400c800c8002f002fcc33c33c",
                                               "aa7100000064006400c800c8003f003fcc33c33c",
                                               "aa7100000064006400c800c8004f004fcc33c33c"}));
        QCOMPARE(pauses(steps), (QVector<int>{1000, 1000, 100, 100, 100, 100, 2000}));
    }

    // The dialog's hint names the slots the picture demonstration really shows.
    void thePictureHintNamesTheSlotsTheDemonstrationShows()
    {
        QStringList shown;
        for (const QString& c : commands(app::pictureDemo())) {
            const int digits = c.startsWith(QLatin1String("aa70")) ? 2 : 4;  // the short form has a one-byte slot
            // Reads the slot as hex and writes it in decimal, as the hint does, so "00" and the
            // long form's "0000" both become "0". The crops then add no further slot, and "0" and
            // "1" remain.
            const QString slot = QString::number(c.mid(4, digits).toInt(nullptr, 16));
            if (!shown.contains(slot))
                shown << slot;
        }
        // This comparison ties the hint to the script. The one after it fixes the wording, so a
        // change of slots in script and hint together is noticed too.
        QCOMPARE(app::pictureDemoHint(), QStringLiteral("请确保图片区%1号有图片").arg(shown.join(QStringLiteral("、"))));
        QCOMPARE(app::pictureDemoHint(), QStringLiteral("请确保图片区0、1号有图片"));
    }

    void characterDemonstrationSendsTheBannerInFourSizes()
    {
        const QByteArray banner = app::demoBannerGbk();
        QCOMPARE(banner.size(), 38);
        QStringEncoder gbk("GBK");
        // Which encodings QStringEncoder knows by name depends on how Qt was built, so a missing
        // GBK fails here and not as a puzzling difference in the bytes.
        QVERIFY(gbk.isValid());
        // The banner exists as bytes and as text, and the two must stay in step. hasError() would
        // reveal a character that GBK cannot express.
        QCOMPARE(QByteArray(gbk.encode(app::demoBannerText())), banner);
        QVERIFY(!gbk.hasError());

        // Upper case, because the script writes the banner's bytes that way while the command's
        // end stays lower case, and the comparison tells them apart.
        const QString text = QString::fromLatin1(banner.toHex().toUpper());
        const DemoSteps steps = app::characterDemo();
        // Colours and text are the same in all four. The second 16-bit value goes 30, 60, 100,
        // 150, and the two bytes after it change with the size.
        QCOMPARE(commands(steps), (QStringList{"aa98000a001e20c100F80007E0" + text + "cc33c33c",
                                               "aa98000a003c21c100F80007E0" + text + "cc33c33c",
                                               "aa98000a0064224100F80007E0" + text + "cc33c33c",
                                               "aa98000a0096238100F80007E0" + text + "cc33c33c"}));
        QCOMPARE(pauses(steps), (QVector<int>{200, 200, 200, 1200}));
    }

    void aPassOpensWithTheBacklightAndEachShowWithTheBuzzer_data()
    {
        QTest::addColumn<QList<DemoBox>>("ticked");
        QTest::addColumn<QStringList>("opening");  // the commands before the first show's own
        QTest::addColumn<int>("buzzers");
        QTest::addColumn<int>("steps");
        // The number of commands in each show, as the tests above establish them. A show that
        // gains or loses a command needs its number changed here too.
        const int c = 102, l = 368, p = 7, t = 4;
        QTest::newRow("nothing ticked") << QList<DemoBox>{} << QStringList{kBacklightOn} << 0 << 1;
        // A beep belongs to the start of a show, so with no show ticked the buzzer box has nothing
        // to do and the backlight command is the whole pass.
        QTest::newRow("buzzer alone") << QList<DemoBox>{DemoBox::Buzzer} << QStringList{kBacklightOn} << 0 << 1;
        QTest::newRow("all four, no buzzer")
            << QList<DemoBox>{DemoBox::Color, DemoBox::Line, DemoBox::Picture, DemoBox::Character}
            << QStringList{kBacklightOn, "aa400000001fcc33c33c"} << 0 << 1 + c + l + p + t;
        // One beep for each of the four shows: 1 + 4 + 102 + 368 + 7 + 4 = 486 commands.
        QTest::newRow("all four with buzzer")
            << QList<DemoBox>{DemoBox::Color, DemoBox::Line, DemoBox::Picture, DemoBox::Character, DemoBox::Buzzer}
            << QStringList{kBacklightOn, kBuzzer, "aa400000001fcc33c33c"} << 4 << 1 + 4 + c + l + p + t;
        QTest::newRow("picture with buzzer") << QList<DemoBox>{DemoBox::Picture, DemoBox::Buzzer}
                                             << QStringList{kBacklightOn, kBuzzer, "aa7000cc33c33c"} << 1 << 1 + 1 + p;
    }
    void aPassOpensWithTheBacklightAndEachShowWithTheBuzzer()
    {
        QFETCH(QList<DemoBox>, ticked);
        QFETCH(QStringList, opening);
        QFETCH(int, buzzers);
        QFETCH(int, steps);
        app::DemoChoices boxes;
        for (DemoBox b : ticked)
            boxes.set(b, true);
        Recorder r;
        QVERIFY(r.run(boxes, kVK480B));
        const QStringList c = commands(r.played);
        QCOMPARE(c.size(), steps);
        QCOMPARE(c.mid(0, opening.size()), opening);
        QCOMPARE(c.count(kBacklightOn), 1);
        QCOMPARE(c.count(kBuzzer), buzzers);
        // Each beep opens a show: the next command is that show's first.
        const QStringList firsts{"aa400000001fcc33c33c", "aa40f8000000cc33c33c", "aa7000cc33c33c",
                                 commands(app::characterDemo()).first()};
        // value() gives an empty string past the end of the list, so a beep with no show after it
        // fails the check instead of reading out of range.
        for (int i = 0; i < c.size(); ++i)
            if (c[i] == kBuzzer)
                QVERIFY2(firsts.contains(c.value(i + 1)), qPrintable(c.value(i + 1)));
    }

    void boxesCountFromTheMomentTheyAreRead()
    {
        app::DemoChoices boxes;
        boxes.set(DemoBox::Color, true);
        boxes.set(DemoBox::Line, true);
        Recorder r;
        // While the colour show plays, the user clears "线条演示" and ticks
        // "图片演示" and "蜂鸣器开".
        r.onStep = [&](const DemoStep& s) {
            // Acts on the colour show's first command, when that show has begun and the later
            // boxes have yet to be read.
            if (s.command == QLatin1String("aa400000001fcc33c33c")) {
                boxes.set(DemoBox::Line, false);
                boxes.set(DemoBox::Picture, true);
                boxes.set(DemoBox::Buzzer, true);
            }
            return true;
        };
        QVERIFY(r.run(boxes, kVK320A));
        const QStringList c = commands(r.played);
        // Backlight, colour show, one beep and the picture show. None of the 368 line commands is
        // left.
        QCOMPARE(c.size(), 1 + 102 + 1 + 7);
        QCOMPARE(c[1], QStringLiteral("aa400000001fcc33c33c"));  // no beep: the box was clear then
        // Index 103 follows the backlight and the 102 colour commands. The buzzer ticked in
        // mid-pass sounds for the next show to start.
        QCOMPARE(c.mid(103, 2), (QStringList{kBuzzer, "aa7000cc33c33c"}));
    }

    void aStoppedPassSendsNothingMore()
    {
        app::DemoChoices boxes;
        boxes.set(DemoBox::Color, true);
        boxes.set(DemoBox::Picture, true);
        Recorder r;
        // The recorder has already added the step, so the fifth one is refused with the size at 5.
        // It still counts as played, and nothing may come after it.
        r.onStep = [&](const DemoStep&) { return r.played.size() < 5; };
        QVERIFY(!r.run(boxes, kVK320A));
        QCOMPARE(r.played.size(), 5);
    }
};

PANELTOOL_TEST_GUILESS_MAIN(DemoScriptTest)
#include "tst_demo_script.moc"
