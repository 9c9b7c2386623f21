// The mirror's pane: the screen drawn crisp at each scale, the tooltip on a
// picture the mirror does not know, the PNG saved through the file chooser.
#include "app/Mirror.h"
#include "protocol/CommandText.h"
#include "protocol/Frames.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/Files.h"
#include "support/TestMain.h"
#include "ui/mirror/MirrorView.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace protocol;
using Scale = ui::MirrorView::Scale;

namespace {

QByteArray bytes(const Built& b)
{
    // The builders in cmd give a command as text while Mirror::feed() takes raw bytes; converting
    // here spares the tests from writing hex.
    return convertCommandText(b.text).bytes;
}

// A screen with a pixel-sized pattern that any smoothing would blur, and
// an unknown picture cut into its lower right.
void draw(app::Mirror& mirror)
{
    // The palette goes first because the later commands draw in its colours: F800, pure red, for
    // the points and 001F, pure blue, for the cleared background.
    mirror.feed(bytes(cmd::Palette(u"F800", u"001F")));
    mirror.feed(bytes(cmd::clearScreen()));
    // Points lie on even rows, each such row shifted by one against the last: row 0 has x = 0, 2 …
    // 158, row 2 has x = 1, 3 … 159. Each point therefore borders on background, and a blend of
    // the two colours shows at once.
    QVector<Pt> points;
    for (int y = 0; y < 120; y += 2)
        for (int x = (y / 2) % 2; x < 160; x += 2)
            points << Pt{x, y};
    mirror.feed(bytes(cmd::pointSet(true, points)));
    // The piece lands at 250,200, clear of the pattern. The tooltip test relies on this place:
    // 260,210 lies in the piece, 240,210 to its left.
    mirror.feed(bytes(cmd::cropPicture(17, 0, 0, 49, 29, 250, 200)));
}

}  // namespace

