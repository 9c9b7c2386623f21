// The picture page on panelsim, the virtual module: a BMP added to the list
// and downloaded with "下载选中" is what "显示图片" and "裁切显示" then put on
// its screen, pixel for pixel after the RGB565 rule.
#include "PictureSteps.h"
#include "support/SimProcess.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QtEndian>
#include <QtTest>

using namespace testing;

namespace {

// A colour of its own for nearly every pixel, so that a shifted or
// mirrored picture shows.
QRgb colour(int x, int y)
{
    return qRgb(x * 255 / 319, y * 255 / 239, (x * 7 + y * 3) & 0xFF);
}

// Screen pixels that do not show picture pixel `from` + d at `at` + d, for
// d in `size`; empty when all match (at most a few listed).
QStringList mismatches(const QImage& screen, QPoint from, QPoint at, QSize size)
{
    QStringList wrong;
    for (int dy = 0; dy < size.height(); ++dy)
        for (int dx = 0; dx < size.width(); ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (screen.isNull() || screen.pixel(p) != shownOnModule(colour(from.x() + dx, from.y() + dy)))
                wrong << QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
            if (wrong.size() > 5)
                return wrong;
        }
    return wrong;
}

void type(UiFixture& f, const char* edit, int value)
{
    f.find<QLineEdit>(edit)->setText(QString::number(value));
}

}  // namespace

class PictureOnPanelsimTest : public QObject {
    Q_OBJECT
private slots:
    void aDownloadedPictureIsShownWholeAndCutOut()
    {
        QTemporaryDir dir;
        const QString bmp = makeBmpFile(dir, QStringLiteral("colours.bmp"), 320, 240, colour);
        QFile header(bmp);
        QVERIFY(header.open(QIODevice::ReadOnly));
        QCOMPARE(qFromLittleEndian<quint16>(header.read(30).constData() + 28), quint16(24));

        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        UiFixture f(sim.linkPath());
        f.clock.setPeerGraceMs(10000);  // panelsim answers in real time
        f.openPort();                   // VK-320A at 115200, its top rate
        f.find<QTabWidget>("tab")->setCurrentIndex(1);
        add(f, {bmp});
        QCOMPARE(listRows(f), (ListedRows{{"0", bmp}}));

        clickRow(f, 0);
        f.prompts.clear();
        f.prompts.queueAnswer(core::Answer::Yes);  // should the rate question come
        f.click("downloadSelectedButton");
        // The run's end is logged once it has ended: the port reopened, the link free.
        QVERIFY(waitFor([&] { return f.receiveLog().contains(QStringLiteral("  下载完成！\r\n")); }, 60000));
        QCOMPARE(f.link.isIdle(), 1);
        QCOMPARE(f.link.isPortOpen(), 1);
        QCOMPARE(f.prompts.count(), 0);
        QVERIFY(f.receiveLog().contains(QStringLiteral("成功下载一幅图片至Flash")));

        type(f, "showSlotEdit", 0);
        f.click("showPictureButton");
        QStringList wrong;
        QVERIFY2(waitFor([&] {
                     return (wrong = mismatches(sim.snapshot(), {0, 0}, {0, 0}, {320, 240})).isEmpty();
                 }),
                 qPrintable(wrong.join(QLatin1Char(' '))));

        // 100,100 .. 199,149 of the picture placed at 10,20 of the screen.
        type(f, "cropSlotEdit", 0);
        type(f, "cropLeftEdit", 100);
        type(f, "cropTopEdit", 100);
        type(f, "cropRightEdit", 199);
        type(f, "cropBottomEdit", 149);
        type(f, "placeXEdit", 10);
        type(f, "placeYEdit", 20);
        f.click("cropShowButton");
        QVERIFY2(waitFor([&] {
                     return (wrong = mismatches(sim.snapshot(), {100, 100}, {10, 20}, {100, 50})).isEmpty();
                 }),
                 qPrintable(wrong.join(QLatin1Char(' '))));
        QCOMPARE(f.prompts.count(), 0);
    }

    // A PNG larger than the screen, half transparent, added with its
    // defaults (contain, diffusion): what panelsim shows after the download
    // is the preview, pixel for pixel, the transparent half in the palette's
    // background colour.
    void aPngRowShowsAsItsPreview()
    {
        QTemporaryDir dir;
        QImage png(640, 400, QImage::Format_ARGB32);
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                png.setPixel(x, y, qRgba(x * 255 / 639, y * 255 / 399, (x ^ y) & 0xFF, x < 320 ? 255 : 0));
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        QVERIFY(png.save(path, "PNG"));

        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        UiFixture f(sim.linkPath());
        f.clock.setPeerGraceMs(10000);
        f.openPort();  // VK-320A
        f.palette.setBackColor(protocol::makeColorRef(0, 0, 255));
        f.find<QTabWidget>("tab")->setCurrentIndex(1);
        add(f, {path});
        clickRow(f, 0);
        f.click("previewButton");
        const QImage preview = f.find<QLabel>("previewImageLabel")->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(preview.size(), QSize(320, 200));
        QCOMPARE(f.find<QLabel>("previewTextLabel")->text(), QStringLiteral("位号 0：320 * 200 像素（原图 640 * 400 像素）"));
        QCOMPARE(preview.pixel(300, 100), qRgb(0, 0, 255));

        f.prompts.clear();
        f.prompts.queueAnswer(core::Answer::Yes);
        f.click("downloadSelectedButton");
        QVERIFY(waitFor([&] { return f.receiveLog().contains(QStringLiteral("  下载完成！\r\n")); }, 60000));
        QCOMPARE(f.prompts.count(), 0);
        QVERIFY(waitFor([&] { return f.link.isIdle(); }));
        type(f, "showSlotEdit", 0);
        f.click("showPictureButton");
        QImage screen;
        QVERIFY(waitFor([&] {
            screen = sim.snapshot();
            return !screen.isNull() && screen.copy(0, 0, 320, 200).convertToFormat(QImage::Format_RGB32) == preview;
        }));
    }
};

PANELTOOL_TEST_MAIN(PictureOnPanelsimTest)
#include "tst_picture_on_panelsim.moc"
