// The serial line as a UART sees it: frame formats, and what a receiver makes
// of bytes sent in another format (a wrong rate, parity or stop-bit count).
#pragma once

#include <QByteArray>
#include <QString>

namespace peer {

struct LineFormat {
    int baud = 0;  // 0: unknown
    int dataBits = 8;
    char parity = 'N';  // 'N', 'E' or 'O'
    int stopBits = 2;

    // Bits on the wire per byte: start, data, parity, stop.
    int frameBits() const { return 1 + dataBits + (parity == 'N' ? 0 : 1) + stopBits; }
    QString text() const;  // "115200 8N2"
    bool operator==(const LineFormat& o) const
    {
        return baud == o.baud && dataBits == o.dataBits && parity == o.parity && stopBits == o.stopBits;
    }
    bool operator!=(const LineFormat& o) const { return !(*this == o); }
};

// The module's format at a rate: 8 data bits, no parity, 2 stop bits.
inline LineFormat moduleFormat(int baud) { return {baud, 8, 'N', 2}; }

struct Received {
    QByteArray bytes;       // the bytes the receiver accepted
    int framingErrors = 0;  // frames whose stop bits were not high (dropped)
};

// The bytes a receiver in format `receiver` takes from `sent`, written back
// to back by a transmitter in format `sender`, the line idle (high) before and
// after. Bit-exact: the receiver waits for a falling edge, samples the start
// bit and every later bit in its middle at its own rate, and drops a frame
// whose stop bits are not all high. An unknown sender rate loses everything.
Received receiveAs(const QByteArray& sent, const LineFormat& sender, const LineFormat& receiver);

}  // namespace peer
