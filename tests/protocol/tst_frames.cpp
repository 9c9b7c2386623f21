// Every command the tool sends, as command text and as bytes on the line.
#include "protocol/CommandText.h"
#include "protocol/Frames.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace protocol;

// Pins down the exact text that each command builder produces, and the byte counts that follow
// from converting it. A builder returns a Built, which holds either a text or an error;
// registering the type here lets the data functions store it in a test column. One table lists
// commands that must succeed, another lists arguments that must be refused with an empty text. The
// remaining tests check guard bytes, the longest frames and the mapping between baud rates and
// their codes.
Q_DECLARE_METATYPE(protocol::Built)

class FramesTest : public QObject {
    Q_OBJECT
private slots:
    // The expected texts are compared letter for letter, so upper and lower case matter even
    // though both convert to the same bytes. A change of case in a builder fails here.
    void buildersGiveTheCommandTexts_data()
    {
        QTest::addColumn<Built>("built");
        QTest::addColumn<QString>("text");
        QTest::newRow("handshake") << cmd::handshake() << "aa00cc33c33c";
        QTest::newRow("initial palette") << cmd::Palette(u"0000", u"001f") << "aa400000001fcc33c33c";
        // The colour digits are copied into the text as the caller wrote them, here in upper case
        // between lower-case parts.
        QTest::newRow("picked palette") << cmd::Palette(u"F800", u"07E0") << "aa40F80007E0cc33c33c";
        QTest::newRow("spacing") << cmd::spacing(2, 4) << "aa410204cc33c33c";
        QTest::newRow("spacing at limit") << cmd::spacing(255, 255) << "aa41ffffcc33c33c";
        QTest::newRow("clear") << cmd::clearScreen() << "aa52cc33c33c";
        QTest::newRow("background point") << cmd::point(false, 5, 6) << "aa5000050006cc33c33c";
        // Coordinates take two bytes, high byte first: 320 is 0140 and 240 is 00f0.
        QTest::newRow("foreground point") << cmd::point(true, 320, 240) << "aa51014000f0cc33c33c";
        QTest::newRow("point set") << cmd::pointSet(true, {{1, 2}, {3, 4}}) << "aa510001000200030004cc33c33c";
        QTest::newRow("foreground line") << cmd::Line(true, 319, 239, 0, 0) << "aa56013f00ef00000000cc33c33c";
        // Lines choose their colour by operation, 56 for foreground and 5d for background. Circles
        // keep operation 57 and put the choice in the first argument byte.
        QTest::newRow("background line") << cmd::Line(false, 0, 0, 1, 1) << "aa5d0000000000010001cc33c33c";
        QTest::newRow("closed polyline")
            << cmd::polyline(false, {{10, 10}, {100, 10}, {10, 10}}) << "aa5d000a000a0064000a000a000acc33c33c";
        // After the colour byte 01 come the centre as 00a0 and 0078 and the radius 50 as the
        // single byte 32, which is why a radius cannot exceed 255.
        QTest::newRow("foreground circle") << cmd::circle(true, 160, 120, 50) << "aa570100a0007832cc33c33c";
        QTest::newRow("background circle") << cmd::circle(false, 0, 0, 0) << "aa57000000000000cc33c33c";
        // Mode 2 selects operation 5b. The rectangles follow one another with no count or
        // separator, eight bytes each: left, top, right, bottom.
        QTest::newRow("filled rectangles")
            << cmd::rectangles(rectOpForMode(2), {{10, 20, 100, 200}, {0, 0, 5, 5}})
            << "aa5b000a0014006400c80000000000050005cc33c33c";
        QTest::newRow("background outline") << cmd::rectangles(rectOpForMode(0), {{1, 2, 3, 4}})
                                            << "aa690001000200030004cc33c33c";
        QTest::newRow("backlight off") << cmd::backlightOff() << "aa5ecc33c33c";
        QTest::newRow("backlight on") << cmd::backlightOn() << "aa5fcc33c33c";
        QTest::newRow("show picture") << cmd::showPicture(5) << "aa700005cc33c33c";
        QTest::newRow("show picture 300") << cmd::showPicture(300) << "aa70012ccc33c33c";
        // The slot takes one byte here and two in showPicture, under the same operation 70, so
        // only the frame length tells the two forms apart.
        QTest::newRow("show picture, one-byte slot") << cmd::showPictureShortSlot(1) << "aa7001cc33c33c";
        QTest::newRow("crop") << cmd::cropPicture(0, 100, 100, 200, 200, 15, 15)
                              << "aa7100000064006400c800c8000f000fcc33c33c";
        QTest::newRow("buzzer") << cmd::buzzer(0x0A) << "aa790acc33c33c";
        QTest::newRow("demonstration buzzer") << cmd::buzzer(0x50) << "aa7950cc33c33c";
        // The arguments run x, y, a size byte (22 for Size24), the byte passed as C1, a zero byte,
        // the two colours and then the text bytes in upper-case hex.
        QTest::newRow("characters")
            << cmd::characters(10, 20, Size24, 0xC1, u"F800", u"07E0", QByteArray::fromHex("41d6d0"))
            << "aa98000a001422c100F80007E041D6D0cc33c33c";
        QTest::newRow("characters, empty text")
            << cmd::characters(0, 0, Size12, 0x01, u"0000", u"001f", QByteArray()) << "aa9800000000200100" "0000001fcc33c33c";
        // After the four guard bytes the rate code sits between two zero bytes: 00 07 00.
        QTest::newRow("baud rate 115200") << cmd::baudRate(7) << "aae05aa56996000700cc33c33c";
        QTest::newRow("baud rate 38400") << cmd::baudRate(5) << "aae05aa56996000500cc33c33c";
        QTest::newRow("touch on") << cmd::touchOn() << "aae496695affcc33c33c";
        QTest::newRow("touch off") << cmd::touchOff() << "aae496695a00cc33c33c";
        QTest::newRow("calibrate") << cmd::touchCalibrate() << "aae45aa56996cc33c33c";
        // Commands that begin with 55 carry no cc33c33c tail, so their length has to follow from
        // the operation byte.
        QTest::newRow("font 8x8") << cmd::FontDownload(FontAscii8) << "552055";
        QTest::newRow("font 24") << cmd::FontDownload(FontGb24) << "552044";
        QTest::newRow("picture slot 7") << cmd::pictureDownload(7) << "55230007";
        QTest::newRow("picture slot 300") << cmd::pictureDownload(300) << "5523012C";
        QTest::newRow("erase fonts") << cmd::eraseFonts() << "552F02";
        QTest::newRow("erase pictures") << cmd::erasePictures() << "552f20";
        // An acknowledgement is the bare frame tail, with no head or operation.
        QTest::newRow("acknowledge") << cmd::acknowledge() << "cc33c33c";
    }
    void buildersGiveTheCommandTexts()
    {
        QFETCH(Built, built);
        QFETCH(QString, text);
        QVERIFY2(built.ok(), qPrintable(built.error));
        QCOMPARE(built.text, text);
        QVERIFY(!convertCommandText(built.text).tooLong);
    }

