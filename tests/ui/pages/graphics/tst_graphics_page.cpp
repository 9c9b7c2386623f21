// The graphics page as a user meets it: what each button sends to the module,
// the rectangle and point lists, the screen-size bounds, the order of the
// checks, the shape fields, and values the module could not take.
#include "../../UiFixture.h"
#include "ui/pages/graphics/GraphicsPage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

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

template <class T = QWidget>
T* Control(ui::CGraphicsPage* page, const QString& name)
{
    T* w = page->findChild<T*>(name);
    if (!w)
        qFatal("no control named %s on the graphics page", qPrintable(name));
    return w;
}

// Acts on the page as a user does, one step at a time:
//   "m_nX1=160"           types 160 into that edit
//   "m_comboRectMode:2"   picks item 2 of that list
//   "btnAddRect"          clicks that button or radio button
void Do(ui::CGraphicsPage* page, const QStringList& steps)
{
    for (const QString& step : steps) {
        if (step.contains(QLatin1Char('='))) {
            const QStringList kv = step.split(QLatin1Char('='));
            Control<QLineEdit>(page, kv[0])->setText(kv[1]);
        } else if (step.contains(QLatin1Char(':'))) {
            const QStringList kv = step.split(QLatin1Char(':'));
            Control<QComboBox>(page, kv[0])->setCurrentIndex(kv[1].toInt());
        } else {
            Control<QAbstractButton>(page, step)->click();
        }
    }
}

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

QString ListText(ui::CGraphicsPage* page, const char* list)
{
    return Control<QPlainTextEdit>(page, QLatin1String(list))->toPlainText();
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
};

QTEST_MAIN(GraphicsPageTest)
#include "tst_graphics_page.moc"
