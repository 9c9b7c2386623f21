// The link's diagnostics (see core/Logging.h): the port, its settings and
// every frame out and byte in (paneltool.link); the reports the module sends
// and what they lead to (paneltool.report).
#pragma once

#include <QLoggingCategory>

namespace comm {
Q_DECLARE_LOGGING_CATEGORY(lcLink)
Q_DECLARE_LOGGING_CATEGORY(lcReport)
}  // namespace comm
