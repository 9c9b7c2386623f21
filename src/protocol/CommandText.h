// Command text: the textual form of every command, hexadecimal digit pairs,
// one pair per byte, high digit first, either case.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace protocol {

// The most bytes one command text may give: the module's receive buffer.
constexpr int kMaxCommandBytes = 1024;

// 0 to 15 for a hexadecimal digit, 16 for anything else (a GBK lead byte or
// any other non-ASCII character included).
int hexDigitValue(QChar c);

struct Conversion {
    QByteArray bytes;   // the converted bytes; empty when tooLong
    bool tooLong = false;  // the text would give more than kMaxCommandBytes
};

// Converts a command text: spaces are skipped only where a pair would begin;
// the conversion stops silently at the first other character, at a space
// between the two digits of a pair, and before a lone trailing digit. A text
// that would give more than kMaxCommandBytes is refused whole.
Conversion convertCommandText(QStringView text);

// "AA 00 CC" style rendering of bytes (upper case, single spaces).
QString bytesToSpacedHex(const QByteArray& bytes);

// The same for a trace: a long write (picture data) shows its first bytes
// and how many there were.
QString bytesForTrace(const QByteArray& bytes);

// Two upper-case hexadecimal digits per byte, no separators.
QString bytesToHexText(const QByteArray& bytes);

// The message shown when a text is refused for its length.
QString tooLongMessage();

}  // namespace protocol
