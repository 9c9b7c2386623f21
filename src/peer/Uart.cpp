#include "peer/Uart.h"

#include <cstdint>

namespace peer {

QString LineFormat::text() const
{
    return QStringLiteral("%1 %2%3%4").arg(baud).arg(dataBits).arg(QChar::fromLatin1(parity)).arg(stopBits);
}

namespace {

// The level of the sender's line: bit k of the stream of frames, high when
// idle before and after.
class Waveform {
public:
    Waveform(const QByteArray& bytes, const LineFormat& f) : m_bytes(bytes), m_format(f), m_frame(f.frameBits()) {}

    int64_t bits() const { return int64_t(m_bytes.size()) * m_frame; }

    bool level(int64_t k) const
    {
        if (k < 0 || k >= bits())
            return true;
        const uint8_t byte = uint8_t(m_bytes[int(k / m_frame)]);
        const int j = int(k % m_frame);
        if (j == 0)
            return false;  // start bit
        if (j <= m_format.dataBits)
            return (byte >> (j - 1)) & 1;  // least significant bit first
        if (m_format.parity != 'N' && j == m_format.dataBits + 1) {
            int ones = 0;
            for (int i = 0; i < m_format.dataBits; ++i)
                ones += (byte >> i) & 1;
            return m_format.parity == 'E' ? (ones & 1) : !(ones & 1);
        }
        return true;  // stop bits
    }

private:
    const QByteArray& m_bytes;
    LineFormat m_format;
    int m_frame;
};

}  // namespace

Received receiveAs(const QByteArray& sent, const LineFormat& sender, const LineFormat& receiver)
{
    Received r;
    if (sender.baud <= 0 || receiver.baud <= 0 || sent.isEmpty())
        return r;
    const Waveform wave(sent, sender);
    // Time in ticks of 1 / (2 × sender rate × receiver rate) seconds, so that
    // both bit times and half a receiver bit are whole numbers.
    const int64_t ts = 2 * int64_t(receiver.baud);  // one sender bit
    const int64_t tr = 2 * int64_t(sender.baud);    // one receiver bit
    auto levelAt = [&](int64_t t) { return wave.level(t < 0 ? -1 : t / ts); };

    int64_t from = 0;  // the receiver looks for a start edge from here on
    for (;;) {
        // The next falling edge at or after `from`: edges fall on sender bit
        // boundaries.
        int64_t k = (from + ts - 1) / ts;
        while (k < wave.bits() && !(wave.level(k - 1) && !wave.level(k)))
            ++k;
        if (k >= wave.bits())
            break;
        const int64_t edge = k * ts;
        if (levelAt(edge + tr / 2)) {  // a glitch, not a start bit
            from = edge + tr / 2 + 1;
            continue;
        }
        int value = 0;
        for (int d = 0; d < receiver.dataBits; ++d)
            if (levelAt(edge + tr / 2 + (d + 1) * tr))
                value |= 1 << d;
        int64_t t = edge + tr / 2 + (receiver.dataBits + 1) * tr;
        bool framed = true;
        if (receiver.parity != 'N')
            t += tr;  // a parity bit is sampled but not judged here
        for (int s = 0; s < receiver.stopBits; ++s, t += tr)
            framed = framed && levelAt(t);
        if (framed)
            r.bytes.append(char(value));
        else
            ++r.framingErrors;
        from = t - tr + 1;  // just after the last stop-bit sample
    }
    return r;
}

}  // namespace peer
