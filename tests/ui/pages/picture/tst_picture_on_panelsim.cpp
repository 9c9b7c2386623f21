// The picture page on panelsim, the virtual module: a BMP added to the list
// and downloaded with "下载选中" is what "显示图片" and "裁切显示" then put on
// its screen, pixel for pixel after the RGB565 rule.
#include "PictureSteps.h"
#include "protocol/Rgb565.h"
#include "support/SimProcess.h"

#include <QLabel>
#include <QLineEdit>
#include <QtEndian>
#include <QtTest>

using namespace testing;

namespace {

// A colour of its own for nearly every pixel, so that a shifted or
// mirrored picture shows.
QRgb Colour(int x, int y)
{
    return qRgb(x * 255 / 319, y * 255 / 239, (x * 7 + y * 3) & 0xFF);
}

// What the module shows for a pixel of the BMP: its RGB565 value, widened.
QRgb Shown(QRgb c)
{
    quint8 r, g, b;
    protocol::Rgb565ToRgb888(protocol::ColorToRgb565(protocol::MakeColorRef(qRed(c), qGreen(c), qBlue(c))), r, g, b);
    return qRgb(r, g, b);
}

// Screen pixels that do not show picture pixel `from` + d at `at` + d, for
// d in `size`; empty when all match (at most a few listed).
QStringList Mismatches(const QImage& screen, QPoint from, QPoint at, QSize size)
{
    QStringList wrong;
    for (int dy = 0; dy < size.height(); ++dy)
        for (int dx = 0; dx < size.width(); ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (screen.isNull() || screen.pixel(p) != Shown(Colour(from.x() + dx, from.y() + dy)))
                wrong << QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
            if (wrong.size() > 5)
                return wrong;
        }
    return wrong;
}

void Type(UiFixture& f, const char* edit, int value)
{
    f.Find<QLineEdit>(edit)->setText(QString::number(value));
}

}  // namespace

class PictureOnPanelsimTest : public QObject {
    Q_OBJECT
private slots:
    void aDownloadedPictureIsShownWholeAndCutOut()
    {
        QTemporaryDir dir;
        const QString bmp = Bmp(dir, QStringLiteral("colours.bmp"), 320, 240, Colour);
        QFile header(bmp);
        QVERIFY(header.open(QIODevice::ReadOnly));
        QCOMPARE(qFromLittleEndian<quint16>(header.read(30).constData() + 28), quint16(24));

        SimProcess sim;
        QVERIFY2(sim.IsReady(), qPrintable(sim.Error()));
        UiFixture f(sim.LinkPath());
        f.clock.SetPeerGraceMs(10000);  // panelsim answers in real time
        f.OpenPort();                   // VK-320A at 115200, its top rate
        f.dlg.m_tab->setCurrentIndex(1);
        Add(f, {bmp});
        QCOMPARE(ListRows(f), (ListedRows{{"0", bmp}}));

        ClickRow(f, 0);
        f.prompts.Clear();
        // Until the run has ended (the box closed, the port reopened) no
        // command may go out.
        std::atomic<int> idleAtBox{-1};
        f.prompts.onBox = [&](const FakePrompts::Box&) { idleAtBox = f.link.m_bLinkIdle.load(); };
        f.prompts.QueueAnswer(core::Answer::Yes);  // should the rate question come
        f.Click("btnDownloadSelected");
        QVERIFY(WaitFor([&] { return f.prompts.Count() > 0; }, 60000));
        QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("下载完成！")});
        QCOMPARE(idleAtBox.load(), 0);
        QVERIFY(f.ReceiveLog().contains(QStringLiteral("成功下载一幅图片至Flash")));
        QVERIFY(WaitFor([&] { return f.link.m_bLinkIdle == 1; }));

        Type(f, "m_nShowSlot", 0);
        f.Click("btnShowPicture");
        QStringList wrong;
        QVERIFY2(WaitFor([&] {
                     return (wrong = Mismatches(sim.Snapshot(), {0, 0}, {0, 0}, {320, 240})).isEmpty();
                 }),
                 qPrintable(wrong.join(QLatin1Char(' '))));

        // 100,100 .. 199,149 of the picture placed at 10,20 of the screen.
        Type(f, "m_nCropSlot", 0);
        Type(f, "m_nCropLeft", 100);
        Type(f, "m_nCropTop", 100);
        Type(f, "m_nCropRight", 199);
        Type(f, "m_nCropBottom", 149);
        Type(f, "m_nPlaceX", 10);
        Type(f, "m_nPlaceY", 20);
        f.Click("btnCropShow");
        QVERIFY2(WaitFor([&] {
                     return (wrong = Mismatches(sim.Snapshot(), {100, 100}, {10, 20}, {100, 50})).isEmpty();
                 }),
                 qPrintable(wrong.join(QLatin1Char(' '))));
        QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("下载完成！")});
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
        QVERIFY2(sim.IsReady(), qPrintable(sim.Error()));
        UiFixture f(sim.LinkPath());
        f.clock.SetPeerGraceMs(10000);
        f.OpenPort();  // VK-320A
        f.palette.m_crBackColor = protocol::MakeColorRef(0, 0, 255);
        f.dlg.m_tab->setCurrentIndex(1);
        Add(f, {path});
        ClickRow(f, 0);
        f.Click("btnPreview");
        const QImage preview = f.Find<QLabel>("labelPreviewImage")->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(preview.size(), QSize(320, 200));
        QCOMPARE(f.Find<QLabel>("labelPreviewText")->text(), QStringLiteral("位号 0：320 * 200 像素（原图 640 * 400 像素）"));
        QCOMPARE(preview.pixel(300, 100), qRgb(0, 0, 255));

        f.prompts.Clear();
        f.prompts.QueueAnswer(core::Answer::Yes);
        f.Click("btnDownloadSelected");
        QVERIFY(WaitFor([&] { return f.prompts.Count() > 0; }, 60000));
        QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("下载完成！")});
        QVERIFY(WaitFor([&] { return f.link.m_bLinkIdle == 1; }));
        Type(f, "m_nShowSlot", 0);
        f.Click("btnShowPicture");
        QImage screen;
        QVERIFY(WaitFor([&] {
            screen = sim.Snapshot();
            return !screen.isNull() && screen.copy(0, 0, 320, 200).convertToFormat(QImage::Format_RGB32) == preview;
        }));
    }
};

QTEST_MAIN(PictureOnPanelsimTest)
#include "tst_picture_on_panelsim.moc"
