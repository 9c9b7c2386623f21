// Picture reading's diagnostics (see core/Logging.h): the reader and colour
// space taken, conversions, fitting and dithering (paneltool.image).
#pragma once

#include <QLoggingCategory>

namespace imaging {
Q_DECLARE_LOGGING_CATEGORY(lcImage)
}  // namespace imaging
