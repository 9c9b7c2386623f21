// The graphics page as a user meets it: what each button sends to the module,
// the rectangle and point lists, the screen-size bounds, the order of the
// checks, the shape fields, and values the module could not take.
#include "../../UiFixture.h"
#include "protocol/Models.h"
#include "GraphicsSteps.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using testing::control;
using testing::perform;
using testing::UiFixture;

namespace {

const QString kBusy = QStringLiteral("串口忙！");
const QString kPortClosed = QStringLiteral("串口没有打开，请打开串口！");
const QString kNoPalette = QStringLiteral("请先设置调色板！");
const QString kNotInteger = QStringLiteral("请键入一个整数。");
// Shared by both lists, for the entry that no longer fits in one frame.
const QString kTooMany = QStringLiteral("超出最大指令长度！");
const QString kBadRect = QStringLiteral("坐标有误！");
// For points going into the list; the single shapes use the next text for the same mistake, apart
// from a circle's centre, which has its own.
const QString kBadPoint = QStringLiteral("坐标值超出显示区域！");
const QString kOffScreen = QStringLiteral("超出显示区域！");
const QString kBadCentre = QStringLiteral("圆心坐标有误！");

// Steps for perform(). All four edits are typed each time, so no value is left over from an
// earlier rectangle: addRect(1, 2, 3, 4) types 1, 2, 3 and 4 and then clicks the add button.
QStringList addRect(int l, int t, int r, int b)
{
    return {QStringLiteral("rectLeftEdit=%1").arg(l), QStringLiteral("rectTopEdit=%1").arg(t),
            QStringLiteral("rectRightEdit=%1").arg(r), QStringLiteral("rectBottomEdit=%1").arg(b),
            QStringLiteral("addRectButton")};
}

QStringList addPoint(int x, int y)
{
    return {QStringLiteral("pointXEdit=%1").arg(x), QStringLiteral("pointYEdit=%1").arg(y), QStringLiteral("addPointButton")};
}

// Steps that choose a shape, fill in its edits and draw it. The colour mode is not among them, so
// without a shapeModeBox step before it the shape comes out in the background colour.
// shape("lineRadio", 1, 2, 3, 4) is the line from 1,2 to 3,4.
QStringList shape(const char* radio, int x1, int y1, int third, int y2 = 0)
{
    // third: the radius of a circle, the end's x of a line; unused for a point.
    QStringList s{QLatin1String(radio), QStringLiteral("x1Edit=%1").arg(x1), QStringLiteral("y1Edit=%1").arg(y1)};
    // Wrapped in QLatin1String so that the characters are compared; == on two const char pointers
    // would compare addresses.
    if (QLatin1String(radio) == QLatin1String("circleRadio"))
        s << QStringLiteral("radiusEdit=%1").arg(third);
    if (QLatin1String(radio) == QLatin1String("lineRadio"))
        s << QStringLiteral("x2Edit=%1").arg(third) << QStringLiteral("y2Edit=%1").arg(y2);
    return s << QStringLiteral("drawShapeButton");
}

// The rows a list shows, one a line.
QString listText(ui::GraphicsPage* page, const QString& list)
{
    // Read from the model, not from the painted view, so scrolling does not matter. Each row ends
    // in a line break: an empty list gives an empty string, one row gives its text and one break.
    const QAbstractItemModel* rows = control<QAbstractItemView>(page, list)->model();
    QString text;
    for (int i = 0; i < rows->rowCount(); ++i)
        text += rows->index(i, 0).data().toString() + QLatin1Char('\n');
    return text;
}

// Model chosen, port open, palette sent (and taken off the wire).
void ready(UiFixture& f, int modelIndex = 1)
{
    // The order matters: the palette frame needs the open port. Taking its ten bytes here leaves
    // the wire empty, so a test can compare from its first own byte. A QCOMPARE that fails here
    // returns from this helper only; the test is marked failed but runs on.
    f.openPort(modelIndex);
    f.click("setPaletteButton");
    QCOMPARE(f.module.take(10), QByteArray::fromHex("aa400000001fcc33c33c"));
}

}  // namespace

