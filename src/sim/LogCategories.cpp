#include "sim/LogCategories.h"

namespace sim {
Q_LOGGING_CATEGORY(lcLine, "panelsim.line", QtInfoMsg)
Q_LOGGING_CATEGORY(lcModule, "panelsim.module", QtInfoMsg)
}  // namespace sim
