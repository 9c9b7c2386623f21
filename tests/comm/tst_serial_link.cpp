// The serial link over a real pseudo-terminal: what the far end receives, and
// what the owner is handed.
#include "comm/PseudoTerminal.h"
#include "comm/SerialLink.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QDir>
#include <QEventLoop>
#include <QSerialPort>
#include <QThread>
#include <QtTest>
#include <thread>
#include <unistd.h>

using namespace comm;
using testing::waitFor;

namespace {

// What the link tells, recorded.
struct Recorder {
    explicit Recorder(SerialLink& link)
    {
        QObject::connect(&link, &SerialLink::byteReceived, &context, [this](quint8 b) { onLinkByte(b); });
        QObject::connect(&link, &SerialLink::lost, &context, [this](const QString& device, const QString& reason) {
            ++lost;
            lostDevice = device;
            lostReason = reason;
        });
    }
    void onLinkByte(quint8 b)
    {
        ++depth;
        maxDepth = qMax(maxDepth, depth);
        bytes.append(char(b));
        if (onByte)
            onByte(b);
        --depth;
    }
    QObject context;
    QByteArray bytes;
    int lost = 0;
    QString lostDevice;
    QString lostReason;
    int depth = 0;
    int maxDepth = 0;
    std::function<void(quint8)> onByte;
};

int open(SerialLink& link, const PseudoTerminal& pty, int baud = 115200)
{
    return link.openDevice(pty.slavePath(), baud).opened ? 1 : 0;
}

// Frames of the form F0 tag seq(2) payload(n) 0F: easy to check for wholeness.
QByteArray frame(char tag, int seq, int payload)
{
    QByteArray f;
    f.append(char(0xF0)).append(tag).append(char(seq >> 8)).append(char(seq & 0xFF));
    f.append(QByteArray(payload, tag));
    f.append(char(0x0F));
    return f;
}

// A link opened on a fresh pty, monitoring.
struct Monitored {
    Monitored()
    {
        pty.open();
        opened = open(link, pty);
    }
    PseudoTerminal pty;
    SerialLink link;
    Recorder owner{link};
    int opened = 0;
};

}  // namespace

class SerialLinkTest : public QObject {
    Q_OBJECT
private slots:
    void openingUsesTheToolsLineSettings()
    {
        PseudoTerminal pty;
        QVERIFY(pty.open());
        SerialLink link;
        QCOMPARE(open(link, pty, 57600), 1);
        const PseudoTerminal::LineSettings s = pty.slaveSettings();
        QCOMPARE(s.baud, 57600);
        QCOMPARE(s.dataBits, 8);
        QCOMPARE(s.parity, 'N');
        QCOMPARE(s.stopBits, 2);
        QVERIFY(link.isOpen());
    }

    void openingAMissingDeviceFailsAndSaysWhy()
    {
        SerialLink link;
        const LinkOpening opening = link.openDevice(QStringLiteral("/dev/no-such-port"), 115200);
        QVERIFY(!opening.opened);
        QVERIFY(!opening.problem.isEmpty());
        QVERIFY(!link.isOpen());
        QCOMPARE(link.writeBytes(QByteArray("\xAA", 1)), qint64(0));  // nothing open: dropped
    }

