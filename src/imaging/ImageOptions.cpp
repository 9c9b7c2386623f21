/*
 * Translates fit and dither values to their text names and back by searching the kFits and
 * kDithers tables row by row.
 */
#include "imaging/ImageOptions.h"

#include <QLatin1String>

namespace imaging {

namespace {

template <class Value, size_t N>
const char* nameIn(const Named<Value> (&table)[N], Value value)
{
    for (const Named<Value>& n : table)
        if (n.value == value)
            return n.name;
    // Reached when a value has no row: callers get an empty string, not null.
    return "";
}

template <class Value, size_t N>
std::optional<Value> valueIn(const Named<Value> (&table)[N], QStringView name)
{
    for (const Named<Value>& n : table)
        if (name == QLatin1String(n.name))
            return n.value;
    // Unknown text stays distinct from "none", which yields Fit::None or Dither::None.
    return std::nullopt;
}

}  // namespace

const char* nameOf(Fit fit) { return nameIn(kFits, fit); }
const char* nameOf(Dither dither) { return nameIn(kDithers, dither); }
std::optional<Fit> fitNamed(QStringView name) { return valueIn(kFits, name); }
std::optional<Dither> ditherNamed(QStringView name) { return valueIn(kDithers, name); }

}  // namespace imaging
