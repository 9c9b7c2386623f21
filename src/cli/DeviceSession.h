// One module on one port, driven the way the tool drives it: the tool's link,
// report handling and device buttons, with boxes and the receive log printed
// and the seconds of a download's wait shown. Every panelctl command that
// talks to a module opens one.
#pragma once

#include "app/ToolCore.h"
#include "cli/Cli.h"
#include "comm/PortMap.h"
#include "core/Clock.h"
#include "core/LogSink.h"

#include <QObject>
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
    void append(const QString& text) override;
    int lineCount() override { return 0; }
    void clearLog() override {}
    QString text() override { return QString(); }

    void setEstimate(int seconds) { m_estimate = seconds; }
    void showSeconds(int seconds);
    // Ends a progress line shown in place, so the next line starts clean.
    void endProgressLine();

private:
    bool m_tty = false;
    bool m_progressShown = false;
    int m_estimate = 0;
    int m_shown = -1;
};

class DeviceSession {
public:
    // `command` names the command in messages ("panelctl COMMAND: ...").
    DeviceSession(const QString& command, const QString& device, int baud);
    ~DeviceSession();

    // Opens the port at the session's rate; the rate given is the rate of
    // the whole session, so no download asks to raise it. False, with a
    // message, when the port cannot be opened.
    bool open(const protocol::ModelInfo* model = nullptr);

    app::ToolCore& tool() { return *m_tool; }
    comm::LinkController& link() { return m_tool->link; }
    QObject* host() { return &m_host; }
    const QString& device() const { return m_device; }
    PrintedLog& log() { return m_log; }
    // Boxes of the error kind printed so far.
    int errorCount() const { return m_console.errorCount(); }

    // "panelctl COMMAND: why" on standard error; returns 1, the exit status
    // of a module or line that failed.
    int fail(const QString& why);

private:
    QString m_command;
    QString m_device;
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
