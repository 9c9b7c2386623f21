/*
 * Defines the downloads' logging category, with debug messages off by default.
 */
#include "app/LogCategories.h"

namespace app {
Q_LOGGING_CATEGORY(lcDownload, "paneltool.download", QtInfoMsg)
}  // namespace app
