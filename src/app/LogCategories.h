// The jobs' diagnostics (see core/Logging.h): downloads, their items,
// time-outs, recoveries and outcomes (paneltool.download).
#pragma once

#include <QLoggingCategory>

namespace app {
Q_DECLARE_LOGGING_CATEGORY(lcDownload)
}  // namespace app
