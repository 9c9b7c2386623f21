// "下载选中" and "下载全部" against a module on a pseudo-terminal: what goes
// on the line, what the module's report (or its absence) leads to, the boxes
// and log lines the user sees, and the link's state afterwards.
#include "app/PictureDownload.h"
#include "app/PictureList.h"
#include "imaging/BmpFile.h"
#include "protocol/Frames.h"
#include "support/BmpFixture.h"
#include "support/Files.h"
#include "support/JobSignals.h"
#include "support/TestMain.h"
#include "support/ToolOnLine.h"
#include "support/Wait.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QImage>
#include <QtTest>

using namespace app;
using namespace core;
using namespace testing;

// QTest::addColumn and QFETCH carry their values through QVariant, so an enum used as a column
// type has to be known to the meta-type system. The macro specialises a Qt template and therefore
// has to stand outside every namespace.
Q_DECLARE_METATYPE(core::Answer)
Q_DECLARE_METATYPE(core::BoxKind)
Q_DECLARE_METATYPE(app::DownloadEnd)
Q_DECLARE_METATYPE(app::RateChoice)

namespace {

// Expected after the data of each stored picture, and after a report that ends a picture early.
// Most tests wait for the line to end with it before they compare bytes, because the job can
// finish before the module has read the last ones.
const QByteArray kAck = QByteArray::fromHex("cc33c33c");
const QString kTimeOutText = QStringLiteral("          下载超时！！！请重启串口模组！！！\r\n");
const QString kBrokenText = QStringLiteral("          下载已中止！！！请重启串口模组！！！\r\n");
// Holds the slot number in its text, so it fits only the tests whose first row has slot text "5".
const QString kCheckSlot5 = QStringLiteral("请检查位号 5 的图片；模组若把数据当作指令执行过，其他位号的图片和字库也可能已被改动。");

// Builds the four bytes that open a picture: 55 23, then the slot with its high byte first. Slot
// 300 is 0x012C and gives 55 23 01 2C; slot 3 gives 55 23 00 03. Two bytes hold 0 to 65535.
QByteArray command(int slot)
{
    return QByteArray::fromHex("5523") + char(slot >> 8) + char(slot & 0xFF);
}

// Builds the bytes expected on the line when the tool raises the module's rate; `code` is the one
// byte that varies. The "raise" row below uses code 7 and expects 115200 afterwards.
QByteArray baudRateBytes(int code)
{
    return QByteArray::fromHex("aae05aa5699600") + char(code) + QByteArray::fromHex("00cc33c33c");
}

// A module on a pseudo-terminal, the tool's port open to it at `baud`, the
// picture list and the job.
struct Session {
    // `selected` is a row index, with -1 for no selection. The constructor leaves the port open at
    // `baud` and the job idle, so a test can still set the module's answers, holds and hooks
    // before it clicks.
    explicit Session(const QVector<PictureRow>& list, int selected = -1, int baud = 115200, int graceMs = 2000)
        : rows(list), job(tool.link, rows, &tool.page)
    {
        module.play();
        tool.clock.setPeerGraceMs(graceMs);
        // The policy stands in for the question to the user. It notes each maximum rate it is
        // asked about and reads `rateChoice` at the moment of the call, so a test may set the
        // choice after the Session is built. The captured `this` ties the job to this Session
        // object, which must stay where it is.
        job.setRatePolicy([this](int maxBaud) {
            rateAsked << maxBaud;
            return rateChoice;
        });
        tool.open(baud);
        rows.select(selected);
    }
    // Returns whether the job accepted the click, not how the download went; that is read from
    // lastEnd() after finish().
    bool click(bool all) { return all ? job.onDownloadAll() : job.onDownloadSelected(); }
    // Waits up to 20 s for the job to stop running and only then up to 5 s more for its end.
    // Either limit running out gives false, so a hanging worker fails the test instead of blocking
    // it. Checks on the outcome belong after this call.
    bool finish() { return waitFor([&] { return !job.isRunning(); }, 20000) && job.waitForEnd(5000); }
    // The last problem also carries the text of a successful run, such as "下载完成！", so this serves
    // for both outcomes.
    QString said() const { return job.lastProblem().text; }

    // Members are built in this order and destroyed in reverse. `module` refers into `tool`, and
    // `job` takes the tool's link and page and the rows, so both must come before it and outlive
    // it.
    ToolOnLine tool;
    ModulePeer& module = tool.module;
    PictureRows rows;
    PictureDownloadJob job;
    QList<int> rateAsked;
    // Keep is the default so that a test opened below 115200 stays at its rate unless it asks for
    // something else.
    RateChoice rateChoice = RateChoice::Keep;
};

}  // namespace

// Qt Test runs each private slot as a test and calls the slot with the same name plus "_data"
// first to fill its rows. Each test builds its own Session, so only the picture files and their
// converted bytes are shared.
class PictureDownloadTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_small[3];  // 2x2, 3x1, 4x3 BMPs
    // The bytes expected on the line for the picture of the same index in m_small.
    QByteArray m_smallData[3];

