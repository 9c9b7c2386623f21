// One virtual module: the module engine and its side of the line, behind one
// lock. The pty loop feeds it the bytes it reads and writes what service()
// gives; panelsim's control lines and window, or the tool that runs the
// module in its own process, call the rest from their own thread.
#pragma once

#include "engine/FlashStore.h"
#include "engine/Module.h"
#include "peer/Line.h"

#include <QImage>
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace peer {

int64_t monotonicNs();

class Device {
public:
    using Clock = std::function<int64_t()>;

    Device(const engine::Model& model, int baud, Pace pace, engine::Module::Log log, Clock clock = monotonicNs);

    bool openFlash(const QString& dir, QString* error);

    // ---- the pty side ----
    int inputRoom() const;
    void arrive(const QByteArray& bytes, const std::optional<LineFormat>& seenNow,
                const std::optional<LineFormat>& seenBefore);
    // Lets the module take what it has received by now and returns the bytes
    // due on the wire.
    QByteArray service();
    // When service() next has work (monotonic ns); INT64_MAX for none.
    int64_t nextDeadline() const;
    // Whether the tool has the port open, and its settings: for `state`.
    void setTool(bool connected, const std::optional<LineFormat>& line);
    // The tool closed its port: replies on their way are lost.
    void toolGone();
    // Called (from any thread) when there is new output to send.
    void setWake(std::function<void()> wake) { m_wake = std::move(wake); }

    // ---- what the module and its line tell, and the faults a test asks for ----
    // The module's state with the line's: pace, Flash folder, the tool's port
    // and the bytes garbled on the way.
    QJsonObject state() const;
    // engine::Module::fault.
    bool fault(const QStringList& args, QString* note);

    // ---- the screen and the touch panel ----
    QImage shown() const;
    engine::Module::Status status() const;
    uint64_t generation() const;
    QString touch(int x, int y, bool* ok);
    const engine::Model& model() const { return m_model; }
    Pace pace() const { return m_line.pace(); }

private:
    void pushReplies(int64_t now);

    mutable QMutex m_mutex;
    engine::Model m_model;
    Clock m_clock;
    engine::Module::Log m_log;
    engine::FlashStore m_flash;
    std::unique_ptr<engine::Module> m_module;
    Line m_line;
    bool m_toolConnected = false;
    std::optional<LineFormat> m_toolLine;
    std::function<void()> m_wake;
};

}  // namespace peer
