// "显示图片", "裁切显示", "擦除图片区" and "打开帮助": the bytes the module
// receives, the checks in their order, and the boxes.
#include "app/PictureCommands.h"
#include "app/PictureList.h"
#include "support/BmpFixture.h"
#include "support/Files.h"
#include "support/TestMain.h"
#include "support/ToolOnLine.h"
#include "support/Wait.h"

#include <QtTest>

using namespace app;
using namespace core;
using namespace testing;

// Checks what PictureCommands puts on the line for showing, cropping and erasing pictures, and
// which box appears when it refuses. Each command takes a callback for its fields or its question
// and returns a problem, which the test shows through scripted prompts as the page would. Byte
// checks use a ToolOnLine with a module at the other end; the order of the checks is tested on an
// OfflineTool that can be busy or closed. Tests that expect a refusal with an open port send a
// marker afterwards, to show that nothing went out before it.
Q_DECLARE_METATYPE(app::CropFields)

class PictureCommandsTest : public QObject {
    Q_OBJECT

    // As the picture page shows a problem and asks before an erase.
    static bool showProblem(ToolOnLine& tool, const std::optional<core::Problem>& problem)
    {
        // Returns true when there was no problem, so callers compare it with box.isEmpty().
        return core::showProblem(tool.prompts, &tool.page, problem);
    }
    static bool ask(ToolOnLine& tool)
    {
        // Whatever is answered other than Yes counts as a refusal.
        return tool.prompts.question(QuestionKind::YesNoWarning, &tool.page, PictureCommands::eraseQuestionText()) == Answer::Yes;
    }

