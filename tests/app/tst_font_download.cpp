// "擦除字库区" and "下载字库" against a pty peer acting as the module: the
// bytes it receives, its reports, the boxes, the log and the link state.
#include "app/FontDownload.h"
#include "comm/LinkController.h"
#include "comm/PortMap.h"
#include "comm/ReportHandler.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/JobSignals.h"
#include "support/TestMain.h"
#include "support/ToolOnLine.h"
#include "support/Wait.h"

#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>
#include <thread>

using namespace app;
using namespace core;
using testing::waitFor;

Q_DECLARE_METATYPE(core::Answer)
Q_DECLARE_METATYPE(app::DownloadEnd)
Q_DECLARE_METATYPE(app::RateChoice)

namespace {

// The progress texts the link tells, in order. A signal spy will not do: the
// download's worker and the report handling tell them from two threads.
class ProgressTexts {
public:
    explicit ProgressTexts(comm::LinkController& link)
    {
        m_connection = QObject::connect(&link, &comm::LinkController::progressTextChanged, [this](const QString& text) {
            QMutexLocker lock(&m_mutex);
            m_texts << text;
        });
    }
    ~ProgressTexts() { QObject::disconnect(m_connection); }
    QStringList texts() const
    {
        QMutexLocker lock(&m_mutex);
        return m_texts;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_texts;
    QMetaObject::Connection m_connection;
};

const QByteArray kFontStored = QByteArray::fromHex("5573");
const QByteArray kAck = QByteArray::fromHex("cc33c33c");

// The module's side of a download, played by the line's peer: per library
// it takes the download command and the library's bytes, answers "font
// stored" (or not) and takes the acknowledgement, and nothing beyond. It
// notes whether the tool's link was busy whenever a command or a library's
// first byte arrived.
class LibraryModule {
public:
    enum Answer { AfterLibrary, Never };
    struct Seen {
        QByteArray command;
        QByteArray library;
        QByteArray ack;
        bool busyAtCommand = false;
        bool busyAtLibrary = false;
    };

    LibraryModule(testing::ToolOnLine& tool, const QList<int>& lengths, Answer answer)
        : m_module(tool.module), m_lengths(lengths), m_answer(answer), m_seen(lengths.size())
    {
        for (int i = 0; i < lengths.size(); ++i) {
            Seen& s = m_seen[i];
            m_module.at(m_end + 3, [&s, &tool] { s.busyAtCommand = tool.link.isIdle() == 0; });
            m_module.at(m_end + 4, [&s, &tool] { s.busyAtLibrary = tool.link.isIdle() == 0; });
            m_end += 3 + lengths[i];
            if (answer == AfterLibrary) {
                m_module.at(m_end, [this] { m_module.write(kFontStored); });
                m_end += 4;
            }
        }
        m_module.holdAt(m_end);
        m_module.play(testing::ModulePeer::Pictures::Ignore);
    }
    // Waits until the module has taken all it takes, then stops it; what it saw per library.
    QList<Seen> finish()
    {
        waitFor([this] { return m_module.line().size() >= m_end; }, 10000);
        m_module.stop();
        const QByteArray line = m_module.line();
        qsizetype at = 0;
        for (int i = 0; i < m_lengths.size(); ++i) {
            m_seen[i].command = line.mid(at, 3);
            m_seen[i].library = line.mid(at + 3, m_lengths[i]);
            at += 3 + m_lengths[i];
            if (m_answer == AfterLibrary) {
                m_seen[i].ack = line.mid(at, 4);
                at += 4;
            }
        }
        return m_seen;
    }

private:
    testing::ModulePeer& m_module;
    QList<int> m_lengths;
    Answer m_answer;
    QList<Seen> m_seen;
    qsizetype m_end = 0;
};

QByteArray pattern(int n, int seed)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + seed + i / 251) & 0xFF);
    return b;
}

