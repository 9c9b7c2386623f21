/*
 * Defines lcLine, whose debug messages stay off until logging rules enable them.
 */
#include "peer/LogCategories.h"

namespace peer {
Q_LOGGING_CATEGORY(lcLine, "panelsim.line", QtInfoMsg)
}  // namespace peer
