/*
 * Builds each command text by appending fields to a TextBuilder, which starts with the head and
 * operation and ends with tail() for AA frames or done() for 55 commands. A value that does not
 * fit is remembered instead of thrown, so a chain of calls runs to its end and the last call
 * decides between text and error. Letter case is mixed in the results, which is harmless to
 * convertCommandText as it reads either.
 */
#include "protocol/Frames.h"

#include <QCoreApplication>
#include <cctype>

namespace protocol {

namespace {

// The text form of kFrameTail; the two must stay equal.
const QLatin1String kTailText("cc33c33c");

// Accumulates a command text; the first value that does not fit its field
// turns the whole command into a refusal.
class TextBuilder {
public:
    explicit TextBuilder(QLatin1String head) : m_text(head) {}

    // Appended unchecked: the piece must consist of whole hexadecimal pairs, or every later byte
    // shifts by a digit.
    TextBuilder& raw(QStringView piece)
    {
        m_text += piece;
        return *this;
    }
    TextBuilder& raw(QLatin1String piece)
    {
        m_text += piece;
        return *this;
    }
    // The name is used only in an error message and translated there, which is why callers pass it
    // marked with QT_TRANSLATE_NOOP in the same context.
    TextBuilder& u16(const char* name, qint64 v) { return field(name, v, 0xFFFF, 4, false); }
    TextBuilder& u8(const char* name, qint64 v) { return field(name, v, 0xFF, 2, false); }
    TextBuilder& u16Upper(const char* name, qint64 v) { return field(name, v, 0xFFFF, 4, true); }
    TextBuilder& bytes(const uint8_t* b, int n)
    {
        // The fixed width matters: 0x05 must give "05", since a single digit would pair with the
        // next byte's first.
        for (int i = 0; i < n; ++i)
            m_text += QString::asprintf("%02x", b[i]);
        return *this;
    }
    TextBuilder& colour(const char* name, QStringView four)
    {
        bool hex = four.size() == 4;
        // The test for values below 128 comes first because isxdigit is defined only for unsigned
        // char values and EOF.
        for (QChar c : four)
            hex = hex && c.unicode() < 128 && isxdigit(c.unicode());
        if (!hex)
            fail(QCoreApplication::translate("protocol::Frames", "%1 必须是四位十六进制数字（收到“%2”）").arg(QCoreApplication::translate("protocol::Frames", name), four.toString()));
        // Digits keep the caller's case. After a failure this still appends, but done() then
        // discards the text.
        m_text += four;
        return *this;
    }
    TextBuilder& fail(const QString& why)
    {
        // The first reason wins, so the message names the earliest bad value and not a later one.
        if (m_error.isEmpty())
            m_error = why;
        return *this;
    }
    Built tail() { return done(kTailText); }
    // Either the text or the error is filled, not both. Commands without a tail call this
    // directly.
    Built done(QLatin1String end = QLatin1String())
    {
        if (!m_error.isEmpty())
            return Built{QString(), m_error};
        m_text += end;
        return Built{m_text, QString()};
    }

private:
    TextBuilder& field(const char* name, qint64 v, qint64 max, int width, bool upper)
    {
        // Checked before formatting because the width below is a minimum, not a limit: 70000 would
        // take five digits (11170) and shift the rest of the frame. In range, 320 at width 4
        // becomes "0140".
        if (v < 0 || v > max) {
            fail(QCoreApplication::translate("protocol::Frames", "%1 = %2 超出范围（0 到 %3）").arg(QCoreApplication::translate("protocol::Frames", name)).arg(v).arg(max));
            return *this;
        }
        m_text += QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0'));
        // Only the digits just added are raised, so the head keeps its case: slot 10 gives
        // "5523000A".
        if (upper)
            m_text = m_text.left(m_text.size() - width) + m_text.right(width).toUpper();
        return *this;
    }

