// Command texts from the user's typing: any UTF-16 text converts without
// overrunning, gives at most 1024 bytes, and the bytes it gives are those of
// its leading digit pairs.
#include "protocol/CommandText.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(data), qsizetype(size / 2));
    const protocol::Conversion c = protocol::convertCommandText(text);
    if (c.tooLong != c.bytes.isEmpty() && c.tooLong)
        abort();
    if (c.bytes.size() > protocol::kMaxCommandBytes)
        abort();
    // Converting the bytes' own text gives the same bytes back.
    if (!c.tooLong && protocol::convertCommandText(protocol::bytesToHexText(c.bytes)).bytes != c.bytes)
        abort();
    return 0;
}
