// export-c turns a script's bytes and a name from the command line into C:
// any bytes are described without reading past them, the name always comes
// out a C identifier that no reserved name starts like, and no text in a
// comment ends it early or opens another.
//
// Input: the name's length (one byte), the name (UTF-8), then the bytes of
// one write.
#include "engine/CommandWords.h"
#include "engine/FirmwareHeader.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

bool plainIdentifier(const QString& id)
{
    if (id.isEmpty() || id.size() > 48 || id.front().isDigit() || id.front() == QLatin1Char('_'))
        return false;
    for (QChar c : id)
        if (!(c.isDigit() || c == QLatin1Char('_') || (c.unicode() < 128 && c.isLetter())))
            return false;
    return true;
}

// Every comment closes before the next opens, and the last one closes.
bool commentsWhole(const QByteArray& c)
{
    qsizetype at = 0;
    while ((at = c.indexOf("/*", at)) >= 0) {
        const qsizetype end = c.indexOf("*/", at + 2);
        const qsizetype next = c.indexOf("/*", at + 2);
        if (end < 0 || (next >= 0 && next < end))
            return false;
        at = end + 2;
    }
    return !c.contains("??");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t nameBytes = std::min<size_t>(data[0], size - 1);
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(nameBytes));
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1 + nameBytes), qsizetype(size - 1 - nameBytes));
    engine::describeBytes(bytes);
    if (!plainIdentifier(engine::cIdentifier(name)))
        abort();
    if (bytes.isEmpty())
        return 0;
    const QByteArray header = engine::firmwareHeader(name, name, {{bytes, 10, name, {name}}});
    if (!commentsWhole(header))
        abort();
    return 0;
}
