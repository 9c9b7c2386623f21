#include "sim/Uart.h"

#include <cstdint>

namespace sim {

QString LineFormat::Text() const
{
    return QStringLiteral("%1 %2%3%4").arg(baud).arg(dataBits).arg(QChar::fromLatin1(parity)).arg(stopBits);
}

namespace {

// The level of the sender's line: bit k of the stream of frames, high when
// idle before and after.
class Waveform {
public:
    Waveform(const QByteArray& bytes, const LineFormat& f) : bytes_(bytes), f_(f), frame_(f.FrameBits()) {}

    int64_t Bits() const { return int64_t(bytes_.size()) * frame_; }

    bool Level(int64_t k) const
    {
        if (k < 0 || k >= Bits())
            return true;
        const uint8_t byte = uint8_t(bytes_[int(k / frame_)]);
        const int j = int(k % frame_);
        if (j == 0)
            return false;  // start bit
        if (j <= f_.dataBits)
            return (byte >> (j - 1)) & 1;  // least significant bit first
        if (f_.parity != 'N' && j == f_.dataBits + 1) {
            int ones = 0;
            for (int i = 0; i < f_.dataBits; ++i)
                ones += (byte >> i) & 1;
            return f_.parity == 'E' ? (ones & 1) : !(ones & 1);
        }
        return true;  // stop bits
    }

private:
    const QByteArray& bytes_;
    LineFormat f_;
    int frame_;
};

}  // namespace

Received ReceiveAs(const QByteArray& sent, const LineFormat& sender, const LineFormat& receiver)
{
    Received r;
    if (sender.baud <= 0 || receiver.baud <= 0 || sent.isEmpty())
        return r;
    const Waveform wave(sent, sender);
    // Time in ticks of 1 / (2 × sender rate × receiver rate) seconds, so that
    // both bit times and half a receiver bit are whole numbers.
    const int64_t ts = 2 * int64_t(receiver.baud);  // one sender bit
    const int64_t tr = 2 * int64_t(sender.baud);    // one receiver bit
    auto levelAt = [&](int64_t t) { return wave.Level(t < 0 ? -1 : t / ts); };

    int64_t from = 0;  // the receiver looks for a start edge from here on
    for (;;) {
        // The next falling edge at or after `from`: edges fall on sender bit
        // boundaries.
        int64_t k = (from + ts - 1) / ts;
        while (k < wave.Bits() && !(wave.Level(k - 1) && !wave.Level(k)))
            ++k;
        if (k >= wave.Bits())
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

}  // namespace sim
