/*
 * Searches the constant model table and returns pointers into it, which stay valid for the whole
 * run and must not be freed.
 */
#include "protocol/Models.h"

namespace protocol {

const ModelInfo* modelForCode(int code)
{
    for (const ModelInfo& m : kModels)
        if (m.code == code)
            return &m;
    return nullptr;
}

const ModelInfo* modelByName(const QString& name)
{
    // The match is exact, including case: "vk-320a" finds nothing.
    for (const ModelInfo& m : kModels)
        if (name == QLatin1String(m.name))
            return &m;
    return nullptr;
}

QStringList modelNames()
{
    QStringList names;
    for (const ModelInfo& m : kModels)
        names << QLatin1String(m.name);
    return names;
}

}  // namespace protocol
