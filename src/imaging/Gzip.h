// gzip-packed data from outside (console fonts, SVG documents), unpacked
// with a bound on what it may unpack to.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace imaging {

enum class GunzipFailure { None, Damaged, TooLarge };

// The unpacked bytes; or nothing, with `failure` and `error` (English)
// saying why: damaged or cut short, or more than `limit` bytes (unpacking
// stops there).
std::optional<QByteArray> gunzip(const QByteArray& packed, qsizetype limit, QString* error,
                                 GunzipFailure* failure = nullptr);

}  // namespace imaging
