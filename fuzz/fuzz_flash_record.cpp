// The index of the Flash record (index.json in the user's data folder), as
// the window and panelctl read it: any bytes are read without overrunning,
// either refused or taken; what is taken and written back reads the same.
#include "app/FlashRecord.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<app::ModuleFlash> read = app::FlashRecord::decodeIndex(bytes);
    if (!read)
        return 0;
    const std::optional<app::ModuleFlash> again = app::FlashRecord::decodeIndex(app::FlashRecord::encodeIndex(*read));
    if (!again || again->module != read->module || again->pictures.size() != read->pictures.size() ||
        again->fonts.size() != read->fonts.size())
        abort();
    for (qsizetype i = 0; i < read->pictures.size(); ++i) {
        const app::RecordedPicture &a = read->pictures[i], &b = again->pictures[i];
        if (a.slot != b.slot || a.source != b.source || a.fit != b.fit || a.dither != b.dither || a.width != b.width ||
            a.height != b.height)
            abort();
    }
    for (qsizetype i = 0; i < read->fonts.size(); ++i)
        if (read->fonts[i].code != again->fonts[i].code || read->fonts[i].name != again->fonts[i].name ||
            read->fonts[i].file != again->fonts[i].file)
            abort();
    return 0;
}