private slots:
    // Runs once before the tests. The expected bytes come from the application's own converter, so
    // these tests check how picture data is sent, not whether the conversion is right.
    void initTestCase()
    {
        const QByteArray files[3] = {testBmp(2, 2, 24, 1), testBmp(3, 1, 24, 2), testBmp(4, 3, 32, 3)};
        for (int i = 0; i < 3; ++i) {
            m_small[i] = writeTestFile(m_dir, QStringLiteral("p%1.bmp").arg(i), files[i]);
            m_smallData[i] = imaging::convertBmpData(files[i]).bytes;
        }
    }

    void downloadSelectedSendsTheSlotThenThePictureAndAwaitsTheReport()
    {
        // The selected row has index 1 but slot text "3", so sending the row index in place of the
        // slot would show in the command bytes.
        Session run({{"0", m_small[0]}, {"3", m_small[1]}}, 1);

        QVERIFY(run.job.onDownloadSelected());
        QVERIFY(run.finish());
        QCOMPARE(run.job.lastEnd(), DownloadEnd::Completed);
        // The job's end does not mean that the module has read everything, so the line is compared
        // only after the acknowledgement has arrived.
        QVERIFY(run.module.waitForLineEnding(kAck));
        QCOMPARE(run.module.line().toHex(), (command(3) + m_smallData[1] + kAck).toHex());
        QCOMPARE(run.said(), QStringLiteral("下载完成！"));
        // The outcome is told through the job's last problem; the job itself opens no box, not
        // even on success.
        QCOMPARE(run.tool.prompts.count(), 0);
        QCOMPARE(run.tool.prompts.questions().size(), 0);
        // The close/reopen pause, then the pause between command and data.
        QCOMPARE(run.tool.clock.workerPauses(), QVector<int>({100, 500}));
        // Log lines can arrive after the job has ended. The result of the wait is not checked
        // because the full comparison below fails anyway, and shows the text, if the line is
        // missing.
        waitFor([&] { return run.tool.receiveLog.text().contains(QStringLiteral("Flash！")); });
        QCOMPARE(run.tool.receiveLog.text(),
                 QStringLiteral("  09:05:03  正在分析图片文件……\r\n"
                                "  09:05:03  准备下载，图片大小3 * 1像素\r\n"
                                "            当前波特率为115200,约需要 0 s完成。\r\n"
                                "  09:05:03  成功下载一幅图片至Flash！\r\n"));
        // The estimate for so small a picture rounds down to 0 s, so the bar gets the range 0 and
        // its last position is 0.
        QCOMPARE(run.tool.recorded(run.tool.progressRanges), QList<int>{0});
        QCOMPARE(run.tool.recorded(run.tool.progressPositions).last(), 0);
        QCOMPARE(run.tool.link.isIdle(), 1);
        QCOMPARE(run.tool.link.isPortOpen(), 1);
        QCOMPARE(run.tool.clock.activeTimers(), 0);
    }

    // What the window, panelctl and the fleet show comes from these signals.
    void theJobTellsItsCourseBySignalsInOrder()
    {
        // The two pictures differ in size (2x2 and 4x3), so a progress line that used the wrong
        // item's total would be noticed.
        Session run({{"0", m_small[0]}, {"1", m_small[2]}});
        JobSignals told(run.job);

        QVERIFY(run.job.onDownloadAll());
        QVERIFY(run.finish());
        // Progress counts picture data only; the four command bytes and the acknowledgement are
        // not part of these totals.
        const qsizetype first = m_smallData[0].size(), second = m_smallData[2].size();
        QCOMPARE(told.lines(), (QStringList{QStringLiteral("started"),
                                           QStringLiteral("progress 0/%1 of item 1/2").arg(first),
                                           QStringLiteral("progress %1/%1 of item 1/2").arg(first),
                                           QStringLiteral("itemDone 1 Completed"),
                                           QStringLiteral("progress 0/%1 of item 2/2").arg(second),
                                           QStringLiteral("progress %1/%1 of item 2/2").arg(second),
                                           QStringLiteral("itemDone 2 Completed"),
                                           QStringLiteral("finished Completed")}));
        // A successful run also ends with a "problem", of kind Completed, whose text is the
        // closing message.
        QCOMPARE(told.problem().kind, DownloadEnd::Completed);
        QCOMPARE(told.problem().text, QStringLiteral("全部2张图片下载完成！"));
    }

    // The module never reports: the deadline, E + 10 s after the data began,
    // is a timer of the clock; the test moves the clock, nobody sleeps.
    void theDeadlineEndsTheWaitWhenTheClockReachesIt()
    {
        const QString path = writeTestFile(m_dir, QStringLiteral("t.bmp"), testBmp(320, 240));
        // No row is selected, which "下载全部" does not need. The second row is there to show that a
        // timeout keeps it from being sent.
        Session run({{"5", path}, {"6", path}}, -1, 115200, 60000);
        run.module.answerPictures({""});
        JobSignals told(run.job);
        // 14 s fits 11 bits a byte, rounded down: 153,604 * 11 / 115,200 = 14.67. The deadline is
        // then 14 + 10 = 24 s.
        const int estimate = 14;  // 153,604 bytes at 115200

        QVERIFY(run.job.onDownloadAll());
        // Four command bytes and the whole picture must be on the line before the clock moves, so
        // that what runs out is the wait for the report and not the sending.
        QVERIFY(waitFor([&] { return run.module.line().size() == 4 + 153604; }, 10000));
        // Moves to 23,999 ms, one millisecond short of the deadline. The 200 ms of real waiting
        // that follow show that nothing ends early; the single millisecond after that reaches
        // 24,000 and must end it.
        run.tool.clock.advance((estimate + kGraceSeconds) * 1000 - 1);
        QVERIFY(!waitFor([&] { return told.isFinished(); }, 200));
        run.tool.clock.advance(1);
        QVERIFY(waitFor([&] { return told.isFinished(); }, 5000));
        QVERIFY(run.finish());
        // No entry for item 2 may appear: the timeout of the first picture finishes the whole run.
        QCOMPARE(told.outline(), (QStringList{QStringLiteral("started"), QStringLiteral("progress 0/153604 of item 1/2"),
                                             QStringLiteral("progress 153604/153604 of item 1/2"),
                                             QStringLiteral("itemDone 1 TimedOut"), QStringLiteral("finished TimedOut")}));
        QCOMPARE(told.problem().kind, DownloadEnd::TimedOut);
        QCOMPARE(told.problem().text, QStringLiteral("模组没有在时限内报告图片已存储，下载超时。"));
        // The detail names the row by its slot text, with the path in brackets.
        QCOMPARE(told.problem().detail, QStringLiteral("5 (%1)").arg(path));
        QVERIFY(told.problem().logged);
        QVERIFY(waitFor([&] { return run.tool.receiveLog.text().endsWith(kTimeOutText); }));
        // The module did receive the complete picture, and only that one; what was missing is its
        // report.
        QCOMPARE(run.module.pictures().size(), 1);
        QCOMPARE(run.tool.link.isPortOpen(), 1);
        QCOMPARE(run.tool.link.isIdle(), 1);
        QCOMPARE(run.tool.clock.activeTimers(), 0);
    }

    // The job's cancel, in the middle of a picture: what is queued is
    // dropped, the item and the run end as cancelled, no more rows go out.
    void theJobsCancelEndsItMidTransfer()
    {
        const QString path = writeTestFile(m_dir, QStringLiteral("big.bmp"), testBmp(320, 240));
        Session run({{"5", path}, {"6", path}}, 0, 115200, 10000);
        // The module stops reading after the command and 1000 data bytes, which keeps the picture
        // unfinished for as long as the test needs to cancel it.
        run.module.holdAt(4 + 1000);
        JobSignals told(run.job);

        QVERIFY(run.click(true));
        QVERIFY(waitFor([&] { return run.module.line().size() == 4 + 1000; }, 10000));
        run.job.cancel();
        QVERIFY(run.finish());
        // Reading resumes only after the job has ended. Whatever was still queued would now reach
        // the module, so the checks below can tell dropped data from data merely held back.
        run.module.release();
        // How many progress steps come before the cancel depends on timing, so only the first
        // entry and the last two are compared.
        const QStringList outline = told.outline();
        QCOMPARE(outline.first(), QStringLiteral("started"));
        QCOMPARE(outline.mid(outline.size() - 2),
                 (QStringList{QStringLiteral("itemDone 1 Cancelled"), QStringLiteral("finished Cancelled")}));
        QVERIFY(!told.lines().contains(QStringLiteral("progress 153604/153604 of item 1/2")));
        QCOMPARE(told.problem().kind, DownloadEnd::Cancelled);
        QCOMPARE(told.problem().text, QStringLiteral("下载已取消。"));
        QVERIFY(waitFor([&] { return run.tool.receiveLog.text().endsWith(QStringLiteral("          下载已取消！\r\n")); }));
        // The module counts no picture as received because the data stops short. The 200 ms give
        // stray bytes time to show up.
        QVERIFY(!waitFor([&] { return run.module.pictures().size() > 0; }, 200));
        // Bytes already handed to the line cannot be taken back, so up to 64 KiB beyond the hold
        // is allowed. That makes 66,540 at most, well below the 153,608 of a whole picture with
        // its command.
        QVERIFY(run.module.line().size() < 4 + 1000 + 65536);
        QCOMPARE(run.tool.link.isPortOpen(), 1);
        QCOMPARE(run.tool.link.isIdle(), 1);
        QCOMPARE(run.tool.clock.activeTimers(), 0);
    }

    void downloadAllSendsEveryRowInOrderAndEitherReportEndsTheWait()
    {
        // The slot texts 0, 1 and 7 are not consecutive, so the slot has to come from the row's
        // text and not from a counter.
        Session run({{"0", m_small[0]}, {"1", m_small[1]}, {"7", m_small[2]}});
        // One answer for each picture in turn. 55 75 in the middle is the report for area B; it
        // must end the wait just as 55 74 does and differs only in the log line.
        run.module.answerPictures({"5574", "5575", "5574"});

        QVERIFY(run.job.onDownloadAll());
        QVERIFY(run.finish());
        QCOMPARE(run.job.lastEnd(), DownloadEnd::Completed);
        QVERIFY(run.module.waitForLineEnding(kAck));
        QCOMPARE(run.module.line().toHex(), (command(0) + m_smallData[0] + kAck + command(1) + m_smallData[1] + kAck
                                             + command(7) + m_smallData[2] + kAck).toHex());
        QCOMPARE(run.said(), QStringLiteral("全部3张图片下载完成！"));
        QCOMPARE(run.tool.prompts.count(), 0);
        // The port is closed and reopened once for the run (100), while the pause between command
        // and data comes once for each picture (500 three times).
        QCOMPARE(run.tool.clock.workerPauses(), QVector<int>({100, 500, 500, 500}));
        waitFor([&] { return run.tool.receiveLog.text().count(QStringLiteral("成功下载")) == 3; });
        const QString log = run.tool.receiveLog.text();
        QVERIFY(log.startsWith(QStringLiteral("  09:05:03  正在分析列表中文件……\r\n")));
        QVERIFY(log.contains(QStringLiteral("正在下载第2个文件，共3个。\r\n            图片大小3 * 1像素。当前波特率为115200,约需要 0 s完成。\r\n")));
        QVERIFY(log.contains(QStringLiteral("正在下载第3个文件，共3个。\r\n            图片大小4 * 3像素。")));
        QVERIFY(log.contains(QStringLiteral("成功下载一幅图片至Flash的B区！\r\n")));
        QCOMPARE(run.tool.link.isIdle(), 1);
    }

    void theLinkIsBusyFromTheClickSoASecondClickIsRefused()
    {
        // A row is selected, so the second click would have something to send; only the busy link
        // can be the reason for its refusal.
        Session run({{"0", m_small[0]}, {"1", m_small[1]}}, 0);

        QVERIFY(run.job.onDownloadAll());
        // Checked directly after the click, with no waiting in between: the link must be taken
        // before onDownloadAll() returns, or a quick second click could slip through.
        QCOMPARE(run.tool.link.isIdle(), 0);
        QVERIFY(!run.job.onDownloadSelected());
        QVERIFY(run.finish());
        QCOMPARE(run.tool.prompts.texts(), QStringList{QStringLiteral("串口忙！")});
        // The refused click must leave the first run and its closing message untouched, and both
        // pictures still arrive.
        QCOMPARE(run.said(), QStringLiteral("全部2张图片下载完成！"));
        QCOMPARE(run.tool.prompts.boxes().first().owner, QStringLiteral("page"));
        QCOMPARE(run.module.pictures().size(), 2);
    }

    void withoutAReportTheDownloadTimesOutAndTheRunEnds_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("estimate");
        QTest::addColumn<bool>("all");
        QTest::newRow("2x2, download selected") << 2 << 2 << 115200 << 0 << false;
        QTest::newRow("320x240 at 115200, download all") << 320 << 240 << 115200 << 14 << true;
        // At a third of the rate the estimate is 153,604 * 11 / 38,400 = 44 s, rounded down. The
        // session's default choice, Keep, leaves the rate at 38400.
        QTest::newRow("320x240 at 38400, the rate kept") << 320 << 240 << 38400 << 44 << false;
    }
    void withoutAReportTheDownloadTimesOutAndTheRunEnds()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, baud);
        QFETCH(int, estimate);
        QFETCH(bool, all);
        const QString path = writeTestFile(m_dir, QStringLiteral("t.bmp"), testBmp(width, height));
        // Both rows use the same picture, so a second one would be counted by the module if a
        // timeout did not stop the list.
        Session run({{"5", path}, {"6", path}}, 0, baud, 2);
        run.module.answerPictures({""});  // the report is lost

        QVERIFY(run.click(all));
        QVERIFY(run.finish());
        QCOMPARE(run.job.lastEnd(), DownloadEnd::TimedOut);
        QCOMPARE(run.module.pictures().size(), 1);  // with "下载全部" the rest is not sent
        QCOMPARE(run.tool.prompts.texts(), QStringList());
        waitFor([&] { return run.tool.receiveLog.text().endsWith(kTimeOutText); });
        QVERIFY(run.tool.receiveLog.text().contains(QStringLiteral("当前波特率为%1,约需要 %2 s完成。").arg(baud).arg(estimate)));
        QVERIFY(run.tool.receiveLog.text().endsWith(kTimeOutText));
        // The bar ran 0..E; the worker gave up when the seconds reached E + 10.
        QCOMPARE(run.tool.recorded(run.tool.progressRanges), QList<int>{estimate});
        const QList<int> positions = run.tool.recorded(run.tool.progressPositions);
        // The positions run past the end of the bar's range: with an estimate of 14 the last one
        // shown is 23, and the wait ends at second 24 without showing it.
        QCOMPARE(*std::max_element(positions.begin(), positions.end()), estimate + 9);
        QCOMPARE(run.tool.link.secondsWaited(), estimate + 10);
        // The port is open again, at the same rate, with the normal write buffer.
        QCOMPARE(run.tool.link.isPortOpen(), 1);
        QVERIFY(run.tool.link.serialLink().isOpen());
        // The run closes and reopens the port, so the module's rate is checked as well: both sides
        // must still agree for the next command.
        QCOMPARE(run.module.settings().baud, baud);
        QCOMPARE(run.tool.link.isIdle(), 1);
        QCOMPARE(run.tool.clock.activeTimers(), 0);
    }

    // The module ends a picture early (or the tool's writing paused) and
    // reports it stored while most of its data has not gone out: a failure,
    // never "下载完成！"; the rest is dropped and the report acknowledged.
    void aReportBeforeThePictureHasGoneOutFailsTheDownload_data()
    {
        QTest::addColumn<int>("answerAfter");  // bytes of picture data
        QTest::addColumn<bool>("all");
        QTest::newRow("at a pause in the middle, download selected") << 60000 << false;
        QTest::newRow("at the first bytes, download all") << 1 << true;
    }
    void aReportBeforeThePictureHasGoneOutFailsTheDownload()
    {
        QFETCH(int, answerAfter);
        QFETCH(bool, all);
        const QString path = writeTestFile(m_dir, QStringLiteral("big.bmp"), testBmp(320, 240));
        Session run({{"5", path}, {"6", path}}, 0, 115200, 10000);
        // The line position counts the four command bytes too, so the holds are at 60,004 and at 5
        // bytes.
        const qsizetype hold = 4 + answerAfter;
        run.module.holdAt(hold);

        QVERIFY(run.click(all));
        QVERIFY2(waitFor([&] { return run.module.line().size() == hold; }, 10000),
                 qPrintable(QString::number(run.module.line().size())));
        // The test writes the "stored" report itself while the module is held, so the report
        // surely comes before the picture's end. Waiting for the exact hold position above makes
        // that moment repeatable.
        QVERIFY(run.module.write(QByteArray::fromHex("5574")));
        QVERIFY(run.finish());
        QCOMPARE(run.job.lastEnd(), DownloadEnd::CutShort);
        QCOMPARE(run.said(), QStringLiteral("模组在图片数据发送完之前就报告了存储完成，图片被截断，下载失败！"));
        QCOMPARE(run.tool.prompts.count(), 0);
        // Only now can the module read on, which lets through what the line still held and then
        // the acknowledgement that the next check waits for.
        run.module.release();
        // At most what the line already held, then the acknowledgement; not
        // the rest of the picture, nor the next row's.
        QVERIFY(run.module.waitForLineEnding(kAck));
        // For the hold at 60,004 the limit is 125,544 bytes, below the 153,608 of a complete
        // picture with its command, so sending the rest would fail here.
        QVERIFY2(run.module.line().size() < hold + 65536 + 4, qPrintable(QString::number(run.module.line().size())));
        // The line still begins with the first row's command; the row with slot 6 must not follow.
        QCOMPARE(run.module.line().left(4), command(5));
        QVERIFY(waitFor([&] { return run.tool.receiveLog.text().endsWith(QStringLiteral("          下载被截断！！！请重启串口模组！！！\r\n")); }));
        QCOMPARE(run.tool.link.isPortOpen(), 1);
        QVERIFY(run.tool.link.serialLink().isOpen());
        QCOMPARE(run.tool.link.isIdle(), 1);
        QCOMPARE(run.tool.clock.activeTimers(), 0);
    }

    // A report in the pause between the command and the data: the item ends
    // there, before any data; the awaited report is the cut-short case, any
    // other the module leaving the download. Never "成功下载", and a list
    // stops there.
    void aReportDuringThePauseEndsThePictureBeforeAnyData_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<DownloadEnd>("end");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("logEnd");
        // Both "stored" reports lead to the same box and log line; only a report of another kind
        // gets the text that says the module has left the download.
        const QString cutShort = QStringLiteral("模组在图片数据发送完之前就报告了存储完成，图片被截断，下载失败！");
        const QString cutShortLog = QStringLiteral("          下载被截断！！！请重启串口模组！！！\r\n");
        QTest::newRow("picture stored") << QByteArray::fromHex("5574") << DownloadEnd::CutShort << cutShort << cutShortLog;
        QTest::newRow("stored in area B") << QByteArray::fromHex("5575") << DownloadEnd::CutShort << cutShort << cutShortLog;
        // The total of 28 bytes belongs to the 4x3 picture of the first row, at 4 + 12 * 2; a
        // different picture there would need another number in this text.
        QTest::newRow("picture area erased")
            << QByteArray::fromHex("5572") << DownloadEnd::Interrupted
            << QStringLiteral("下载图片时模组发来了报告 55 72：它已离开下载，之后收到的数据可能被当作指令执行了。"
                              "已发出 0 字节（共 28 字节），其余未发送。\r\n") + kCheckSlot5
            << kBrokenText;
    }
    void aReportDuringThePauseEndsThePictureBeforeAnyData()
    {
        QFETCH(QByteArray, report);
        QFETCH(DownloadEnd, end);
        QFETCH(QString, box);
        QFETCH(QString, logEnd);
        Session run({{"5", m_small[2]}, {"6", m_small[0]}}, -1, 115200, 10000);
        // The hook runs at every pause of the worker. The 100 ms pause around reopening the port
        // is let pass, so the report falls between the command and the data.
        run.tool.clock.onPause([&](int ms) {
            if (ms != 500)
                return;
            run.module.write(report);  // the module answers within the pause
            // The pause must not end before the link has taken note of the report, otherwise the
            // data could start first and the test would depend on timing.
            waitFor([&] { return run.tool.link.interruption().has_value(); }, 5000);
        });

        QVERIFY(run.job.onDownloadAll());
        QVERIFY(run.finish());
        QCOMPARE(run.job.lastEnd(), end);
        QCOMPARE(run.said(), box);
        QCOMPARE(run.tool.prompts.count(), 0);
        // The command, then the report's one acknowledgement: no picture data, no next row.
        QVERIFY(run.module.waitForLineEnding(kAck));
        // Eight bytes are the command and one acknowledgement. Waiting a further 200 ms catches a
        // late second acknowledgement or the start of the data.
        QVERIFY(!waitFor([&] { return run.module.line().size() > 8; }, 200));
        QCOMPARE(run.module.line().toHex(), (command(5) + kAck).toHex());
        QVERIFY(waitFor([&] { return run.tool.receiveLog.text().endsWith(logEnd); }));
        const QString log = run.tool.receiveLog.text();
        QVERIFY2(!log.contains(QStringLiteral("成功下载")), qPrintable(log));
        // The line announcing the transfer of a numbered picture must not appear either, since no
        // data was sent.
        QVERIFY2(!log.contains(QStringLiteral("正在下载第")), qPrintable(log));
        QCOMPARE(run.tool.link.isPortOpen(), 1);
        QCOMPARE(run.tool.link.isIdle(), 1);
        QCOMPARE(run.tool.clock.activeTimers(), 0);
    }

    // Pixels the module reads as commands once it has given the picture up
    // make it answer with reports of its own; a computer that stopped for 8 s
    // in the middle (a laptop asleep) has let the module give the picture up
    // after its 2 s gap. Either way not a byte more goes out, a report is
    // acknowledged only once the tool has said what happened, and the box
    // tells how much went out and what to check.
    void theDataStopsAtAnotherReportOrAStall_data()
    {
        QTest::addColumn<bool>("stall");
        QTest::addColumn<DownloadEnd>("end");
        QTest::addColumn<QString>("head");
        QTest::newRow("picture area erased") << false << DownloadEnd::Interrupted
                                             << QStringLiteral("下载图片时模组发来了报告 55 72：它已离开下载，之后收到的数据可能被当作指令执行了。");
        QTest::newRow("stalled for 8 s") << true << DownloadEnd::Stalled
                                         << QStringLiteral("本机在发送图片数据时停顿了 8.0 秒，线路上的空档接近或超过了模组等待数据的时限（2 秒）："
                                                           "模组可能已离开下载，并把之后收到的数据当作指令执行。");
    }
    void theDataStopsAtAnotherReportOrAStall()
    {
        QFETCH(bool, stall);
        QFETCH(DownloadEnd, end);
        QFETCH(QString, head);
        const QString path = writeTestFile(m_dir, QStringLiteral("big.bmp"), testBmp(320, 240));
        Session run({{"5", path}, {"6", path}}, 0, 115200, 10000);
        if (stall) {
            // The clock jumps 8 s once 2048 data bytes have arrived. Nothing holds the module
            // here, so the tool alone must notice the gap and stop.
            run.module.at(4 + 2048, [&] { run.tool.clock.stall(8000); });
        } else {
            // The report is written at 20,000 data bytes and the module then stops reading, so it
            // cannot receive the whole picture before the tool reacts.
            run.module.at(4 + 20000, [&] { run.module.write(QByteArray::fromHex("5572")); });
            run.module.holdAt(4 + 20000);
        }

        QVERIFY(run.click(true));
        QVERIFY(run.finish());
        QCOMPARE(run.job.lastEnd(), end);
        QCOMPARE(run.tool.prompts.count(), 0);
        // How many bytes went out varies from run to run, so the box is matched with that number
        // captured and everything around it fixed. The fixed parts are escaped because they
        // contain characters such as "." that have a meaning in a pattern.
        const QRegularExpression box(QLatin1Char('^') + QRegularExpression::escape(head)
                                     + QStringLiteral("已发出 (\\d+) 字节（共 153604 字节），其余未发送。\r\n")
                                     + QRegularExpression::escape(kCheckSlot5) + QLatin1Char('$'));
        const QRegularExpressionMatch m = box.match(run.said());
        QVERIFY2(m.hasMatch(), qPrintable(run.said()));
        const qsizetype sent = m.captured(1).toLongLong();
        // The tool must own up to at least what the module had already received when the trouble
        // began, and to less than the whole picture.
        QVERIFY2(sent >= (stall ? 2048 : 20000) && sent < 153604, qPrintable(m.captured(1)));
        run.module.release();
        // A stall brings no report, so there is nothing to acknowledge, and the line must end with
        // picture data.
        const QByteArray ack = stall ? QByteArray() : kAck;
        if (!stall)
            QVERIFY(run.module.waitForLineEnding(kAck));
        QVERIFY(!waitFor([&] { return run.module.pictures().size() > 0; }, 200));
        // Compares the box with the line: the module may not have received more than the command,
        // the number of bytes told to the user and the acknowledgement.
        QVERIFY2(run.module.line().size() <= 4 + sent + ack.size(), qPrintable(QString::number(run.module.line().size())));
        QVERIFY(run.module.line().endsWith(ack));
        QVERIFY(waitFor([&] { return run.tool.receiveLog.text().endsWith(kBrokenText); }));
        // During a download 55 72 means that the module has left it; it must not also be logged as
        // an ordinary notice that the picture area was erased.
        QVERIFY(!run.tool.receiveLog.text().contains(QStringLiteral("Flash图片区已擦除")));
        QCOMPARE(run.tool.link.isPortOpen(), 1);
        QCOMPARE(run.tool.link.isIdle(), 1);
        QCOMPARE(run.tool.clock.activeTimers(), 0);
    }

    // The cancel button during a picture: it ends like a failed download,
    // the rest of the data dropped, the port open again, no more rows sent.
    void aCancelledPictureEndsTheRunWithThePortBack()
    {
        const QString path = writeTestFile(m_dir, QStringLiteral("big.bmp"), testBmp(320, 240));
        Session run({{"5", path}, {"6", path}}, 0, 115200, 10000);
        run.module.holdAt(4 + 1000);

        QVERIFY(run.click(true));
        QVERIFY(waitFor([&] { return run.module.line().size() == 4 + 1000; }, 10000));
        // Cancels through the link, where theJobsCancelEndsItMidTransfer goes through the job;
        // both ways must end in the same state.
        run.tool.link.cancelDownload();
        QVERIFY(run.finish());
        QCOMPARE(run.job.lastEnd(), DownloadEnd::Cancelled);
        QCOMPARE(run.tool.prompts.texts(), QStringList());
        run.module.release();
        QVERIFY(waitFor([&] { return run.tool.receiveLog.text().endsWith(QStringLiteral("          下载已取消！\r\n")); }));
        QVERIFY(!waitFor([&] { return run.module.pictures().size() > 0; }, 200));  // the rest never comes
        QVERIFY(run.module.line().size() < 4 + 1000 + 65536);
        QCOMPARE(run.tool.link.isPortOpen(), 1);
        QVERIFY(run.tool.link.serialLink().isOpen());
        QCOMPARE(run.tool.link.isIdle(), 1);
        QVERIFY(!run.tool.link.isDownloadRunning());
        QCOMPARE(run.tool.clock.activeTimers(), 0);
    }

    // A picture that gives no data names its file and why, and ends the run:
    // "下载全部" after the pictures before it, "下载选中" before anything is sent.
    void aPictureWithoutDataEndsTheRunNamingTheFileAndWhy_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("why");
        const QString supported = QStringLiteral("只支持 24 位或 32 位未压缩的 BMP 图片");
        // These cases run with both buttons because the bad picture is met at a different point:
        // after a stored picture with "下载全部", before any byte with "下载选中".
        for (bool all : {true, false}) {
            const char* mode = all ? "all: " : "selected: ";
            QTest::addRow("%s8-bit", mode) << all << "eight.bmp" << testBmp(2, 2, 8)
                                           << QStringLiteral("8 位 BMP 图片，") + supported;
            QTest::addRow("%sno image", mode) << all << "notes.txt" << QByteArray("nothing to see")
                                              << QStringLiteral("不是可以读取的图片（可读取 PNG、JPEG、GIF、WebP、TIFF、SVG、BMP 等）");
        }
        // 1 << 16 puts a 1 above the depth of 8. In a BMP header the 16-bit depth is followed
        // directly by the compression field, where 1 stands for RLE with 8 bits a pixel.
        QTest::newRow("selected: RLE-compressed") << false << "rle.bmp" << testBmp(2, 2, 8 | (1 << 16))
                                                  << QStringLiteral("压缩的 BMP 图片，") + supported;
        // A BMP's width starts at offset 18, so 20 bytes end in the middle of that field.
        QTest::newRow("selected: cut before the fields") << false << "short.bmp" << testBmp(2, 2).left(20)
                                                         << QStringLiteral("文件太短，不是 BMP 图片");
    }
    void aPictureWithoutDataEndsTheRunNamingTheFileAndWhy()
    {
        QFETCH(bool, all);
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        QFETCH(QString, why);
        const QString bad = writeTestFile(m_dir, name, file);
        // With "下载全部" the bad picture stands between two good ones: the one before it must arrive,
        // the one after it must not be sent.
        Session run(all ? QVector<PictureRow>{{"0", m_small[0]}, {"1", bad}, {"2", m_small[2]}} : QVector<PictureRow>{{"1", bad}},
                    all ? -1 : 0);

        QVERIFY(all ? run.job.onDownloadAll() : run.job.onDownloadSelected());
        QVERIFY(run.finish());
        QCOMPARE(run.job.lastEnd(), DownloadEnd::NoData);
        // Passing both texts to one arg() call fills the places together, so a "%1" inside the
        // path would not be replaced in turn.
        QCOMPARE(run.said(), QStringLiteral("图片未下载：%1。\r\n%2").arg(why, bad));
        QCOMPARE(run.job.lastProblem().detail, bad);
        QCOMPARE(run.tool.prompts.count(), 0);
        if (all) {
            QVERIFY(run.module.waitForLineEnding(kAck));
            QCOMPARE(run.module.line().toHex(), (command(0) + m_smallData[0] + kAck).toHex());
        } else {
            QCOMPARE(run.module.line(), QByteArray());
        }
        QCOMPARE(run.tool.link.isIdle(), 1);
    }

    void rowsAreReadWhenTheRunReachesThem()
    {
        // The run starts with three rows and keeps to three steps even though the list shrinks on
        // the way.
        Session run({{"0", m_small[0]}, {"1", m_small[1]}, {"2", m_small[2]}});
        // Removing index 1 during the first picture moves slot 2 from index 2 to index 1. The
        // second step therefore sends slot 2, and the third finds no row.
        run.module.onPicture([&](int index) {
            if (index == 0)
                run.rows.removeAt(1);  // deleted while the first picture goes out
        });

        QVERIFY(run.job.onDownloadAll());
        QVERIFY(run.finish());
        // Row 1 is now the last BMP; row 2 is past the end: no file, the run ends.
        QCOMPARE(run.module.pictures().at(1).slot, 2);
        QCOMPARE(run.module.pictures().size(), 2);
        QCOMPARE(run.module.pictures().at(1).data, m_smallData[2]);
        QCOMPARE(run.said(), QStringLiteral("请选择文件！"));
        QCOMPARE(run.job.lastEnd(), DownloadEnd::NoData);
    }

    void theSlotTextGivesTheSlotOnTheLine_data()
    {
        QTest::addColumn<QString>("slotText");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("box");
        QTest::newRow("7") << "7" << command(7) << QString();
        QTest::newRow("300") << "300" << QByteArray::fromHex("5523012C") << QString();
        QTest::newRow("65535") << "65535" << QByteArray::fromHex("5523FFFF") << QString();
        // Text that is not a number is sent as slot 0, while a number outside the range is
        // refused. The two cases must stay apart.
        QTest::newRow("letters give 0") << "abc" << command(0) << QString();
        // An empty command column marks a refusal; "%1" in the box text is filled with the
        // picture's path when the test compares it.
        QTest::newRow("65536 refused") << "65536" << QByteArray()
                                       << QStringLiteral("位号“65536”超出范围（0 到 65535），图片未下载：\r\n%1");
        QTest::newRow("-1 refused") << "-1" << QByteArray()
                                    << QStringLiteral("位号“-1”超出范围（0 到 65535），图片未下载：\r\n%1");
    }
    void theSlotTextGivesTheSlotOnTheLine()
    {
        QFETCH(QString, slotText);
        QFETCH(QByteArray, command);
        QFETCH(QString, box);
        Session run({{slotText, m_small[0]}}, 0);

        QVERIFY(run.job.onDownloadSelected());
        QVERIFY(run.finish());
        if (command.isEmpty()) {
            QCOMPARE(run.said(), box.arg(m_small[0]));
            QCOMPARE(run.job.lastEnd(), DownloadEnd::NoData);
            // The range is checked before anything is written, so not even the command goes out.
            QCOMPARE(run.module.line(), QByteArray());
        } else {
            QVERIFY(run.module.waitForLineEnding(kAck));
            QCOMPARE(run.module.line().left(4).toHex(), command.toHex());
        }
    }

    void theRateQuestionDecidesTheRateOfTheDownload_data()
    {
        QTest::addColumn<RateChoice>("answer");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QByteArray>("before");  // on the line before the picture
        QTest::addColumn<int>("rate");           // of the download
        // Rates announced to the list: the opening's, then the download's.
        QTest::addColumn<QList<int>>("announced");
        // Raising sends the rate bytes ahead of the picture, and the list hears of two rates:
        // 38400 from the opening and 115200 for the download.
        QTest::newRow("raise") << RateChoice::Raise << true << baudRateBytes(7) << 115200 << QList<int>{38400, 115200};
        QTest::newRow("keep") << RateChoice::Keep << true << QByteArray() << 38400 << QList<int>{38400};
        QTest::newRow("cancel") << RateChoice::Cancel << false << QByteArray() << 38400 << QList<int>{38400};
    }
    void theRateQuestionDecidesTheRateOfTheDownload()
    {
        QFETCH(RateChoice, answer);
        QFETCH(bool, started);
        QFETCH(QByteArray, before);
        QFETCH(int, rate);
        QFETCH(QList<int>, announced);
        Session run({{"1", m_small[0]}}, 0, 38400);
        // Set after the Session is built; the policy reads it when the click asks.
        run.rateChoice = answer;

        // The question is settled within the click: choosing Cancel makes the click itself return
        // false, and no run starts.
        QCOMPARE(run.job.onDownloadSelected(), started);
        QVERIFY(run.finish());
        // Asked exactly once, with the highest rate on offer, whatever the answer turns out to be.
        QCOMPARE(run.rateAsked, QList<int>{115200});
        QCOMPARE(run.tool.prompts.count(), 0);
        QCOMPARE(run.tool.link.baud(), rate);
        QCOMPARE(run.tool.recorded(run.tool.rates), announced);
        // The module's own rate must match the link's, otherwise the picture would be sent at a
        // rate it does not read.
        QCOMPARE(run.module.settings().baud, rate);
        if (!started) {
            QCOMPARE(run.tool.link.isIdle(), 1);
            QCOMPARE(run.tool.link.isPortOpen(), 1);
            QCOMPARE(run.module.line(), QByteArray());
            return;
        }
        QVERIFY(run.module.waitForLineEnding(kAck));
        QCOMPARE(run.module.line().toHex(), (before + command(1) + m_smallData[0] + kAck).toHex());
        QVERIFY(run.tool.receiveLog.text().contains(QStringLiteral("当前波特率为%1,").arg(rate)));
    }

    void aClickIsRefusedWhileBusyOrClosed_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("text");
        QTest::addColumn<BoxKind>("kind");
        QTest::addColumn<QString>("owner");
        QTest::newRow("busy") << true << true << QStringLiteral("串口忙！") << BoxKind::Plain << "page";
        // With the link both busy and closed, the busy message wins, so the order of the two
        // checks matters.
        QTest::newRow("busy comes first") << true << false << QStringLiteral("串口忙！") << BoxKind::Plain << "page";
        QTest::newRow("closed") << false << false << QStringLiteral("串口没有打开，请打开串口！") << BoxKind::Warning << "";
    }
    void aClickIsRefusedWhileBusyOrClosed()
    {
        QFETCH(bool, busy);
        QFETCH(bool, open);
        QFETCH(QString, text);
        QFETCH(BoxKind, kind);
        QFETCH(QString, owner);
        // No module and no Session here: the click must be refused before any line is needed.
        OfflineTool tool(busy, open);
        PictureRows rows({{"1", m_small[0]}});
        PictureDownloadJob job(tool.link, rows, &tool.page);
        for (bool all : {false, true}) {
            // Cleared for each button, so that the single expected box is the one this click
            // produced.
            tool.prompts.clear();
            QVERIFY(!(all ? job.onDownloadAll() : job.onDownloadSelected()));
            QCOMPARE(tool.prompts.texts(), QStringList{text});
            QCOMPARE(tool.prompts.boxes().first().kind, kind);
            QCOMPARE(tool.prompts.boxes().first().owner, owner);
            // A refused click must leave the link as it was: a busy one still busy, an idle one
            // not taken.
            QCOMPARE(tool.link.isIdle(), busy ? 0 : 1);
        }
    }

    void nothingToSendEndsTheWorkerWithItsMessage_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("text");
        QTest::newRow("no selected row") << false << QStringLiteral("没有选中文件！");
        QTest::newRow("empty list") << true << QStringLiteral("列表中没有文件！");
    }
    void nothingToSendEndsTheWorkerWithItsMessage()
    {
        QFETCH(bool, all);
        QFETCH(QString, text);
        // For "no selected row" the list does hold a row, but the default selection of -1 picks
        // none.
        Session run(all ? QVector<PictureRow>{} : QVector<PictureRow>{{"1", m_small[0]}});

        // The click is accepted here, unlike when the link is busy or closed. The missing row is
        // found by the run, which must then give the link back with the port open.
        QVERIFY(run.click(all));
        QVERIFY(run.finish());
        QCOMPARE(run.job.lastEnd(), DownloadEnd::NothingToSend);
        QCOMPARE(run.said(), text);
        QCOMPARE(run.tool.prompts.count(), 0);
        QCOMPARE(run.tool.link.isIdle(), 1);
        QCOMPARE(run.tool.link.isPortOpen(), 1);
        QCOMPARE(run.module.line(), QByteArray());
    }

    void aPortThatCannotBeReopenedEndsTheRun()
    {
        Session run({{"1", m_small[0]}}, 0);
        // Rebinding comes after the Session has opened the port, so the first opening works and
        // the reopening at the start of the run finds no device.
        run.tool.ports.bind(1, m_dir.filePath(QStringLiteral("gone")));  // the device vanished

        QVERIFY(run.job.onDownloadSelected());
        QVERIFY(run.finish());
        QCOMPARE(run.job.lastEnd(), DownloadEnd::PortLost);
        // The link tells it; the window shows it in a box.
        QCOMPARE(run.tool.prompts.texts(), QStringList());
        // Exactly one problem, told by the link: the user should not hear of the same lost port
        // twice.
        QCOMPARE(run.tool.problems().size(), 1);
        QCOMPARE(run.tool.problems().first().text, QStringLiteral("没有发现串口或串口被占用"));
        QCOMPARE(run.tool.problems().first().kind, core::ProblemKind::PortFailed);
        QCOMPARE(run.tool.link.isPortOpen(), 0);
        // The link must be idle again although the port is gone, otherwise later clicks would be
        // answered with "串口忙！".
        QCOMPARE(run.tool.link.isIdle(), 1);
    }

    void aHeaderPromisingAHugePictureIsRefusedWithItsSize()
    {
        QByteArray huge = testBmp(1, 1);
        // Offsets 18 and 22 hold a BMP's width and height, little-endian. The header now claims
        // 60000 * 60000 pixels while the data is still that of a single pixel, so the refusal must
        // come from the header's numbers.
        qToLittleEndian<quint32>(60000, huge.data() + 18);
        qToLittleEndian<quint32>(60000, huge.data() + 22);
        const QString path = writeTestFile(m_dir, QStringLiteral("huge.bmp"), huge);
        Session run({{"1", path}}, 0);

        QVERIFY(run.job.onDownloadSelected());
        QVERIFY(run.finish());
        QCOMPARE(run.job.lastEnd(), DownloadEnd::NoData);
        QCOMPARE(run.said(), QStringLiteral("图片太大，未下载：60000 * 60000 像素，最多可转换 4096 * 4096 像素。\r\n") + path);
        QCOMPARE(run.module.line(), QByteArray());
    }
};

PANELTOOL_TEST_GUILESS_MAIN(PictureDownloadTest)
#include "tst_picture_download.moc"
