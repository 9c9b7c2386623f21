// The engine's diagnostics (see core/Logging.h): the frames the module takes
// and the reports it sends. The category keeps the name panelsim has always
// given it, so that the rules people already use still select it.
#pragma once

#include <QLoggingCategory>

namespace engine {
Q_DECLARE_LOGGING_CATEGORY(lcModule)
}  // namespace engine