// Each test feeds frames to a Mirror of its own and looks at it through a MirrorView. Clock and
// prompts are fakes, so time moves and choosers answer only as the test says.
class MirrorViewTest : public QObject {
    Q_OBJECT
private slots:
    void drawsEveryPixelCrisp_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QSize>("paneSize");
        QTest::addColumn<QSize>("drawn");
        QTest::newRow("1:1") << int(Scale::Actual) << QSize(400, 300) << QSize(320, 240);
        QTest::newRow("2×") << int(Scale::Double) << QSize(700, 520) << QSize(640, 480);
        // An empty size marks the fitted rows, where the test works out the proportions instead of
        // comparing with a fixed size.
        QTest::newRow("fitted, wide pane") << int(Scale::Fit) << QSize(1000, 300) << QSize(0, 0);
        QTest::newRow("fitted, tall pane") << int(Scale::Fit) << QSize(500, 900) << QSize(0, 0);
    }
    void drawsEveryPixelCrisp()
    {
        QFETCH(int, scale);
        QFETCH(QSize, paneSize);
        QFETCH(QSize, drawn);
        testing::FakeClock clock;
        testing::FakePrompts prompts;
        app::Mirror mirror(*modelByName(QStringLiteral("VK-320A")), 115200, clock);
        draw(mirror);
        ui::MirrorView view(mirror, prompts);
        view.resize(paneSize);
        // The scale is chosen through the list, which ties the order of its items to the values of
        // Scale.
        view.findChild<QComboBox*>(QStringLiteral("scaleBox"))->setCurrentIndex(scale);
        QCOMPARE(int(view.scale()), scale);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* canvas = view.findChild<QWidget*>(QStringLiteral("mirrorCanvas"));
        const QRect r = view.screenRect();
        if (drawn.isEmpty()) {  // fitted: as large as the pane allows, in the screen's proportions
            QVERIFY(r.width() == canvas->width() || r.height() == canvas->height());
            // Cross-multiplied 320:240 proportions without division. One pixel of height is worth
            // 320, so the rounding of one side passes: 501 × 375 gives 120240 - 120000 = 240.
            QVERIFY(qAbs(r.width() * 240 - r.height() * 320) <= 320);
        } else {
            QCOMPARE(r.size(), drawn);
        }
        // Both images take the same format, so that equal colours are equal QRgb values and alpha
        // cannot make them differ.
        const QImage shot = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage screen = mirror.image().convertToFormat(QImage::Format_RGB32);
        // Every pixel drawn is the screen's pixel under it: no colour made up between two.
        int wrong = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                // Back from the drawn pixel to the screen's: at 2×, 521 pixels from the left edge
                // is 521 * 320 / 640 = 260.
                const QPoint p((x - r.left()) * 320 / r.width(), (y - r.top()) * 240 / r.height());
                const QRgb got = shot.pixel(x, y);
                bool near = false;  // a neighbour's colour is a rounding of the scale, a blend is not
                // The pixel and its eight neighbours, clamped at the screen's edge. A mixed colour
                // is in none of them, since the screen is not smoothed itself.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        near = near || got == screen.pixel(qBound(0, p.x() + dx, 319), qBound(0, p.y() + dy, 239));
                if (!near)
                    ++wrong;
            }
        QCOMPARE(wrong, 0);
    }

    void namesThePictureItDoesNotKnow()
    {
        testing::FakeClock clock;
        testing::FakePrompts prompts;
        app::Mirror mirror(*modelByName(QStringLiteral("VK-320A")), 115200, clock);
        draw(mirror);
        ui::MirrorView view(mirror, prompts);
        view.setScale(Scale::Double);
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QRect r = view.screenRect();
        // Offsets are doubled because the view draws at 2×: screen pixel 260,210 is 520,420 from
        // the corner.
        QCOMPARE(view.toolTipAt(r.topLeft() + QPoint(2 * 260, 2 * 210)), QStringLiteral("图片 17 不是本工具下载的：镜像不知道它的内容。"));
        QCOMPARE(view.toolTipAt(r.topLeft() + QPoint(2 * 240, 2 * 210)), QString());
        // Just outside the drawn screen there is no picture to name.
        QCOMPARE(view.toolTipAt(r.topLeft() - QPoint(1, 1)), QString());
    }

    void savesThePngThroughTheChooser_data()
    {
        QTest::addColumn<QString>("chosen");  // relative to a temporary folder; empty: cancelled
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("warning");
        QTest::newRow("a new file") << QStringLiteral("screen.png") << true << QString();
        QTest::newRow("over an old file") << QStringLiteral("old.png") << true << QString();
        QTest::newRow("cancelled") << QString() << false << QString();
        // The path names an existing directory, so no file can be written there. %1 is filled in
        // with the path at the end of the test.
        QTest::newRow("a folder") << QStringLiteral("folder") << false << QStringLiteral("无法保存到 %1：");
    }
    void savesThePngThroughTheChooser()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, written);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("folder"));
        testing::writeFile(dir.filePath(QStringLiteral("old.png")), "old");
        testing::FakeClock clock;
        testing::FakePrompts prompts;
        app::Mirror mirror(*modelByName(QStringLiteral("VK-480B")), 115200, clock);
        draw(mirror);
        // Fed last, so the picture to save is already dimmed.
        mirror.feed(bytes(cmd::backlightOff()));
        ui::MirrorView view(mirror, prompts);
        view.setScale(Scale::Double);  // the file has the screen's own pixels at any scale
        // Kept empty for the cancelled row: filePath() of an empty name would give the folder's
        // own path, which is not a cancelled choice.
        const QString path = chosen.isEmpty() ? QString() : dir.filePath(chosen);
        // The answer must be queued before the click that asks for it.
        prompts.queueFile(path);
        view.findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        QCOMPARE(prompts.filters, QStringList{QStringLiteral("PNG 图片(*.png)")});
        if (written) {
            const QImage saved(path);
            QCOMPARE(saved.size(), QSize(480, 272));
            QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), mirror.image().convertToFormat(QImage::Format_RGB32));
            // Pixel 400,0 is right of the pattern and above the unknown picture, hence plain
            // background: blue 255 cut to 255 / 4 = 63.
            QCOMPARE(saved.pixel(400, 0), qRgb(0, 0, 255 / 4));  // as dim as the backlight leaves it
        }
        // old.png is there from the start, so only a new name makes two files. The subfolder is
        // not counted, as QDir::Files leaves directories out.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), chosen == QLatin1String("screen.png") ? 2 : 1);
        if (warning.isEmpty())
            QCOMPARE(prompts.texts(), QStringList());
        else
            QVERIFY2(prompts.lastText().startsWith(warning.arg(path)), qPrintable(prompts.lastText()));
    }

    void repaintsOnChange()
    {
        testing::FakeClock clock;
        testing::FakePrompts prompts;
        app::Mirror mirror(*modelByName(QStringLiteral("VK-320A")), 115200, clock);
        ui::MirrorView view(mirror, prompts);
        view.setScale(Scale::Actual);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* canvas = view.findChild<QWidget*>(QStringLiteral("mirrorCanvas"));
        // At 1:1 the offset 5,5 is also the screen's pixel 5,5, inside the rectangle filled below
        // and under the touch.
        const QPoint at = view.screenRect().topLeft() + QPoint(5, 5);
        mirror.feed(bytes(cmd::Palette(u"07E0", u"0000")));
        mirror.feed(bytes(cmd::rectangles(OpRectFillFore, {{0, 0, 20, 20}})));
        // The fake clock stands still by itself; without this step the time of a frame would never
        // pass.
        clock.advance(app::Mirror::kFrameMs);
        QTRY_COMPARE(canvas->grab().toImage().pixel(at), qRgb(0, 255, 0));
        // The four digits after 73 are x, the next four y: 0005,0005. It goes in through
        // received(), the module's side, not through feed().
        mirror.received(QByteArray::fromHex("aa7300050005cc33c33c"));  // a touch: a mark over the pixel
        QTRY_VERIFY(canvas->grab().toImage().pixel(at) != qRgb(0, 255, 0));
        // The mark's whole time plus one more frame, so that the repaint without it is due as
        // well.
        clock.advance(app::Mirror::kMarkMs + app::Mirror::kFrameMs);
        QTRY_COMPARE(canvas->grab().toImage().pixel(at), qRgb(0, 255, 0));
    }
};

PANELTOOL_TEST_MAIN(MirrorViewTest)
#include "tst_mirror_view.moc"
