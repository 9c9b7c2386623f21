// "发送>>" of the text page: the spacing command, the pause, the text command,
// and every refusal, seen on the wire, in the command log and in the boxes.
#include "app/CharacterDisplay.h"
#include "comm/LinkController.h"
#include "comm/PortMap.h"
#include "protocol/CommandText.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/TestMain.h"
#include "support/ToolOnLine.h"
#include "support/Wait.h"

#include <QtTest>

using namespace app;
using namespace core;

// Lets a BoxKind travel in a QVariant, which the "kind" column of linkStateIsCheckedFirst_data()
// needs.
Q_DECLARE_METATYPE(core::BoxKind)

namespace {

// One tool with an open port for one test. The display under test gets its values from the two
// members below instead of from a page, so a test plays the user by changing fields or style at
// the moment it wants.
struct Fixture : testing::ToolOnLine {
    explicit Fixture(bool paletteSet = true)
    {
        // sent() reads the commands back from the log, so they have to be echoed there.
        link.setShowCommands(true);
        page.setObjectName(QStringLiteral("textPage"));
        openWithModel(1);  // VK-320A: 320 x 240
        if (paletteSet) {
            link.sendPalette(palette.paletteCommand());
            // Takes the palette command's 10 bytes off the line and empties the log, so that the
            // tests see only what the display sends.
            module.take(10);
            commandLog.clearLog();
        }
        // As the text page shows them.
        QObject::connect(&display, &CharacterDisplay::problemOccurred, &page,
                         [this](const core::Problem& p) { core::showProblem(prompts, &page, p); });
        // These values can be found in the frames below: x 10 is 000a, y 20 is 0014, and the
        // spacings 2 and 4 give 0204.
        fields = TextFields{QStringLiteral("A中"), 10, 20, 2, 4};
        style = TextStyle{3, true, true, QStringLiteral("F800"), QStringLiteral("07E0")};
    }
    // The command texts sent so far, from the command log's echoes.
    QStringList sent()
    {
        QStringList texts;
        // Keeps what follows the first “指令：” of a line, so whatever the log puts before it does
        // not matter.
        for (const QString& line : commandLog.text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            texts << line.section(QStringLiteral("指令："), 1);
        return texts;
    }
    // The bytes the given command texts stand for, joined in order. Comparing them with what the
    // module received ties the log to the wire.
    QByteArray wireBytes(const QStringList& texts)
    {
        QByteArray bytes;
        for (const QString& t : texts)
            bytes += protocol::convertCommandText(t).bytes;
        return bytes;
    }

    std::optional<TextFields> fields;
    TextStyle style;
    // The callbacks return the members as they are at the time of the call, so a change made after
    // onSendText() can still reach a later command.
    CharacterDisplay display{link, [this] { return fields; }, [this] { return style; }};
};

// The spacing command for the default fields: 02 across and 04 down, between aa41 and the closing
// cc33c33c.
const QString kSpacing24 = QStringLiteral("aa410204cc33c33c");

}  // namespace

class CharacterDisplayTest : public QObject {
    Q_OBJECT
private slots:
    void textCommandFollowsTheSpacingAfterThePause_data()
    {
        QTest::addColumn<int>("sizeIndex");
        QTest::addColumn<bool>("foreground");
        QTest::addColumn<bool>("background");
        QTest::addColumn<QByteArray>("frame");
        // After the position come the size byte 22, the flag byte c1 and 00, then the colours f800
        // and 07e0, then the text: 41 for the letter and d6d0 for the Chinese character in GBK.
        // Across the rows the size byte is 1f plus the index, so index 3 gives 22. The flag byte
        // is 01, plus 80 for the foreground and 40 for the background, which makes c1 with both.
        QTest::newRow("A中 at 10,20, 24 dots, both colours")
            << 3 << true << true << QByteArray::fromHex("aa98000a001422c100f80007e041d6d0cc33c33c");
        QTest::newRow("12 dots, neither colour")
            << 1 << false << false << QByteArray::fromHex("aa98000a0014200100f80007e041d6d0cc33c33c");
        QTest::newRow("16 dots, foreground only")
            << 2 << true << false << QByteArray::fromHex("aa98000a0014218100f80007e041d6d0cc33c33c");
        QTest::newRow("32 dots, background only")
            << 4 << false << true << QByteArray::fromHex("aa98000a0014234100f80007e041d6d0cc33c33c");
    }
    void textCommandFollowsTheSpacingAfterThePause()
    {
        QFETCH(int, sizeIndex);
        QFETCH(bool, foreground);
        QFETCH(bool, background);
        QFETCH(QByteArray, frame);
        Fixture f;
        f.display.onSendText();
        QCOMPARE(f.sent(), QStringList{kSpacing24});
        // The size and the boxes are taken when the text command is built.
        f.style = TextStyle{sizeIndex, foreground, background, QStringLiteral("F800"), QStringLiteral("07E0")};
        // The clock moves only by hand: at 99 ms the spacing is still alone, and one more
        // millisecond brings the text command.
        f.clock.advance(99);
        QCOMPARE(f.sent().size(), 1);
        f.clock.advance(1);
        QCOMPARE(f.sent().size(), 2);
        // Expects the 8 spacing bytes and the 20 of the text frame back to back, with nothing
        // between them.
        QCOMPARE(f.module.take(8 + frame.size(), 2000), QByteArray::fromHex("aa410204cc33c33c") + frame);
        QCOMPARE(f.prompts.count(), 0);
    }

