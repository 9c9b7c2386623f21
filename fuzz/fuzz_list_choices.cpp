// Choices files (*.kin.json) as "加载列表" and panelctl download-list read
// them: any bytes give entries or none without overrunning; entries written
// back read as the same entries.
#include "app/PictureList.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QVector<app::ListChoice> entries = app::decodeListChoices(bytes);
    QVector<app::PictureRow> rows;
    for (const app::ListChoice& e : entries)
        rows.append({QString(), e.path, e.choices.fit, e.choices.dither});
    if (app::decodeListChoices(app::encodeListChoices(rows)) != entries)
        abort();
    return 0;
}
