/*
 * Defines the line's log category, with info messages and above enabled by default.
 */
#include "sim/LogCategories.h"

namespace sim {
Q_LOGGING_CATEGORY(lcLine, "panelsim.line", QtInfoMsg)
}  // namespace sim
