/*
 * Defines the picture logging category; debug messages are off by default.
 */
#include "imaging/LogCategories.h"

namespace imaging {
Q_LOGGING_CATEGORY(lcImage, "paneltool.image", QtInfoMsg)
}  // namespace imaging