    void guardedCommandsHaveTheirLengthsAndGuards()
    {
        const QByteArray baud = convertCommandText(cmd::baudRate(7).text).bytes;
        const QByteArray on = convertCommandText(cmd::touchOn().text).bytes;
        const QByteArray off = convertCommandText(cmd::touchOff().text).bytes;
        const QByteArray cal = convertCommandText(cmd::touchCalibrate().text).bytes;
        // 13 bytes are head and operation (2), guard (4), rate field (3) and tail (4). The touch
        // switches have 2 + 3 + 1 + 4 = 10, and calibration 2 + 4 + 4 = 10.
        QCOMPARE(baud.size(), 13);
        QCOMPARE(on.size(), 10);
        QCOMPARE(off.size(), 10);
        QCOMPARE(cal.size(), 10);
        // The four-byte guard is the same in both commands that carry it.
        QCOMPARE(baud.mid(2, 4), cal.mid(2, 4));
        QCOMPARE(on.mid(2, 3), off.mid(2, 3));
        // The three-byte guard differs from the start of the four-byte one.
        QVERIFY(on.mid(2, 3) != cal.mid(2, 3));
        QVERIFY(baud.endsWith(QByteArray::fromHex("cc33c33c")));
    }

    // Each row has one argument at fault, mostly just outside its range. A builder must report an
    // error and leave the text empty, not cut the value down to its low bytes.
    void valuesThatDoNotFitTheirFieldAreRefused_data()
    {
        QTest::addColumn<Built>("built");
        QTest::newRow("negative x") << cmd::point(true, -1, 0);
        QTest::newRow("x over 65535") << cmd::point(true, 65536, 0);
        QTest::newRow("radius over 255") << cmd::circle(true, 300, 300, 256);
        QTest::newRow("negative radius") << cmd::circle(true, 3, 3, -1);
        QTest::newRow("spacing 256") << cmd::spacing(256, 0);
        QTest::newRow("slot 65536") << cmd::pictureDownload(65536);
        QTest::newRow("negative slot") << cmd::showPicture(-1);
        QTest::newRow("short slot 256") << cmd::showPictureShortSlot(256);
        QTest::newRow("crop placement") << cmd::cropPicture(0, 0, 0, 1, 1, -15, 0);
        QTest::newRow("rectangle bottom") << cmd::rectangles(OpRectFillFore, {{0, 0, 1, -1}});
        // An empty list is refused too, since it would give a frame with no shape in it.
        QTest::newRow("no rectangle") << cmd::rectangles(OpRectFillFore, {});
        QTest::newRow("unknown rectangle op") << cmd::rectangles(0x12, {{0, 0, 1, 1}});
        QTest::newRow("no point") << cmd::pointSet(true, {});
        // One point makes no segment, so a polyline needs at least two, while a point set accepts
        // a single point.
        QTest::newRow("polyline of one point") << cmd::polyline(true, {{1, 1}});
        QTest::newRow("colour of three digits") << cmd::Palette(u"F80", u"001f");
        QTest::newRow("colour not hex") << cmd::Palette(u"F80G", u"001f");
        // 200 bytes is the longest text accepted; longestFramesStayWithinTheLimit builds exactly
        // that.
        QTest::newRow("text of 201 bytes") << cmd::characters(0, 0, Size12, 1, u"0000", u"0000", QByteArray(201, 'a'));
        QTest::newRow("unknown rate code") << cmd::baudRate(8);
        QTest::newRow("unknown font code") << cmd::FontDownload(0x12);
    }
    void valuesThatDoNotFitTheirFieldAreRefused()
    {
        QFETCH(Built, built);
        QVERIFY(!built.ok());
        QVERIFY(built.text.isEmpty());
    }