    void valuesAreCheckedInOrderBeforeAnythingIsSent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("spacingH");
        QTest::addColumn<int>("spacingV");
        QTest::addColumn<QString>("message");  // empty: both commands go out
        QTest::addColumn<int>("textBytes");

        const QString tooMany = QStringLiteral("输入的字符过多！");
        const QString spacing = QStringLiteral("字符间距超过有效值。");
        const QString outside = QStringLiteral("输入坐标超出显示区域！");
        const QString a200(200, QLatin1Char('a'));
        const QString zh100 = QStringLiteral("中").repeated(100);
        // The limit is 200 bytes in GBK, not 200 characters: 200 letters fill it, and so do 100
        // Chinese characters at two bytes each.
        QTest::newRow("200 ASCII bytes") << a200 << 0 << 0 << 0 << 0 << QString() << 200;
        QTest::newRow("201 ASCII bytes") << a200 + QLatin1Char('a') << 0 << 0 << 0 << 0 << tooMany << 0;
        QTest::newRow("100 Chinese characters") << zh100 << 0 << 0 << 0 << 0 << QString() << 200;
        QTest::newRow("100 Chinese characters and a letter") << zh100 + QLatin1Char('a') << 0 << 0 << 0 << 0 << tooMany << 0;
        // A line break goes out as CR LF, so 99 * 2 + 2 = 200 still fits, while the two breaks of
        // the next row make 202.
        QTest::newRow("a line break counts two bytes")
            << QStringLiteral("中").repeated(99) + QLatin1Char('\n') << 0 << 0 << 0 << 0 << QString() << 200;
        QTest::newRow("two line breaks overflow")
            << QStringLiteral("中").repeated(99) + QStringLiteral("\n\n") << 0 << 0 << 0 << 0 << tooMany << 0;
        // Empty text is no error: both commands go out and the text frame carries no text bytes.
        QTest::newRow("empty text") << QString() << 0 << 0 << 0 << 0 << QString() << 0;
        QTest::newRow("spacing 255 and 255") << QStringLiteral("a") << 0 << 0 << 255 << 255 << QString() << 1;
        QTest::newRow("horizontal spacing 256") << QStringLiteral("a") << 0 << 0 << 256 << 0 << spacing << 0;
        QTest::newRow("vertical spacing 256") << QStringLiteral("a") << 0 << 0 << 0 << 256 << spacing << 0;
        QTest::newRow("negative spacing") << QStringLiteral("a") << 0 << 0 << -1 << 0 << spacing << 0;
        // The limits include the screen size itself: 320 and 240 pass on a 320 x 240 screen, 321
        // and 241 do not.
        QTest::newRow("position at the screen size") << QStringLiteral("a") << 320 << 240 << 0 << 0 << QString() << 1;
        QTest::newRow("x beyond the screen") << QStringLiteral("a") << 321 << 0 << 0 << 0 << outside << 0;
        QTest::newRow("y beyond the screen") << QStringLiteral("a") << 0 << 241 << 0 << 0 << outside << 0;
        QTest::newRow("negative position") << QStringLiteral("a") << 0 << -1 << 0 << 0 << outside << 0;
        // Several values are wrong at once here and in the next row, so the single message
        // expected shows the order: position, then text, then spacing.
        QTest::newRow("position is checked before the text")
            << a200 + QLatin1Char('a') << 400 << 0 << 300 << 0 << outside << 0;
        QTest::newRow("text is checked before the spacing") << a200 + QLatin1Char('a') << 0 << 0 << 300 << 0 << tooMany << 0;
        // One character without a GBK code refuses the whole text, and the message names that
        // character.
        QTest::newRow("a character GBK lacks")
            << QStringLiteral("A😀") << 0 << 0 << 0 << 0
            << QStringLiteral("字符“😀”不能用GBK编码表示，模组无法显示，请删去后再发送。") << 0;
    }
    void valuesAreCheckedInOrderBeforeAnythingIsSent()
    {
        QFETCH(QString, text);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, spacingH);
        QFETCH(int, spacingV);
        QFETCH(QString, message);
        QFETCH(int, textBytes);
        Fixture f;
        f.fields = TextFields{text, x, y, spacingH, spacingV};
        f.display.onSendText();
        // Runs the full pause for refused values too, so that a command sent late would be
        // noticed.
        f.clock.advance(100);
        if (!message.isEmpty()) {
            QCOMPARE(f.prompts.texts(), QStringList{message});
            QCOMPARE(f.prompts.boxes().first().kind, BoxKind::Plain);
            QCOMPARE(f.prompts.boxes().first().owner, QStringLiteral("textPage"));
            QCOMPARE(f.sent(), QStringList());
            return;
        }
        QCOMPARE(f.prompts.count(), 0);
        const QStringList sent = f.sent();
        QCOMPARE(sent.size(), 2);
        const QByteArray frame = protocol::convertCommandText(sent[1]).bytes;
        // 13 bytes come before the text (2 to open, 4 of position, 3 for size and flags, 4 of
        // colour) and 4 close the frame, so 200 text bytes make 217.
        QCOMPARE(frame.size(), 17 + textBytes);
        QCOMPARE(f.module.take(8 + frame.size(), 2000), f.wireBytes(sent));
        // The text starts at byte 13 and the 99 Chinese characters before the break take 198
        // bytes, so CR LF sits at 211 and 212.
        if (text.contains(QLatin1Char('\n')))
            QCOMPARE(frame.mid(13 + 198, 2), QByteArray("\r\n"));
    }

    void linkStateIsCheckedFirst_data()
    {
        QTest::addColumn<int>("idle");
        QTest::addColumn<int>("portOpen");
        QTest::addColumn<int>("palette");
        QTest::addColumn<QString>("message");
        QTest::addColumn<BoxKind>("kind");
        // Each row puts one more condition right and leaves the later ones wrong, so the message
        // shows which check comes first: busy, then port, then palette.
        QTest::newRow("busy") << 0 << 0 << 0 << QStringLiteral("串口忙！") << BoxKind::Plain;
        QTest::newRow("port closed") << 1 << 0 << 0 << QStringLiteral("串口没有打开，请打开串口！") << BoxKind::Warning;
        QTest::newRow("no palette yet") << 1 << 1 << 0 << QStringLiteral("请先设置调色板！") << BoxKind::Warning;
    }
    void linkStateIsCheckedFirst()
    {
        QFETCH(int, idle);
        QFETCH(int, portOpen);
        QFETCH(int, palette);
        QFETCH(QString, message);
        QFETCH(BoxKind, kind);
        Fixture f(palette);
        f.fields = TextFields{QString(500, QLatin1Char('a')), 999, 999, 999, 999};  // also wrong
        // Declared outside the branch so that the hold lasts to the end of the test and the link
        // is still busy at the click.
        comm::LinkHold hold;
        if (!idle)
            hold = f.link.holdLink();
        if (!portOpen)
            f.link.closePort();
        f.display.onSendText();
        f.clock.advance(100);
        QCOMPARE(f.prompts.texts(), QStringList{message});
        QCOMPARE(f.prompts.boxes().first().kind, kind);
        QCOMPARE(f.sent(), QStringList());
    }

    void anEditWithoutAnIntegerSendsNothing()
    {
        Fixture f;
        f.fields.reset();  // the page has said "请键入一个整数。"
        f.display.onSendText();
        f.clock.advance(100);
        QCOMPARE(f.sent(), QStringList());
        // The display adds no box of its own, as the user has already been told.
        QCOMPARE(f.prompts.count(), 0);
    }

    void theEmptySizeItemSendsTheSpacingOnly()
    {
        Fixture f;
        f.style.sizeIndex = 0;
        f.display.onSendText();
        // No box yet: the size is looked at only when the text command is due, and by then the
        // spacing has gone out.
        QCOMPARE(f.prompts.count(), 0);
        f.clock.advance(100);
        QCOMPARE(f.sent(), QStringList{kSpacing24});
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("请选择字符大小！")});
        QCOMPARE(f.prompts.boxes().first().kind, BoxKind::Plain);
        // More time changes nothing, so the text command was dropped and not just put off.
        f.clock.advance(1000);
        QCOMPARE(f.sent(), QStringList{kSpacing24});
    }

    void aClickDuringThePauseWaitsForTheFirstTextCommand()
    {
        Fixture f;
        f.display.onSendText();
        f.clock.advance(50);
        // A click halfway through the pause is neither refused nor sent at once; it waits until
        // the first text command is out.
        f.display.onSendText();
        f.fields->spacingH = 7;  // the second click reads the edits when it is handled
        QCOMPARE(f.sent(), QStringList{kSpacing24});
        // At 100 ms the first text command goes out and the waiting click is handled right after
        // it, with spacing 7 and 4, hence 0704. Its own text command needs another 100 ms.
        f.clock.advance(50);
        const QString text = QStringLiteral("aa98000a001422c100F80007E041D6D0cc33c33c");
        const QString spacing74 = QStringLiteral("aa410704cc33c33c");
        QCOMPARE(f.sent(), (QStringList{kSpacing24, text, spacing74}));
        f.clock.advance(100);
        QCOMPARE(f.sent(), (QStringList{kSpacing24, text, spacing74, text}));
        // Two rounds of 8 spacing bytes and 20 text bytes, 56 in all, must arrive in the order
        // logged.
        QCOMPARE(f.module.take(2 * (8 + 20), 2000), f.wireBytes(f.sent()));
    }

    // The 100 ms are the module's, between the spacing command's last byte on
    // the line and the text command: a port still busy with earlier bytes
    // starts the pause only once the spacing has gone out, and the window is
    // not held meanwhile.
    void thePauseStartsOnceTheSpacingHasGoneOut()
    {
        Fixture f;
        const QByteArray earlier(256 * 1024, '\x01');  // more than the line holds while nobody reads
        f.link.writeBytes(earlier);
        f.display.onSendText();
        QCOMPARE(f.sent(), QStringList{kSpacing24});
        // No timer runs yet, so advancing the clock by 1000 ms below cannot bring the text
        // command.
        QCOMPARE(f.clock.activeTimers(), 0);  // the spacing waits behind the earlier bytes
        f.clock.advance(1000);
        QCOMPARE(f.sent(), QStringList{kSpacing24});

        // Reading all 262144 earlier bytes and 8 more lets the port drain; the last 8 must be the
        // spacing command.
        QCOMPARE(f.module.take(int(earlier.size()) + 8, 10000).right(8), QByteArray::fromHex("aa410204cc33c33c"));
        // The port's progress does not follow the fake clock, so the test waits for the pause
        // timer to appear before it steps through the 100 ms.
        QVERIFY(testing::waitFor([&] { return f.clock.activeTimers() == 1; }));
        f.clock.advance(99);
        QCOMPARE(f.sent().size(), 1);
        f.clock.advance(1);
        QCOMPARE(f.sent().size(), 2);
        QCOMPARE(f.module.take(20, 2000), QByteArray::fromHex("aa98000a001422c100f80007e041d6d0cc33c33c"));
    }

    // The window stays usable during the pause; what happened there decides
    // whether the text command still goes.
    void thePortClosedOrADownloadStartedDuringThePauseGetsNoTextCommand_data()
    {
        QTest::addColumn<bool>("closePort");
        QTest::newRow("port closed") << true;
        QTest::newRow("download started") << false;
    }
    void thePortClosedOrADownloadStartedDuringThePauseGetsNoTextCommand()
    {
        QFETCH(bool, closePort);
        Fixture f;
        f.display.onSendText();
        f.clock.advance(50);
        // Lives outside the branch so that the download still runs when the pause ends; it is
        // released before the second click.
        comm::DownloadLease download;
        if (closePort)
            QVERIFY(!f.link.close());
        else
            download = f.link.beginDownload();
        f.clock.advance(100);
        QCOMPARE(f.sent(), QStringList{kSpacing24});
        // The text command is dropped without a box, whichever of the two happened.
        QCOMPARE(f.prompts.count(), 0);
        download.release();
        if (closePort)
            QVERIFY(!f.link.open(f.link.baud()));
        f.display.onSendText();  // the page is free again
        f.clock.advance(100);
        // The spacing from the first click, then a spacing and a text command from the second: the
        // dropped text command does not turn up later.
        QCOMPARE(f.sent().size(), 3);
    }
};

PANELTOOL_TEST_GUILESS_MAIN(CharacterDisplayTest)
#include "tst_character_display.moc"