    void writesFromTwoThreadsArriveWholeAndEachInItsOrder()
    {
        Monitored m;
        QCOMPARE(m.opened, 1);
        PseudoTerminal& pty = m.pty;
        SerialLink& link = m.link;

        const int perThread = 300;
        auto writer = [&](char tag, int payload) {
            for (int i = 0; i < perThread; ++i)
                link.writeBytes(frame(tag, i, payload));
        };
        // A large write first, so that later writes arrive while it is still going out.
        link.writeBytes(frame('L', 0, 200000));
        QThread* a = QThread::create(writer, 'A', 7);
        QThread* b = QThread::create(writer, 'B', 40);
        a->start();
        b->start();
        const int total = (200000 + 5) + perThread * (7 + 5) + perThread * (40 + 5);
        const QByteArray got = pty.readExactly(total, 10000);
        a->wait();
        b->wait();
        delete a;
        delete b;
        QCOMPARE(got.size(), total);

        int pos = 0;
        int next[2] = {0, 0};
        QVERIFY(got.startsWith(frame('L', 0, 200000)));
        pos = 200005;
        while (pos < got.size()) {
            QCOMPARE(quint8(got[pos]), quint8(0xF0));
            const char tag = got[pos + 1];
            QVERIFY(tag == 'A' || tag == 'B');
            const int seq = (quint8(got[pos + 2]) << 8) | quint8(got[pos + 3]);
            const int payload = tag == 'A' ? 7 : 40;
            QCOMPARE(got.mid(pos, payload + 5), frame(tag, seq, payload));
            QCOMPARE(seq, next[tag - 'A']++);
            pos += payload + 5;
        }
        QCOMPARE(next[0], perThread);
        QCOMPARE(next[1], perThread);
    }

    void aWriteHandedOverJustBeforeCloseStillGoesOut()
    {
        Monitored m;
        QCOMPARE(m.opened, 1);
        PseudoTerminal& pty = m.pty;
        SerialLink& link = m.link;
        const QByteArray baud = QByteArray::fromHex("aae05aa56996000500cc33c33c");
        const QByteArray big(20000, char(0x55));
        link.writeBytes(big);
        link.writeBytes(baud);
        link.close();
        QCOMPARE(pty.readExactly(big.size() + baud.size(), 5000), big + baud);
        // The next opening of the same device follows the close and succeeds.
        QCOMPARE(open(link, pty, 38400), 1);
        QCOMPARE(pty.slaveSettings().baud, 38400);
    }

    void reopeningKeepsWhatTheFarEndHasNotReadYet()
    {
        // A far end that takes its time (panelsim at line pace, a slow
        // module peer): the download ends and the port is reopened while
        // the last bytes still wait in the line for it.
        Monitored m;
        const QByteArray library(20000, char(0x5A));
        QByteArray got;
        std::thread farEnd([&] {
            QDeadlineTimer deadline(10000);
            while (got.size() < library.size() && !deadline.hasExpired()) {
                got += m.pty.read(256, 100);
                ::usleep(5000);
            }
        });
        m.link.writeBytes(library);
        QCOMPARE(open(m.link, m.pty), 1);
        farEnd.join();
        QCOMPARE(got.size(), library.size());
    }

    void waitingBytesReachTheOwnerOneByOneInArrivalOrder()
    {
        Monitored m;
        QCOMPARE(m.opened, 1);
        PseudoTerminal& pty = m.pty;
        SerialLink& link = m.link;
        Recorder& owner = m.owner;
        const QByteArray sent = QByteArray::fromHex("aa7301002c00f0cc33c3");
        QVERIFY(waitFor([&] { return link.isOpen(); }));
        QVERIFY(pty.write(sent));
        QVERIFY(waitFor([&] { return owner.bytes.size() >= sent.size(); }));
        QCOMPARE(owner.bytes, sent);
        QCOMPARE(owner.maxDepth, 1);
    }

    // Many reads, handed over in the order they were read; a handler may
    // answer at once from inside.
    void manyReadsArriveInOrderAndAHandlerMayAnswer()
    {
        Monitored m;
        QCOMPARE(m.opened, 1);
        PseudoTerminal& pty = m.pty;
        Recorder& owner = m.owner;
        QByteArray sent;
        for (int i = 0; i < 2000; ++i)
            sent.append(char(i * 7));
        owner.onByte = [&](quint8) {
            if (owner.bytes.size() == 1)
                m.link.writeBytes(QByteArray("\xCC\x33\xC3\x3C", 4));
        };
        for (int at = 0; at < sent.size(); at += 100)
            QVERIFY(pty.write(sent.mid(at, 100)));
        QVERIFY(waitFor([&] { return owner.bytes.size() >= sent.size(); }));
        QCOMPARE(owner.bytes, sent);
        QCOMPARE(owner.maxDepth, 1);
        QCOMPARE(pty.readExactly(4, 2000), QByteArray("\xCC\x33\xC3\x3C", 4));
    }

