// Pictures: downloaded into Flash, answered, shown whole and cropped, kept
// across restarts, erased.
#include "ModuleRig.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QtTest>

using namespace protocol;
using testing::ModuleRig;
using testing::pictureBytes;

namespace {
// A colour that tells where a pixel came from.
uint16_t mark(int x, int y)
{
    // The low five bits of x go to red and the low six of y to green, with blue fixed at 1: (10,
    // 20) gives 0x5281. Blue 1 keeps the result apart from black, white and the clear colour 001F.
    // Marks repeat every 32 columns and 64 rows, so pixels that far apart look alike.
    return uint16_t(((x & 31) << 11) | ((y & 63) << 5) | 1);
}
}  // namespace

// Sends pictures to the module through rig.downloadPicture, then checks the report, the list of
// slots in state() and, once shown, the pixels on the screen. The pictures are mostly painted with
// mark(), so a pixel read from the screen can be matched to its place in the picture.
class PicturesTest : public QObject {
    Q_OBJECT
private slots:
    void aDownloadedPictureIsReported_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QString>("report");
        // Only the full 320 by 240 counts as area A here; the smaller sizes are answered with
        // 5575.
        QTest::newRow("the size of the screen: area A") << 320 << 240 << "5574";
        QTest::newRow("smaller: area B") << 100 << 50 << "5575";
        QTest::newRow("one pixel: area B") << 1 << 1 << "5575";
    }
    void aDownloadedPictureIsReported()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QString, report);
        ModuleRig rig;
        rig.downloadPicture(7, pictureBytes(w, h, mark));
        QCOMPARE(rig.replies(), ModuleRig::bytes(report));
        QCOMPARE(rig.state()[QStringLiteral("pictures")].toArray(), QJsonArray{7});
    }

    void aPictureComesBackWholeAndCropped_data()
    {
        QTest::addColumn<QString>("show");
        QTest::addColumn<QPoint>("picturePixel");  // this pixel of the picture ...
        QTest::addColumn<QPoint>("screenPixel");   // ... lands here
        QTest::addColumn<QPoint>("untouched");     // and this screen pixel keeps the clear colour
        // The picture is 100 by 50, so (99, 49) is its last pixel and column 100 the first one
        // beside it.
        QTest::newRow("whole, two-byte slot") << cmd::showPicture(300).text << QPoint(99, 49) << QPoint(99, 49)
                                              << QPoint(100, 0);
        QTest::newRow("whole, one-byte slot (the demonstration's form)")
            << QStringLiteral("aa7001cc33c33c") << QPoint(0, 0) << QPoint(0, 0) << QPoint(0, 50);
        // Picture corners (10, 20) and (30, 40), placed at (200, 100). The untouched pixel is the
        // one just left of it.
        QTest::newRow("crop placed elsewhere, first corner")
            << cmd::cropPicture(300, 10, 20, 30, 40, 200, 100).text << QPoint(10, 20) << QPoint(200, 100)
            << QPoint(199, 100);
        // Both corners belong to the crop, making it 21 by 21: 200 + 30 - 10 = 220 and 100 + 40 -
        // 20 = 120.
        QTest::newRow("crop, inclusive far corner")
            << cmd::cropPicture(300, 10, 20, 30, 40, 200, 100).text << QPoint(30, 40) << QPoint(220, 120)
            << QPoint(221, 120);
        // The corner (200, 200) is pulled back to (99, 49), which leaves 10 by 10 pixels, the last
        // at (9, 9).
        QTest::newRow("crop past the picture's edge is clipped to the picture")
            << cmd::cropPicture(300, 90, 40, 200, 200, 0, 0).text << QPoint(99, 49) << QPoint(9, 9) << QPoint(10, 9);
        // From (300, 230) only 20 columns and 10 rows fit, so picture pixel (19, 9) lands in the
        // last screen corner.
        QTest::newRow("crop running off the screen is clipped at the edge")
            << cmd::cropPicture(300, 0, 0, 99, 49, 300, 230).text << QPoint(19, 9) << QPoint(319, 239)
            << QPoint(299, 229);
    }
    void aPictureComesBackWholeAndCropped()
    {
        QFETCH(QString, show);
        QFETCH(QPoint, picturePixel);
        QFETCH(QPoint, screenPixel);
        QFETCH(QPoint, untouched);
        ModuleRig rig;
        // The same picture goes into both slots the rows ask for: 300 needs the two-byte form, 1
        // fits the one-byte form.
        rig.downloadPicture(300, pictureBytes(100, 50, mark));
        rig.downloadPicture(1, pictureBytes(100, 50, mark));
        // Clearing paints the background colour, so 001F marks what the picture did not cover.
        rig.send(cmd::Palette(u"0000", u"001F"));
        rig.send(cmd::clearScreen());
        rig.send(show);
        QCOMPARE(rig.px(screenPixel.x(), screenPixel.y()), mark(picturePixel.x(), picturePixel.y()));
        QCOMPARE(rig.px(untouched.x(), untouched.y()), uint16_t(0x001F));
    }

    void storedPicturesSurviveARestart()
    {
        // Declared before both rigs, so the directory outlives them and is removed last.
        QTemporaryDir flash;
        {
            // The inner scope ends this module before the next one starts; the second can know the
            // picture only from the directory.
            ModuleRig first("VK-320A", flash.path());
            first.downloadPicture(1, pictureBytes(320, 240, mark));
            QCOMPARE(first.replies(), ModuleRig::bytes(QStringLiteral("5574")));
        }
        ModuleRig again("VK-320A", flash.path());
        QCOMPARE(again.state()[QStringLiteral("pictures")].toArray(), QJsonArray{1});
        again.send(cmd::showPicture(1));
        // The last pixel shows that the picture was kept to its end.
        QCOMPARE(again.px(319, 239), mark(319, 239));
    }

    void aPictureLargerThanTheScreenIsRefusedAndSkipped()
    {
        ModuleRig rig;
        // One column too wide. The pixel bytes are all aa, the head of a frame, so the module must
        // pass over them as data instead of reading commands in them.
        rig.downloadPicture(2, pictureBytes(321, 240, [](int, int) { return uint16_t(0xAAAA); }));
        rig.send(cmd::point(true, 4, 4));
        QCOMPARE(rig.replies(), QByteArray());
        QCOMPARE(rig.state()[QStringLiteral("pictures")].toArray(), QJsonArray());
        QVERIFY(rig.state()[QStringLiteral("lastError")].toString().contains(QStringLiteral("larger than the screen")));
        QCOMPARE(rig.px(4, 4), uint16_t(0xFFFF));  // the frame after the data runs
    }

    void aPictureCutShortIsGivenUp()
    {
        ModuleRig rig;
        // The pixels alone would take 100 * 50 * 2 = 10,000 bytes, so about half arrives.
        rig.downloadPicture(3, pictureBytes(100, 50, mark).left(5000));
        // Without this pause the point frame would be taken for more picture data.
        rig.advance(engine::Module::kPictureGap / engine::Module::kMs);
        rig.send(cmd::point(true, 4, 4));
        QCOMPARE(rig.replies(), QByteArray());
        QCOMPARE(rig.px(4, 4), uint16_t(0xFFFF));
        QCOMPARE(rig.state()[QStringLiteral("pictures")].toArray(), QJsonArray());
    }

    void showingAnEmptySlotDrawsNothing()
    {
        ModuleRig rig;
        rig.send(cmd::showPicture(9));
        // The screen is still black, as it was at power-on.
        QCOMPARE(rig.px(0, 0), uint16_t(0));
        QVERIFY(rig.state()[QStringLiteral("lastError")].toString().contains(QStringLiteral("no picture in slot 9")));
    }

    void erasingThePictureAreaRemovesEveryPicture()
    {
        ModuleRig rig;
        rig.downloadPicture(0, pictureBytes(2, 2, mark));
        rig.downloadPicture(1, pictureBytes(2, 2, mark));
        // Takes away the reports of the two downloads, so that the comparison below sees the erase
        // report alone.
        rig.replies();
        rig.send(cmd::erasePictures());
        QCOMPARE(rig.replies(), ModuleRig::bytes(QStringLiteral("5572")));
        QCOMPARE(rig.state()[QStringLiteral("pictures")].toArray(), QJsonArray());
        // The files must go as well as the list, or a restart on this directory would find the
        // pictures again.
        QCOMPARE(QDir(rig.dir.filePath(QStringLiteral("pictures"))).entryList(QDir::Files), QStringList());
    }
};

PANELTOOL_TEST_GUILESS_MAIN(PicturesTest)
#include "tst_pictures.moc"