// Each test builds a UiFixture, acts through perform() and then looks at three places: the boxes
// in prompts, the bytes at the module and the rows of the lists. A drawing frame is aa, one
// command byte, the values with their high byte first, and cc33c33c, so a frame with one point
// takes 2 + 4 + 4 = 10 bytes. take() fetches the expected bytes; the takeNow() after it shows that
// nothing more was sent.
class GraphicsPageTest : public QObject {
    Q_OBJECT
private slots:
    void startsReadyForACircleWithEmptyLists()
    {
        UiFixture f;
        ui::GraphicsPage* page = f.find<ui::GraphicsPage>("graphicsPage");
        QCOMPARE(f.find<QTabWidget>("tab")->currentWidget(), page);
        // Gives the items of a list followed by the one now chosen, so one comparison covers both.
        // The expected lists end by repeating their first item, which is the one chosen at the
        // start.
        auto items = [&](const char* combo) {
            QStringList texts;
            auto* c = control<QComboBox>(page, QLatin1String(combo));
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
            return texts << c->currentText();
        };
        QCOMPARE(items("rectModeBox"), (QStringList{"背景色显示矩形", "前景色显示矩形", "前景色填充矩形", "背景色填充矩形",
                                                        "背景色显示矩形"}));
        QCOMPARE(items("shapeModeBox"), (QStringList{"背景色显示模式", "前景色显示模式", "背景色显示模式"}));
        QCOMPARE(items("multiModeBox"), (QStringList{"背景色显示模式", "前景色显示模式", "背景色显示模式"}));
        QVERIFY(control<QRadioButton>(page, "circleRadio")->isChecked());
        // Checked along with circleRadio: the shape radios and the point-list radios are separate
        // groups, each with a choice of its own.
        QVERIFY(control<QRadioButton>(page, "multiPointRadio")->isChecked());
        for (const char* edit : {"rectLeftEdit", "rectTopEdit", "rectRightEdit", "rectBottomEdit", "radiusEdit", "x1Edit",
                                 "y1Edit", "x2Edit", "y2Edit", "pointXEdit", "pointYEdit"})
            QCOMPARE(control<QLineEdit>(page, QLatin1String(edit))->text(), QStringLiteral("0"));
        QCOMPARE(listText(page, "rectList"), QString());
        QCOMPARE(listText(page, "pointList"), QString());
        QCOMPARE(control<QLabel>(page, "hintLabel")->text(),
                 QStringLiteral("提示：若要画封闭的多边形,使第一个点和最后一个点坐标相同即可。"));
        // A flat list of pairs, control name and then caption; the loop below steps by two, so an
        // entry must be added as a pair.
        const QStringList captions{"addRectButton", "添加>>", "clearRectsButton", "清空", "drawRectsButton", "绘    制",
                                   "clearScreenButton", "全屏清屏", "drawShapeButton", "绘    制", "addPointButton", "添加>>",
                                   "clearPointsButton", "清空", "drawPointsButton", "绘制", "circleRadio", "画圆",
                                   "pointRadio", "画点", "lineRadio", "画直线", "multiPointRadio", "画多点",
                                   "polylineRadio", "画多线段"};
        for (int i = 0; i < captions.size(); i += 2)
            QCOMPARE(control<QAbstractButton>(page, captions[i])->text(), captions[i + 1]);
    }

