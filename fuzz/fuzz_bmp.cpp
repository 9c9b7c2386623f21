// Any bytes as a BMP file: the conversion never reads outside the file, a
// refused file gives no data, an accepted one gives exactly 4 + 2 × width ×
// height bytes starting with its size, and converting block by block from
// file offsets (as panelctl does) gives the same bytes as converting it
// whole. The header test reads the same fields.
#include "imaging/BmpFile.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace imaging;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const BmpHeader header = parseBmpHeader(data, size);
    const BmpLayout layout = layoutOf(header);
    // Pictures of millions of pixels run the same loops longer; leaving them
    // out keeps the fuzzer at thousands of inputs a second.
    if (layout.ok() && int64_t(layout.width) * layout.height > (1 << 16))
        return 0;
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const PictureData picture = convertBmpData(file);
    if (picture.ok() != layout.ok() || header.complete != (size >= size_t(kBmpFieldsEnd)))
        abort();
    if (!picture.ok()) {
        if (!picture.bytes.isEmpty())
            abort();
        return 0;
    }
    const int64_t pixels = int64_t(layout.width) * layout.height;
    const auto* out = reinterpret_cast<const uint8_t*>(picture.bytes.constData());
    if (pixels > kMaxPicturePixels || picture.bytes.size() != 4 + 2 * pixels || picture.missingPixels > pixels
        || ((out[0] << 8) | out[1]) != layout.width || ((out[2] << 8) | out[3]) != layout.height)
        abort();
    if (!layout.topDown && (layout.width != header.width || layout.height != header.height))
        abort();

    // Block by block, each block's rows read from their own span of the file.
    const int rowsPerBlock = 1 + int(size % 5);
    std::vector<uint8_t> blocks(size_t(2 * pixels) + 1);
    for (int top = 0; top < layout.height; top += rowsPerBlock) {
        const int count = std::min(rowsPerBlock, layout.height - top);
        const FileSpan span = rowsSpan(layout, top, count);
        const int64_t start = std::min<int64_t>(span.offset, int64_t(size));
        const int64_t length = std::min<int64_t>(span.length, int64_t(size) - start);
        std::vector<uint8_t> stored(data + start, data + start + length);  // exactly what a read would give
        convertRows(layout, top, count, stored.data(), span.offset, int64_t(stored.size()),
                    blocks.data() + size_t(2) * top * layout.width);
    }
    if (std::memcmp(blocks.data(), out + 4, size_t(2 * pixels)) != 0)
        abort();
    return 0;
}
