/*
 * Converts between script text, steps and the steps of a C header. parseScript turns each line
 * into a step, using readMs for times and wholeCommandText for bytes; scriptText writes steps back
 * as lines, and firmwareSteps folds them into writes with pauses and remarks. The first bad line
 * empties the result, so a caller gets either the whole script or an error with its line number.
 */
#include "app/Script.h"

#include "protocol/CommandText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <climits>

// The texts keep the translation context of panelctl, whose messages they are.
namespace app {

// Compares the count of characters other than spaces with two per converted byte. For "aa 52 c"
// converted to 2 bytes, 5 is not 4, so the note is returned.
QString stopNote(const QString& text, const QByteArray& bytes)
{
    int digits = 0;
    for (QChar ch : text)
        if (ch != QLatin1Char(' '))
            ++digits;
    if (digits == bytes.size() * 2)
        return QString();
    return QCoreApplication::translate("cli", "“%1”不是指令文本：它在 %2 个字节后中断").arg(text).arg(bytes.size());
}

// `bytes` is set only on success; `error` is emptied then, because it takes the result of
// stopNote.
bool wholeCommandText(const QString& text, QByteArray* bytes, QString* error)
{
    const protocol::Conversion c = protocol::convertCommandText(text);
    if (c.tooLong) {
        *error = QCoreApplication::translate("cli", "“%1...”超过 %2 字节").arg(text.left(16)).arg(protocol::kMaxCommandBytes);
        return false;
    }
    *error = stopNote(text, c.bytes);
    if (!error->isEmpty())
        return false;
    *bytes = c.bytes;
    return true;
}

namespace {

// Milliseconds written as plain decimal digits, at most kMaxStepMs. A
// leading zero is refused: "expect aa 00" is a byte written apart from its
// word, not a wait of no time.
bool readMs(const QString& word, int* ms)
{
    // Seven digits reach at most 9999999, which fits an int, so toInt cannot overflow before the
    // limit is tested. A lone "0" passes, "007" does not.
    if (word.isEmpty() || word.size() > 7 || (word.size() > 1 && word.front() == QLatin1Char('0')))
        return false;
    for (QChar c : word)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    *ms = word.toInt();
    return *ms <= kMaxStepMs;
}

}  // namespace

Script parseScript(const QByteArray& text)
{
    Script script;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        // Steps before the bad line are dropped, so `steps` is empty whenever `error` is set.
        auto refuse = [&](const QString& why) {
            script.error = why;
            script.errorLine = number;
            script.steps.clear();
            return script;
        };
        QString line = QString::fromUtf8(lines[i]);
        // Cut before trimming, so a line with only a comment becomes empty and is skipped;
        // trimming also takes the CR of a CR LF ending.
        if (const qsizetype hash = line.indexOf(QLatin1Char('#')); hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")));
        const QString verb = words.first();
        ScriptStep step;
        step.line = number;
        const QString msChoices = QCoreApplication::translate("cli", "0 到 %1").arg(kMaxStepMs);
        if (verb == QLatin1String("pause")) {
            step.kind = ScriptStep::Kind::Pause;
            if (words.size() != 2 || !readMs(words[1], &step.ms))
                return refuse(QCoreApplication::translate("cli", "应为“pause MS”，MS 为 %1").arg(msChoices));
        } else if (verb == QLatin1String("expect")) {
            step.kind = ScriptStep::Kind::Expect;
            step.ms = kDefaultExpectMs;
            if (words.size() < 2 || words.size() > 3)
                return refuse(QCoreApplication::translate("cli", "应为“expect HEX [MS]”（HEX 写成一个词，如 aa00cc33c33c）"));
            QString why;
            if (!wholeCommandText(words[1], &step.bytes, &why) || step.bytes.isEmpty())
                return refuse(why.isEmpty() ? QCoreApplication::translate("cli", "expect：没有给出字节") : QCoreApplication::translate("cli", "expect：%1").arg(why));
            if (words.size() == 3 && !readMs(words[2], &step.ms))
                return refuse(QCoreApplication::translate("cli", "expect：MS 必须为 %1 的十进制毫秒数，不以 0 开头（HEX 写成一个词，如 aa00cc33c33c）")
                                  .arg(msChoices));
        } else {
            // A line that starts with neither word is taken as command text, so a misspelt or
            // capitalised verb ends up here too.
            step.kind = ScriptStep::Kind::Send;
            step.text = line;
            QString why;
            if (!wholeCommandText(line, &step.bytes, &why))
                return refuse(why);
        }
        script.steps.append(step);
    }
    return script;
}

QByteArray scriptText(const QVector<ScriptStep>& steps, const QStringList& comments)
{
    QByteArray out;
    for (const QString& c : comments)
        out += "# " + c.toUtf8() + '\n';
    for (const ScriptStep& s : steps) {
        switch (s.kind) {
        case ScriptStep::Kind::Send:
            out += (s.text.isEmpty() ? s.bytes.toHex(' ') : s.text.toUtf8()) + '\n';
            break;
        case ScriptStep::Kind::Pause:
            out += "pause " + QByteArray::number(s.ms) + '\n';
            break;
        case ScriptStep::Kind::Expect:
            // The hex has no separator: parseScript splits at white space and would take a second
            // group for the time.
            out += "expect " + s.bytes.toHex() + ' ' + QByteArray::number(s.ms) + '\n';
            break;
        }
    }
    return out;
}

QVector<engine::FirmwareStep> firmwareSteps(const Script& script, const QString& name)
{
    QVector<engine::FirmwareStep> steps;
    for (const ScriptStep& s : script.steps) {
        switch (s.kind) {
        case ScriptStep::Kind::Send:
            steps.append({s.bytes, 0, QStringLiteral("%1:%2").arg(name).arg(s.line), {}});
            break;
        case ScriptStep::Kind::Pause:
            // A pause joins the step before it: 100 and then 200 after one write make 300. It gets
            // a step of its own, with no bytes, when nothing precedes it or the sum would pass
            // INT_MAX.
            if (steps.isEmpty() || steps.last().pauseAfterMs > INT_MAX - s.ms)
                steps.append({{}, s.ms, {}, {}});
            else
                steps.last().pauseAfterMs += s.ms;
            break;
        case ScriptStep::Kind::Expect:
            // An expect before the first step has nothing to carry its remark and is left out.
            if (!steps.isEmpty())
                steps.last().remarks << QCoreApplication::translate("cli", "%1:%2：脚本在此等待模组发来 %3（头文件不检查）")
                                            .arg(name).arg(s.line).arg(protocol::bytesToSpacedHex(s.bytes));
            break;
        }
    }
    return steps;
}

}  // namespace app
