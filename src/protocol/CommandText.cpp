/*
 * Turns hexadecimal text into bytes and renders bytes as text for display. Conversion walks the
 * text once, with a digit value of 16 as its stop signal, and keeps the bytes gathered before the
 * stop.
 */
#include "protocol/CommandText.h"

#include <QCoreApplication>

namespace protocol {

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return 16;
}

Conversion convertCommandText(QStringView text)
{
    Conversion out;
    out.bytes.reserve(qMin<qsizetype>(text.size() / 2, kMaxCommandBytes));
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i] == u' ') {
            ++i;
            continue;
        }
        if (i + 1 >= n)
            break;  // a lone trailing digit is dropped
        const int hi = hexDigitValue(text[i]);
        const int lo = hexDigitValue(text[i + 1]);
        if (hi == 16 || lo == 16)
            break;
        // Tested only when one more valid pair is waiting, so exactly 1024 bytes pass. Clearing
        // leaves the caller no partial command.
        if (out.bytes.size() == kMaxCommandBytes) {
            out.bytes.clear();
            out.tooLong = true;
            return out;
        }
        // "4b" gives 4 * 16 + 11 = 75, the byte 0x4B.
        out.bytes.append(char(hi * 16 + lo));
        i += 2;
    }
    return out;
}

QString bytesToSpacedHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString bytesForTrace(const QByteArray& bytes)
{
    // 32 bytes are shown in full; 33 show the first 32, then the total, 33.
    constexpr int kShown = 32;
    if (bytes.size() <= kShown)
        return bytesToSpacedHex(bytes);
    return bytesToSpacedHex(bytes.left(kShown)) + QStringLiteral(" ... (%1 bytes)").arg(bytes.size());
}

QString bytesToHexText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString tooLongMessage()
{
    return QCoreApplication::translate("protocol::CommandText", "指令过长：一条指令最多 %1 个字节，未发送。").arg(kMaxCommandBytes);
}

}  // namespace protocol
