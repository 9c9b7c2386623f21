/*
 * Defines the module's logging category; its debug messages are off by default.
 */
#include "engine/LogCategories.h"

namespace engine {
Q_LOGGING_CATEGORY(lcModule, "panelsim.module", QtInfoMsg)
}  // namespace engine
