// panelctl (or another of the programs) run as a user runs it: the program
// ctest names in PANELCTL, its exit status and what it printed.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testing {

struct PanelctlRun {
    int exitCode = -1;  // -1: it crashed or was stopped
    QString out;
    QString err;
};

// `program` with `env`, stopped after `timeoutMs`.
inline PanelctlRun runProgram(const QString& program, const QStringList& args,
                              const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                              const QString& folder = QString(), int timeoutMs = 60000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs))
        p.kill();
    p.waitForFinished();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The environment with no display and no platform named: what a terminal
// without a desktop gives.
inline QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    return env;
}

// In `folder` when one is given; stopped after `timeoutMs`. In English
// (--lang en), whatever the machine's language: the tests read its messages.
inline PanelctlRun runPanelctl(const QStringList& args, const QString& folder = QString(), int timeoutMs = 60000)
{
    return runProgram(qEnvironmentVariable("PANELCTL"), QStringList{QStringLiteral("--lang"), QStringLiteral("en")} + args,
                      QProcessEnvironment::systemEnvironment(), folder, timeoutMs);
}

}  // namespace testing
