// panelctl run as a user runs it: the program ctest names in PANELCTL, its
// exit status and what it printed.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testing {

struct PanelctlRun {
    int exitCode = -1;  // -1: it crashed or was stopped
    QString out;
    QString err;
};

// In `folder` when one is given; stopped after `timeoutMs`.
inline PanelctlRun RunPanelctl(const QStringList& args, const QString& folder = QString(), int timeoutMs = 60000)
{
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(qEnvironmentVariable("PANELCTL"), args);
    if (!p.waitForFinished(timeoutMs))
        p.kill();
    p.waitForFinished();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace testing
