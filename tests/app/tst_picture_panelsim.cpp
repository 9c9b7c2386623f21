// Pictures into panelsim, the virtual module, in fast pace: what it stores is
// the conversion of the BMP, and what "显示图片" and "裁切显示" put on its
// screen is that picture, pixel for pixel after the RGB565 rule.
#include "app/PictureCommands.h"
#include "app/PictureDownload.h"
#include "app/PictureList.h"
#include "imaging/BmpFile.h"
#include "protocol/Frames.h"
#include "protocol/Rgb565.h"
#include "support/BmpFixture.h"
#include "support/Files.h"
#include "support/SimProcess.h"
#include "support/TestMain.h"
#include "support/ToolOnLine.h"
#include "support/Wait.h"

#include <QJsonArray>
#include <QtTest>

using namespace app;
using namespace testing;

namespace {

// The module, the tool's port open to it, the list and the jobs.
struct SimSession {
    // The peer grace is set before the port opens, and the port opens only if the simulator came
    // up, so each test checks sim.isReady() before it relies on the tool.
    explicit SimSession(const QVector<PictureRow>& list, int graceMs = 2000)
        : tool(sim.linkPath()), rows(list), job(tool.link, rows, &tool.page), commands(tool.link)
    {
        tool.clock.setPeerGraceMs(graceMs);
        if (sim.isReady())
            tool.open(115200, 1);
    }
    // True says only that the job started and ended within the limits, not that it succeeded: a
    // time-out or a refused picture also gives true, so the tests read job.lastEnd() afterwards.
    bool startDownload(bool all)
    {
        if (!(all ? job.onDownloadAll() : job.onDownloadSelected()))
            return false;
        return waitFor([&] { return !job.isRunning(); }, 30000) && job.waitForEnd(5000);
    }
    QByteArray stored(int slot) const
    {
        // The slot is padded to five digits, so slot 3 is read from pictures/00003.pic. A file
        // that cannot be opened gives an empty array, which fails the comparison with the
        // converted data.
        QFile f(QStringLiteral("%1/pictures/%2.pic").arg(sim.flashDir()).arg(slot, 5, 10, QLatin1Char('0')));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The order of the members matters: the tool needs the simulator's link path, and the job and
    // the commands are built on the tool's link. Destruction runs the other way, so the simulator
    // goes last.
    SimProcess sim;
    ToolOnLine tool;
    PictureRows rows;
    PictureDownloadJob job;
    PictureCommands commands;
};

// The pixels of `data` (picture data) that the snapshot does not show at
// `at`, for the area `from` of the picture; empty when all match.
QStringList mismatches(const QImage& shot, const QByteArray& data, QRect from, QPoint at)
{
    QStringList wrong;
    // The width is the first two bytes, high byte first: 320 is 01 40. `data` must not be empty,
    // as nothing checks its size.
    const int w = (uchar(data[0]) << 8) | uchar(data[1]);
    // QRect::right() and bottom() are the last column and row inside the area, hence the <= in
    // both loops.
    for (int y = from.top(); y <= from.bottom(); ++y)
        for (int x = from.left(); x <= from.right(); ++x) {
            // Pixels start after four bytes, row by row, two bytes each. In a picture 320 wide,
            // (100,50) is at 4 + 2 * (50 * 320 + 100) = 32204.
            const int i = 4 + 2 * (y * w + x);
            quint8 r, g, b;
            protocol::rgb565ToRgb888(quint16((uchar(data[i]) << 8) | uchar(data[i + 1])), r, g, b);
            const QPoint p = at + QPoint(x - from.left(), y - from.top());
            // A null snapshot counts as wrong at each pixel, so a caller that polls tries again;
            // testing it first also keeps pixel() off a null image.
            if (shot.isNull() || shot.pixel(p) != qRgb(r, g, b))
                wrong << QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
            // Six entries are enough for a failure message, and stopping there keeps each poll
            // short.
            if (wrong.size() > 5)
                return wrong;
        }
    return wrong;
}

}  // namespace

// Each test starts its own simulator session, but the folder is shared by them all, so every test
// writes its BMP files under names no other test uses.
class PicturePanelsimTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void aDownloadedPictureIsStoredAsConvertedAndShownWhole()
    {
        const QByteArray bmp = testBmp(320, 240, 24, 5);
        const QByteArray data = imaging::convertBmpData(bmp).bytes;
        SimSession s({{"3", writeTestFile(m_dir, "full.bmp", bmp)}});
        QVERIFY2(s.sim.isReady(), qPrintable(s.sim.error()));
        // This is the row's index in the list, not its slot: row 0 holds slot 3.
        s.rows.select(0);

        QVERIFY(s.startDownload(false));
        QCOMPARE(s.job.lastEnd(), DownloadEnd::Completed);
        QCOMPARE(s.stored(3), data);
        QVERIFY(waitFor([&] { return s.tool.receiveLog.text().contains(QStringLiteral("成功下载一幅图片至Flash！\r\n")); }));

        QCOMPARE(s.commands.onShowPicture([] { return 3; }), std::nullopt);
        QStringList wrong;
        // Each poll takes a new snapshot and replaces the list, so the check passes at the first
        // one that matches in full.
        QVERIFY2(waitFor([&] { return (wrong = mismatches(s.sim.snapshot(), data, QRect(0, 0, 320, 240), {0, 0})).isEmpty(); }),
                 qPrintable(wrong.join(' ')));
    }

