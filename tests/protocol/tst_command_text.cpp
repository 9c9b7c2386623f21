// Command text to bytes: what the module receives for what the user types or
// a window builds.
#include "protocol/CommandText.h"
#include "support/TestMain.h"

#include <QtTest>

// Checks the conversion from typed hex text to bytes, mostly at its edges. Each data row holds one
// text, and the test function paired with it converts that text and checks the result. Reading
// stops at the first character that cannot continue a pair, and the pairs before it are kept. Text
// over the size limit is the exception: it is flagged as too long and yields no bytes.
class CommandTextTest : public QObject {
    Q_OBJECT
private slots:
    void conversionGivesTheBytesOfTheLeadingPairs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray handshake = QByteArray::fromHex("aa00cc33c33c");
        QTest::newRow("lower case") << "aa00cc33c33c" << handshake;
        QTest::newRow("upper case") << "AA00CC33C33C" << handshake;
        QTest::newRow("space between pairs") << "aa 00 cc 33 c3 3c" << handshake;
        QTest::newRow("leading spaces") << "  aa" << QByteArray::fromHex("aa");
        QTest::newRow("lone trailing digit dropped") << "aa0" << QByteArray::fromHex("aa");
        QTest::newRow("comma stops") << "aa,00" << QByteArray::fromHex("aa");
        // Spaces are skipped only between pairs. Here the space comes where the second digit
        // should be, so not even the first a gives a byte.
        QTest::newRow("space inside a pair stops") << "a a" << QByteArray();
        QTest::newRow("line break stops after the first frame")
            << "aa52cc33c33c\r\naa00cc33c33c" << QByteArray::fromHex("aa52cc33c33c");
        QTest::newRow("tab stops") << "aa\t00" << QByteArray::fromHex("aa");
        QTest::newRow("GBK character first") << QStringLiteral("中aa") << QByteArray();
        QTest::newRow("non-digit in second place") << "ag00" << QByteArray();
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("all byte values") << QString::fromLatin1(QByteArray::fromHex("00ff7f80").toHex())
                                         << QByteArray::fromHex("00ff7f80");
        QTest::newRow("exactly 1024 bytes") << QString(2048, QLatin1Char('f')) << QByteArray(1024, char(0xff));
    }
    void conversionGivesTheBytesOfTheLeadingPairs()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const protocol::Conversion c = protocol::convertCommandText(text);
        QVERIFY(!c.tooLong);
        QCOMPARE(c.bytes, bytes);
    }

    void textOfMoreThan1024BytesIsRefusedWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("1025 bytes") << QString(2050, QLatin1Char('a'));
        // The limit counts bytes, not characters: these 3075 characters hold 1025 pairs, one more
        // than is accepted.
        QTest::newRow("1025 bytes with spaces") << QString(QStringLiteral("aa ")).repeated(1025);
        // The 2050 zeros already make 1025 bytes before the comma, so stopping at the comma must
        // not turn the refusal into a shortened result.
        QTest::newRow("1025 bytes then garbage") << QString(2050, QLatin1Char('0')) + QStringLiteral(",zz");
    }
    void textOfMoreThan1024BytesIsRefusedWhole()
    {
        QFETCH(QString, text);
        const protocol::Conversion c = protocol::convertCommandText(text);
        QVERIFY(c.tooLong);
        QVERIFY(c.bytes.isEmpty());
    }

    void hexDigitValueCoversDigitsAndRefusesTheRest()
    {
        const QString digits = QStringLiteral("0123456789abcdefABCDEF");
        const int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
        for (int i = 0; i < digits.size(); ++i)
            QCOMPARE(protocol::hexDigitValue(digits[i]), values[i]);
        // 16, one above the largest digit value, marks a non-digit. The list includes the
        // neighbours of the digit ranges: / and : around 0 to 9, @ and G around A to F, the
        // backquote and g around a to f.
        for (QChar c : QStringLiteral(" gG/:@`\x7f\x80\u00ff中"))
            QCOMPARE(protocol::hexDigitValue(c), 16);
    }
};

PANELTOOL_TEST_APPLESS_MAIN(CommandTextTest)
#include "tst_command_text.moc"
