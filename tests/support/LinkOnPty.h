// The link controller on a pty whose far end the test plays: COM1 is the
// pty, both logs are recorded, prompts are scripted, the clock moves only
// when told, and plain boxes of the main window belong to `main`.
#pragma once

#include "comm/LinkController.h"
#include "comm/PortMap.h"
#include "comm/PseudoTerminal.h"
#include "core/LogSink.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"

#include <QObject>

namespace testing {

struct LinkOnPty {
    // `receiveWrapColumns`: the receive log wraps there, as the window's does (0: never).
    explicit LinkOnPty(int receiveWrapColumns = 0);
    // Chooses the model, then opens COM1 with button 1002.
    void openWithModel(int modelIndex = 1);

    comm::PseudoTerminal pty;
    comm::PortMap ports;
    FakePrompts prompts;
    FakeClock clock;
    core::TextLogSink commandLog;
    core::TextLogSink receiveLog;
    QObject main;
    comm::LinkController controller{prompts, clock, &ports};
};

}  // namespace testing
