// The record of what the tool sent, as a script: read back by the script
// reader it gives the very bytes in the same order, the pauses between the
// writes, commands of at most 1024 bytes; older writes go before the script
// would grow past what `panelctl run` reads.
#include "app/SentRecord.h"
#include "protocol/CommandText.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

const QDateTime kStart(QDate(2026, 1, 2), QTime(9, 5, 3));

struct Replayed {
    QByteArray bytes;
    QList<int> pauses;    // ms
    QList<int> pausedAt;  // the bytes sent before each pause
};

Replayed replay(const app::SentRecord& record)
{
    const QByteArray text = app::scriptText(record.steps(), {QStringLiteral("说明 # 一行")});
    const app::Script script = app::parseScript(text);
    Replayed r;
    if (!script.error.isEmpty())
        qFatal("the script does not read: %s (line %d)", qPrintable(script.error), script.errorLine);
    for (const app::ScriptStep& s : script.steps) {
        if (s.kind == app::ScriptStep::Kind::Send) {
            if (s.bytes.size() > protocol::kMaxCommandBytes)
                qFatal("a command of %d bytes", int(s.bytes.size()));
            r.bytes += s.bytes;
        } else {
            r.pauses << s.ms;
            r.pausedAt << int(r.bytes.size());
        }
    }
    return r;
}

}  // namespace

class SentRecordTest : public QObject {
    Q_OBJECT
private slots:
    void theScriptReplaysTheWritesWithTheirPauses()
    {
        app::SentRecord record;
        QVERIFY(record.isEmpty());
        const QByteArray handshake = QByteArray::fromHex("aa00cc33c33c");
        QByteArray download(2500, '\0');
        for (int i = 0; i < download.size(); ++i)
            download[i] = char(i * 7);
        record.add(handshake, kStart);
        record.add(QByteArray::fromHex("aa52cc33c33c"), kStart);            // the same instant: no pause
        record.add(download, kStart.addMSecs(250));                          // three commands' worth
        record.add(QByteArray::fromHex("aa5ecc33c33c"), kStart.addMSecs(1250));
        record.add(QByteArray::fromHex("aa5fcc33c33c"), kStart.addMSecs(1000));  // the clock set back
        QVERIFY(!record.isEmpty());
        const Replayed r = replay(record);
        QCOMPARE(r.bytes, handshake + QByteArray::fromHex("aa52cc33c33c") + download + QByteArray::fromHex("aa5ecc33c33caa5fcc33c33c"));
        QCOMPARE(r.pauses, (QList<int>{250, 1000}));
        QCOMPARE(r.pausedAt, (QList<int>{12, 12 + 2500}));
        QCOMPARE(record.droppedBytes(), qint64(0));

        record.clear();
        QVERIFY(record.isEmpty());
        QVERIFY(record.steps().isEmpty());
    }

    void aLongPauseIsTheLongestAStepMayAsk()
    {
        app::SentRecord record;
        record.add(QByteArray::fromHex("aa52cc33c33c"), kStart);
        record.add(QByteArray::fromHex("aa52cc33c33c"), kStart.addDays(1));
        QCOMPARE(replay(record).pauses, QList<int>{app::kMaxStepMs});
    }

    // Writes of a long session: the newest are kept, whole, and the script
    // stays one the reader takes.
    void theOldestWritesGoFirstWithinTheScriptsLimit()
    {
        app::SentRecord record;
        QByteArray piece(1024, '\x55');
        qint64 added = 0;
        for (int i = 0; i < 400; ++i) {
            piece[0] = char(i);
            record.add(piece, kStart.addMSecs(i));
            added += piece.size();
        }
        QVERIFY(record.droppedBytes() > 0);
        QCOMPARE(record.droppedBytes() % 1024, qint64(0));
        const QByteArray text = app::scriptText(record.steps());
        QVERIFY(text.size() <= app::kMaxScriptBytes - app::SentRecord::kCommentRoom);
        const Replayed r = replay(record);
        QCOMPARE(r.bytes.size() + record.droppedBytes(), added);
        QCOMPARE(uint8_t(r.bytes.at(r.bytes.size() - 1024)), uint8_t(399 & 0xFF));  // the newest is there
        QCOMPARE(uint8_t(r.bytes.at(0)), uint8_t(record.droppedBytes() / 1024));
    }
};

PANELTOOL_TEST_GUILESS_MAIN(SentRecordTest)
#include "tst_sent_record.moc"
