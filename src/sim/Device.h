// One virtual module as the programs use it: the module engine, its side of
// the line, and the control lines, behind one lock. The pty loop feeds it the
// bytes it reads and writes what Service() gives; the control reader and the
// window call the rest from their own thread.
#pragma once

#include "sim/FlashStore.h"
#include "sim/Line.h"
#include "sim/Module.h"

#include <QImage>
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace sim {

int64_t MonotonicNs();

class Device {
public:
    using Clock = std::function<int64_t()>;

    Device(const Model& model, int baud, Pace pace, Module::Log log, Clock clock = MonotonicNs);

    bool OpenFlash(const QString& dir, QString* error);

    // ---- the pty side ----
    int InputRoom() const;
    void Arrive(const QByteArray& bytes, const std::optional<LineFormat>& seenNow,
                const std::optional<LineFormat>& seenBefore);
    // Lets the module take what it has received by now and returns the bytes
    // due on the wire.
    QByteArray Service();
    // When Service() next has work (monotonic ns); INT64_MAX for none.
    int64_t NextDeadline() const;
    // Whether the tool has the port open, and its settings: for `state`.
    void SetTool(bool connected, const std::optional<LineFormat>& line);
    // The tool closed its port: replies on their way are lost.
    void ToolGone();
    // Called (from any thread) when there is new output to send.
    void SetWake(std::function<void()> wake) { wake_ = std::move(wake); }

    // ---- control lines ----
    struct Answer {
        QString text;  // "ok ..." or "error ..."
        enum Action { None, Unplug, Quit } action = None;
        int unplugMs = 0;
    };
    // snapshot FILE, state, touch X Y, fault NAME [ARG], quit.
    Answer Command(const QString& line);

    // ---- the window ----
    QImage Shown() const;
    Module::Status status() const;
    uint64_t generation() const;
    QString Touch(int x, int y, bool* ok);
    const Model& model() const { return model_; }
    Pace pace() const { return line_.pace(); }

    static constexpr int kDefaultUnplugMs = 1000;

private:
    void PushReplies(int64_t now);
    QJsonObject StateLocked(int64_t now) const;

    mutable QMutex mutex_;
    Model model_;
    Clock clock_;
    Module::Log log_;
    FlashStore flash_;
    std::unique_ptr<Module> module_;
    Line line_;
    bool toolConnected_ = false;
    std::optional<LineFormat> toolLine_;
    std::function<void()> wake_;
};

}  // namespace sim
