// The graphics page as a user meets it: what each button sends to the module,
// the rectangle and point lists, the screen-size bounds, the order of the
// checks, the shape fields, and values the module could not take.
#include "../../UiFixture.h"
#include "GraphicsSteps.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using testing::Control;
using testing::Do;
using testing::UiFixture;

namespace {

const QString kBusy = QStringLiteral("串口忙！");
const QString kPortClosed = QStringLiteral("串口没有打开，请打开串口！");
const QString kNoPalette = QStringLiteral("请先设置调色板！");
const QString kNotInteger = QStringLiteral("请键入一个整数。");
const QString kTooMany = QStringLiteral("超出最大指令长度！");
const QString kBadRect = QStringLiteral("坐标有误！");
const QString kBadPoint = QStringLiteral("坐标值超出显示区域！");
const QString kOffScreen = QStringLiteral("超出显示区域！");
const QString kBadCentre = QStringLiteral("圆心坐标有误！");

QStringList AddRect(int l, int t, int r, int b)
{
    return {QStringLiteral("m_nRectLeft=%1").arg(l), QStringLiteral("m_nRectTop=%1").arg(t),
            QStringLiteral("m_nRectRight=%1").arg(r), QStringLiteral("m_nRectBottom=%1").arg(b),
            QStringLiteral("btnAddRect")};
}

QStringList AddPoint(int x, int y)
{
    return {QStringLiteral("m_nPointX=%1").arg(x), QStringLiteral("m_nPointY=%1").arg(y), QStringLiteral("btnAddPoint")};
}

QStringList Shape(const char* radio, int x1, int y1, int third, int y2 = 0)
{
    // third: the radius of a circle, the end's x of a line; unused for a point.
    QStringList s{QLatin1String(radio), QStringLiteral("m_nX1=%1").arg(x1), QStringLiteral("m_nY1=%1").arg(y1)};
    if (QLatin1String(radio) == QLatin1String("radioCircle"))
        s << QStringLiteral("m_nRadius=%1").arg(third);
    if (QLatin1String(radio) == QLatin1String("radioLine"))
        s << QStringLiteral("m_nX2=%1").arg(third) << QStringLiteral("m_nY2=%1").arg(y2);
    return s << QStringLiteral("btnDrawShape");
}

QString ListText(ui::CGraphicsPage* page, const QString& list)
{
    return Control<QPlainTextEdit>(page, list)->toPlainText();
}

// Model chosen, port open, palette sent (and taken off the wire).
void Ready(UiFixture& f, int modelIndex = 1)
{
    f.OpenPort(modelIndex);
    f.Click("btnSetPalette");
    QCOMPARE(f.Wire(10), QByteArray::fromHex("aa400000001fcc33c33c"));
}

}  // namespace

