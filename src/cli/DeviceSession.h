// One module on one port, driven the way the tool drives it: the tool's link,
// report handling and device buttons, with boxes and the receive log printed
// and the seconds of a download's wait shown. Every panelctl command that
// talks to a module opens one.
#pragma once

#include "app/DownloadJob.h"
#include "app/ToolCore.h"
#include "cli/Cli.h"
#include "comm/PortMap.h"
#include "core/Clock.h"
#include "core/LogSink.h"

#include <QObject>
#include <functional>
#include <memory>

namespace protocol {
struct ModelInfo;
}

namespace cli {

// The receive log, printed on standard output as it grows, and the seconds a
// download waits for the module on standard error: in place on a terminal,
// a line each otherwise.
class PrintedLog : public core::LogSink {
public:
    PrintedLog();
    // Every line starts "[label] "; the seconds come as a line every ten
    // (several modules share the terminal).
    void setLabel(const QString& label);
    void append(const QString& text) override;
    int lineCount() override { return 0; }
    void clearLog() override {}
    QString text() override { return QString(); }

    void setEstimate(int seconds) { m_estimate = seconds; }
    void showSeconds(int seconds);
    // Ends a progress line shown in place, so the next line starts clean.
    void endProgressLine();

private:
    QString m_label;
    bool m_tty = false;
    bool m_progressShown = false;
    int m_estimate = 0;
    int m_shown = -1;
};

class DeviceSession {
public:
    // `command` names the command in messages ("panelctl COMMAND: ..."); a
    // `label` starts every line the session prints (several modules at once).
    DeviceSession(const QString& command, const QString& device, int baud, const QString& label = QString());
    ~DeviceSession();

    // Opens the port at the session's rate; the rate given is the rate of
    // the whole session, so no download offers to raise it. False, with a
    // message, when the port cannot be opened.
    bool open(const protocol::ModelInfo* model = nullptr);
    // Why `device` is no port that opens, as far as the path tells: missing,
    // a regular file, a folder, a FIFO, a device that is no terminal, or a
    // terminal in use.
    static QString whyNoPort(const QString& device);

    app::ToolCore& tool() { return *m_tool; }
    comm::LinkController& link() { return m_tool->link; }
    QObject* host() { return &m_host; }
    const QString& device() const { return m_device; }
    PrintedLog& log() { return m_log; }
    // Boxes of the error kind printed so far.
    int errorCount() const { return m_console.errorCount(); }
    // Questions ("erase ...?") are answered yes.
    void answerYes() { m_console.setAnswerYes(true); }
    // Lines of its own (not the receive log) on standard output.
    void print(const QString& line);
    // How a download ended, in the job's words, on standard error unless the
    // receive log (printed) holds them already.
    void printEnd(const app::DownloadProblem& problem);

    // Every byte handed to the port so far.
    qint64 bytesWritten() { return m_tool->link.writeBytes(QByteArray()); }
    // What the module sent since the port opened, from `from` on (the
    // report handling sees every byte first).
    QByteArray received(qsizetype from = 0) const { return m_received.mid(from); }
    qsizetype receivedCount() const { return m_received.size(); }
    // Runs the events of this thread until done() answers true or `ms` have
    // passed; returns done().
    bool waitFor(int ms, const std::function<bool()>& done);

    // "panelctl COMMAND: why" on standard error; returns 1, the exit status
    // of a module or line that failed.
    int fail(const QString& why);
    // The same with a problem's words; its detail goes to the trace.
    int fail(const core::Problem& problem);
    // The reason given to the last fail(); empty when none.
    const QString& failure() const { return m_failure; }

private:
    QString m_command;
    QString m_device;
    QString m_label;
    QString m_failure;
    QByteArray m_received;
    int m_baud;
    QObject m_host;
    ConsolePrompts m_console;
    core::GuiThreadPrompts m_prompts{m_console, &m_host};
    core::SystemClock m_clock{&m_host};
    comm::PortMap m_ports;
    PrintedLog m_log;
    std::unique_ptr<app::ToolCore> m_tool;
};

}  // namespace cli
