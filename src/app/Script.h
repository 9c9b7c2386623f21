// The script format of `panelctl run`, which the window also writes: one
// step a line.
//
//   # a comment (also after a step)
//   aa 52 cc33c33c          a command text: hex pairs, spaces between pairs
//   pause 100               waits 100 ms
//   expect aa00cc33c33c 500 waits up to 500 ms (default 1000) for these bytes
//                           from the module; the bytes are one word
#pragma once

#include "engine/FirmwareHeader.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace app {

// The longest pause or wait a step may ask for, in milliseconds.
constexpr int kMaxStepMs = 3600 * 1000;
// The largest script read.
constexpr qint64 kMaxScriptBytes = 1024 * 1024;
constexpr int kDefaultExpectMs = 1000;

struct ScriptStep {
    enum class Kind { Send, Pause, Expect };
    Kind kind = Kind::Send;
    int line = 0;        // from 1
    QString text;        // Send: the command text as written
    QByteArray bytes;    // Send: its bytes; Expect: the bytes awaited
    int ms = 0;          // Pause, Expect
};

struct Script {
    QVector<ScriptStep> steps;
    QString error;  // empty when the whole script was read
    int errorLine = 0;
};

// Reads a script (UTF-8). Stops at the first line it cannot read, naming it.
Script parseScript(const QByteArray& text);

// The script's text: a line for each step (Send steps as their text, or
// their bytes in hexadecimal when they have none), `comments` as comment
// lines before them. parseScript reads it back into the same steps.
QByteArray scriptText(const QVector<ScriptStep>& steps, const QStringList& comments = {});

// A command text that converts whole into at most 1024 bytes; otherwise
// false and why (a typo stops the conversion early, and the tool would send
// only the bytes before it).
bool wholeCommandText(const QString& text, QByteArray* bytes, QString* error);
// Empty when the conversion of `text` into `bytes` took the whole text;
// otherwise a note that it stopped early.
QString stopNote(const QString& text, const QByteArray& bytes);

// The script as a C header's steps (engine/FirmwareHeader.h): one write per
// command step, a pause waited after the write before it, an expectation a
// remark there. `name` names the script in the comments ("name:line").
QVector<engine::FirmwareStep> firmwareSteps(const Script& script, const QString& name);

}  // namespace app
