#include "imaging/ImageOptions.h"

#include <QLatin1String>

namespace imaging {

namespace {

template <class Value, size_t N>
const char* NameIn(const Named<Value> (&table)[N], Value value)
{
    for (const Named<Value>& n : table)
        if (n.value == value)
            return n.name;
    return "";
}

template <class Value, size_t N>
std::optional<Value> ValueIn(const Named<Value> (&table)[N], QStringView name)
{
    for (const Named<Value>& n : table)
        if (name == QLatin1String(n.name))
            return n.value;
    return std::nullopt;
}

}  // namespace

const char* nameOf(Fit fit) { return NameIn(kFits, fit); }
const char* nameOf(Dither dither) { return NameIn(kDithers, dither); }
std::optional<Fit> fitNamed(QStringView name) { return ValueIn(kFits, name); }
std::optional<Dither> ditherNamed(QStringView name) { return ValueIn(kDithers, name); }

}  // namespace imaging
