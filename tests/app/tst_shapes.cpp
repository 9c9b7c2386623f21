// The graphics page's checks of shapes, which panelctl's "draw" makes too:
// what passes at the screen's edges and the page's message for what does not.
#include "app/Shapes.h"
#include "support/TestMain.h"

#include <QtTest>

// Runs one table of shapes through the four check functions, each called directly with a 320 x 240
// screen and no window or module. A row gives the shape's name, its numbers and the message
// expected, where an empty message means that the shape passes.
class ShapesTest : public QObject {
    Q_OBJECT
private slots:
    void eachShapeIsCheckedAgainstTheScreen_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QVector<int>>("values");
        QTest::addColumn<QString>("message");
        // A 320 x 240 screen: its width and height are on it.
        QTest::newRow("rect, whole screen") << "rect" << QVector<int>{0, 0, 320, 240} << QString();
        // Equal corners are allowed; only a left or top greater than its opposite is refused.
        QTest::newRow("rect, one point") << "rect" << QVector<int>{5, 5, 5, 5} << QString();
        QTest::newRow("rect, right beyond") << "rect" << QVector<int>{0, 0, 321, 10} << "坐标有误！";
        QTest::newRow("rect, left negative") << "rect" << QVector<int>{-1, 0, 10, 10} << "坐标有误！";
        QTest::newRow("rect, corners swapped") << "rect" << QVector<int>{30, 0, 10, 10} << "坐标有误！";
        QTest::newRow("rect, top below bottom") << "rect" << QVector<int>{0, 20, 10, 10} << "坐标有误！";
        // The circle spans 0 to 240 both ways, so reaching exactly 0 or the height of 240 still
        // passes.
        QTest::newRow("circle touching four sides") << "circle" << QVector<int>{120, 120, 120} << QString();
        // With radius 0 only the centre can be at fault, which pins down the centre's own message.
        QTest::newRow("circle, centre off") << "circle" << QVector<int>{321, 10, 0} << "圆心坐标有误！";
        QTest::newRow("circle, negative radius") << "circle" << QVector<int>{10, 10, -1} << "半径有误！";
        // 10 - 11 = -1 is one past the left edge; in the next row 230 + 11 = 241 is one past the
        // bottom.
        QTest::newRow("circle past the left") << "circle" << QVector<int>{10, 100, 11} << "超出显示区域！";
        QTest::newRow("circle past the bottom") << "circle" << QVector<int>{160, 230, 11} << "超出显示区域！";
        QTest::newRow("point in the corner") << "point" << QVector<int>{320, 240} << QString();
        QTest::newRow("point beyond") << "point" << QVector<int>{0, 241} << "超出显示区域！";
        // A listed point has the same limits as a single point but its own wording, so the two
        // cannot share a message.
        QTest::newRow("listed point beyond") << "listed point" << QVector<int>{-1, 0} << "坐标值超出显示区域！";
        QTest::newRow("listed point on") << "listed point" << QVector<int>{320, 0} << QString();
    }
    void eachShapeIsCheckedAgainstTheScreen()
    {
        QFETCH(QString, shape);
        QFETCH(QVector<int>, values);
        QFETCH(QString, message);
        const QSize screen(320, 240);
        const QVector<int>& v = values;
        // Any name other than the first three falls through to the listed point, so a mistyped
        // shape would be checked as one. A row must hold as many values as its branch reads: four,
        // three or two.
        const QString got = shape == QLatin1String("rect")     ? app::rectangleError(protocol::Rect{v[0], v[1], v[2], v[3]}, screen)
                            : shape == QLatin1String("circle") ? app::circleError(v[0], v[1], v[2], screen)
                            : shape == QLatin1String("point")  ? app::pointError(v[0], v[1], screen)
                                                               : app::listedPointError(v[0], v[1], screen);
        QCOMPARE(got, message);
    }
};

PANELTOOL_TEST_GUILESS_MAIN(ShapesTest)
#include "tst_shapes.moc"