struct DownloadFixture : testing::ToolOnLine {
    DownloadFixture()
    {
        page.setObjectName(QStringLiteral("textPage"));
        openWithModel(1);
        QObject::connect(&download, &FontDownload::finished, &main,
                         [this](DownloadEnd o) { outcome = o; });
        // As the window's question would answer: the rate given is each time asked about.
        download.setRatePolicy([this](int maxBaud) {
            rateAsked << maxBaud;
            return rateChoice;
        });
    }
    QString library(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return dir.filePath(name);
    }
    // The outcome has come, and the job's thread has returned: whatever it
    // told directly has been told.
    bool finished() { return waitFor([this] { return outcome.has_value(); }, 20000) && download.waitForEnd(5000); }
    // What reached the module besides what the peer took.
    QByteArray rest()
    {
        link.waitUntilWritten(2000);
        return module.takeAvailable(4096);
    }
    // All of it, however much.
    QByteArray allSent()
    {
        link.waitUntilWritten(2000);
        return module.takeUntilQuiet(0);
    }

    QTemporaryDir dir;
    QObject page;
    comm::ReportHandler reports{link};
    FontDownload download{link, &page};
    std::optional<DownloadEnd> outcome;
    QList<int> rateAsked;
    RateChoice rateChoice = RateChoice::Keep;
};

}  // namespace