    void downloadAllStoresEveryRowAndACutOutShowsWhereItIsPlaced()
    {
        const QByteArray full = testBmp(320, 240, 32, 6), small = testBmp(40, 30, 24, 7);
        SimSession s({{"0", writeTestFile(m_dir, "a.bmp", full)}, {"130", writeTestFile(m_dir, "b.bmp", small)}});
        QVERIFY2(s.sim.isReady(), qPrintable(s.sim.error()));

        QVERIFY(s.startDownload(true));
        QCOMPARE(s.job.lastEnd(), DownloadEnd::Completed);
        QCOMPARE(s.stored(0), imaging::convertBmpData(full).bytes);
        QCOMPARE(s.stored(130), imaging::convertBmpData(small).bytes);
        // The smaller picture goes to area B, and its report ends the wait as well.
        QVERIFY(waitFor([&] { return s.tool.receiveLog.text().contains(QStringLiteral("成功下载一幅图片至Flash的B区！\r\n")); }));
        // The closing message is read from lastProblem() although the job completed; no prompt is
        // raised for it.
        QCOMPARE(s.job.lastProblem().text, QStringLiteral("全部2张图片下载完成！"));
        QCOMPARE(s.tool.prompts.count(), 0);

        // The screen must be cleared before the cut-out is shown, because the check beside it
        // expects black.
        s.tool.link.sendCommandText(protocol::cmd::clearScreen().text);
        // Slot 0, corners (100,50) and (149,99), placed at (200,150). Both corners belong to the
        // cut-out, so it is 149 - 100 + 1 = 50 pixels wide and as many high.
        QCOMPARE(s.commands.onCropShow([] { return CropFields{0, 100, 50, 149, 99, 200, 150}; }), std::nullopt);
        const QByteArray data = imaging::convertBmpData(full).bytes;
        QStringList wrong;
        QVERIFY2(waitFor([&] {
                     const QImage shot = s.sim.snapshot();
                     wrong = mismatches(shot, data, QRect(100, 50, 50, 50), {200, 150});
                     // (199,149) is the pixel diagonally before the cut-out's first one, so a
                     // picture drawn too far up and left, or drawn whole, shows here.
                     if (!shot.isNull() && shot.pixel(199, 149) != qRgb(0, 0, 0))
                         wrong << QStringLiteral("outside the cut-out");
                     return wrong.isEmpty();
                 }),
                 qPrintable(wrong.join(' ')));
    }

    void aDroppedReportEndsInTheTimeOutAndAReopenedPort()
    {
        // A grace of 20 instead of the default 2000.
        SimSession s({{"1", writeTestFile(m_dir, "t.bmp", testBmp(320, 240))}}, 20);
        QVERIFY2(s.sim.isReady(), qPrintable(s.sim.error()));
        // The fault has to be armed before the download starts, so that the report it drops is the
        // download's.
        QVERIFY(s.sim.fault(QStringLiteral("drop-next-report")).startsWith(QStringLiteral("ok")));
        s.rows.select(0);

        QVERIFY(s.startDownload(false));
        QCOMPARE(s.job.lastEnd(), DownloadEnd::TimedOut);
        QVERIFY(waitFor([&] { return s.tool.receiveLog.text().endsWith(QStringLiteral("          下载超时！！！请重启串口模组！！！\r\n")); }));
        QCOMPARE(s.tool.prompts.texts(), QStringList());
        QVERIFY(s.tool.link.isPortOpen());
        QVERIFY(s.tool.link.isIdle());
        // The port works again: the module answers a handshake on it.
        s.tool.link.sendCommandText(protocol::cmd::handshake().text);
        QVERIFY(waitFor([&] { return s.tool.receiveLog.text().endsWith(QStringLiteral("握手成功！\r\n")); }));
    }

    void anEightBitPictureInTheMiddleEndsDownloadAllNamingIt()
    {
        const QByteArray first = testBmp(320, 240, 24, 8);
        const QString eight = writeTestFile(m_dir, "2.bmp", testBmp(320, 240, 8));
        SimSession s({{"0", writeTestFile(m_dir, "1.bmp", first)},
                      {"1", eight},
                      {"2", writeTestFile(m_dir, "3.bmp", testBmp(320, 240, 24, 9))}});
        QVERIFY2(s.sim.isReady(), qPrintable(s.sim.error()));

        QVERIFY(s.startDownload(true));
        QCOMPARE(s.job.lastEnd(), DownloadEnd::NoData);
        QCOMPARE(s.job.lastProblem().text,
                 QStringLiteral("图片未下载：8 位 BMP 图片，只支持 24 位或 32 位未压缩的 BMP 图片。\r\n") + eight);
        QCOMPARE(s.stored(0), imaging::convertBmpData(first).bytes);
        // Only slot 0 is in the module: the job stopped at the second row and did not go on to the
        // valid third one.
        QCOMPARE(s.sim.state()[QStringLiteral("pictures")].toArray(), QJsonArray{0});
        QVERIFY(s.tool.link.isIdle());
    }
};

PANELTOOL_TEST_GUILESS_MAIN(PicturePanelsimTest)
#include "tst_picture_panelsim.moc"