class GraphicsPageTest : public QObject {
    Q_OBJECT
private slots:
    void startsReadyForACircleWithEmptyLists()
    {
        UiFixture f;
        ui::CGraphicsPage* page = f.dlg.m_graphicsPage;
        QCOMPARE(f.dlg.m_tab->currentWidget(), page);
        auto items = [&](const char* combo) {
            QStringList texts;
            auto* c = Control<QComboBox>(page, QLatin1String(combo));
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
            return texts << c->currentText();
        };
        QCOMPARE(items("m_comboRectMode"), (QStringList{"背景色显示矩形", "前景色显示矩形", "前景色填充矩形", "背景色填充矩形",
                                                        "背景色显示矩形"}));
        QCOMPARE(items("m_comboShapeMode"), (QStringList{"背景色显示模式", "前景色显示模式", "背景色显示模式"}));
        QCOMPARE(items("m_comboMultiMode"), (QStringList{"背景色显示模式", "前景色显示模式", "背景色显示模式"}));
        QVERIFY(Control<QRadioButton>(page, "radioCircle")->isChecked());
        QVERIFY(Control<QRadioButton>(page, "radioMultiPoint")->isChecked());
        for (const char* edit : {"m_nRectLeft", "m_nRectTop", "m_nRectRight", "m_nRectBottom", "m_nRadius", "m_nX1",
                                 "m_nY1", "m_nX2", "m_nY2", "m_nPointX", "m_nPointY"})
            QCOMPARE(Control<QLineEdit>(page, QLatin1String(edit))->text(), QStringLiteral("0"));
        QCOMPARE(ListText(page, "m_strRectList"), QString());
        QCOMPARE(ListText(page, "m_strPointList"), QString());
        QCOMPARE(Control<QLabel>(page, "labelHint")->text(),
                 QStringLiteral("提示：若要画封闭的多边形,使第一个点和最后一个点坐标相同即可。"));
        const QStringList captions{"btnAddRect", "添加>>", "btnClearRects", "清空", "btnDrawRects", "绘    制",
                                   "btnClearScreen", "全屏清屏", "btnDrawShape", "绘    制", "btnAddPoint", "添加>>",
                                   "btnClearPoints", "清空", "btnDrawPoints", "绘制", "radioCircle", "画圆",
                                   "radioPoint", "画点", "radioLine", "画直线", "radioMultiPoint", "画多点",
                                   "radioPolyline", "画多线段"};
        for (int i = 0; i < captions.size(); i += 2)
            QCOMPARE(Control<QAbstractButton>(page, captions[i])->text(), captions[i + 1]);
    }

