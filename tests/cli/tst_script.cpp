// The reader of panelctl run's scripts: the steps it reads, and the line it
// names when it cannot read one.
#include "cli/Script.h"
#include "support/TestMain.h"

#include <QtTest>

using cli::ScriptStep;

// QTest keeps table values in QVariant, so the enum must be known to the meta-type system before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(ScriptStep::Kind)

class ScriptTest : public QObject {
    Q_OBJECT
private slots:
    void readsEachKindOfStep_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<ScriptStep::Kind>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("ms");
        using K = ScriptStep::Kind;
        QTest::newRow("command text") << QByteArray("aa52cc33c33c") << 1 << K::Send << QByteArray::fromHex("aa52cc33c33c") << 0;
        QTest::newRow("spaces, case, comment") << QByteArray("# clear\n\n  AA 52 cc33C33C  # the screen\n") << 3 << K::Send
                                               << QByteArray::fromHex("aa52cc33c33c") << 0;
        // A line holding just CR LF counts as blank, and the CR after 250 is not part of the
        // number.
        QTest::newRow("CR LF") << QByteArray("\r\npause 250\r\n") << 2 << K::Pause << QByteArray() << 250;
        // With no wait written, expect gets 1000 ms.
        QTest::newRow("expect, default wait") << QByteArray("expect aa00cc33c33c") << 1 << K::Expect
                                              << QByteArray::fromHex("aa00cc33c33c") << 1000;
        QTest::newRow("expect, tab and wait") << QByteArray("expect\t5574  30") << 1 << K::Expect << QByteArray::fromHex("5574") << 30;
        // The longest pause taken; one millisecond more is refused in the other table.
        QTest::newRow("longest pause") << QByteArray("pause 3600000") << 1 << K::Pause << QByteArray() << 3600000;
    }
    void readsEachKindOfStep()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QFETCH(ScriptStep::Kind, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(int, ms);
        const cli::Script s = cli::parseScript(text);
        QVERIFY2(s.error.isEmpty(), qPrintable(s.error));
        // A failed check leaves the test function, so steps[0] below is never read from an empty
        // list.
        QCOMPARE(s.steps.size(), 1);
        QCOMPARE(s.steps[0].line, line);
        QCOMPARE(s.steps[0].kind, kind);
        QCOMPARE(s.steps[0].bytes, bytes);
        QCOMPARE(s.steps[0].ms, ms);
    }

    void namesTheFirstLineItCannotRead_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::newRow("typo in a text") << QByteArray("aa00cc33c33c\naa5g\npause x\n") << 2;
        QTest::newRow("lone digit") << QByteArray("aa5") << 1;
        // Spaces may part the byte pairs, not the two digits of one pair.
        QTest::newRow("space inside a pair") << QByteArray("a a52") << 1;
        QTest::newRow("pause without time") << QByteArray("pause") << 1;
        QTest::newRow("negative pause") << QByteArray("pause -1") << 1;
        QTest::newRow("pause too long") << QByteArray("pause 3600001") << 1;
        QTest::newRow("pause in hex") << QByteArray("pause 0x10") << 1;
        QTest::newRow("expect nothing") << QByteArray("\nexpect") << 2;
        QTest::newRow("expect in pairs") << QByteArray("expect aa 00 cc") << 1;
        // The second word stands where the wait goes, and 00 is not taken as one. Bytes after
        // expect must therefore be written together, unlike those of a command.
        QTest::newRow("expect, a byte apart from its word") << QByteArray("expect aa 00") << 1;
        QTest::newRow("expect, a wait with a leading zero") << QByteArray("expect aa00 0500") << 1;
        QTest::newRow("expect a typo") << QByteArray("expect zz") << 1;
        QTest::newRow("too long") << QByteArray("ok\n").replace("ok", "aa00cc33c33c") + QByteArray(2050, 'a') << 2;
        QTest::newRow("not UTF-8") << QByteArray("aa\xff\xfe") << 1;
    }
    void namesTheFirstLineItCannotRead()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        const cli::Script s = cli::parseScript(text);
        QVERIFY(!s.error.isEmpty());
        QCOMPARE(s.errorLine, line);
        // A script is read whole or not at all, so a caller cannot run the steps before the bad
        // line by mistake.
        QVERIFY(s.steps.isEmpty());
    }
};

PANELTOOL_TEST_GUILESS_MAIN(ScriptTest)
#include "tst_script.moc"
