// "擦除字库区" and "下载字库" against a pty peer acting as the module: the
// bytes it receives, its reports, the boxes, the log and the link state.
#include "app/DownloadStart.h"
#include "app/FontDownload.h"
#include "comm/LinkController.h"
#include "comm/PortMap.h"
#include "comm/PseudoTerminal.h"
#include "comm/ReportHandler.h"
#include "support/LinkOnPty.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/Wait.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

using namespace app;
using namespace core;
using testing::waitFor;

Q_DECLARE_METATYPE(core::Answer)

namespace {

const QByteArray kFontStored = QByteArray::fromHex("5573");
const QByteArray kAck = QByteArray::fromHex("cc33c33c");

// The module's side of a download: per library it reads the download
// command and the library's bytes, answers "font stored" (or not) and reads
// the acknowledgement. It notes whether the tool's link was busy whenever a
// command or a library's first byte arrived.
class ModulePeer {
public:
    enum Answer { AfterLibrary, Never };
    struct Seen {
        QByteArray command;
        QByteArray library;
        QByteArray ack;
        bool busyAtCommand = false;
        bool busyAtLibrary = false;
    };

    void start(comm::PseudoTerminal& pty, const comm::LinkController& link, QList<int> lengths, Answer answer)
    {
        m_thread = std::thread([this, &pty, &link, lengths, answer] {
            for (int length : lengths) {
                Seen s;
                s.command = pty.readExactly(3, 10000);
                s.busyAtCommand = !link.isIdle();
                s.library = pty.readExactly(1, 10000);
                s.busyAtLibrary = !link.isIdle();
                s.library += pty.readExactly(length - 1, 10000);
                if (answer == AfterLibrary)
                    pty.write(kFontStored);
                if (answer != Never)
                    s.ack = pty.readExactly(4, 10000);
                seen.append(s);
            }
        });
    }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    ~ModulePeer() { join(); }

    QList<Seen> seen;

private:
    std::thread m_thread;
};

QByteArray pattern(int n, int seed)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + seed + i / 251) & 0xFF);
    return b;
}

struct Fixture : testing::LinkOnPty {
    Fixture()
    {
        controller.setByteHandler([this](quint8 b) { reports.onLinkByte(b); });
        page.setObjectName(QStringLiteral("textPage"));
        openWithModel(1);
        QObject::connect(&download, &FontDownload::finished, &main,
                         [this](FontDownload::Outcome o) { outcome = o; });
    }
    QString library(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return dir.filePath(name);
    }
    bool finished() { return waitFor([this] { return outcome.has_value(); }, 20000); }
    // What reached the module besides what the peer took.
    QByteArray rest()
    {
        controller.waitUntilWritten(2000);
        return pty.read(4096, 0);
    }
    // All of it, however much.
    QByteArray allSent()
    {
        controller.waitUntilWritten(2000);
        return pty.readUntilQuiet(0);
    }

    QTemporaryDir dir;
    QObject page;
    comm::ReportHandler reports{controller};
    FontDownload download{controller, &page};
    std::optional<FontDownload::Outcome> outcome;
};

}  // namespace