    void eachDrawingReachesTheModuleAsItsFrame_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("two rectangles filled in the foreground colour")
            << (AddRect(10, 20, 100, 200) + AddRect(0, 0, 5, 5) + QStringList{"m_comboRectMode:2", "btnDrawRects"})
            << QByteArray::fromHex("aa5b000a0014006400c80000000000050005cc33c33c");
        QTest::newRow("rectangle outlined in the background colour")
            << (AddRect(1, 2, 3, 4) + QStringList{"btnDrawRects"})
            << QByteArray::fromHex("aa690001000200030004cc33c33c");
        QTest::newRow("rectangle outlined in the foreground colour")
            << (AddRect(1, 2, 3, 4) + QStringList{"m_comboRectMode:1", "btnDrawRects"})
            << QByteArray::fromHex("aa590001000200030004cc33c33c");
        QTest::newRow("rectangle filled in the background colour")
            << (AddRect(1, 2, 3, 4) + QStringList{"m_comboRectMode:3", "btnDrawRects"})
            << QByteArray::fromHex("aa5a0001000200030004cc33c33c");
        QTest::newRow("whole screen cleared") << QStringList{"btnClearScreen"} << QByteArray::fromHex("aa52cc33c33c");
        QTest::newRow("circle in the foreground colour")
            << (QStringList{"m_comboShapeMode:1"} + Shape("radioCircle", 160, 120, 50))
            << QByteArray::fromHex("aa570100a0007832cc33c33c");
        QTest::newRow("circle in the background colour")
            << Shape("radioCircle", 160, 120, 50) << QByteArray::fromHex("aa570000a0007832cc33c33c");
        QTest::newRow("point in the background colour")
            << Shape("radioPoint", 5, 6, 0) << QByteArray::fromHex("aa5000050006cc33c33c");
        QTest::newRow("point in the foreground colour")
            << (QStringList{"m_comboShapeMode:1"} + Shape("radioPoint", 5, 6, 0))
            << QByteArray::fromHex("aa5100050006cc33c33c");
        QTest::newRow("line in the foreground colour, ends in any order")
            << (QStringList{"m_comboShapeMode:1"} + Shape("radioLine", 319, 239, 0, 0))
            << QByteArray::fromHex("aa56013f00ef00000000cc33c33c");
        QTest::newRow("line in the background colour")
            << Shape("radioLine", 1, 2, 3, 4) << QByteArray::fromHex("aa5d0001000200030004cc33c33c");
        QTest::newRow("closed polyline in the background colour")
            << (QStringList{"radioPolyline"} + AddPoint(10, 10) + AddPoint(100, 10) + AddPoint(10, 10)
                + QStringList{"btnDrawPoints"})
            << QByteArray::fromHex("aa5d000a000a0064000a000a000acc33c33c");
        QTest::newRow("polyline in the foreground colour")
            << (QStringList{"radioPolyline", "m_comboMultiMode:1"} + AddPoint(1, 2) + AddPoint(3, 4)
                + QStringList{"btnDrawPoints"})
            << QByteArray::fromHex("aa560001000200030004cc33c33c");
        QTest::newRow("a single point as a point set")
            << (AddPoint(5, 6) + QStringList{"btnDrawPoints"}) << QByteArray::fromHex("aa5000050006cc33c33c");
        QTest::newRow("point set in the foreground colour")
            << (QStringList{"m_comboMultiMode:1"} + AddPoint(5, 6) + AddPoint(7, 8) + QStringList{"btnDrawPoints"})
            << QByteArray::fromHex("aa510005000600070008cc33c33c");
    }
    void eachDrawingReachesTheModuleAsItsFrame()
    {
        QFETCH(QStringList, steps);
        QFETCH(QByteArray, sent);
        UiFixture f;
        Ready(f);
        Do(f.dlg.m_graphicsPage, steps);
        QCOMPARE(f.prompts.Texts(), QStringList());
        QCOMPARE(f.Wire(int(sent.size())), sent);
        QCOMPARE(f.WireNow(), QByteArray());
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
        QTest::newRow("rectangles") << AddRect(10, 20, 100, 200) << 19 << "m_strRectList" << "btnClearRects"
                                    << "矩形1(10,20;100,200)" << "矩形19(10,20;100,200)"
                                    << QStringList{"m_comboRectMode:2", "btnDrawRects"}
                                    << QByteArray::fromHex("aa5b000a0014006400c8cc33c33c") << 158;
        QTest::newRow("points") << AddPoint(320, 240) << 30 << "m_strPointList" << "btnClearPoints" << "第1点(320,240)"
                                << "第30点(320,240)" << QStringList{"btnDrawPoints"}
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
        ui::CGraphicsPage* page = f.dlg.m_graphicsPage;
        f.Choose("m_comboModel", 1);
        for (int i = 0; i <= limit; ++i)
            Do(page, addOne);
        QCOMPARE(f.prompts.Texts(), QStringList{kTooMany});
        QCOMPARE(f.prompts.Boxes().first().kind, core::BoxKind::Plain);
        QCOMPARE(f.prompts.Boxes().first().owner, QStringLiteral("CGraphicsPage"));
        const QStringList lines = ListText(page, list).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), limit);
        QCOMPARE(lines.first(), firstLine);
        QCOMPARE(lines.last(), lastLine);

        // A full list makes one frame; it stays listed after drawing.
        Ready(f);
        const QByteArray entry = oneEntryFrame.mid(2, oneEntryFrame.size() - 6);
        const QByteArray full = oneEntryFrame.left(2) + entry.repeated(limit) + oneEntryFrame.right(4);
        QCOMPARE(int(full.size()), fullFrameBytes);
        Do(page, draw);
        Do(page, draw);
        QCOMPARE(f.Wire(2 * int(full.size())), full + full);

        Do(page, {clear});
        QCOMPARE(ListText(page, list), QString());
        f.prompts.Clear();
        for (int i = 0; i < limit; ++i)
            Do(page, addOne);
        QCOMPARE(f.prompts.Texts(), QStringList());
        QCOMPARE(ListText(page, list).split(QLatin1Char('\n'), Qt::SkipEmptyParts).last(), lastLine);
        Do(page, {clear});
        Do(page, addOne);
        QCOMPARE(ListText(page, list), firstLine + QLatin1Char('\n'));
        Do(page, draw);
        QCOMPARE(f.Wire(int(oneEntryFrame.size())), oneEntryFrame);
        QCOMPARE(f.WireNow(), QByteArray());
    }

    void rectanglesAreDrawnInTheModeChosenAtDrawing()
    {
        UiFixture f;
        Ready(f);
        ui::CGraphicsPage* page = f.dlg.m_graphicsPage;
        Do(page, AddRect(10, 20, 100, 200) + AddRect(0, 0, 5, 5));
        QCOMPARE(ListText(page, "m_strRectList"), QStringLiteral("矩形1(10,20;100,200)\n矩形2(0,0;5,5)\n"));
        // What the edits show now is not drawn: only the listed rectangles are.
        Do(page, {"m_nRectLeft=7", "m_comboRectMode:2", "btnDrawRects", "m_comboRectMode:3", "btnDrawRects"});
        QCOMPARE(f.Wire(44), QByteArray::fromHex("aa5b000a0014006400c80000000000050005cc33c33c"
                                                 "aa5a000a0014006400c80000000000050005cc33c33c"));
    }

    void switchingBetweenPointSetAndPolylineKeepsThePoints()
    {
        UiFixture f;
        Ready(f);
        ui::CGraphicsPage* page = f.dlg.m_graphicsPage;
        Do(page, AddPoint(5, 6) + QStringList{"radioPolyline", "btnDrawPoints"});
        QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("请至少输入2个点坐标！")});
        QCOMPARE(f.prompts.Boxes().first().kind, core::BoxKind::Warning);
        Do(page, AddPoint(7, 8) + QStringList{"btnDrawPoints", "radioMultiPoint", "btnDrawPoints"});
        QCOMPARE(f.Wire(40), QByteArray::fromHex("aa5d0005000600070008cc33c33c" "aa500005000600070008cc33c33c"));
        QCOMPARE(ListText(page, "m_strPointList"), QStringLiteral("第1点(5,6)\n第2点(7,8)\n"));
    }

    // Coordinates up to the screen's size pass; one beyond is refused and
    // nothing is listed or sent.
    void coordinatesUpToTheScreenSizePass_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("rectangle as large as the 320×240 screen")
            << 1 << (AddRect(0, 0, 320, 240) + QStringList{"btnDrawRects"}) << QStringList()
            << QByteArray::fromHex("aa6900000000014000f0cc33c33c");
        QTest::newRow("rectangle one pixel wider")
            << 1 << (AddRect(0, 0, 321, 240) + QStringList{"btnDrawRects"})
            << QStringList{kBadRect, QStringLiteral("请至少输入一组坐标！")} << QByteArray();
        QTest::newRow("rectangle with its corners swapped")
            << 1 << (AddRect(10, 0, 5, 5) + QStringList{"btnDrawRects"})
            << QStringList{kBadRect, QStringLiteral("请至少输入一组坐标！")} << QByteArray();
        QTest::newRow("rectangle of one pixel on the 480×272 screen's corner")
            << 2 << (AddRect(480, 272, 480, 272) + QStringList{"btnDrawRects"}) << QStringList()
            << QByteArray::fromHex("aa6901e0011001e00110cc33c33c");
        QTest::newRow("circle touching top and bottom")
            << 1 << Shape("radioCircle", 160, 120, 120) << QStringList()
            << QByteArray::fromHex("aa570000a0007878cc33c33c");
        QTest::newRow("circle one pixel too large") << 1 << Shape("radioCircle", 160, 120, 121)
                                                    << QStringList{kOffScreen} << QByteArray();
        QTest::newRow("circle centred beyond the screen") << 1 << Shape("radioCircle", 321, 10, 0)
                                                          << QStringList{kBadCentre} << QByteArray();
        QTest::newRow("circle of radius 0 at the origin")
            << 1 << Shape("radioCircle", 0, 0, 0) << QStringList()
            << QByteArray::fromHex("aa57000000000000cc33c33c");
        QTest::newRow("point on the far corner")
            << 1 << Shape("radioPoint", 320, 240, 0) << QStringList() << QByteArray::fromHex("aa50014000f0cc33c33c");
        QTest::newRow("point below the screen") << 1 << Shape("radioPoint", 0, 241, 0) << QStringList{kOffScreen}
                                                << QByteArray();
        QTest::newRow("line with an end beyond the screen")
            << 1 << Shape("radioLine", 0, 0, 321, 0) << QStringList{kOffScreen} << QByteArray();
        QTest::newRow("point to list beyond the screen")
            << 1 << (AddPoint(321, 0) + QStringList{"btnDrawPoints"})
            << QStringList{kBadPoint, QStringLiteral("请至少输入一个点坐标！")} << QByteArray();
    }
    void coordinatesUpToTheScreenSizePass()
    {
        QFETCH(int, model);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, boxes);
        QFETCH(QByteArray, sent);
        UiFixture f;
        Ready(f, model);
        Do(f.dlg.m_graphicsPage, steps);
        QCOMPARE(f.prompts.Texts(), boxes);
        if (!sent.isEmpty())
            QCOMPARE(f.Wire(int(sent.size())), sent);
        QCOMPARE(f.WireNow(), QByteArray());
    }

    void beforeAnyModelIsChosenOnlyTheOriginFits()
    {
        UiFixture f;
        ui::CGraphicsPage* page = f.dlg.m_graphicsPage;
        Do(page, AddRect(0, 0, 0, 0) + AddRect(0, 0, 1, 0) + AddPoint(0, 0) + AddPoint(0, 1));
        QCOMPARE(f.prompts.Texts(), (QStringList{kBadRect, kBadPoint}));
        QCOMPARE(ListText(page, "m_strRectList"), QStringLiteral("矩形1(0,0;0,0)\n"));
        QCOMPARE(ListText(page, "m_strPointList"), QStringLiteral("第1点(0,0)\n"));
    }

    // Busy first (a plain box of the page), then the port, then the
    // palette; only then does a drawing look at its list.
    void drawingChecksBusyThenPortThenPalette_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("emptyList");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("rectangles") << "btnDrawRects" << "请至少输入一组坐标！" << QByteArray();
        QTest::newRow("point set") << "btnDrawPoints" << "请至少输入一个点坐标！" << QByteArray();
        QTest::newRow("clear screen") << "btnClearScreen" << QString() << QByteArray::fromHex("aa52cc33c33c");
        QTest::newRow("circle") << "btnDrawShape" << QString() << QByteArray::fromHex("aa57000000000000cc33c33c");
    }
    void drawingChecksBusyThenPortThenPalette()
    {
        QFETCH(QString, button);
        QFETCH(QString, emptyList);
        QFETCH(QByteArray, sent);
        UiFixture f;
        ui::CGraphicsPage* page = f.dlg.m_graphicsPage;
        // The boxes one click shows, as "kind owner text".
        auto click = [&] {
            f.prompts.Clear();
            Do(page, {button});
            QStringList shown;
            for (const testing::FakePrompts::Box& b : f.prompts.Boxes())
                shown << QStringLiteral("%1 %2 %3").arg(b.kind == core::BoxKind::Plain ? "plain" : "warning",
                                                        b.owner.isEmpty() ? "-" : b.owner, b.text);
            return shown;
        };
        f.link.m_bLinkIdle = 0;
        QCOMPARE(click(), QStringList{"plain CGraphicsPage " + kBusy});
        f.link.m_bLinkIdle = 1;
        QCOMPARE(click(), QStringList{"warning - " + kPortClosed});
        f.OpenPort();
        QCOMPARE(click(), QStringList{"warning - " + kNoPalette});
        QCOMPARE(f.WireNow(), QByteArray());
        f.Click("btnSetPalette");
        QCOMPARE(f.Wire(10), QByteArray::fromHex("aa400000001fcc33c33c"));
        QCOMPARE(click(), emptyList.isEmpty() ? QStringList() : QStringList{"warning - " + emptyList});
        if (!sent.isEmpty())
            QCOMPARE(f.Wire(int(sent.size())), sent);
        QCOMPARE(f.WireNow(), QByteArray());
    }

    void addingNeedsNeitherPortNorPalette()
    {
        UiFixture f;
        f.link.m_bLinkIdle = 0;
        f.Choose("m_comboModel", 1);
        Do(f.dlg.m_graphicsPage, AddRect(1, 2, 3, 4) + AddPoint(5, 6));
        QCOMPARE(f.prompts.Texts(), QStringList());
        QCOMPARE(ListText(f.dlg.m_graphicsPage, "m_strRectList"), QStringLiteral("矩形1(1,2;3,4)\n"));
        QCOMPARE(ListText(f.dlg.m_graphicsPage, "m_strPointList"), QStringLiteral("第1点(5,6)\n"));
    }

    void eachShapeShowsItsOwnFields_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("circle") << "radioCircle"
                                << QStringList{"labelCentre", "m_nX1", "m_nY1", "labelRadius", "m_nRadius"};
        QTest::newRow("point") << "radioPoint" << QStringList{"labelPoint", "m_nX1", "m_nY1"};
        QTest::newRow("line") << "radioLine"
                              << QStringList{"labelStart", "m_nX1", "m_nY1", "labelEnd", "m_nX2", "m_nY2"};
    }
    void eachShapeShowsItsOwnFields()
    {
        QFETCH(QString, radio);
        QFETCH(QStringList, shown);
        UiFixture f;
        ui::CGraphicsPage* page = f.dlg.m_graphicsPage;
        // From each other shape, so that hiding is shown as well as showing.
        for (const char* from : {"radioLine", "radioPoint", "radioCircle"}) {
            Do(page, {QLatin1String(from), radio});
            QVERIFY(Control<QRadioButton>(page, radio)->isChecked());
            QVERIFY(Control<QRadioButton>(page, "radioMultiPoint")->isChecked());
            for (const char* field : {"labelCentre", "labelPoint", "labelStart", "labelRadius", "labelEnd", "m_nX1",
                                      "m_nY1", "m_nX2", "m_nY2", "m_nRadius"})
                QVERIFY2(Control(page, QLatin1String(field))->isVisible() == shown.contains(QLatin1String(field)),
                         field);
        }
    }

    void theCentreOfACircleBecomesThePointWhenTheShapeChanges()
    {
        UiFixture f;
        Ready(f);
        ui::CGraphicsPage* page = f.dlg.m_graphicsPage;
        Do(page, {"m_nX1=12", "m_nY1=34", "radioPoint", "btnDrawShape"});
        QCOMPARE(f.Wire(10), QByteArray::fromHex("aa50000c0022cc33c33c"));
    }

    // Values the module's fields cannot take are refused with a message of
    // the page; nothing is listed and nothing is sent.
    void valuesOutsideTheFieldsAreRefused_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("kind");
        QTest::newRow("negative rectangle corner")
            << (AddRect(-1, 0, 5, 5) + QStringList{"btnDrawRects"}) << kBadRect << int(core::BoxKind::Plain);
        QTest::newRow("negative point to list")
            << (AddPoint(0, -1) + QStringList{"btnDrawPoints"}) << kBadPoint << int(core::BoxKind::Plain);
        QTest::newRow("negative circle centre") << Shape("radioCircle", -1, 10, 0) << kBadCentre
                                                << int(core::BoxKind::Warning);
        QTest::newRow("negative radius") << Shape("radioCircle", 100, 100, -5) << QStringLiteral("半径有误！")
                                         << int(core::BoxKind::Warning);
        QTest::newRow("negative point") << Shape("radioPoint", -3, 0, 0) << kOffScreen << int(core::BoxKind::Warning);
        QTest::newRow("negative line end") << Shape("radioLine", 0, 0, 5, -2) << kOffScreen
                                           << int(core::BoxKind::Warning);
    }
    void valuesOutsideTheFieldsAreRefused()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, box);
        QFETCH(int, kind);
        UiFixture f;
        Ready(f);
        Do(f.dlg.m_graphicsPage, steps);
        QCOMPARE(f.prompts.Texts().value(0), box);
        QCOMPARE(int(f.prompts.Boxes().first().kind), kind);
        QCOMPARE(f.WireNow(), QByteArray());
        QCOMPARE(ListText(f.dlg.m_graphicsPage, "m_strRectList"), QString());
        QCOMPARE(ListText(f.dlg.m_graphicsPage, "m_strPointList"), QString());
    }

    void aCoordinateBeyondSixteenBitsIsNeverSent()
    {
        // No model is that large; a screen size set from elsewhere must
        // still not let a value spill over its four digits.
        UiFixture f;
        Ready(f);
        f.link.m_nScreenWidth = 70000;
        Do(f.dlg.m_graphicsPage, Shape("radioPoint", 65536, 0, 0));
        QCOMPARE(f.prompts.Texts().size(), 1);
        QVERIFY2(f.prompts.LastText().contains(QLatin1String("65536")), qPrintable(f.prompts.LastText()));
        QCOMPARE(f.prompts.Boxes().first().kind, core::BoxKind::Warning);
        QCOMPARE(f.WireNow(), QByteArray());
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
        QTest::newRow("rectangle corner") << (AddRect(1, 2, 3, 4) + QStringList{"m_nRectTop=2x", "btnAddRect"})
                                          << "m_nRectTop" << QByteArray() << "矩形1(1,2;3,4)\n" << "";
        QTest::newRow("empty radius") << QStringList{"m_nRadius=", "btnDrawShape"} << "m_nRadius" << QByteArray()
                                      << "" << "";
        QTest::newRow("line end after a drawn line")
            << (Shape("radioLine", 1, 2, 3, 4) + QStringList{"m_nY2=4.5", "btnDrawShape"}) << "m_nY2"
            << QByteArray::fromHex("aa5d0001000200030004cc33c33c") << "" << "";
        QTest::newRow("point to list") << (AddPoint(5, 6) + QStringList{"m_nPointX=abc", "btnAddPoint"})
                                       << "m_nPointX" << QByteArray() << "" << "第1点(5,6)\n";
        QTest::newRow("a rectangle edit stops adding a point")
            << QStringList{"m_nRectRight=?", "m_nPointX=5", "btnAddPoint"} << "m_nRectRight" << QByteArray() << ""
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
        Ready(f);
        ui::CGraphicsPage* page = f.dlg.m_graphicsPage;
        Do(page, steps);
        QCOMPARE(f.prompts.Texts(), QStringList{kNotInteger});
        QCOMPARE(f.prompts.Boxes().first().kind, core::BoxKind::Warning);
        QLineEdit* bad = Control<QLineEdit>(page, edit);
        QCOMPARE(f.dlg.focusWidget(), bad);
        QCOMPARE(bad->selectedText(), bad->text());
        if (!sent.isEmpty())
            QCOMPARE(f.Wire(int(sent.size())), sent);
        QCOMPARE(f.WireNow(), QByteArray());
        QCOMPARE(ListText(page, "m_strRectList"), rects);
        QCOMPARE(ListText(page, "m_strPointList"), points);
    }

    void textTypedIntoTheListStaysOnDisplayButIsNeverSent()
    {
        UiFixture f;
        Ready(f);
        ui::CGraphicsPage* page = f.dlg.m_graphicsPage;
        Control<QPlainTextEdit>(page, "m_strRectList")->setPlainText(QStringLiteral("备注\n"));
        Do(page, AddRect(1, 2, 3, 4) + QStringList{"btnDrawRects"});
        QCOMPARE(ListText(page, "m_strRectList"), QStringLiteral("备注\n矩形1(1,2;3,4)\n"));
        QCOMPARE(f.Wire(14), QByteArray::fromHex("aa690001000200030004cc33c33c"));
        Do(page, {"btnClearRects"});
        QCOMPARE(ListText(page, "m_strRectList"), QString());
    }
};

QTEST_MAIN(GraphicsPageTest)
#include "tst_graphics_page.moc"
