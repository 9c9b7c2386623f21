// panelsim's control lines: one line in, one answer out ("ok ..." or
// "error ..."), read by the program from its stdin. See docs/panelsim.md.
#pragma once

#include "peer/Device.h"

#include <QString>

namespace sim {

struct Answer {
    QString text;  // "ok ..." or "error ..."
    enum Action { None, Unplug, Quit } action = None;
    int unplugMs = 0;
};

constexpr int kDefaultUnplugMs = 1000;

// snapshot FILE, state, touch X Y, fault NAME [ARG], quit.
Answer answer(peer::Device& device, const QString& line);

}  // namespace sim
