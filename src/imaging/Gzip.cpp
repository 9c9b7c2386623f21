/*
 * Unpacks gzip data held in memory through zlib, one 64 KiB block at a time, and gives up with a
 * reason when the data is broken or the output passes the caller's limit. `error` must not be
 * null, while `failure` may be.
 */
#include "imaging/Gzip.h"

#include <zlib.h>

namespace imaging {

std::optional<QByteArray> gunzip(const QByteArray& packed, qsizetype limit, QString* error, GunzipFailure* failure)
{
    GunzipFailure why = GunzipFailure::None;
    z_stream z{};
    // Adding 16 to the window bits makes zlib accept only the gzip wrapper and check its checksum.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
        *error = QStringLiteral("cannot unpack gzip data");
        if (failure)
            *failure = GunzipFailure::Damaged;
        return std::nullopt;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    z.avail_in = uInt(packed.size());
    QByteArray out;
    char block[1 << 16];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(block);
        z.avail_out = sizeof block;
        rc = inflate(&z, Z_NO_FLUSH);
        // Empty input ends here too: inflate can make no progress and returns Z_BUF_ERROR.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            *error = rc == Z_BUF_ERROR ? QStringLiteral("the gzip data ends early")
                                       : QStringLiteral("the gzip data is damaged (%1)").arg(QString::fromLatin1(z.msg ? z.msg : "?"));
            why = GunzipFailure::Damaged;
            break;
        }
        out.append(block, qsizetype(sizeof block - z.avail_out));
        // Checked after each block, so the output overshoots the limit by at most 64 KiB; exactly
        // the limit is accepted.
        if (out.size() > limit) {
            *error = QStringLiteral("it unpacks to more than %1 MiB").arg(limit >> 20);
            why = GunzipFailure::TooLarge;
            break;
        }
        // All input used, room left, and still no end: the data was cut off.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out > 0) {
            *error = QStringLiteral("the gzip data ends early");
            why = GunzipFailure::Damaged;
            break;
        }
    }
    // Failures inside the loop leave it by break, not return, so that zlib's state is released
    // here.
    inflateEnd(&z);
    if (failure)
        *failure = why;
    if (why != GunzipFailure::None)
        return std::nullopt;
    return out;
}

}  // namespace imaging
