// A virtual module's diagnostics (see core/Logging.h): what crosses its
// line, at what rate (panelsim.line, for panelsim's and the tool's built-in
// one alike). The module's own (panelsim.module) are the engine's.
#pragma once

#include <QLoggingCategory>

namespace peer {
Q_DECLARE_LOGGING_CATEGORY(lcLine)
}  // namespace peer
