// The built-in virtual module: a module engine in the tool's own process,
// on a pseudo-terminal of its own, for trying the tool without hardware and
// without panelsim. The link opens its pty's slave like any serial device;
// the engine answers on the master as panelsim does (handshakes, download
// reports, touches), with its Flash in memory. Made when the port opens,
// gone with its owner: the loop's thread ends and the pty closes.
#pragma once

#include "core/Problem.h"
#include "peer/Device.h"
#include "protocol/Models.h"

#include <QString>
#include <memory>
#include <optional>

namespace peer {
class PtyLoop;
}

namespace app {

class BuiltinModule {
public:
    ~BuiltinModule();
    BuiltinModule(const BuiltinModule&) = delete;
    BuiltinModule& operator=(const BuiltinModule&) = delete;

    // A module of `model` at `baud` on a new pty, its line at `pace`; null
    // and why when no pty can be had.
    static std::unique_ptr<BuiltinModule> start(const protocol::ModelInfo& model, int baud, peer::Pace pace,
                                                std::optional<core::Problem>* problem);

    // What the link opens: the pty's slave, by its own path (no link of a
    // fixed name that another program could take).
    QString path() const { return m_path; }
    // The module itself: its screen, its state.
    const peer::Device& device() const { return m_device; }

    // The port's name in the list and the status line.
    static QString name();
    // The name the closed port list shows, where the window's width allows
    // no more (the same in Chinese).
    static QString shortName();

private:
    BuiltinModule(const protocol::ModelInfo& model, int baud, peer::Pace pace);

    peer::Device m_device;
    std::unique_ptr<peer::PtyLoop> m_loop;
    QString m_path;
};

}  // namespace app
