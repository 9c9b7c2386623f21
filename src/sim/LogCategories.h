// panelsim's diagnostics (see core/Logging.h): what crosses its line, at
// what rate (panelsim.line), and the frames the module takes and the
// reports it sends (panelsim.module).
#pragma once

#include <QLoggingCategory>

namespace sim {
Q_DECLARE_LOGGING_CATEGORY(lcLine)
Q_DECLARE_LOGGING_CATEGORY(lcModule)
}  // namespace sim
