// The module's colour rule: 8-bit components reduced with the divisors 249
// and 253, capped; texts of four upper-case digits.
#include "protocol/Rgb565.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace protocol;

// Checks the reduction of 8-bit colours to 5-6-5 values, their four-digit text, and the expansion
// back to 8 bits. The table test runs whole colours through makeColorRef, colorToRgb565 and
// fourDigitText in turn. The level test calls rgb565 directly to find where each component value
// begins.
class Rgb565Test : public QObject {
    Q_OBJECT
private slots:
    void colourToRgb565GivesTheModuleValue_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::addColumn<QString>("text");
        // 255 * 32 / 249 gives 32 and 255 * 64 / 253 gives 64, one above what the fields can hold,
        // so without the cap white would overflow its fields.
        QTest::newRow("white") << 255 << 255 << 255 << "FFFF";
        QTest::newRow("grey 128") << 128 << 128 << 128 << "8410";
        QTest::newRow("grey 39") << 39 << 39 << 39 << "2925";
        // 200 * 32 / 249 = 25, 100 * 64 / 253 = 25 and 50 * 32 / 249 = 6, rounded down; packed as
        // 25 << 11 | 25 << 5 | 6 that is CB26.
        QTest::newRow("200,100,50") << 200 << 100 << 50 << "CB26";
        QTest::newRow("248,252,248 reach the top") << 248 << 252 << 248 << "FFFF";
        QTest::newRow("near black") << 1 << 0 << 0 << "0000";
        QTest::newRow("7,3,7 stay black") << 7 << 3 << 7 << "0000";
        QTest::newRow("red") << 255 << 0 << 0 << "F800";
        QTest::newRow("green") << 0 << 255 << 0 << "07E0";
        QTest::newRow("blue") << 0 << 0 << 255 << "001F";
    }
    void colourToRgb565GivesTheModuleValue()
    {
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        QFETCH(QString, text);
        QCOMPARE(fourDigitText(colorToRgb565(makeColorRef(r, g, b))), text);
    }

    void levelsStartWhereTheDivisorsPutThem()
    {
        // Red and blue reach level k from ceil(249k/32), green from ceil(253k/64).
        for (int k = 0; k < 32; ++k) {
            // Adding 31 before dividing by 32 rounds up in integers. For k = 1 this gives 280 / 32
            // = 8, so 8 is the first input at level 1 and 7 still gives 0.
            const int from = (249 * k + 31) / 32;
            QCOMPARE(rgb565(uint8_t(from), 0, 0) >> 11, k);
            if (from > 0)
                QCOMPARE(rgb565(uint8_t(from - 1), 0, 0) >> 11, k - 1);
            QCOMPARE(rgb565(0, 0, uint8_t(from)) & 31, k);
        }
        for (int k = 0; k < 64; ++k) {
            const int from = (253 * k + 63) / 64;
            QCOMPARE((rgb565(0, uint8_t(from), 0) >> 5) & 63, k);
        }
    }

    void hexDigitCharAndFourDigitText()
    {
        QCOMPARE(hexDigitChar(0), '0');
        QCOMPARE(hexDigitChar(9), '9');
        QCOMPARE(hexDigitChar(10), 'A');
        QCOMPARE(hexDigitChar(15), 'F');
        // A value outside 0 to 15 gives the digit 0 instead of reading past the digits.
        QCOMPARE(hexDigitChar(16), '0');
        QCOMPARE(hexDigitChar(-1), '0');
        QCOMPARE(fourDigitText(0x001F), QStringLiteral("001F"));
        QCOMPARE(fourDigitText(0), QStringLiteral("0000"));
    }

    void expansionToEightBitsFillsTheLowBits()
    {
        uint8_t r, g, b;
        rgb565ToRgb888(0xFFFF, r, g, b);
        QCOMPARE(int(r), 255);
        QCOMPARE(int(g), 255);
        QCOMPARE(int(b), 255);
        rgb565ToRgb888(0x8410, r, g, b);
        // The top bits are repeated in the freed low bits: 16 becomes 128 + 4 = 132 and 32 becomes
        // 128 + 2 = 130, so full level reaches 255 and zero stays zero.
        QCOMPARE(int(r), (16 << 3) | (16 >> 2));
        QCOMPARE(int(g), (32 << 2) | (32 >> 4));
    }
};

PANELTOOL_TEST_APPLESS_MAIN(Rgb565Test)
#include "tst_rgb565.moc"
