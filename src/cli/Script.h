// Script files of `panelctl run` read from outside input: standard input
// or a named file. The format itself is app/Script.h.
#pragma once

#include "app/Script.h"
#include "core/FileRules.h"

#include <QString>
#include <QVector>

namespace cli {

using app::kDefaultExpectMs;
using app::kMaxScriptBytes;
using app::kMaxStepMs;
using app::parseScript;
using app::Script;
using app::ScriptStep;
using app::stopNote;
using app::wholeCommandText;

// "-" and /dev/stdin name standard input.
bool isStandardInput(const QString& path);
// The script's name in messages: "stdin" for standard input.
QString scriptName(const QString& path);
// What the script is read from, which no output of the command may replace
// (standard input may be a file, too).
QVector<core::FileId> scriptFileIds(const QString& path);
// Reads the script at `path` (standard input as above; any other name must be
// a regular file) and parses it: false with the message to print, which names
// the file and the line.
bool loadScript(const QString& path, Script* script, QString* error);

}  // namespace cli
