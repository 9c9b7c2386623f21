// The programs' diagnostics go through Qt's logging categories (paneltool.*
// of the tool's layers, panelsim.* of the simulator), each declared by the
// layer it belongs to. Their debug messages are off unless switched on:
// by QT_LOGGING_RULES as in every Qt program, or by --debug, which turns on
// all of them. --log-file FILE sends the messages, with a time stamp, to
// FILE instead of standard error: a trace a user can attach to a report.
#pragma once

#include "core/Files.h"

#include <QString>
#include <QtGlobal>
#include <QStringList>

#include <memory>

class QFile;

namespace core {

struct LogOptions {
    bool debug = false;
    QString file;  // empty: standard error
};

// Takes "--debug", "--log-file FILE" and "--log-file=FILE" out of `args`
// (the program's name first), wherever they stand. False and a text when
// --log-file names no file.
bool takeLogArguments(QStringList& args, LogOptions* options, QString* error);

// Where the messages go while it lives (one at a time, in main()).
class LogOutput {
public:
    LogOutput();
    ~LogOutput();

    // Applies `options`. The log file is checked like every output file and
    // may be none of the files that `arguments` (the rest of the command
    // line) name: it would overwrite what the program reads or writes.
    FileError start(const LogOptions& options, const QStringList& arguments = {});

private:
    Q_DISABLE_COPY_MOVE(LogOutput)
    std::unique_ptr<QFile> m_file;
    bool m_debug = false;
};

}  // namespace core
