// One command on several modules at once: each port gets a link of its own
// (its own DeviceSession, on a thread of its own) and they all run at the
// same time; one that fails does not stop the others. With more than one
// port every line names its port and a summary table follows.
#pragma once

#include "cli/DeviceSession.h"
#include "core/Files.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace cli {

// What one port's run came to: a row of the summary.
struct PortResult {
    QString port;
    int exitCode = 1;
    QString failure;  // why it failed, as its message said
    qint64 bytes = 0;  // handed to the port
    double seconds = 0;
};

// The command's work on one module; answers its exit status (0 or 1).
using PortTask = std::function<int(DeviceSession& session)>;

// Runs `task` once per port and waits for all. The summary goes to standard
// output when there are several ports, and to `reportPath` as JSON when one
// is given (written whole, or not at all). The report is checked before any
// port opens: it may not be one of the command's `inputs`, nor a file that
// cannot be written. Answers 0 when every port's task answered 0, otherwise
// 1 (also when the report was refused or could not be written).
int runOnPorts(const QString& command, const QStringList& ports, int baud, const QString& reportPath,
               const QVector<core::FileId>& inputs, const PortTask& task);
// The same with the report checked by the caller (prepareReport), which has
// more outputs to check first; null: no report.
int runOnPorts(const QString& command, const QStringList& ports, int baud, core::OutputFile* report,
               const PortTask& task);
// Checks --report before any port opens; false, with the message printed,
// when it is refused.
bool prepareReport(const QString& command, core::OutputFile& report, const QVector<core::FileId>& inputs);

// The summary as a table and as the JSON of --report.
QString summaryTable(const QVector<PortResult>& results);
QByteArray summaryJson(const QString& command, const QVector<PortResult>& results);

}  // namespace cli
