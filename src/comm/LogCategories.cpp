/*
 * Defines the two logging categories, whose debug messages are off by default.
 */
#include "comm/LogCategories.h"

namespace comm {
Q_LOGGING_CATEGORY(lcLink, "paneltool.link", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReport, "paneltool.report", QtInfoMsg)
}  // namespace comm
