// panelsim's diagnostics (see core/Logging.h): what crosses its line, at
// what rate (panelsim.line). The module's own (panelsim.module) are the
// engine's.
#pragma once

#include <QLoggingCategory>

namespace sim {
Q_DECLARE_LOGGING_CATEGORY(lcLine)
}  // namespace sim