    QString m_text;
    QString m_error;
};

// Each point takes four bytes, x first: (10, 20) adds "000a0014". No upper count is checked here;
// with head and tail, 254 points make 1022 bytes and 255 make 1026, more than kMaxCommandBytes.
TextBuilder& addPoints(TextBuilder& b, const QVector<Pt>& points)
{
    for (const Pt& p : points)
        b.u16(QT_TRANSLATE_NOOP("protocol::Frames", "x坐标"), p.x).u16(QT_TRANSLATE_NOOP("protocol::Frames", "y坐标"), p.y);
    return b;
}

}  // namespace

// Returns 0 for an index outside the list; 0 is no rectangle operation, so rectangles() refuses
// it.
uint8_t rectOpForMode(int modeIndex)
{
    static const uint8_t ops[] = {OpRectOutlineBack, OpRectOutlineFore, OpRectFillFore, OpRectFillBack};
    return modeIndex >= 0 && modeIndex < 4 ? ops[modeIndex] : 0;
}

QString byteToHex(uint8_t b)
{
    static const char digits[] = "0123456789ABCDEF";
    return QString::asprintf("%c%c", digits[b >> 4], digits[b & 15]);
}

QString textToHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

namespace cmd {

Built handshake() { return TextBuilder(QLatin1String("aa00")).tail(); }

// Foreground goes before background, each as four digits.
Built Palette(QStringView fore4, QStringView back4)
{
    return TextBuilder(QLatin1String("aa40")).colour(QT_TRANSLATE_NOOP("protocol::Frames", "前景色"), fore4).colour(QT_TRANSLATE_NOOP("protocol::Frames", "背景色"), back4).tail();
}

Built spacing(int horizontal, int vertical)
{
    return TextBuilder(QLatin1String("aa41")).u8(QT_TRANSLATE_NOOP("protocol::Frames", "横向间距"), horizontal).u8(QT_TRANSLATE_NOOP("protocol::Frames", "纵向间距"), vertical).tail();
}

Built clearScreen() { return TextBuilder(QLatin1String("aa52")).tail(); }

Built point(bool foreground, int x, int y)
{
    return TextBuilder(QLatin1String(foreground ? "aa51" : "aa50")).u16(QT_TRANSLATE_NOOP("protocol::Frames", "x坐标"), x).u16(QT_TRANSLATE_NOOP("protocol::Frames", "y坐标"), y).tail();
}

Built pointSet(bool foreground, const QVector<Pt>& points)
{
    TextBuilder b(QLatin1String(foreground ? "aa51" : "aa50"));
    // fail() does not leave the function; the refusal comes out through tail().
    if (points.isEmpty())
        b.fail(QCoreApplication::translate("protocol::Frames", "至少需要一个点"));
    return addPoints(b, points).tail();
}

// Gives the same text as polyline() with the two points in this order.
Built Line(bool foreground, int x1, int y1, int x2, int y2)
{
    return TextBuilder(QLatin1String(foreground ? "aa56" : "aa5d"))
        .u16(QT_TRANSLATE_NOOP("protocol::Frames", "起点x"), x1).u16(QT_TRANSLATE_NOOP("protocol::Frames", "起点y"), y1).u16(QT_TRANSLATE_NOOP("protocol::Frames", "终点x"), x2).u16(QT_TRANSLATE_NOOP("protocol::Frames", "终点y"), y2).tail();
}

Built polyline(bool foreground, const QVector<Pt>& points)
{
    TextBuilder b(QLatin1String(foreground ? "aa56" : "aa5d"));
    if (points.size() < 2)
        b.fail(QCoreApplication::translate("protocol::Frames", "至少需要两个点"));
    return addPoints(b, points).tail();
}

// Both colours share operation 57; the byte after it selects foreground (01) or background (00).
// The radius has one byte, so 255 is the largest.
Built circle(bool foreground, int x, int y, int radius)
{
    return TextBuilder(QLatin1String(foreground ? "aa5701" : "aa5700"))
        .u16(QT_TRANSLATE_NOOP("protocol::Frames", "圆心x"), x).u16(QT_TRANSLATE_NOOP("protocol::Frames", "圆心y"), y).u8(QT_TRANSLATE_NOOP("protocol::Frames", "半径"), radius).tail();
}

Built rectangles(uint8_t op, const QVector<Rect>& rects)
{
    TextBuilder b(QLatin1String("aa"));
    // An unknown operation is still appended below, but the recorded error keeps it out of the
    // result.
    if (op != OpRectOutlineBack && op != OpRectOutlineFore && op != OpRectFillFore && op != OpRectFillBack)
        b.fail(QCoreApplication::translate("protocol::Frames", "未知的矩形操作 %1").arg(op, 2, 16, QLatin1Char('0')));
    b.bytes(&op, 1);
    if (rects.isEmpty())
        b.fail(QCoreApplication::translate("protocol::Frames", "至少需要一个矩形"));
    // Eight bytes per rectangle. The corners are not compared or swapped, so they go out in the
    // order given.
    for (const Rect& r : rects)
        b.u16(QT_TRANSLATE_NOOP("protocol::Frames", "左上角x"), r.left).u16(QT_TRANSLATE_NOOP("protocol::Frames", "左上角y"), r.top).u16(QT_TRANSLATE_NOOP("protocol::Frames", "右下角x"), r.right).u16(QT_TRANSLATE_NOOP("protocol::Frames", "右下角y"), r.bottom);
    return b.tail();
}

Built backlightOff() { return TextBuilder(QLatin1String("aa5e")).tail(); }
Built backlightOn() { return TextBuilder(QLatin1String("aa5f")).tail(); }

Built showPicture(int slot) { return TextBuilder(QLatin1String("aa70")).u16(QT_TRANSLATE_NOOP("protocol::Frames", "位号"), slot).tail(); }

// One byte shorter than showPicture(): slot 5 gives "aa7005" before the tail, not "aa700005", and
// slots above 255 are refused.
Built showPictureShortSlot(int slot) { return TextBuilder(QLatin1String("aa70")).u8(QT_TRANSLATE_NOOP("protocol::Frames", "位号"), slot).tail(); }

Built cropPicture(int slot, int left, int top, int right, int bottom, int placeX, int placeY)
{
    return TextBuilder(QLatin1String("aa71"))
        .u16(QT_TRANSLATE_NOOP("protocol::Frames", "位号"), slot).u16(QT_TRANSLATE_NOOP("protocol::Frames", "左上角x"), left).u16(QT_TRANSLATE_NOOP("protocol::Frames", "左上角y"), top).u16(QT_TRANSLATE_NOOP("protocol::Frames", "右下角x"), right).u16(QT_TRANSLATE_NOOP("protocol::Frames", "右下角y"), bottom)
        .u16(QT_TRANSLATE_NOOP("protocol::Frames", "放置点x"), placeX).u16(QT_TRANSLATE_NOOP("protocol::Frames", "放置点y"), placeY).tail();
}

Built buzzer(int argument) { return TextBuilder(QLatin1String("aa79")).u8(QT_TRANSLATE_NOOP("protocol::Frames", "蜂鸣器参数"), argument).tail(); }

// The flags are checked only for fitting one byte, so the caller must include kTextFlagBase
// itself. The literal 00 after them is a fixed byte ahead of the colours.
Built characters(int x, int y, int sizeCode, int flags, QStringView fore4, QStringView back4,
                 const QByteArray& gbkText)
{
    TextBuilder b(QLatin1String("aa98"));
    b.u16(QT_TRANSLATE_NOOP("protocol::Frames", "位置x"), x).u16(QT_TRANSLATE_NOOP("protocol::Frames", "位置y"), y).u8(QT_TRANSLATE_NOOP("protocol::Frames", "字符大小"), sizeCode).u8(QT_TRANSLATE_NOOP("protocol::Frames", "文本标志"), flags).raw(QLatin1String("00"));
    b.colour(QT_TRANSLATE_NOOP("protocol::Frames", "前景色"), fore4).colour(QT_TRANSLATE_NOOP("protocol::Frames", "背景色"), back4);
    // The limit counts encoded bytes, not characters: 200 bytes hold 100 two-byte GBK characters.
    if (gbkText.size() > kMaxTextBytes)
        b.fail(QCoreApplication::translate("protocol::Frames", "文本超过 %1 字节").arg(kMaxTextBytes));
    b.raw(textToHex(gbkText));
    return b.tail();
}

Built baudRate(int rateCode)
{
    TextBuilder b(QLatin1String("aae0"));
    // Codes 3 to 7 pass. Code 7, 115200 baud, gives aae0, the guard, then 000700 and the tail.
    if (baudForCode(rateCode) == 0)
        b.fail(QCoreApplication::translate("protocol::Frames", "未知的波特率代码 %1").arg(rateCode));
    b.bytes(kGuard4, 4).raw(QLatin1String("00")).u8(QT_TRANSLATE_NOOP("protocol::Frames", "波特率代码"), rateCode).raw(QLatin1String("00"));
    return b.tail();
}

Built touchOn()
{
    TextBuilder b(QLatin1String("aae4"));
    b.bytes(kGuard3, 3).bytes(&kTouchOn, 1);
    return b.tail();
}

Built touchOff()
{
    TextBuilder b(QLatin1String("aae4"));
    b.bytes(kGuard3, 3).bytes(&kTouchOff, 1);
    return b.tail();
}

// Shares operation E4 with touchOn() and touchOff(), and all three frames are 10 bytes long. The
// four-byte guard takes the place of the three-byte guard and its argument, so the guards must not
// be exchanged.
Built touchCalibrate()
{
    TextBuilder b(QLatin1String("aae4"));
    b.bytes(kGuard4, 4);
    return b.tail();
}

Built FontDownload(int fontCode)
{
    TextBuilder b(QLatin1String("5520"));
    // The codes are scattered values, so each is compared instead of testing a range.
    if (fontCode != FontAscii8 && fontCode != FontGb12 && fontCode != FontGb16 && fontCode != FontGb24
        && fontCode != FontGb32)
        b.fail(QCoreApplication::translate("protocol::Frames", "未知的字库代码 %1").arg(fontCode));
    return b.u8(QT_TRANSLATE_NOOP("protocol::Frames", "字库代码"), fontCode).done();
}

Built pictureDownload(int slot) { return TextBuilder(QLatin1String("5523")).u16Upper(QT_TRANSLATE_NOOP("protocol::Frames", "位号"), slot).done(); }

// The last byte selects the area: 02 for fonts, 20 for pictures. Swapping the digits erases the
// other one.
Built eraseFonts() { return TextBuilder(QLatin1String("552F02")).done(); }
Built erasePictures() { return TextBuilder(QLatin1String("552f20")).done(); }
// Ends with done() because the tail is the whole command; tail() would write it twice.
Built acknowledge() { return TextBuilder(QLatin1String("cc33c33c")).done(); }

}  // namespace cmd
}  // namespace protocol