    void longestFramesStayWithinTheLimit()
    {
        QVector<Pt> points(30, Pt{65535, 65535});
        // 2 bytes of head and operation, 30 points of 4 bytes and 4 bytes of tail make 126.
        QCOMPARE(convertCommandText(cmd::polyline(true, points).text).bytes.size(), 126);
        QVector<Rect> rects(19, Rect{1, 2, 3, 4});
        // Likewise 2 + 19 * 8 + 4 = 158.
        QCOMPARE(convertCommandText(cmd::rectangles(OpRectFillBack, rects).text).bytes.size(), 158);
        const Built text = cmd::characters(1, 2, Size32, 0x81, u"FFFF", u"0000", QByteArray(200, 'x'));
        // 13 bytes come before the text (head, operation, x, y, size, mode, zero, two colours),
        // then 200 of text and 4 of tail: 217.
        QCOMPARE(convertCommandText(text.text).bytes.size(), 217);
    }

    void baudCodesMatchTheRates()
    {
        const int rates[] = {9600, 19200, 38400, 57600, 115200};
        for (int i = 0; i < 5; ++i) {
            // The codes run from 3 for 9600 to 7 for 115200, and both directions must agree. A
            // rate without a code gives 0, which is outside that range.
            QCOMPARE(baudRateCode(rates[i]), i + 3);
            QCOMPARE(baudForCode(i + 3), rates[i]);
        }
        QCOMPARE(baudRateCode(4800), 0);
    }
};

PANELTOOL_TEST_APPLESS_MAIN(FramesTest)
#include "tst_frames.moc"
