/*
 * Writes a C header as text from a list of writes and the pauses after them. firmwareHeader goes
 * over the steps once, appending each commented byte array to the output while it collects the
 * matching table rows, because the table can only refer to arrays defined above it. The step type,
 * the table, the step count and the sending function follow in that order, each building on what
 * precedes it. Text from the caller enters by two routes: cIdentifier for names and commentText
 * for comments.
 */
#include "engine/FirmwareHeader.h"

#include "engine/CommandWords.h"

#include <QCoreApplication>

namespace engine {

namespace {

constexpr int kMaxIdentifier = 48;
constexpr int kBytesPerLine = 12;

// Text safe inside a C comment: it cannot end the comment, open another, make
// a trigraph or break the line.
QString commentText(QString text)
{
    // Comes first because the question marks it puts in may form new pairs for the trigraph loop
    // below.
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    text.replace(QStringLiteral("*/"), QStringLiteral("* /"));
    text.replace(QStringLiteral("/*"), QStringLiteral("/ *"));
    while (text.contains(QStringLiteral("??")))  // "???" leaves one pair after a single pass
        text.replace(QStringLiteral("??"), QStringLiteral("? ?"));
    return text;
}

void comment(QByteArray& out, const QStringList& lines, const char* indent = "")
{
    out += indent;
    out += "/* ";
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += QByteArray("\n") + indent + (lines[i].isEmpty() ? " *" : " * ");
        out += commentText(lines[i]).toUtf8();
    }
    out += lines.size() > 1 ? QByteArray("\n") + indent + " */\n" : QByteArray(" */\n");
}

QByteArray byteList(const QByteArray& bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes.size(); ++i) {
        // The separator goes before a value, so the list ends without a comma: byte 13 closes the
        // first line with its comma and opens the second.
        out += i % kBytesPerLine == 0 ? (i ? ",\n    " : "    ") : ", ";
        out += "0x" + QByteArray::number(uint8_t(bytes[i]), 16).rightJustified(2, '0').toUpper();
    }
    return out + '\n';
}

}  // namespace

// firmwareHeader uses the result as a prefix, so a C keyword does no harm. "a-b.txt" becomes
// "a_b_txt"; a name made of Chinese characters turns into underscores alone, loses them all and
// ends as "frames".
QString cIdentifier(const QString& wanted)
{
    QString id;
    for (QChar c : wanted) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                           || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        id += plain ? c : QLatin1Char('_');
    }
    while (id.startsWith(QLatin1Char('_')))  // names that start with one are the C library's
        id.remove(0, 1);
    // Tested after the underscores are gone, since they may have hidden a digit: "_3" becomes "3"
    // and then "frames_3". The prefix counts towards the length limit.
    if (!id.isEmpty() && id.front().isDigit())
        id.prepend(QStringLiteral("frames_"));
    id.truncate(kMaxIdentifier);
    return id.isEmpty() ? QStringLiteral("frames") : id;
}

// `steps` must not be empty: the table would have nothing between its braces, which C99 does not
// accept.
QByteArray firmwareHeader(const QString& wantedName, const QString& origin, const QVector<FirmwareStep>& steps,
                          const QString& maker)
{
    const QByteArray name = cIdentifier(wantedName).toLatin1();
    const QByteArray upper = name.toUpper();
    QByteArray out;
    comment(out, {QString::fromLatin1(name + ".h: ") + origin,
                  QCoreApplication::translate("engine", "由 %1 生成。每一步是一次写入：把它的字节整个写到模组的串口线路上（8 个数据位，无校验，2 个停止位），再等待它的暂停。").arg(maker)});
    out += "#ifndef " + upper + "_H\n#define " + upper + "_H\n\n#include <stddef.h>\n#include <stdint.h>\n\n";

    QByteArray table;
    for (int i = 0; i < steps.size(); ++i) {
        const FirmwareStep& step = steps[i];
        // A pause alone gets a table row but no array, as C has no arrays of length zero.
        if (step.bytes.isEmpty()) {
            table += "    {NULL, 0, " + QByteArray::number(step.pauseAfterMs) + "},\n";
            continue;
        }
        // Numbered by position in `steps`, so pauses leave gaps: with a pause at index 0 the first
        // array ends in _frame_1.
        const QByteArray array = name + "_frame_" + QByteArray::number(i);
        // Each step is read from a fresh start, so a command spread over two steps is not
        // described as a whole.
        QStringList lines = describeBytes(step.bytes);
        if (!step.where.isEmpty())
            lines.prepend(step.where);
        comment(out, lines + step.remarks);
        out += "static const uint8_t " + array + "[" + QByteArray::number(step.bytes.size()) + "] = {\n" + byteList(step.bytes) + "};\n\n";
        table += "    {" + array + ", sizeof " + array + ", " + QByteArray::number(step.pauseAfterMs) + "},\n";
    }

    comment(out, {QCoreApplication::translate("engine", "一步：一次写入的字节，以及写完后等待的毫秒数。")});
    out += "struct " + name + "_step {\n    const uint8_t *bytes;\n    size_t size;\n    uint32_t pause_ms;\n};\n\n";
    comment(out, {QCoreApplication::translate("engine", "按顺序排列的各步。")});
    out += "static const struct " + name + "_step " + name + "_steps[] = {\n" + table + "};\n\n";
    out += "#define " + upper + "_STEP_COUNT (sizeof " + name + "_steps / sizeof " + name + "_steps[0])\n\n";
    comment(out, {QCoreApplication::translate("engine", "按顺序发送每一步：write 把字节整个写到模组的线路上，wait_ms 等待。例如，用固件自己的串口和延时函数："),
                  QString(), QStringLiteral("    %1_send(uart_write, delay_ms);").arg(QString::fromLatin1(name))});
    // `static inline` keeps gcc from warning in a source that includes the header without calling
    // the function. The size test keeps the NULL of a pause row away from `write`, and size_t for
    // `i` matches the type of the step count.
    out += "static inline void " + name + "_send(void (*write)(const uint8_t *bytes, size_t size), void (*wait_ms)(uint32_t ms))\n{\n"
           "    size_t i;\n"
           "    for (i = 0; i < " + upper + "_STEP_COUNT; ++i) {\n"
           "        if (" + name + "_steps[i].size > 0)\n"
           "            write(" + name + "_steps[i].bytes, " + name + "_steps[i].size);\n"
           "        if (" + name + "_steps[i].pause_ms > 0)\n"
           "            wait_ms(" + name + "_steps[i].pause_ms);\n"
           "    }\n}\n\n";
    out += "#endif /* " + upper + "_H */\n";
    return out;
}

}  // namespace engine
