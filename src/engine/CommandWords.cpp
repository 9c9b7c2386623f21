/*
 * Turns received bytes into Chinese sentences for a person to read, without carrying any of them
 * out. describeBytes feeds a FrameReader and hands each command it yields to describeCommand,
 * which passes AA frames on to describeFrame and words downloads, acknowledgements and dropped
 * frames itself. The helpers at the top pick fields out of the argument bytes by offset and give 0
 * for a field that is cut off, so a command with too few arguments still gets a sentence. No state
 * is kept between calls.
 */
#include "engine/CommandWords.h"

#include "imaging/FontLibrary.h"
#include "protocol/Frames.h"
#include "protocol/LineRates.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <cstring>

namespace engine {

using namespace protocol;

namespace {

uint8_t byteAt(const QByteArray& a, int at)
{
    return at < a.size() ? uint8_t(a[at]) : 0;
}

// High byte first: 01 40 gives 0x0140 = 320. Both bytes must be there; with one left the result is
// 0, not half a value.
int word(const QByteArray& a, int at)
{
    return at + 1 < a.size() ? (uint8_t(a[at]) << 8) | uint8_t(a[at + 1]) : 0;
}

QString colourWord(const QByteArray& a, int at)
{
    return QStringLiteral("%1").arg(word(a, at), 4, 16, QLatin1Char('0')).toUpper();
}

QString point(const QByteArray& a, int at)
{
    return QStringLiteral("(%1, %2)").arg(word(a, at)).arg(word(a, at + 2));
}

// `step` is the distance from the start of one point to the next; a point itself takes four bytes.
// Left-over bytes that make no whole point are ignored.
QString points(const QByteArray& a, int step)
{
    QStringList list;
    for (int i = 0; i + 3 < a.size(); i += step)
        list << point(a, i);
    return list.join(QLatin1Char(' '));
}

QString side(bool fore)
{
    return fore ? QCoreApplication::translate("engine", "前景色") : QCoreApplication::translate("engine", "背景色");
}

// The characters' text as the module reads it: GBK, a line break shown as ↵.
QString shownText(const QByteArray& gbk)
{
    QStringDecoder decode("GBK");
    QString text = decode(gbk);
    // Has to come before the loop, which would turn the pair into two question marks. A CR or LF
    // on its own does end up as one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("↵"));
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    return text;
}

QString describeFrame(uint8_t op, const QByteArray& a)
{
    switch (op) {
    case OpHandshake:
        return QCoreApplication::translate("engine", "握手");
    case OpPalette:
        return QCoreApplication::translate("engine", "调色板：前景色 %1，背景色 %2").arg(colourWord(a, 0), colourWord(a, 2));
    case OpSpacing:
        return QCoreApplication::translate("engine", "字符间距：横 %1，纵 %2").arg(byteAt(a, 0)).arg(byteAt(a, 1));
    case OpPointBack:
    case OpPointFore:
        return QCoreApplication::translate("engine", "画点（%1）：%2").arg(side(op == OpPointFore), points(a, 4));
    case OpClear:
        return QCoreApplication::translate("engine", "清屏（背景色）");
    case OpLineFore:
    case OpLineBack:
        // points() joins with spaces, but each point has a space inside it too. So the dash goes
        // in at both and is taken out again after the commas: "(1, 2) (3, 4)" becomes "(1, – 2) –
        // (3, – 4)" and then "(1, 2) – (3, 4)".
        return QCoreApplication::translate("engine", "画线（%1）：%2").arg(side(op == OpLineFore), points(a, 4).replace(QLatin1Char(' '), QStringLiteral(" – ")).replace(QStringLiteral(", – "), QStringLiteral(", ")));
    case OpCircle:
        return QCoreApplication::translate("engine", "画圆（%1）：圆心 %2，半径 %3").arg(side(byteAt(a, 0) == 1), point(a, 1)).arg(byteAt(a, 5));
    case OpRectOutlineFore:
    case OpRectOutlineBack:
    case OpRectFillFore:
    case OpRectFillBack: {
        QStringList rects;
        for (int i = 0; i + 7 < a.size(); i += 8)
            rects << point(a, i) + QStringLiteral("–") + point(a, i + 4);
        const bool fore = op == OpRectOutlineFore || op == OpRectFillFore;
        const bool fill = op == OpRectFillFore || op == OpRectFillBack;
        return (fill ? QCoreApplication::translate("engine", "填充矩形（%1）：%2") : QCoreApplication::translate("engine", "矩形框（%1）：%2")).arg(side(fore), rects.join(QLatin1Char(' ')));
    }
    case OpBacklightOff:
        return QCoreApplication::translate("engine", "关闭背光");
    case OpBacklightOn:
        return QCoreApplication::translate("engine", "打开背光");
    case OpShowPicture:
        // FrameReader lets a slot of one or two bytes through. word() would give 0 for the short
        // form, so that byte is read directly.
        return QCoreApplication::translate("engine", "显示图片：位号 %1").arg(a.size() == 1 ? uint8_t(a[0]) : word(a, 0));
    case OpCropPicture:
        return QCoreApplication::translate("engine", "剪切图片：位号 %1，区域 %2–%3，放到 %4").arg(word(a, 0)).arg(point(a, 2), point(a, 6), point(a, 10));
    case OpBuzzer:
        // The argument counts in steps of 10 ms: 25 is shown as 250 ms.
        return QCoreApplication::translate("engine", "蜂鸣器：%1 ms").arg(byteAt(a, 0) * 10);
    case OpCharacters: {
        const imaging::FontSpec* font = imaging::fontForSizeCode(byteAt(a, 4));
        // The characters go in with the last arg() call, which fills its four places in one pass,
        // so a "%1" among them is shown as it is. A size code without a font gives a height of 0.
        return QCoreApplication::translate("engine", "显示字符：%1，%2 点，标志 %3，前景色 %4，背景色 %5：“%6”")
            .arg(point(a, 0))
            .arg(font ? font->height : 0)
            .arg(byteToHex(byteAt(a, 5)), colourWord(a, 7), colourWord(a, 9), shownText(a.mid(11)));
    }
    case OpBaudRate:
        return QCoreApplication::translate("engine", "波特率：%1").arg(baudForCode(byteAt(a, 5)));
    case OpTouch:
        // Both forms are four bytes long, so the full guard must be ruled out before byte 3 can be
        // read as the on/off switch.
        if (a.size() >= 4 && std::memcmp(a.constData(), kGuard4, 4) == 0)
            return QCoreApplication::translate("engine", "校准触摸屏");
        return byteAt(a, 3) == kTouchOn ? QCoreApplication::translate("engine", "打开触摸屏") : QCoreApplication::translate("engine", "关闭触摸屏");
    default:
        return QCoreApplication::translate("engine", "未知操作 %1").arg(byteToHex(op));
    }
}

}  // namespace

QString describeCommand(const Command& c)
{
    switch (c.kind) {
    case Command::Frame:
        return describeFrame(c.op, c.args);
    case Command::Download:
        if (c.op == DlFont)
            return QCoreApplication::translate("engine", "下载字库：代码 %1（字库随后发送）").arg(byteToHex(byteAt(c.args, 0)));
        if (c.op == DlPicture)
            return QCoreApplication::translate("engine", "下载图片：位号 %1（图片数据随后发送）").arg(word(c.args, 0));
        return byteAt(c.args, 0) == kEraseFontArea ? QCoreApplication::translate("engine", "擦除字库区") : QCoreApplication::translate("engine", "擦除图片区");
    case Command::Ack:
        return QCoreApplication::translate("engine", "应答模组的报告");
    case Command::Dropped:
        // `why` quotes the bytes and is not used here. That keeps the sentences of all dropped
        // frames equal, which describeBytes relies on to merge neighbours.
        break;
    }
    return QCoreApplication::translate("engine", "不完整或无法识别的帧");
}

QStringList describeBytes(const QByteArray& bytes)
{
    FrameReader reader;
    QStringList lines;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    const uint8_t* end = p + bytes.size();
    int64_t skipped = 0;
    // Reports what the reader skipped since the last call. It runs before a command's own line, so
    // three stray bytes in front of a frame are listed before that frame.
    auto countSkipped = [&] {
        if (reader.skippedBytes() > skipped)
            lines << QCoreApplication::translate("engine", "不成指令的字节：%1 个（如下载的数据）").arg(reader.skippedBytes() - skipped);
        skipped = reader.skippedBytes();
    };
    auto add = [&](const Command& c) {
        countSkipped();
        // One cut frame can be dropped several times while its rest is read again; equal dropped
        // lines in a row become one.
        if (c.kind != Command::Dropped || lines.isEmpty() || lines.last() != describeCommand(c))
            lines << describeCommand(c);
    };
    Command c;
    for (;;) {
        while (reader.next(p, end, &c))
            add(c);
        // The input is used up, but a command may still be open. Giving it up puts the bytes
        // behind its head back into the reader, so the inner loop runs again; this ends because
        // each round uses up at least that head. A partial acknowledgement yields no command and
        // is counted as skipped below.
        if (!reader.busy() || !reader.abandon(&c))
            break;
        add(c);
    }
    countSkipped();
    return lines;
}

}  // namespace engine