    // Told once, with the device, also when a long write was still going
    // out: its bytes count as gone (dropped), so nobody waits for them.
    void aVanishingFarEndIsToldOnceAndLeavesTheLinkClosed_data()
    {
        QTest::addColumn<int>("writing");
        QTest::newRow("idle") << 0;
        QTest::newRow("during a long write") << 1000000;
    }
    void aVanishingFarEndIsToldOnceAndLeavesTheLinkClosed()
    {
        QFETCH(int, writing);
        auto pty = std::make_unique<PseudoTerminal>();
        QVERIFY(pty->open());
        const QString device = pty->slavePath();
        SerialLink link;
        Recorder owner(link);
        QCOMPARE(open(link, *pty), 1);
        const qint64 mark = link.writeBytes(QByteArray(writing, char(0x5A)));
        if (writing)
            QCOMPARE(pty->readExactly(1000, 5000).size(), 1000);
        pty.reset();  // the adapter is pulled
        QVERIFY(waitFor([&] { return owner.lost > 0; }));
        QTest::qWait(100);  // errors keep coming only if the port stayed open
        QCOMPARE(owner.lost, 1);
        QCOMPARE(owner.lostDevice, device);
        QVERIFY(!owner.lostReason.isEmpty());
        QVERIFY(!link.isOpen());
        QVERIFY(link.waitForWritten(mark, 0));
        QCOMPARE(link.writeBytes(QByteArray("\xAA\x00", 2)), mark);  // nothing to write to
    }

    // A module that answers at a gap in a long write: its answer is read
    // while most of the write still waits to go out, and the owner can tell.
    void anAnswerReadBeforeAWriteHasGoneOutComesBelowTheWritesMark()
    {
        Monitored m;
        QCOMPARE(m.opened, 1);
        QList<qint64> seen;
        m.owner.onByte = [&](quint8) { seen << m.link.writtenAtReceipt(); };
        const QByteArray big(300000, char(0x5A));
        const qint64 before = m.link.writeBytes(QByteArray(1, char(0x01)));
        const qint64 mark = m.link.writeBytes(big);
        QCOMPARE(mark, before + big.size());
        QCOMPARE(m.pty.readExactly(1001, 5000).size(), 1001);  // the far end takes a little, then answers
        QVERIFY(m.pty.write(QByteArray(1, char(0x55))));
        QVERIFY(waitFor([&] { return seen.size() == 1; }));
        QVERIFY2(seen[0] < mark, qPrintable(QString::number(seen[0])));
        QCOMPARE(m.pty.readExactly(big.size() - 1000, 10000).size(), big.size() - 1000);
        QVERIFY(m.pty.write(QByteArray(1, char(0x73))));  // an answer after the whole write
        QVERIFY(waitFor([&] { return seen.size() == 2; }));
        QCOMPARE(seen[1], mark);
        // Writes with no port open add nothing to the sequence.
        m.link.close();
        QCOMPARE(m.link.writeBytes(big), mark);
    }