    void eachDrawingReachesTheModuleAsItsFrame_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QByteArray>("sent");
        // Both rectangles share one frame, four values each: 10,20,100,200 becomes 000a 0014 0064
        // 00c8.
        QTest::newRow("two rectangles filled in the foreground colour")
            << (addRect(10, 20, 100, 200) + addRect(0, 0, 5, 5) + QStringList{"rectModeBox:2", "drawRectsButton"})
            << QByteArray::fromHex("aa5b000a0014006400c80000000000050005cc33c33c");
        // No step for rectModeBox: its first item, the background outline, is chosen at the start.
        QTest::newRow("rectangle outlined in the background colour")
            << (addRect(1, 2, 3, 4) + QStringList{"drawRectsButton"})
            << QByteArray::fromHex("aa690001000200030004cc33c33c");
        QTest::newRow("rectangle outlined in the foreground colour")
            << (addRect(1, 2, 3, 4) + QStringList{"rectModeBox:1", "drawRectsButton"})
            << QByteArray::fromHex("aa590001000200030004cc33c33c");
        QTest::newRow("rectangle filled in the background colour")
            << (addRect(1, 2, 3, 4) + QStringList{"rectModeBox:3", "drawRectsButton"})
            << QByteArray::fromHex("aa5a0001000200030004cc33c33c");
        QTest::newRow("whole screen cleared") << QStringList{"clearScreenButton"} << QByteArray::fromHex("aa52cc33c33c");
        // The circle has one command for both colours; the byte after 57 is 01 for the foreground,
        // 00 for the background. The radius takes a single byte, 50 = 32 in hex, while the centre
        // 160,120 takes two bytes each.
        QTest::newRow("circle in the foreground colour")
            << (QStringList{"shapeModeBox:1"} + shape("circleRadio", 160, 120, 50))
            << QByteArray::fromHex("aa570100a0007832cc33c33c");
        QTest::newRow("circle in the background colour")
            << shape("circleRadio", 160, 120, 50) << QByteArray::fromHex("aa570000a0007832cc33c33c");
        QTest::newRow("point in the background colour")
            << shape("pointRadio", 5, 6, 0) << QByteArray::fromHex("aa5000050006cc33c33c");
        QTest::newRow("point in the foreground colour")
            << (QStringList{"shapeModeBox:1"} + shape("pointRadio", 5, 6, 0))
            << QByteArray::fromHex("aa5100050006cc33c33c");
        // The ends go out as typed, 319,239 before 0,0; they are not sorted, unlike a rectangle,
        // whose corners must be in order.
        QTest::newRow("line in the foreground colour, ends in any order")
            << (QStringList{"shapeModeBox:1"} + shape("lineRadio", 319, 239, 0, 0))
            << QByteArray::fromHex("aa56013f00ef00000000cc33c33c");
        QTest::newRow("line in the background colour")
            << shape("lineRadio", 1, 2, 3, 4) << QByteArray::fromHex("aa5d0001000200030004cc33c33c");
        // Closing is up to the user: the first point is listed again at the end. The frame has the
        // same command byte as a line, only with more points.
        QTest::newRow("closed polyline in the background colour")
            << (QStringList{"polylineRadio"} + addPoint(10, 10) + addPoint(100, 10) + addPoint(10, 10)
                + QStringList{"drawPointsButton"})
            << QByteArray::fromHex("aa5d000a000a0064000a000a000acc33c33c");
        QTest::newRow("polyline in the foreground colour")
            << (QStringList{"polylineRadio", "multiModeBox:1"} + addPoint(1, 2) + addPoint(3, 4)
                + QStringList{"drawPointsButton"})
            << QByteArray::fromHex("aa560001000200030004cc33c33c");
        // No radio step is needed, since multiPointRadio is checked at the start. The frame equals
        // that of the single point shape.
        QTest::newRow("a single point as a point set")
            << (addPoint(5, 6) + QStringList{"drawPointsButton"}) << QByteArray::fromHex("aa5000050006cc33c33c");
        QTest::newRow("point set in the foreground colour")
            << (QStringList{"multiModeBox:1"} + addPoint(5, 6) + addPoint(7, 8) + QStringList{"drawPointsButton"})
            << QByteArray::fromHex("aa510005000600070008cc33c33c");
    }
    void eachDrawingReachesTheModuleAsItsFrame()
    {
        QFETCH(QStringList, steps);
        QFETCH(QByteArray, sent);
        UiFixture f;
        ready(f);
        perform(f.find<ui::GraphicsPage>("graphicsPage"), steps);
        // Looked at before the wire, so that a refusal is reported by its text and not as missing
        // bytes.
        QCOMPARE(f.prompts.texts(), QStringList());
        QCOMPARE(f.module.take(int(sent.size())), sent);
        // Catches a second frame or stray bytes behind the right one.
        QCOMPARE(f.module.takeNow(), QByteArray());
    }

    // Both lists: how many they hold, the lines they show, numbering from 1
    // again after "清空", and the same entries drawn again after a draw.
    void listsHoldTheirLimitAndNumberFromOneAfterClearing_data()
    {
        QTest::addColumn<QStringList>("addOne");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("lastLine");
        QTest::addColumn<QStringList>("draw");
        QTest::addColumn<QByteArray>("oneEntryFrame");
        QTest::addColumn<int>("fullFrameBytes");
        // The limits and sizes belong together: 19 rectangles of 8 bytes plus 6 bytes around them
        // make 158.
        QTest::newRow("rectangles") << addRect(10, 20, 100, 200) << 19 << "rectList" << "clearRectsButton"
                                    << "矩形1(10,20;100,200)" << "矩形19(10,20;100,200)"
                                    << QStringList{"rectModeBox:2", "drawRectsButton"}
                                    << QByteArray::fromHex("aa5b000a0014006400c8cc33c33c") << 158;
        // 30 points of 4 bytes plus 6 make 126. The point used is the far corner of the 320×240
        // screen, the largest the list accepts there.
        QTest::newRow("points") << addPoint(320, 240) << 30 << "pointList" << "clearPointsButton" << "第1点(320,240)"
                                << "第30点(320,240)" << QStringList{"drawPointsButton"}
                                << QByteArray::fromHex("aa50014000f0cc33c33c") << 126;
    }
    void listsHoldTheirLimitAndNumberFromOneAfterClearing()
    {
        QFETCH(QStringList, addOne);
        QFETCH(int, limit);
        QFETCH(QString, list);
        QFETCH(QString, clear);
        QFETCH(QString, firstLine);
        QFETCH(QString, lastLine);
        QFETCH(QStringList, draw);
        QFETCH(QByteArray, oneEntryFrame);
        QFETCH(int, fullFrameBytes);
        UiFixture f;
        ui::GraphicsPage* page = f.find<ui::GraphicsPage>("graphicsPage");
        // A model is enough for adding, as it sets the bounds; the port stays closed until the
        // draw.
        f.choose("modelBox", 1);
        // One round more than the limit on purpose: the last add must be refused with one box and
        // leave the list as it was.
        for (int i = 0; i <= limit; ++i)
            perform(page, addOne);
        QCOMPARE(f.prompts.texts(), QStringList{kTooMany});
        QCOMPARE(f.prompts.boxes().first().kind, core::BoxKind::Plain);
        QCOMPARE(f.prompts.boxes().first().owner, QStringLiteral("graphicsPage"));
        const QStringList lines = listText(page, list).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), limit);
        QCOMPARE(lines.first(), firstLine);
        QCOMPARE(lines.last(), lastLine);

        // A full list makes one frame; it stays listed after drawing.
        ready(f);
        // Cuts the entry out of the frame: 2 bytes go in front, 4 at the end, hence size - 6. A
        // rectangle frame of 14 bytes leaves 8. The full frame is then the same head and tail
        // around the entry repeated.
        const QByteArray entry = oneEntryFrame.mid(2, oneEntryFrame.size() - 6);
        const QByteArray full = oneEntryFrame.left(2) + entry.repeated(limit) + oneEntryFrame.right(4);
        QCOMPARE(int(full.size()), fullFrameBytes);
        perform(page, draw);
        // The second draw sends the same frame again, which it could not if drawing emptied the
        // list.
        perform(page, draw);
        QCOMPARE(f.module.take(2 * int(full.size())), full + full);

        perform(page, {clear});
        QCOMPARE(listText(page, list), QString());
        // Drops the box of the refused add, so that the next check sees only what the refilling
        // shows.
        f.prompts.clear();
        // Exactly the limit this time. No box may come: clearing must reset what the limit counts,
        // not just the rows shown.
        for (int i = 0; i < limit; ++i)
            perform(page, addOne);
        QCOMPARE(f.prompts.texts(), QStringList());
        QCOMPARE(listText(page, list).split(QLatin1Char('\n'), Qt::SkipEmptyParts).last(), lastLine);
        // Cleared once more from a full list; a single entry must be number 1 again and make the
        // short frame.
        perform(page, {clear});
        perform(page, addOne);
        QCOMPARE(listText(page, list), firstLine + QLatin1Char('\n'));
        perform(page, draw);
        QCOMPARE(f.module.take(int(oneEntryFrame.size())), oneEntryFrame);
        QCOMPARE(f.module.takeNow(), QByteArray());
    }

    // The mode belongs to the draw and not to the entry: the same two rows go out first as 5b and
    // then, after another choice in the box, as 5a. Each frame is 2 + 16 + 4 = 22 bytes, 44
    // together.
    void rectanglesAreDrawnInTheModeChosenAtDrawing()
    {
        UiFixture f;
        ready(f);
        ui::GraphicsPage* page = f.find<ui::GraphicsPage>("graphicsPage");
        perform(page, addRect(10, 20, 100, 200) + addRect(0, 0, 5, 5));
        QCOMPARE(listText(page, "rectList"), QStringLiteral("矩形1(10,20;100,200)\n矩形2(0,0;5,5)\n"));
        // What the edits show now is not drawn: only the listed rectangles are.
        perform(page, {"rectLeftEdit=7", "rectModeBox:2", "drawRectsButton", "rectModeBox:3", "drawRectsButton"});
        QCOMPARE(f.module.take(44), QByteArray::fromHex("aa5b000a0014006400c80000000000050005cc33c33c"
                                                 "aa5a000a0014006400c80000000000050005cc33c33c"));
    }

    // One list serves both ways of drawing. A single point is enough for a point set but not for a
    // polyline, so the first draw is refused with a warning; the refused draw and the change of
    // radio leave the points in place.
    void switchingBetweenPointSetAndPolylineKeepsThePoints()
    {
        UiFixture f;
        ready(f);
        ui::GraphicsPage* page = f.find<ui::GraphicsPage>("graphicsPage");
        perform(page, addPoint(5, 6) + QStringList{"polylineRadio", "drawPointsButton"});
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("请至少输入2个点坐标！")});
        QCOMPARE(f.prompts.boxes().first().kind, core::BoxKind::Warning);
        perform(page, addPoint(7, 8) + QStringList{"drawPointsButton", "multiPointRadio", "drawPointsButton"});
        QCOMPARE(f.module.take(40), QByteArray::fromHex("aa5d0005000600070008cc33c33c" "aa500005000600070008cc33c33c"));
        QCOMPARE(listText(page, "pointList"), QStringLiteral("第1点(5,6)\n第2点(7,8)\n"));
    }

    // Coordinates up to the screen's size pass; one beyond is refused and
    // nothing is listed or sent.
    void coordinatesUpToTheScreenSizePass_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QByteArray>("sent");
        // The bound is inclusive: 320 and 240 pass on a 320×240 screen, although the last pixel is
        // 319,239.
        QTest::newRow("rectangle as large as the 320×240 screen")
            << 1 << (addRect(0, 0, 320, 240) + QStringList{"drawRectsButton"}) << QStringList()
            << QByteArray::fromHex("aa6900000000014000f0cc33c33c");
        // Two boxes, because the steps go on after the refused add: the draw then finds an empty
        // list.
        QTest::newRow("rectangle one pixel wider")
            << 1 << (addRect(0, 0, 321, 240) + QStringList{"drawRectsButton"})
            << QStringList{kBadRect, QStringLiteral("请至少输入一组坐标！")} << QByteArray();
        // Left 10 is beyond right 5. The page refuses such a rectangle and does not swap its
        // corners.
        QTest::newRow("rectangle with its corners swapped")
            << 1 << (addRect(10, 0, 5, 5) + QStringList{"drawRectsButton"})
            << QStringList{kBadRect, QStringLiteral("请至少输入一组坐标！")} << QByteArray();
        // Equal corners are allowed; only a left or top beyond its opposite is refused. The second
        // model also shows that the bounds follow the chosen one: 480 = 01e0 and 272 = 0110 would
        // not fit the first.
        QTest::newRow("rectangle of one pixel on the 480×272 screen's corner")
            << 2 << (addRect(480, 272, 480, 272) + QStringList{"drawRectsButton"}) << QStringList()
            << QByteArray::fromHex("aa6901e0011001e00110cc33c33c");
        // 120 - 120 = 0 and 120 + 120 = 240, both still on the inclusive bound. One more, as in
        // the next row, gives -1 and 241.
        QTest::newRow("circle touching top and bottom")
            << 1 << shape("circleRadio", 160, 120, 120) << QStringList()
            << QByteArray::fromHex("aa570000a0007878cc33c33c");
        QTest::newRow("circle one pixel too large") << 1 << shape("circleRadio", 160, 120, 121)
                                                    << QStringList{kOffScreen} << QByteArray();
        // With radius 0 the circle is no more than its centre, yet the message is the one for the
        // centre: it is looked at before the extent.
        QTest::newRow("circle centred beyond the screen") << 1 << shape("circleRadio", 321, 10, 0)
                                                          << QStringList{kBadCentre} << QByteArray();
        // Radius 0 is a valid value and is sent as such.
        QTest::newRow("circle of radius 0 at the origin")
            << 1 << shape("circleRadio", 0, 0, 0) << QStringList()
            << QByteArray::fromHex("aa57000000000000cc33c33c");
        QTest::newRow("point on the far corner")
            << 1 << shape("pointRadio", 320, 240, 0) << QStringList() << QByteArray::fromHex("aa50014000f0cc33c33c");
        QTest::newRow("point below the screen") << 1 << shape("pointRadio", 0, 241, 0) << QStringList{kOffScreen}
                                                << QByteArray();
        // Only x of the second end is too large, so both ends must be checked.
        QTest::newRow("line with an end beyond the screen")
            << 1 << shape("lineRadio", 0, 0, 321, 0) << QStringList{kOffScreen} << QByteArray();
        QTest::newRow("point to list beyond the screen")
            << 1 << (addPoint(321, 0) + QStringList{"drawPointsButton"})
            << QStringList{kBadPoint, QStringLiteral("请至少输入一个点坐标！")} << QByteArray();
    }
    void coordinatesUpToTheScreenSizePass()
    {
        QFETCH(int, model);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, boxes);
        QFETCH(QByteArray, sent);
        UiFixture f;
        ready(f, model);
        perform(f.find<ui::GraphicsPage>("graphicsPage"), steps);
        QCOMPARE(f.prompts.texts(), boxes);
        // Rows that expect no frame skip the take and rely on the last check, which then sees any
        // byte at all.
        if (!sent.isEmpty())
            QCOMPARE(f.module.take(int(sent.size())), sent);
        QCOMPARE(f.module.takeNow(), QByteArray());
    }

    // With a width and height of 0 the inclusive bound leaves 0 as the one value that fits: 0,0
    // enters both lists, while a 1 in either direction is refused. A refused entry takes up no row
    // and no number.
    void beforeAnyModelIsChosenOnlyTheOriginFits()
    {
        UiFixture f;
        // The window starts with the last model; a link with none has no screen.
        f.link.selectModel(protocol::ModelInfo{"", protocol::ModelNone, 0, 0, 115200});
        ui::GraphicsPage* page = f.find<ui::GraphicsPage>("graphicsPage");
        perform(page, addRect(0, 0, 0, 0) + addRect(0, 0, 1, 0) + addPoint(0, 0) + addPoint(0, 1));
        QCOMPARE(f.prompts.texts(), (QStringList{kBadRect, kBadPoint}));
        QCOMPARE(listText(page, "rectList"), QStringLiteral("矩形1(0,0;0,0)\n"));
        QCOMPARE(listText(page, "pointList"), QStringLiteral("第1点(0,0)\n"));
    }

    // Busy first (a plain box of the page), then the port, then the
    // palette; only then does a drawing look at its list.
    void drawingChecksBusyThenPortThenPalette_data()
    {
        // emptyList is the warning a drawing gives when its list has no entry. It is empty for
        // buttons that read no list; those send a frame at the last click instead.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("emptyList");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("rectangles") << "drawRectsButton" << "请至少输入一组坐标！" << QByteArray();
        QTest::newRow("point set") << "drawPointsButton" << "请至少输入一个点坐标！" << QByteArray();
        QTest::newRow("clear screen") << "clearScreenButton" << QString() << QByteArray::fromHex("aa52cc33c33c");
        // A circle with all edits still at 0, which is valid, so it passes every check once the
        // palette is set.
        QTest::newRow("circle") << "drawShapeButton" << QString() << QByteArray::fromHex("aa57000000000000cc33c33c");
    }
    void drawingChecksBusyThenPortThenPalette()
    {
        QFETCH(QString, button);
        QFETCH(QString, emptyList);
        QFETCH(QByteArray, sent);
        UiFixture f;
        ui::GraphicsPage* page = f.find<ui::GraphicsPage>("graphicsPage");
        // The boxes one click shows, as "kind owner text".
        auto click = [&] {
            // Cleared at the start of each click, so the result holds the boxes of that click
            // alone. An empty owner is written as "-", which tells the page's own boxes from the
            // others.
            f.prompts.clear();
            perform(page, {button});
            QStringList shown;
            for (const testing::FakePrompts::Box& b : f.prompts.boxes())
                shown << QStringLiteral("%1 %2 %3").arg(b.kind == core::BoxKind::Plain ? "plain" : "warning",
                                                        b.owner.isEmpty() ? "-" : b.owner, b.text);
            return shown;
        };
        // The port closed: the button is disabled and its tip says why; no box.
        QCOMPARE(click(), QStringList());
        QVERIFY(f.find<QPushButton>(qPrintable(button))->toolTip().endsWith(QLatin1Char('\n') + kPortClosed));
        f.openPort();
        comm::LinkHold hold = f.link.holdLink();
        // The palette is missing and the lists are empty as well, yet only the busy box comes: the
        // checks stop at the first one that fails.
        QCOMPARE(click(), QStringList{"plain graphicsPage " + kBusy});
        hold.release();
        // Same page, the link free again: now the palette is the first obstacle, and the empty
        // list is still not mentioned.
        QCOMPARE(click(), QStringList{"warning - " + kNoPalette});
        QCOMPARE(f.module.takeNow(), QByteArray());
        f.click("setPaletteButton");
        QCOMPARE(f.module.take(10), QByteArray::fromHex("aa400000001fcc33c33c"));
        // With everything before it satisfied, the list decides: a warning if it is empty, or no
        // box and a frame for the buttons without one.
        QCOMPARE(click(), emptyList.isEmpty() ? QStringList() : QStringList{"warning - " + emptyList});
        if (!sent.isEmpty())
            QCOMPARE(f.module.take(int(sent.size())), sent);
        QCOMPARE(f.module.takeNow(), QByteArray());
    }

    void addingNeedsNeitherPortNorPalette()
    {
        UiFixture f;
        // The link is held, the port closed and no palette sent, so any of the drawing checks
        // would refuse here. hold must stay in scope until the adds are done.
        comm::LinkHold hold = f.link.holdLink();
        // Adding does check the bounds, so a model with a real screen is needed.
        f.choose("modelBox", 1);
        perform(f.find<ui::GraphicsPage>("graphicsPage"), addRect(1, 2, 3, 4) + addPoint(5, 6));
        QCOMPARE(f.prompts.texts(), QStringList());
        QCOMPARE(listText(f.find<ui::GraphicsPage>("graphicsPage"), "rectList"), QStringLiteral("矩形1(1,2;3,4)\n"));
        QCOMPARE(listText(f.find<ui::GraphicsPage>("graphicsPage"), "pointList"), QStringLiteral("第1点(5,6)\n"));
    }

    // x1Edit and y1Edit are in each row, since all three shapes share them; just the label in
    // front of them changes.
    void eachShapeShowsItsOwnFields_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("circle") << "circleRadio"
                                << QStringList{"centreLabel", "x1Edit", "y1Edit", "radiusLabel", "radiusEdit"};
        QTest::newRow("point") << "pointRadio" << QStringList{"pointLabel", "x1Edit", "y1Edit"};
        QTest::newRow("line") << "lineRadio"
                              << QStringList{"startLabel", "x1Edit", "y1Edit", "endLabel", "x2Edit", "y2Edit"};
    }
    void eachShapeShowsItsOwnFields()
    {
        QFETCH(QString, radio);
        QFETCH(QStringList, shown);
        UiFixture f;
        ui::GraphicsPage* page = f.find<ui::GraphicsPage>("graphicsPage");
        // From each other shape, so that hiding is shown as well as showing.
        for (const char* from : {"lineRadio", "pointRadio", "circleRadio"}) {
            // Clicks the starting shape and then the wanted one. When both are the same, the
            // second click must change nothing.
            perform(page, {QLatin1String(from), radio});
            QVERIFY(control<QRadioButton>(page, radio)->isChecked());
            // Changing the shape must not touch the choice between point set and polyline.
            QVERIFY(control<QRadioButton>(page, "multiPointRadio")->isChecked());
            // The whole set of fields is walked, not just the expected ones, so a field left over
            // from the shape before is found. isVisible() is true only while the window itself is
            // shown. A new field must be added to this list to be covered.
            for (const char* field : {"centreLabel", "pointLabel", "startLabel", "radiusLabel", "endLabel", "x1Edit",
                                      "y1Edit", "x2Edit", "y2Edit", "radiusEdit"})
                QVERIFY2(control(page, QLatin1String(field))->isVisible() == shown.contains(QLatin1String(field)),
                         field);
        }
    }

    // Centre and point share the same two edits, so 12,34 typed for the circle is sent as the
    // point, 000c 0022. The mode was not touched, hence 50, the background colour.
    void theCentreOfACircleBecomesThePointWhenTheShapeChanges()
    {
        UiFixture f;
        ready(f);
        ui::GraphicsPage* page = f.find<ui::GraphicsPage>("graphicsPage");
        perform(page, {"x1Edit=12", "y1Edit=34", "pointRadio", "drawShapeButton"});
        QCOMPARE(f.module.take(10), QByteArray::fromHex("aa50000c0022cc33c33c"));
    }

    // Values the module's fields cannot take are refused with a message of
    // the page; nothing is listed and nothing is sent.
    void valuesOutsideTheFieldsAreRefused_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("kind");
        // The kind of box tells the two paths apart: adding to a list refuses with a plain box,
        // drawing a shape with a warning.
        QTest::newRow("negative rectangle corner")
            << (addRect(-1, 0, 5, 5) + QStringList{"drawRectsButton"}) << kBadRect << int(core::BoxKind::Plain);
        QTest::newRow("negative point to list")
            << (addPoint(0, -1) + QStringList{"drawPointsButton"}) << kBadPoint << int(core::BoxKind::Plain);
        QTest::newRow("negative circle centre") << shape("circleRadio", -1, 10, 0) << kBadCentre
                                                << int(core::BoxKind::Warning);
        // The centre is good, so the check gets as far as the radius, which has a text of its own.
        QTest::newRow("negative radius") << shape("circleRadio", 100, 100, -5) << QStringLiteral("半径有误！")
                                         << int(core::BoxKind::Warning);
        QTest::newRow("negative point") << shape("pointRadio", -3, 0, 0) << kOffScreen << int(core::BoxKind::Warning);
        QTest::newRow("negative line end") << shape("lineRadio", 0, 0, 5, -2) << kOffScreen
                                           << int(core::BoxKind::Warning);
    }
    void valuesOutsideTheFieldsAreRefused()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, box);
        QFETCH(int, kind);
        UiFixture f;
        ready(f);
        perform(f.find<ui::GraphicsPage>("graphicsPage"), steps);
        // Only the first box is compared, because in the list rows the draw that follows adds
        // another about the empty list. value(0) gives an empty string when there is no box, so
        // the comparison fails before first() is called on an empty list.
        QCOMPARE(f.prompts.texts().value(0), box);
        QCOMPARE(int(f.prompts.boxes().first().kind), kind);
        QCOMPARE(f.module.takeNow(), QByteArray());
        QCOMPARE(listText(f.find<ui::GraphicsPage>("graphicsPage"), "rectList"), QString());
        QCOMPARE(listText(f.find<ui::GraphicsPage>("graphicsPage"), "pointList"), QString());
    }

    // 65536 is 10000 in hex, five digits where the frame has room for four. The screen check alone
    // would let it through on a width of 70000, so the refusal must come from a later check, and
    // its message names the value.
    void aCoordinateBeyondSixteenBitsIsNeverSent()
    {
        // No model is that large; a screen size set from elsewhere must
        // still not let a value spill over its four digits.
        UiFixture f;
        ready(f);
        // A copy, so the shared table of models stays as it is for the other tests.
        protocol::ModelInfo huge = *protocol::modelForCode(protocol::ModelVK480B);
        huge.width = 70000;
        // After ready(), which chooses a model itself and would replace this one.
        f.link.selectModel(huge);
        perform(f.find<ui::GraphicsPage>("graphicsPage"), shape("pointRadio", 65536, 0, 0));
        QCOMPARE(f.prompts.texts().size(), 1);
        QVERIFY2(f.prompts.lastText().contains(QLatin1String("65536")), qPrintable(f.prompts.lastText()));
        QCOMPARE(f.prompts.boxes().first().kind, core::BoxKind::Warning);
        QCOMPARE(f.module.takeNow(), QByteArray());
    }

    // An edit without a whole number ends the operation at that edit, in the
    // page's exchange order; nothing is listed or sent from older values.
    void anEditWithoutAWholeNumberEndsTheOperation_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("rects");
        QTest::addColumn<QString>("points");
        // A good rectangle is listed first, then "2x" is typed. The row left over shows that the
        // failed add neither listed the old values again nor took the 2 for the number.
        QTest::newRow("rectangle corner") << (addRect(1, 2, 3, 4) + QStringList{"rectTopEdit=2x", "addRectButton"})
                                          << "rectTopEdit" << QByteArray() << "矩形1(1,2;3,4)\n" << "";
        QTest::newRow("empty radius") << QStringList{"radiusEdit=", "drawShapeButton"} << "radiusEdit" << QByteArray()
                                      << "" << "";
        // The first line is drawn and its frame expected. The second draw must send nothing, even
        // though valid values from the first are at hand; 4.5 is not rounded.
        QTest::newRow("line end after a drawn line")
            << (shape("lineRadio", 1, 2, 3, 4) + QStringList{"y2Edit=4.5", "drawShapeButton"}) << "y2Edit"
            << QByteArray::fromHex("aa5d0001000200030004cc33c33c") << "" << "";
        QTest::newRow("point to list") << (addPoint(5, 6) + QStringList{"pointXEdit=abc", "addPointButton"})
                                       << "pointXEdit" << QByteArray() << "" << "第1点(5,6)\n";
        // The add button of the points reads the edits of the rectangles too, and before its own,
        // so the fault there stops it although the point's x is good.
        QTest::newRow("a rectangle edit stops adding a point")
            << QStringList{"rectRightEdit=?", "pointXEdit=5", "addPointButton"} << "rectRightEdit" << QByteArray() << ""
            << "";
    }
    void anEditWithoutAWholeNumberEndsTheOperation()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, edit);
        QFETCH(QByteArray, sent);
        QFETCH(QString, rects);
        QFETCH(QString, points);
        UiFixture f;
        ready(f);
        ui::GraphicsPage* page = f.find<ui::GraphicsPage>("graphicsPage");
        perform(page, steps);
        // Exactly one box: the operation ends at the first bad edit, and no check after it gets to
        // speak.
        QCOMPARE(f.prompts.texts(), QStringList{kNotInteger});
        QCOMPARE(f.prompts.boxes().first().kind, core::BoxKind::Warning);
        QLineEdit* bad = control<QLineEdit>(page, edit);
        // Asked of the window, which remembers the focus among its children even when it is not
        // the active one.
        QCOMPARE(f.dlg.focusWidget(), bad);
        // The whole text is selected, so that typing replaces it. For the empty radius both sides
        // are empty.
        QCOMPARE(bad->selectedText(), bad->text());
        // Only the row that drew a line beforehand has something to take; the check after it holds
        // for the failed operation.
        if (!sent.isEmpty())
            QCOMPARE(f.module.take(int(sent.size())), sent);
        QCOMPARE(f.module.takeNow(), QByteArray());
        QCOMPARE(listText(page, "rectList"), rects);
        QCOMPARE(listText(page, "pointList"), points);
    }

    // A list is read, not written: keys typed into it change no row, and Tab
    // goes on to the next control.
    void theListsTakeNoTypingAndTabLeavesThem_data()
    {
        QTest::addColumn<QStringList>("add");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("rows");
        QTest::newRow("rectangles") << addRect(1, 2, 3, 4) << "rectList" << "矩形1(1,2;3,4)\n";
        QTest::newRow("points") << addPoint(5, 6) << "pointList" << "第1点(5,6)\n";
    }
    void theListsTakeNoTypingAndTabLeavesThem()
    {
        QFETCH(QStringList, add);
        QFETCH(QString, list);
        QFETCH(QString, rows);
        UiFixture f;
        // QApplication::focusWidget() and the Tab key need an active window, so the test shows the
        // window and waits for that first.
        f.dlg.show();
        f.dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.dlg));
        f.choose("modelBox", 1);
        ui::GraphicsPage* page = f.find<ui::GraphicsPage>("graphicsPage");
        perform(page, add);
        QWidget* view = control(page, list);
        view->setFocus();
        QCOMPARE(QApplication::focusWidget(), view);
        QTest::keyClick(view, Qt::Key_End);
        QTest::keyClicks(view, QStringLiteral("note 9"));
        QTest::keyClick(view, Qt::Key_Return);
        // Pasting is tried too, whatever the clipboard holds.
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        // F2 is the usual key to open an editor on a row; the letter typed after it would land in
        // that editor if one opened.
        QTest::keyClick(view, Qt::Key_F2);
        QTest::keyClicks(view, QStringLiteral("x"));
        QCOMPARE(listText(page, list), rows);
        // Tab must hand the focus on, not move from row to row inside the view.
        QTest::keyClick(view, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != view);
        // Compared again because an open editor would write its text into the row on losing the
        // focus.
        QCOMPARE(listText(page, list), rows);
    }

    // Delete takes the selected rows out of the list; the rows after them
    // move up and are numbered again, and only the rows left are drawn.
    void deleteRemovesTheSelectedRowsFromWhatIsDrawn_data()
    {
        QTest::addColumn<QStringList>("add");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("draw");
        QTest::addColumn<QByteArray>("sent");
        const QStringList threeRects = addRect(1, 2, 3, 4) + addRect(5, 6, 7, 8) + addRect(9, 10, 11, 12);
        const QStringList threePoints = addPoint(1, 2) + addPoint(3, 4) + addPoint(5, 6);
        // The third rectangle moves up and becomes number 2, and the frame holds the first and the
        // third one after the other.
        QTest::newRow("middle rectangle") << threeRects << "rectList" << QList<int>{1}
                                          << "矩形1(1,2;3,4)\n矩形2(9,10;11,12)\n" << QStringList{"drawRectsButton"}
                                          << QByteArray::fromHex("aa6900010002000300040009000a000b000ccc33c33c");
        // Two rows that do not touch: once row 0 is gone, row 2 has become row 1. Deleting by the
        // old numbers in rising order would miss it, so just the middle rectangle may be left.
        QTest::newRow("first and last rectangle")
            << threeRects << "rectList" << QList<int>{0, 2} << "矩形1(5,6;7,8)\n" << QStringList{"drawRectsButton"}
            << QByteArray::fromHex("aa690005000600070008cc33c33c");
        // Three points less one leaves two, the fewest a polyline takes.
        QTest::newRow("first point of a polyline")
            << threePoints << "pointList" << QList<int>{0} << "第1点(3,4)\n第2点(5,6)\n"
            << QStringList{"polylineRadio", "drawPointsButton"} << QByteArray::fromHex("aa5d0003000400050006cc33c33c");
        QTest::newRow("last point of a point set")
            << threePoints << "pointList" << QList<int>{2} << "第1点(1,2)\n第2点(3,4)\n"
            << QStringList{"drawPointsButton"} << QByteArray::fromHex("aa500001000200030004cc33c33c");
    }
    void deleteRemovesTheSelectedRowsFromWhatIsDrawn()
    {
        QFETCH(QStringList, add);
        QFETCH(QString, list);
        QFETCH(QList<int>, selected);
        QFETCH(QString, rows);
        QFETCH(QStringList, draw);
        QFETCH(QByteArray, sent);
        UiFixture f;
        ready(f);
        ui::GraphicsPage* page = f.find<ui::GraphicsPage>("graphicsPage");
        perform(page, add);
        auto* view = control<QAbstractItemView>(page, list);
        view->setFocus();
        // Select adds to the selection without clearing it, so with {0, 2} both rows are selected
        // when Delete comes.
        for (int row : selected)
            view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::Select);
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(listText(page, list), rows);
        perform(page, draw);
        // No question and no warning: deleting takes effect at once, and the draw after it is
        // accepted.
        QCOMPARE(f.prompts.texts(), QStringList());
        QCOMPARE(f.module.take(int(sent.size())), sent);
        QCOMPARE(f.module.takeNow(), QByteArray());

        // Deleted down to nothing, the list is empty to the draw as well.
        view->selectAll();
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(listText(page, list), QString());
        // Only the draw button, the last of the steps; a polyline chosen before is still chosen.
        // The empty list must give a single box and no frame, which shows that the entries behind
        // the rows are gone as well.
        perform(page, {draw.last()});
        QCOMPARE(f.prompts.texts().size(), 1);
        QCOMPARE(f.module.takeNow(), QByteArray());
    }
};

PANELTOOL_TEST_MAIN(GraphicsPageTest)
#include "tst_graphics_page.moc"
