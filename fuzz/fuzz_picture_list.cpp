// Picture list files (*.kin) as "加载列表" and panelctl download-list read
// them: any bytes are read without overrunning, either refused with a
// message and no rows or taken; rows taken and written back give the same
// rows again.
#include "app/PictureList.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const app::LoadedList loaded = app::decodePictureList(bytes);
    if (!loaded.error.isEmpty()) {
        if (!loaded.rows.isEmpty())
            abort();
        return 0;
    }
    if (loaded.itemCount != loaded.rows.size() && loaded.itemCount + 1 != loaded.rows.size())
        abort();
    // A list with a row without its path cannot be written as it is.
    if (loaded.itemCount != loaded.rows.size())
        return 0;
    const app::EncodedList written = app::encodePictureList(loaded.rows);
    if (!written.error.isEmpty())
        return 0;  // a text with a lone CR, which a row cannot hold
    const app::LoadedList again = app::decodePictureList(written.list);
    if (!again.error.isEmpty() || again.rows != loaded.rows)
        abort();
    return 0;
}