    // A download cut off: the rest of a long write is dropped, not written,
    // and the device is free again at once, also when the close had already
    // begun writing out what was queued.
    void abandoningDropsWhatIsQueuedAndFreesTheDeviceAtOnce_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::newRow("while open") << false;
        QTest::newRow("while the close writes out") << true;
    }
    void abandoningDropsWhatIsQueuedAndFreesTheDeviceAtOnce()
    {
        QFETCH(bool, closing);
        Monitored m;
        QCOMPARE(m.opened, 1);
        const QByteArray big(1000000, char(0x5A));  // 95 s of line time at 115200
        const qint64 mark = m.link.writeBytes(big);
        QCOMPARE(m.pty.readExactly(1000, 5000).size(), 1000);
        if (closing)
            m.link.close();
        m.link.abandon();
        QSerialPort second;
        second.setPortName(m.pty.slavePath());
        QVERIFY(waitFor([&] { return second.open(QIODevice::ReadWrite); }, 2000));
        second.close();
        // At most what the device held already; never the rest of the write.
        const qsizetype after = m.pty.readUntilQuiet(100).size();
        QVERIFY2(after < 65536, qPrintable(QString::number(after)));
        // The next opening works as usual and continues the sequence.
        QCOMPARE(open(m.link, m.pty), 1);
        QCOMPARE(m.link.writeBytes(QByteArray(3, char(0x01))), mark + 3);
        QCOMPARE(m.pty.readExactly(3, 2000), QByteArray(3, char(0x01)));
    }

    // A download's reopening waits for the old opening to write out; the
    // cancel button during that wait frees it at once.
    void anOpeningWaitingForACloseToWriteOutGoesOnWhenAbandoned()
    {
        Monitored m;
        QCOMPARE(m.opened, 1);
        m.link.writeBytes(QByteArray(1000000, char(0x5A)));  // 95 s of line time at 115200
        QCOMPARE(m.pty.readExactly(1000, 5000).size(), 1000);
        std::atomic<int> reopened{-1};
        std::thread opening([&] { reopened = open(m.link, m.pty); });
        QVERIFY(!waitFor([&] { return reopened != -1; }, 200));  // still writing out
        m.link.abandon();
        const bool done = waitFor([&] { return reopened != -1; }, 2000);
        if (!done)
            m.pty.readUntilQuiet(500);  // let the old opening finish, so that the test can end
        opening.join();
        QVERIFY(done);
        QCOMPARE(reopened.load(), 1);
    }

    void aShutDownLinkOpensNoMore()
    {
        Monitored m;
        QCOMPARE(m.opened, 1);
        m.link.shutDown();
        QCOMPARE(open(m.link, m.pty), 0);
        QVERIFY(m.link.isShutDown());
    }

    void reopeningWhileMonitoringClosesTheOldOpeningFirst()
    {
        PseudoTerminal pty;
        QVERIFY(pty.open());
        SerialLink link;
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(open(link, pty, i % 2 ? 9600 : 115200), 1);
            link.writeBytes(QByteArray(1, char(i)));
        }
        QCOMPARE(pty.readExactly(5, 2000), QByteArray::fromHex("0001020304"));
        QCOMPARE(pty.slaveSettings().baud, 115200);
    }

    // Opening, closing and reopening happen on the link's own thread: no
    // opening starts a thread of its own. Threads left by earlier tests may
    // still be ending, so the count may fall but never rise.
    void openingsRunOnTheLinksOwnThread()
    {
        PseudoTerminal pty;
        QVERIFY(pty.open());
        SerialLink link;
        auto threads = [] { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
        const qsizetype before = threads();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(open(link, pty, i % 2 ? 9600 : 115200), 1);
            QVERIFY2(threads() <= before, qPrintable(QString::number(threads())));
        }
        link.close();
        QVERIFY(waitFor([&] { return !link.isOpen(); }));
        QVERIFY2(threads() <= before, qPrintable(QString::number(threads())));
    }

    // The window's rate change and a download's reopening can meet.
    void twoReopeningsAtOnceBothSucceed()
    {
        PseudoTerminal pty;
        QVERIFY(pty.open());
        SerialLink link;
        for (int round = 0; round < 20; ++round) {
            QCOMPARE(open(link, pty), 1);
            int a = -1;
            int b = -1;
            std::thread other([&] { a = open(link, pty); });
            b = open(link, pty);
            other.join();
            QCOMPARE(a, 1);
            QCOMPARE(b, 1);
        }
    }
};

PANELTOOL_TEST_GUILESS_MAIN(SerialLinkTest)
#include "tst_serial_link.moc"
