// Waiting in tests without sleeping: the event loop runs until the condition
// holds or the deadline passes.
#pragma once

#include <functional>

namespace testing {

// Runs the event loop until pred() is true; false when timeoutMs passed first.
bool waitFor(const std::function<bool()>& pred, int timeoutMs = 5000);
// Runs pending events once.
void drain();

}  // namespace testing