class FontDownloadTest : public QObject {
    Q_OBJECT
private slots:
    void librariesGoOutOneAfterAnotherEachAwaitingItsReport()
    {
        Fixture f;
        f.clock.setPeerGraceMs(10000);  // the module answers in real time
        const QByteArray ascii = pattern(1024, 1), gb16 = pattern(20000, 2);
        f.library(QStringLiteral("1616.txt"), gb16);
        f.library(QStringLiteral("88.txt"), ascii);
        f.prompts.queueFolder(f.dir.path());
        f.download.onAddFonts();  // rows: 88.txt, 1616.txt

        ModulePeer peer;
        peer.start(f.pty, f.controller, {int(ascii.size()), int(gb16.size())}, ModulePeer::AfterLibrary);
        f.download.onDownloadFonts();
        QVERIFY(!f.controller.isIdle());  // busy from the click on
        QVERIFY(f.finished());
        peer.join();

        QCOMPARE(*f.outcome, FontDownload::Outcome::Completed);
        QCOMPARE(peer.seen.size(), 2);
        QCOMPARE(peer.seen[0].command, QByteArray::fromHex("552055"));
        QCOMPARE(peer.seen[0].library, ascii);
        QCOMPARE(peer.seen[1].command, QByteArray::fromHex("552022"));
        QCOMPARE(peer.seen[1].library, gb16);
        for (const ModulePeer::Seen& s : peer.seen) {
            QCOMPARE(s.ack, kAck);
            QVERIFY(s.busyAtCommand);
            QVERIFY(s.busyAtLibrary);
        }
        QCOMPARE(f.rest(), QByteArray());

        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("字库下载完成！")});
        QCOMPARE(f.prompts.boxes().first().owner, QStringLiteral("main"));
        const QString log = f.receiveLog.text();
        QVERIFY2(log.contains(QStringLiteral("  09:05:03  准备下载第 1 个字库文件,共2个。\r\n"
                                             "            当前波特率为115200,约需要 0 s完成。\r\n  ")),
                 qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("准备下载第 2 个字库文件,共2个。\r\n            当前波特率为115200,约需要 1 s完成。")));
        QCOMPARE(log.count(QStringLiteral("当前字库下载完成！")), 2);
        QVERIFY(f.controller.isIdle());
        QCOMPARE(f.controller.writeBufferSize(), 1024);
        QCOMPARE(f.controller.serialLink().writeCapacity(), 1024);
        QVERIFY(f.controller.isPortOpen());
    }

    void aDroppedReportTimesOutReopensThePortAndSendsNoMore()
    {
        Fixture f;
        const QByteArray gb16 = pattern(20000, 3);  // E = 220,000 / 115,200 = 1 s
        f.download.fonts().append(f.library(QStringLiteral("1616.txt"), gb16));
        f.download.fonts().append(f.library(QStringLiteral("88.txt"), pattern(1024, 4)));
        QSignalSpy progress(&f.controller, &comm::LinkController::progressTextChanged);

        ModulePeer peer;
        peer.start(f.pty, f.controller, {int(gb16.size())}, ModulePeer::Never);
        f.download.onDownloadFonts();
        QVERIFY(f.finished());
        peer.join();

        QCOMPARE(*f.outcome, FontDownload::Outcome::TimedOut);
        QCOMPARE(peer.seen.size(), 1);
        QCOMPARE(peer.seen[0].library, gb16);
        QCOMPARE(f.rest(), QByteArray());  // the second library was never sent
        QVERIFY(f.receiveLog.text().endsWith(QStringLiteral("          下载超时！！！请重启串口模组！！！\r\n")));
        QCOMPARE(f.prompts.count(), 0);
        // Counted up to E + 10 seconds, then the progress display was reset.
        QCOMPARE(progress.first().first().toString(), QStringLiteral("0/1s"));
        QCOMPARE(progress.at(progress.size() - 2).first().toString(), QStringLiteral("10/1s"));
        QCOMPARE(progress.last().first().toString(), QString());
        QVERIFY(f.controller.isPortOpen());
        QVERIFY(f.controller.serialLink().isOpen());
        QVERIFY(f.controller.isIdle());
        QCOMPARE(f.controller.writeBufferSize(), 1024);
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
        Fixture f;
        f.clock.setPeerGraceMs(10000);  // the module answers in real time
        const QByteArray gb16 = pattern(282752, 6);
        f.download.fonts().append(f.library(QStringLiteral("1616.txt"), gb16));
        f.download.fonts().append(f.library(QStringLiteral("88.txt"), pattern(1024, 7)));

        QByteArray command, head;
        std::thread module([&] {
            command = f.pty.readExactly(3, 10000);
            head = f.pty.readExactly(answerAfter, 10000);
            f.pty.write(kFontStored);  // and reads no more until the tool has ended the download
        });
        f.download.onDownloadFonts();
        QVERIFY(f.finished());
        module.join();

        QCOMPARE(*f.outcome, FontDownload::Outcome::CutShort);
        QCOMPARE(command, QByteArray::fromHex("552022"));
        QCOMPARE(head, gb16.left(answerAfter));
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("模组在字库数据发送完之前就报告了存储完成，字库被截断，下载失败！")});
        QCOMPARE(f.prompts.boxes().first().owner, QStringLiteral("main"));
        QVERIFY(waitFor([&] { return f.receiveLog.text().endsWith(QStringLiteral("          下载被截断！！！请重启串口模组！！！\r\n")); }));
        QVERIFY(f.receiveLog.text().contains(QStringLiteral("当前字库下载完成！")));  // the module's report, logged as it came
        // At most what the line already held, then the acknowledgement; not
        // the rest of the library, nor the next one.
        const QByteArray rest = f.allSent();
        QVERIFY2(rest.size() < 65536 + 4, qPrintable(QString::number(rest.size())));
        QVERIFY(rest.endsWith(kAck));
        QVERIFY(f.controller.isPortOpen());
        QVERIFY(f.controller.serialLink().isOpen());
        QVERIFY(f.controller.isIdle());
        QCOMPARE(f.controller.writeBufferSize(), 1024);
        QCOMPARE(f.controller.serialLink().writeCapacity(), 1024);
    }

    // The adapter is pulled in the middle of a library: the download ends
    // at once, not after the time-out, and nothing reopens the port.
    void aLostPortEndsTheDownloadAtOnce()
    {
        Fixture f;
        f.clock.setPeerGraceMs(30000);  // a wait that missed the loss would hang here
        const QByteArray gb16 = pattern(282752, 8);
        f.download.fonts().append(f.library(QStringLiteral("1616.txt"), gb16));
        std::thread module([&] {
            f.pty.readExactly(3 + 1000, 10000);
            f.pty.close();
        });
        f.download.onDownloadFonts();
        QVERIFY(waitFor([&] { return f.outcome.has_value(); }, 10000));
        module.join();

        QCOMPARE(*f.outcome, FontDownload::Outcome::PortFailed);
        QCOMPARE(f.prompts.count(), 1);  // the link's box, nothing of the download's
        QCOMPARE(f.prompts.boxes().first().kind, BoxKind::Error);
        QVERIFY(!f.receiveLog.text().contains(QStringLiteral("下载超时")));
        QVERIFY(f.controller.secondsWaited() < 26 + kGraceSeconds);
        QVERIFY(!f.controller.isPortOpen());
        QCOMPARE(f.controller.statusText(), QStringLiteral("当前状态：串口关闭！"));
        QCOMPARE(f.controller.portButtonCaption(), QStringLiteral("打开串口"));
        QVERIFY(f.controller.isIdle());
        QVERIFY(!f.controller.isDownloadRunning());
        QCOMPARE(f.controller.writeBufferSize(), 1024);
        QCOMPARE(f.clock.activeTimers(), 0);
    }

    void aMissingOrEmptyLibraryEndsTheDownload_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("outcome");
        QTest::newRow("file gone since it was listed")
            << true << QStringList{QStringLiteral("打开文件失败！")} << int(FontDownload::Outcome::OpenFailed);
        QTest::newRow("empty file") << false << QStringList{QStringLiteral("字库文件为空！")}
                                    << int(FontDownload::Outcome::EmptyFile);
    }
    void aMissingOrEmptyLibraryEndsTheDownload()
    {
        QFETCH(bool, missing);
        QFETCH(QStringList, boxes);
        QFETCH(int, outcome);
        Fixture f;
        const QString first = f.library(QStringLiteral("1212.txt"), QByteArray());
        if (missing)
            QFile::remove(first);
        f.download.fonts().append(first);
        f.download.fonts().append(f.library(QStringLiteral("88.txt"), pattern(1024, 5)));
        f.download.onDownloadFonts();
        QVERIFY(f.finished());
        QCOMPARE(int(*f.outcome), outcome);
        QCOMPARE(f.prompts.texts(), boxes);
        QCOMPARE(f.prompts.boxes().first().kind, BoxKind::Warning);
        QCOMPARE(f.download.stoppedAt(), first);
        QCOMPARE(f.rest(), QByteArray());
        QVERIFY(f.controller.isIdle());
        QCOMPARE(f.controller.writeBufferSize(), 1024);
    }

    void theRateQuestionComesBeforeTheListIsLookedAt_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("maxBaud");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QByteArray>("rateCommand");
        QTest::addColumn<int>("finalBaud");
        QTest::addColumn<int>("listIndex");  // selection shown in the baud list, -1 none
        const QByteArray to115200 = QByteArray::fromHex("aae05aa56996000700cc33c33c");
        const QByteArray to57600 = QByteArray::fromHex("aae05aa56996000600cc33c33c");
        QTest::newRow("at the maximum nothing is asked")
            << 115200 << 115200 << Answer::Yes << false << QByteArray() << 115200 << -1;
        QTest::newRow("yes raises the rate to 115200")
            << 38400 << 115200 << Answer::Yes << true << to115200 << 115200 << 4;
        QTest::newRow("yes with another maximum sets 57600")
            << 9600 << 57600 << Answer::Yes << true << to57600 << 57600 << 3;
        QTest::newRow("no keeps the rate") << 38400 << 115200 << Answer::No << true << QByteArray() << 38400 << -1;
    }
    void theRateQuestionComesBeforeTheListIsLookedAt()
    {
        QFETCH(int, baud);
        QFETCH(int, maxBaud);
        QFETCH(Answer, answer);
        QFETCH(bool, asked);
        QFETCH(QByteArray, rateCommand);
        QFETCH(int, finalBaud);
        QFETCH(int, listIndex);
        Fixture f;
        f.controller.setRate(baud);
        f.controller.reopenPort();
        f.controller.setHighestRate(maxBaud);
        QSignalSpy list(&f.controller, &comm::LinkController::baudSelectionChanged);
        QStringList status;  // as each change is announced
        QObject::connect(&f.controller, &comm::LinkController::portStateChanged, &f.controller,
                         [&] { status << f.controller.statusText(); }, Qt::DirectConnection);
        f.prompts.queueAnswer(answer);

        f.download.onDownloadFonts();
        QVERIFY(f.finished());
        QCOMPARE(*f.outcome, FontDownload::Outcome::NoFiles);
        if (asked) {
            QCOMPARE(f.prompts.questions().size(), 1);
            QCOMPARE(f.prompts.questions().first().kind, QuestionKind::YesNoCancelQuestion);
            QCOMPARE(f.prompts.questions().first().owner, QStringLiteral("textPage"));
            QCOMPARE(f.prompts.questions().first().text,
                     QStringLiteral("是否要将波特率设置为最大 ?\r\n点击“是”波特率设置为%1开始下载；"
                                    "点击“否”保持现波特率开始下载；点击“取消” 取消下载")
                         .arg(maxBaud));
        } else {
            QCOMPARE(f.prompts.questions().size(), 0);
        }
        // The port was closed and opened again at the rate, then the empty list was found.
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("请添加字库文件！")});
        QCOMPARE(f.prompts.boxes().first().kind, BoxKind::Plain);
        QCOMPARE(f.prompts.boxes().first().owner, QStringLiteral("main"));
        QCOMPARE(f.rest(), rateCommand);
        QCOMPARE(f.controller.baud(), finalBaud);
        QCOMPARE(f.pty.slaveSettings().baud, finalBaud);
        QCOMPARE(list.isEmpty() ? -1 : list.last().first().toInt(), listIndex);
        // The port passes through the closed state, shown until the reopening.
        QCOMPARE(status.first(), QStringLiteral("当前状态：串口关闭！"));
        QCOMPARE(status.last(), QStringLiteral("当前状态：COM1打开,波特率：%1,无校验位，8数据位，2停止位").arg(finalBaud));
        QVERIFY(f.controller.isIdle());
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
        Fixture f;
        f.controller.setHighestRate(115200);
        f.controller.setRate(38400);
        f.controller.reopenPort();
        if (!idle)
            f.controller.holdBusy();
        if (!portOpen)
            f.controller.closePort();
        f.prompts.queueAnswer(Answer::Cancel);
        f.download.onDownloadFonts();
        QCOMPARE(f.prompts.texts(), boxes);
        QCOMPARE(f.prompts.questions().size(), questions);
        QVERIFY(!f.download.isRunning());
        QCOMPARE(f.controller.isIdle(), idle);
        QCOMPARE(f.controller.baud(), 38400);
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
        Fixture f;
        if (!idle)
            f.controller.holdBusy();
        if (!portOpen)
            f.controller.closePort();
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

QTEST_GUILESS_MAIN(FontDownloadTest)
#include "tst_font_download.moc"
