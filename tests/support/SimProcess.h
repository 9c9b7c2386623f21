// A panelsim for end-to-end tests: the built program (path in $PANELSIM, set
// by ctest) started headless in fast pace (or the pace given), with its link
// and Flash in a private temporary directory. Talk to the module through
// linkPath() like the tool does; drive and inspect it through the control
// lines.
//
//   testing::SimProcess sim;                 // or SimProcess sim("VK-480B")
//   QVERIFY2(sim.isReady(), qPrintable(sim.error()));
//   ... open sim.linkPath() at 115200 8N2, write frames ...
//   QCOMPARE(sim.snapshot().pixel(10, 10), qRgb(255, 0, 0));
//   QCOMPARE(sim.state()["acksReceived"].toInt(), 1);
//
// Every wait has a deadline; nothing sleeps. The destructor quits panelsim
// and reaps it.
#pragma once

#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testing {

class SimProcess {
public:
    // Starts panelsim and waits for its "ready PATH" line; `options` go on
    // its command line as well (such as --baud 9600).
    explicit SimProcess(const QString& model = QStringLiteral("VK-320A"), const QString& pace = QStringLiteral("fast"),
                        const QStringList& options = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool isReady() const { return m_readyLines > 0; }
    QString error() const { return m_error; }
    QString linkPath() const { return m_link; }
    QString flashDir() const { return m_dir.filePath(QStringLiteral("flash")); }

    // Sends one control line and returns panelsim's answer line ("ok ..." or
    // "error ..."); empty when none came in time.
    QString command(const QString& line, int timeoutMs = 5000);

    QImage snapshot();      // the screen, read back from a PNG; null on failure
    QJsonObject state();    // the `state` object; empty on failure
    QString touch(int x, int y) { return command(QStringLiteral("touch %1 %2").arg(x).arg(y)); }
    QString fault(const QString& fault) { return command(QStringLiteral("fault ") + fault); }

    // Waits until panelsim has printed `count` ready lines in all (the first
    // comes at start; an unplug brings another).
    bool waitForReady(int count, int timeoutMs = 5000);

    // Stops panelsim (SIGSTOP) and waits until every thread of it has
    // stopped: what the tool does meanwhile happens while panelsim gets no
    // turn, as on a busy machine. Resume lets it go on (SIGCONT).
    bool suspend();
    bool resume();

private:
    bool readLine(QString* line, int timeoutMs);
    void take(const QString& line);

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_link;
    QString m_error;
    QStringList m_answers;
    int m_readyLines = 0;
    int m_snapshots = 0;
};

}  // namespace testing
