// A panelsim for end-to-end tests: the built program (path in $PANELSIM, set
// by ctest) started headless in fast pace (or the pace given), with its link
// and Flash in a private temporary directory. Talk to the module through
// LinkPath() like the tool does; drive and inspect it through the control
// lines.
//
//   testing::SimProcess sim;                 // or SimProcess sim("VK-480B")
//   QVERIFY2(sim.IsReady(), qPrintable(sim.Error()));
//   ... open sim.LinkPath() at 115200 8N2, write frames ...
//   QCOMPARE(sim.Snapshot().pixel(10, 10), qRgb(255, 0, 0));
//   QCOMPARE(sim.State()["acksReceived"].toInt(), 1);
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
    // Starts panelsim and waits for its "ready PATH" line.
    explicit SimProcess(const QString& model = QStringLiteral("VK-320A"), const QString& pace = QStringLiteral("fast"));
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool IsReady() const { return readyLines_ > 0; }
    QString Error() const { return error_; }
    QString LinkPath() const { return link_; }
    QString FlashDir() const { return dir_.filePath(QStringLiteral("flash")); }

    // Sends one control line and returns panelsim's answer line ("ok ..." or
    // "error ..."); empty when none came in time.
    QString Command(const QString& line, int timeoutMs = 5000);

    QImage Snapshot();      // the screen, read back from a PNG; null on failure
    QJsonObject State();    // the `state` object; empty on failure
    QString Touch(int x, int y) { return Command(QStringLiteral("touch %1 %2").arg(x).arg(y)); }
    QString Fault(const QString& fault) { return Command(QStringLiteral("fault ") + fault); }

    // Waits until panelsim has printed `count` ready lines in all (the first
    // comes at start; an unplug brings another).
    bool WaitForReady(int count, int timeoutMs = 5000);

    // Stops panelsim (SIGSTOP) and waits until every thread of it has
    // stopped: what the tool does meanwhile happens while panelsim gets no
    // turn, as on a busy machine. Resume lets it go on (SIGCONT).
    bool Suspend();
    bool Resume();

private:
    bool ReadLine(QString* line, int timeoutMs);
    void Take(const QString& line);

    QTemporaryDir dir_;
    QProcess process_;
    QString link_;
    QString error_;
    QStringList answers_;
    int readyLines_ = 0;
    int snapshots_ = 0;
};

}  // namespace testing