    // Compares everything the module has received so far, not just the latest write, so surplus
    // bytes fail as well.
    static bool written(ModulePeer& module, const QByteArray& hex)
    {
        return waitFor([&] { return module.line() == QByteArray::fromHex(hex); }, 5000);
    }

private slots:
    // The slot travels as two bytes, high byte first: 300 is 01 2C. 70000 does not fit and is
    // refused, not cut down.
    void showSendsTheSlot_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("box");
        QTest::newRow("5") << 5 << QByteArray("aa700005cc33c33c") << QString();
        QTest::newRow("300") << 300 << QByteArray("aa70012ccc33c33c") << QString();
        QTest::newRow("70000 refused") << 70000 << QByteArray() << QStringLiteral("位号 = 70000 超出范围（0 到 65535）");
    }
    void showSendsTheSlot()
    {
        QFETCH(int, slot);
        QFETCH(QByteArray, line);
        QFETCH(QString, box);
        ToolOnLine tool;
        ModulePeer& module = tool.module;
        module.play();
        tool.open(115200);
        PictureCommands commands(tool.link);

        QCOMPARE(showProblem(tool, commands.onShowPicture([&] { return slot; })), box.isEmpty());
        QCOMPARE(tool.prompts.texts(), box.isEmpty() ? QStringList() : QStringList{box});
        tool.link.sendCommandText(QStringLiteral("cc"));  // a marker: everything before it has gone out
        // For a refused slot the expected line is empty, so the marker alone must arrive.
        QVERIFY(written(module, line + "cc"));
    }

    // The fields are slot, left, top, right, bottom, then the x and y where the cut-out is placed.
    // Those seven values follow AA 71 in the same order, two bytes each, so 200 becomes 00 C8.
    void cropSendsTheRectangleWhenItFitsTheScreen_data()
    {
        QTest::addColumn<CropFields>("fields");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("box");
        const QString wrong = QStringLiteral("输入的坐标有误！");
        QTest::newRow("slot 0, 100..200 at 15,15")
            << CropFields{0, 100, 100, 200, 200, 15, 15} << QByteArray("aa7100000064006400c800c8000f000fcc33c33c") << QString();
        // The limits include the screen's size itself: 320 and 240 pass, although the last pixel
        // is (319, 239).
        QTest::newRow("corner on the screen's edge") << CropFields{1, 0, 0, 320, 240, 0, 0}
                                                     << QByteArray("aa71000100000000014000f000000000cc33c33c") << QString();
        // Equal corners are allowed; the test refuses a left beyond the right, not one equal to
        // it. The placement limit includes 320 and 240 too.
        QTest::newRow("one pixel") << CropFields{2, 5, 5, 5, 5, 320, 240}
                                   << QByteArray("aa71000200050005000500050140" "00f0cc33c33c") << QString();
        // Only the placement corner is held against the screen, not corner plus size: 300 + 100
        // passes 320 and is still sent as given.
        QTest::newRow("running off the screen is sent unchanged")
            << CropFields{0, 0, 0, 100, 10, 300, 200} << QByteArray("aa7100000000000000640" "00a012c00c8cc33c33c")
            << QString();
        QTest::newRow("right beyond the screen") << CropFields{0, 0, 0, 321, 240, 0, 0} << QByteArray() << wrong;
        QTest::newRow("left after right") << CropFields{0, 200, 0, 100, 10, 0, 0} << QByteArray() << wrong;
        QTest::newRow("top after bottom") << CropFields{0, 0, 20, 10, 10, 0, 0} << QByteArray() << wrong;
        QTest::newRow("placement beyond the screen") << CropFields{0, 0, 0, 1, 1, 0, 241} << QByteArray() << wrong;
        // -5 is neither beyond the screen nor right of 10, so the coordinate test lets it through.
        // The 16-bit range check then refuses it, with a message naming the field.
        QTest::newRow("negative left passes the test, not the field")
            << CropFields{0, -5, 0, 10, 10, 0, 0} << QByteArray() << QStringLiteral("左上角x = -5 超出范围（0 到 65535）");
        QTest::newRow("slot beyond 16 bits") << CropFields{65536, 0, 0, 1, 1, 0, 0} << QByteArray()
                                             << QStringLiteral("位号 = 65536 超出范围（0 到 65535）");
    }
    void cropSendsTheRectangleWhenItFitsTheScreen()
    {
        QFETCH(CropFields, fields);
        QFETCH(QByteArray, line);
        QFETCH(QString, box);
        ToolOnLine tool;
        ModulePeer& module = tool.module;
        module.play();
        // The model is chosen explicitly because the limits in the table depend on its screen
        // size.
        tool.open(115200, 1);  // VK-320A, 320 × 240
        PictureCommands commands(tool.link);

        QCOMPARE(showProblem(tool, commands.onCropShow([&] { return fields; })), box.isEmpty());
        QCOMPARE(tool.prompts.texts(), box.isEmpty() ? QStringList() : QStringList{box});
        if (!box.isEmpty())
            QCOMPARE(tool.prompts.boxes().first().kind, BoxKind::Warning);
        tool.link.sendCommandText(QStringLiteral("cc"));
        QVERIFY(written(module, line + "cc"));
    }

    // The order is busy, then the erase question, then the closed port. Busy and closed together
    // give just the busy box, and a closed port is reported after the user has agreed to erase.
    void theChecksComeInTheButtonsOrder_data()
    {
        QTest::addColumn<int>("button");  // 0 show, 1 crop, 2 erase
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("boxes");
        const QString busy = QStringLiteral("串口忙！"), closed = QStringLiteral("串口没有打开，请打开串口！");
        const QStringList erase{QStringLiteral("此操作将擦除Flash中存储的所有图片数据\r\n\r\n       确定要擦除图片区吗?")};
        QTest::newRow("show, busy and closed") << 0 << true << false << QStringList() << QStringList{busy};
        QTest::newRow("show, closed") << 0 << false << false << QStringList() << QStringList{closed};
        QTest::newRow("crop, busy") << 1 << true << true << QStringList() << QStringList{busy};
        QTest::newRow("crop, closed") << 1 << false << false << QStringList() << QStringList{closed};
        QTest::newRow("erase, busy: no question") << 2 << true << true << QStringList() << QStringList{busy};
        QTest::newRow("erase, closed: the question first") << 2 << false << false << erase << QStringList{closed};
    }
    void theChecksComeInTheButtonsOrder()
    {
        QFETCH(int, button);
        QFETCH(bool, busy);
        QFETCH(bool, open);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, boxes);
        OfflineTool tool(busy, open);
        PictureCommands commands(tool.link);
        // Set by the field callbacks of show and crop; erase has no fields and leaves it alone.
        bool read = false;
        const std::optional<core::Problem> problem =
            button == 0   ? commands.onShowPicture([&] { read = true; return 1; })
            : button == 1 ? commands.onCropShow([&] { read = true; return CropFields{}; })
                          : commands.onErasePictures([&] { return ask(tool); });
        QVERIFY(!showProblem(tool, problem));
        QVERIFY(!read);  // the page's fields are read only once the checks have passed
        QStringList questions;
        for (const FakePrompts::Asked& a : tool.prompts.questions())
            questions << a.text;
        QCOMPARE(questions, asked);
        QCOMPARE(tool.prompts.texts(), boxes);
        // The two boxes differ in kind and owner: busy is a plain box owned by the page, a closed
        // port is a warning without an owner.
        QCOMPARE(tool.prompts.boxes().first().kind, busy ? BoxKind::Plain : BoxKind::Warning);
        QCOMPARE(tool.prompts.boxes().first().owner, busy ? QStringLiteral("page") : QString());
    }

    void eraseAsksThenSendsAndLeavesTheLinkIdle()
    {
        ToolOnLine tool;
        ModulePeer& module = tool.module;
        module.play();
        tool.open(115200);
        PictureCommands commands(tool.link);

        // Starts as true, so that the No below has to clear it actively.
        bool erased = true;
        tool.prompts.queueAnswer(Answer::No);
        // Declining is not a problem: nothing is returned to show, and just the flag tells the
        // caller.
        QCOMPARE(commands.onErasePictures([&] { return ask(tool); }, &erased), std::nullopt);
        QVERIFY(!erased);
        tool.prompts.queueAnswer(Answer::Yes);
        QCOMPARE(commands.onErasePictures([&] { return ask(tool); }, &erased), std::nullopt);
        QVERIFY(erased);
        QCOMPARE(tool.prompts.questions().size(), 2);
        QCOMPARE(tool.prompts.questions().first().kind, QuestionKind::YesNoWarning);
        QCOMPARE(tool.prompts.questions().first().text,
                 QStringLiteral("此操作将擦除Flash中存储的所有图片数据\r\n\r\n       确定要擦除图片区吗?"));
        // One command after two calls proves that the declined one sent nothing. The tail CC 33 C3
        // 3C is not part of it; it arrives later, as the acknowledgement.
        QVERIFY(written(module, "552f20"));
        // Sending the erase does not hold the link until the module answers.
        QVERIFY(tool.link.isIdle());

        // The module's answer is acknowledged and logged; the link stays idle.
        module.write(QByteArray::fromHex("5572"));
        QVERIFY(written(module, "552f20cc33c33c"));
        QVERIFY(waitFor([&] { return tool.receiveLog.text().endsWith(QStringLiteral("Flash图片区已擦除！\r\n")); }));
        QVERIFY(tool.link.isIdle());
    }

    void helpKeepsTheTextForTheHiddenEdit()
    {
        // Five numbered paragraphs; the last one has no line end.
        const QStringList paragraphs = PictureCommands::helpText().split(QStringLiteral("\r\n\r\n"));
        // Has to come before the indexed checks, which would otherwise reach past the end of a
        // shorter list.
        QCOMPARE(paragraphs.size(), 5);
        for (int i = 0; i < 5; ++i)
            QVERIFY(paragraphs[i].startsWith(QStringLiteral("%1. ").arg(i + 1)));
        QVERIFY(paragraphs[2].contains(QStringLiteral("\r\n     64-127号：384Kbyte > 数据量 ≧ 64Kbyte；\r\n")));
        QVERIFY(paragraphs[3].endsWith(QStringLiteral("数据量 = 图片宽度(像素)*图片高度(像素)*2+1024。")));
        QVERIFY(paragraphs[4].endsWith(QStringLiteral("请参考相关模组的使用说明书。")));
    }
};

PANELTOOL_TEST_GUILESS_MAIN(PictureCommandsTest)
#include "tst_picture_commands.moc"