class FontDownloadTest : public QObject {
    Q_OBJECT
private slots:
    void librariesGoOutOneAfterAnotherEachAwaitingItsReport()
    {
        DownloadFixture f;
        f.clock.setPeerGraceMs(10000);  // the module answers in real time
        const QByteArray ascii = pattern(1024, 1), gb16 = pattern(20000, 2);
        f.library(QStringLiteral("1616.txt"), gb16);
        f.library(QStringLiteral("88.txt"), ascii);
        f.prompts.queueFolder(f.dir.path());
        f.download.onAddFonts();  // rows: 88.txt, 1616.txt

        LibraryModule module(f, {int(ascii.size()), int(gb16.size())}, LibraryModule::AfterLibrary);
        f.download.onDownloadFonts();
        QCOMPARE(f.link.isIdle(), 0);  // busy from the click on
        QVERIFY(f.finished());
        const QList<LibraryModule::Seen> seen = module.finish();

        QCOMPARE(*f.outcome, DownloadEnd::Completed);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].command, QByteArray::fromHex("552055"));
        QCOMPARE(seen[0].library, ascii);
        QCOMPARE(seen[1].command, QByteArray::fromHex("552022"));
        QCOMPARE(seen[1].library, gb16);
        for (const LibraryModule::Seen& s : seen) {
            QCOMPARE(s.ack, kAck);
            QVERIFY(s.busyAtCommand);
            QVERIFY(s.busyAtLibrary);
        }
        QCOMPARE(f.rest(), QByteArray());

        QCOMPARE(f.download.lastProblem().text, QStringLiteral("字库下载完成！"));
        QCOMPARE(f.prompts.count(), 0);
        const QString log = f.receiveLog.text();
        QVERIFY2(log.contains(QStringLiteral("  09:05:03  准备下载第 1 个字库文件,共2个。\r\n"
                                             "            当前波特率为115200,约需要 0 s完成。\r\n  ")),
                 qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("准备下载第 2 个字库文件,共2个。\r\n            当前波特率为115200,约需要 1 s完成。")));
        QCOMPARE(log.count(QStringLiteral("当前字库下载完成！")), 2);
        QCOMPARE(f.link.isIdle(), 1);
        QCOMPARE(f.link.isPortOpen(), 1);
    }

    // Beside the bar: the item of the run, its bytes handed over, and the
    // time its estimate has left, never below 0.
    void theProgressTextTellsTheWholeRun_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("items");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << 0 << 3 << qint64(0) << qint64(153604) << 14 << QStringLiteral("1/3 0/151KB 剩14秒");
        QTest::newRow("half way") << 1 << 3 << qint64(76800) << qint64(153604) << 7 << QStringLiteral("2/3 75/151KB 剩7秒");
        QTest::newRow("a byte counts") << 1 << 3 << qint64(1) << qint64(153604) << 7 << QStringLiteral("2/3 1/151KB 剩7秒");
        QTest::newRow("past the estimate") << 2 << 3 << qint64(153604) << qint64(153604) << -4 << QStringLiteral("3/3 151/151KB 剩0秒");
    }
    void theProgressTextTellsTheWholeRun()
    {
        QFETCH(int, item);
        QFETCH(int, items);
        QFETCH(qint64, bytes);
        QFETCH(qint64, total);
        QFETCH(int, left);
        QFETCH(QString, text);
        QCOMPARE(app::runProgressText(item, items, bytes, total, left), text);
    }

    // During a run the text follows the items and their bytes.
    void theProgressTextFollowsTheRun()
    {
        DownloadFixture f;
        f.clock.setPeerGraceMs(10000);  // the module answers in real time
        f.download.fonts().append(f.library(QStringLiteral("88.txt"), pattern(1024, 11)));
        f.download.fonts().append(f.library(QStringLiteral("1616.txt"), pattern(20000, 12)));
        ProgressTexts progress(f.link);
        LibraryModule module(f, {1024, 20000}, LibraryModule::AfterLibrary);
        QVERIFY(f.download.onDownloadFonts());
        QVERIFY(f.finished());
        module.finish();
        const QStringList texts = progress.texts();
        QVERIFY2(texts.contains(QStringLiteral("1/2 0/1KB 剩0秒")), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(texts.contains(QStringLiteral("1/2 1/1KB 剩0秒")), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(texts.contains(QStringLiteral("2/2 0/20KB 剩1秒")), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(texts.contains(QStringLiteral("2/2 20/20KB 剩1秒")), qPrintable(texts.join(QLatin1Char('|'))));
        QCOMPARE(texts.last(), QString());
    }

    void theJobTellsItsCourseBySignalsInOrder()
    {
        DownloadFixture f;
        f.clock.setPeerGraceMs(10000);  // the module answers in real time
        f.download.fonts().append(f.library(QStringLiteral("88.txt"), pattern(1024, 11)));
        f.download.fonts().append(f.library(QStringLiteral("1616.txt"), pattern(20000, 12)));
        testing::JobSignals told(f.download);

        LibraryModule module(f, {1024, 20000}, LibraryModule::AfterLibrary);
        QVERIFY(f.download.onDownloadFonts());
        QVERIFY(f.finished());
        module.finish();
        QCOMPARE(told.outline(), (QStringList{QStringLiteral("started"), QStringLiteral("progress 0/1024 of item 1/2"),
                                             QStringLiteral("progress 1024/1024 of item 1/2"), QStringLiteral("itemDone 1 Completed"),
                                             QStringLiteral("progress 0/20000 of item 2/2"),
                                             QStringLiteral("progress 20000/20000 of item 2/2"), QStringLiteral("itemDone 2 Completed"),
                                             QStringLiteral("finished Completed")}));
        // The library goes out in pieces, each counted as it is handed over.
        qint64 last = -1;
        for (const QString& line : told.lines().filter(QStringLiteral("of item 2/2"))) {
            const qint64 bytes = line.section(QLatin1Char(' '), 1, 1).section(QLatin1Char('/'), 0, 0).toLongLong();
            QVERIFY2(bytes > last, qPrintable(line));
            last = bytes;
        }
        QVERIFY(told.lines().filter(QStringLiteral("of item 2/2")).size() > 2);
        QCOMPARE(told.problem().text, QStringLiteral("字库下载完成！"));
    }

    void aDroppedReportTimesOutReopensThePortAndSendsNoMore()
    {
        DownloadFixture f;
        const QByteArray gb16 = pattern(20000, 3);  // E = 220,000 / 115,200 = 1 s
        f.download.fonts().append(f.library(QStringLiteral("1616.txt"), gb16));
        f.download.fonts().append(f.library(QStringLiteral("88.txt"), pattern(1024, 4)));
        ProgressTexts progress(f.link);

        LibraryModule module(f, {int(gb16.size())}, LibraryModule::Never);
        f.download.onDownloadFonts();
        QVERIFY(f.finished());
        const QList<LibraryModule::Seen> seen = module.finish();

        QCOMPARE(*f.outcome, DownloadEnd::TimedOut);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].library, gb16);
        QCOMPARE(f.rest(), QByteArray());  // the second library was never sent
        QVERIFY(f.receiveLog.text().endsWith(QStringLiteral("          下载超时！！！请重启串口模组！！！\r\n")));
        QCOMPARE(f.prompts.count(), 0);
        // Counted up to E + 10 seconds, then the progress display was reset.
        const QStringList texts = progress.texts();
        QCOMPARE(texts.first(), QStringLiteral("1/2 0/20KB 剩1秒"));
        QCOMPARE(texts.at(texts.size() - 2), QStringLiteral("1/2 20/20KB 剩0秒"));
        QCOMPARE(texts.last(), QString());
        QCOMPARE(f.link.isPortOpen(), 1);
        QVERIFY(f.link.serialLink().isOpen());
        QCOMPARE(f.link.isIdle(), 1);
    }

    // The module ends a library at a pause in the tool's writing (or answers
    // at once) and reports it stored while most of it has not gone out: the
    // library is cut short, so the download fails; the rest is dropped, not
    // read by the module as commands, and the report is acknowledged.
    void aReportBeforeTheLibraryHasGoneOutFailsTheDownload_data()
    {
        QTest::addColumn<int>("answerAfter");
        QTest::newRow("module ends the library at a pause in the middle") << 100000;
        QTest::newRow("module answers at the library's first byte") << 1;
    }
    void aReportBeforeTheLibraryHasGoneOutFailsTheDownload()
    {
        QFETCH(int, answerAfter);
        DownloadFixture f;
        f.clock.setPeerGraceMs(10000);  // the module answers in real time
        const QByteArray gb16 = pattern(282752, 6);
        f.download.fonts().append(f.library(QStringLiteral("1616.txt"), gb16));
        f.download.fonts().append(f.library(QStringLiteral("88.txt"), pattern(1024, 7)));

        QByteArray command, head;
        std::thread module([&] {
            command = f.module.take(3, 10000);
            head = f.module.take(answerAfter, 10000);
            f.module.write(kFontStored);  // and reads no more until the tool has ended the download
        });
        f.download.onDownloadFonts();
        QVERIFY(f.finished());
        module.join();

        QCOMPARE(*f.outcome, DownloadEnd::CutShort);
        QCOMPARE(command, QByteArray::fromHex("552022"));
        QCOMPARE(head, gb16.left(answerAfter));
        QCOMPARE(f.download.lastProblem().text, QStringLiteral("模组在字库数据发送完之前就报告了存储完成，字库被截断，下载失败！"));
        QCOMPARE(f.prompts.count(), 0);
        QVERIFY(waitFor([&] { return f.receiveLog.text().endsWith(QStringLiteral("          下载被截断！！！请重启串口模组！！！\r\n")); }));
        QVERIFY(!f.receiveLog.text().contains(QStringLiteral("当前字库下载完成！")));  // a library cut short was not stored
        // At most what the line already held, then the acknowledgement; not
        // the rest of the library, nor the next one.
        const QByteArray rest = f.allSent();
        QVERIFY2(rest.size() < 65536 + 4, qPrintable(QString::number(rest.size())));
        QVERIFY(rest.endsWith(kAck));
        QCOMPARE(f.link.isPortOpen(), 1);
        QVERIFY(f.link.serialLink().isOpen());
        QCOMPARE(f.link.isIdle(), 1);
    }

    // Another report while a library goes out, or the computer stalled
    // between two pieces for longer than the module waits: the library stops
    // at once, and the box says what happened and what to check.
    void aLibraryStopsAtAnotherReportOrAStall_data()
    {
        QTest::addColumn<bool>("stall");
        QTest::addColumn<DownloadEnd>("end");
        QTest::addColumn<QString>("head");
        QTest::newRow("font area erased") << false << DownloadEnd::Interrupted
                                          << QStringLiteral("下载字库时模组发来了报告 55 71：它已离开下载，之后收到的数据可能被当作指令执行了。");
        QTest::newRow("stalled for 8 s") << true << DownloadEnd::Stalled
                                         << QStringLiteral("本机在发送字库数据时停顿了 8.0 秒，线路上的空档接近或超过了模组等待数据的时限（2 秒）："
                                                           "模组可能已离开下载，并把之后收到的数据当作指令执行。");
    }
    void aLibraryStopsAtAnotherReportOrAStall()
    {
        QFETCH(bool, stall);
        QFETCH(DownloadEnd, end);
        QFETCH(QString, head);
        DownloadFixture f;
        f.clock.setPeerGraceMs(10000);  // the module answers in real time
        const QByteArray gb32 = pattern(200000, 9);
        f.download.fonts().append(f.library(QStringLiteral("3232.txt"), gb32));
        f.download.fonts().append(f.library(QStringLiteral("88.txt"), pattern(1024, 10)));
        if (stall)
            f.module.at(3 + 2048, [&] { f.clock.stall(8000); });
        else
            f.module.at(3 + 20000, [&] { f.module.write(QByteArray::fromHex("5571")); });
        f.module.holdAt(stall ? -1 : 3 + 20000);
        f.module.play(testing::ModulePeer::Pictures::Ignore);

        f.download.onDownloadFonts();
        QVERIFY(f.finished());
        QCOMPARE(*f.outcome, end);
        QCOMPARE(f.prompts.count(), 0);
        const QString said = f.download.lastProblem().text;
        const QRegularExpression box(QLatin1Char('^') + QRegularExpression::escape(head)
                                     + QStringLiteral("已发出 (\\d+) 字节（共 200000 字节），其余未发送。\r\n"
                                                      "请检查模组中的字库；模组若把数据当作指令执行过，图片和其他字库也可能已被改动。$"));
        const QRegularExpressionMatch m = box.match(said);
        QVERIFY2(m.hasMatch(), qPrintable(said));
        const qsizetype sent = m.captured(1).toLongLong();
        QVERIFY2(sent >= (stall ? 2048 : 20000) && sent < 200000, qPrintable(m.captured(1)));
        QVERIFY(waitFor([&] { return f.receiveLog.text().endsWith(QStringLiteral("          下载已中止！！！请重启串口模组！！！\r\n")); }));
        QVERIFY(!f.receiveLog.text().contains(QStringLiteral("Flash字库区已擦除")));
        f.module.release();
        // Not the rest of the library, nor the next; the report's
        // acknowledgement once the tool has said so.
        const QByteArray ack = stall ? QByteArray() : kAck;
        if (!stall)
            QVERIFY(f.module.waitForLineEnding(kAck));
        f.link.waitUntilWritten(2000);
        QVERIFY2(!waitFor([&] { return f.module.line().size() > 3 + sent + ack.size(); }, 200), qPrintable(QStringLiteral("%1 of %2").arg(f.module.line().size()).arg(sent)));
        QVERIFY(f.module.line().endsWith(ack));
        QCOMPARE(f.module.line().left(3), QByteArray::fromHex("552033"));
        QCOMPARE(f.link.isPortOpen(), 1);
        QCOMPARE(f.link.isIdle(), 1);
    }

    // The adapter is pulled in the middle of a library: the download ends
    // at once, not after the time-out, and says so in the log, with no box.
    void aLostPortEndsTheDownloadAtOnce()
    {
        DownloadFixture f;
        f.clock.setPeerGraceMs(30000);  // a wait that missed the loss would hang here
        const QByteArray gb16 = pattern(282752, 8);
        f.download.fonts().append(f.library(QStringLiteral("1616.txt"), gb16));
        std::thread module([&] {
            f.module.take(3 + 1000, 10000);
            f.module.hangUp();
        });
        f.download.onDownloadFonts();
        QVERIFY(waitFor([&] { return f.outcome.has_value(); }, 10000));
        module.join();

        QCOMPARE(*f.outcome, DownloadEnd::PortLost);
        QCOMPARE(f.prompts.count(), 0);  // said in the log, no box
        QVERIFY(f.receiveLog.text().contains(QStringLiteral("COM1（%1）已断开：").arg(f.module.device())));
        QVERIFY(f.receiveLog.text().endsWith(QStringLiteral("下载中止：串口已断开或无法重新打开，之后的项目没有发出。\r\n")));
        QVERIFY(!f.receiveLog.text().contains(QStringLiteral("下载超时")));
        QVERIFY(f.link.secondsWaited() < 26 + kGraceSeconds);
        QCOMPARE(f.link.isPortOpen(), 0);
        QVERIFY(f.link.isPortLost());
        QVERIFY(f.link.isAwaitingReturn());
        QCOMPARE(f.link.isIdle(), 1);
        QVERIFY(!f.link.isDownloadRunning());
        QCOMPARE(f.clock.activeTimers(), 1);  // the look for the device's return only
    }

    void aMissingOrEmptyLibraryEndsTheDownload_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("outcome");
        QTest::newRow("file gone since it was listed")
            << true << QStringList{QStringLiteral("打开文件失败！")} << int(DownloadEnd::NoData);
        QTest::newRow("empty file") << false << QStringList{QStringLiteral("字库文件为空！")}
                                    << int(DownloadEnd::NoData);
    }
    void aMissingOrEmptyLibraryEndsTheDownload()
    {
        QFETCH(bool, missing);
        QFETCH(QStringList, boxes);
        QFETCH(int, outcome);
        DownloadFixture f;
        const QString first = f.library(QStringLiteral("1212.txt"), QByteArray());
        if (missing)
            QFile::remove(first);
        f.download.fonts().append(first);
        f.download.fonts().append(f.library(QStringLiteral("88.txt"), pattern(1024, 5)));
        f.download.onDownloadFonts();
        QVERIFY(f.finished());
        QCOMPARE(int(*f.outcome), outcome);
        QCOMPARE(QStringList{f.download.lastProblem().text}, boxes);
        QCOMPARE(f.download.lastProblem().detail, first);
        QCOMPARE(f.prompts.count(), 0);
        QCOMPARE(f.download.stoppedAt(), first);
        QCOMPARE(f.rest(), QByteArray());
        QCOMPARE(f.link.isIdle(), 1);
    }

    void theRateQuestionComesBeforeTheListIsLookedAt_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("maxBaud");
        QTest::addColumn<RateChoice>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QByteArray>("rateCommand");
        QTest::addColumn<int>("finalBaud");
        QTest::addColumn<int>("announced");  // the rate announced to the list, -1 none
        const QByteArray to115200 = QByteArray::fromHex("aae05aa56996000700cc33c33c");
        const QByteArray to57600 = QByteArray::fromHex("aae05aa56996000600cc33c33c");
        QTest::newRow("at the maximum nothing is asked")
            << 115200 << 115200 << RateChoice::Raise << false << QByteArray() << 115200 << -1;
        QTest::newRow("yes raises the rate to 115200")
            << 38400 << 115200 << RateChoice::Raise << true << to115200 << 115200 << 115200;
        QTest::newRow("yes with another maximum sets 57600")
            << 9600 << 57600 << RateChoice::Raise << true << to57600 << 57600 << 57600;
        QTest::newRow("no keeps the rate") << 38400 << 115200 << RateChoice::Keep << true << QByteArray() << 38400 << -1;
    }
    void theRateQuestionComesBeforeTheListIsLookedAt()
    {
        QFETCH(int, baud);
        QFETCH(int, maxBaud);
        QFETCH(RateChoice, answer);
        QFETCH(bool, asked);
        QFETCH(QByteArray, rateCommand);
        QFETCH(int, finalBaud);
        QFETCH(int, announced);
        DownloadFixture f;
        QVERIFY(f.link.close() == std::nullopt);
        // A model whose highest rate is the row's.
        f.link.selectModel(protocol::ModelInfo{"VK-320A", protocol::ModelVK320A, 320, 240, maxBaud});
        QVERIFY(f.link.open(baud) == std::nullopt);
        QVERIFY(f.settle());
        QSignalSpy list(&f.link, &comm::LinkController::rateChanged);
        QList<int> status;  // the rate of the open port as each change is announced, 0 while closed
        QObject::connect(&f.link, &comm::LinkController::portStateChanged, &f.link,
                         [&] { status << (f.link.isPortOpen() ? f.link.baud() : 0); }, Qt::DirectConnection);
        f.rateChoice = answer;

        f.download.onDownloadFonts();
        QVERIFY(f.finished());
        QCOMPARE(*f.outcome, DownloadEnd::NothingToSend);
        QCOMPARE(f.rateAsked, asked ? QList<int>{maxBaud} : QList<int>());
        // The port was closed and opened again at the rate, then the empty list was found.
        QCOMPARE(f.download.lastProblem().text, QStringLiteral("请添加字库文件！"));
        QCOMPARE(f.prompts.count(), 0);
        QCOMPARE(f.rest(), rateCommand);
        QCOMPARE(f.link.baud(), finalBaud);
        QCOMPARE(f.module.settings().baud, finalBaud);
        QCOMPARE(list.isEmpty() ? -1 : list.last().first().toInt(), announced);
        // The port passes through the closed state, shown until the reopening.
        QCOMPARE(status.first(), 0);
        QCOMPARE(status.last(), finalBaud);
        QCOMPARE(f.link.isIdle(), 1);
    }

    void refusalsAndCancelSendNothing_data()
    {
        QTest::addColumn<int>("idle");
        QTest::addColumn<int>("portOpen");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("questions");
        QTest::newRow("busy") << 0 << 1 << QStringList{QStringLiteral("串口忙！")} << 0;
        QTest::newRow("port closed") << 1 << 0 << QStringList{QStringLiteral("串口没有打开，请打开串口！")} << 0;
        QTest::newRow("cancel in the rate question") << 1 << 1 << QStringList() << 1;
    }
    void refusalsAndCancelSendNothing()
    {
        QFETCH(int, idle);
        QFETCH(int, portOpen);
        QFETCH(QStringList, boxes);
        QFETCH(int, questions);
        DownloadFixture f;
        QVERIFY(f.link.close() == std::nullopt);
        QVERIFY(f.link.open(38400) == std::nullopt);
        comm::LinkHold hold;
        if (!idle)
            hold = f.link.holdLink();
        if (!portOpen)
            f.link.closePort();
        f.rateChoice = RateChoice::Cancel;
        f.download.onDownloadFonts();
        QCOMPARE(f.prompts.texts(), boxes);
        QCOMPARE(f.rateAsked.size(), questions);
        QVERIFY(!f.download.isRunning());
        QCOMPARE(f.link.isIdle(), idle);
        QCOMPARE(f.link.baud(), 38400);
        QCOMPARE(f.rest(), QByteArray());
    }

    void erasingAsksAndSendsTheEraseCommand_data()
    {
        QTest::addColumn<int>("idle");
        QTest::addColumn<int>("portOpen");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("yes") << 1 << 1 << Answer::Yes << 1 << QStringList() << QByteArray::fromHex("552f02");
        QTest::newRow("no") << 1 << 1 << Answer::No << 1 << QStringList() << QByteArray();
        QTest::newRow("busy") << 0 << 1 << Answer::Yes << 0 << QStringList{QStringLiteral("串口忙！")} << QByteArray();
        QTest::newRow("yes with the port closed")
            << 1 << 0 << Answer::Yes << 1 << QStringList{QStringLiteral("串口没有打开，请打开串口！")} << QByteArray();
    }
    void erasingAsksAndSendsTheEraseCommand()
    {
        QFETCH(int, idle);
        QFETCH(int, portOpen);
        QFETCH(Answer, answer);
        QFETCH(int, questions);
        QFETCH(QStringList, boxes);
        QFETCH(QByteArray, wire);
        DownloadFixture f;
        comm::LinkHold hold;
        if (!idle)
            hold = f.link.holdLink();
        if (!portOpen)
            f.link.closePort();
        f.prompts.queueAnswer(answer);
        f.download.onEraseFonts();
        QCOMPARE(f.prompts.questions().size(), questions);
        if (questions) {
            QCOMPARE(f.prompts.questions().first().kind, QuestionKind::YesNoWarning);
            QCOMPARE(f.prompts.questions().first().text,
                     QStringLiteral("此操作将擦除Flash中存储的所有字库数据\r\n\r\n       确定要擦除字库区吗?"));
        }
        QCOMPARE(f.prompts.texts(), boxes);
        QCOMPARE(f.rest(), wire);
    }
};

PANELTOOL_TEST_GUILESS_MAIN(FontDownloadTest)
#include "tst_font_download.moc"
