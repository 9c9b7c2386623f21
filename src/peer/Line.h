// The module's side of the wire between the pty and the module engine: how
// fast bytes arrive and leave, and which arrive garbled.
//
// Real pace: the module takes the tool's bytes one frame time after another
// (start, data, parity and stop bits at the tool's rate) and sends its own at
// 11 bits a byte at its rate, to absolute deadlines, so that neither side can
// run ahead of the line. Fast pace: everything at once.
//
// Garbling: a pty carries bytes, not bits, and does not say when the tool's
// port settings changed relative to its bytes. Each read from the pty is a
// segment that remembers the tool's settings seen when it was read and those
// seen at the read before. The module judges a segment when it takes its
// first byte: it passes whole when either set of settings equals the module's
// line (8N2 at the module's rate), so a baud-rate command followed at once by
// the tool reopening its port at the new rate is not lost to that race;
// otherwise the segment goes through receiveAs(), as a real UART would take
// bytes sent in the wrong format. A segment with no settings seen at all
// (the tool opened, wrote and closed its port unseen) passes: nothing tells
// that it was sent in another format.
#pragma once

#include "peer/Uart.h"

#include <QByteArray>
#include <cstdint>
#include <deque>
#include <optional>

namespace peer {

enum class Pace { Real, Fast };

constexpr int64_t kNever = INT64_MAX;

class Line {
public:
    explicit Line(Pace pace) : m_pace(pace) {}

    Pace pace() const { return m_pace; }

    // How many bytes may be read from the pty now. Kept small in real pace so
    // that the tool's writes drain at the line rate, not at the pty's.
    int inputRoom() const;

    // Bytes read from the pty at `now` (monotonic nanoseconds). `seenNow` is
    // empty when what was seen at the read may not be the settings the bytes
    // were sent with.
    void arrive(const QByteArray& bytes, int64_t now, const std::optional<LineFormat>& seenNow,
                const std::optional<LineFormat>& seenBefore);

    // The bytes of one segment that the module has received by `now`, judged
    // against the module's line. Call until it gives nothing: the module may
    // change its rate between two segments.
    QByteArray receive(int64_t now, const LineFormat& moduleLine);

    // Queues bytes for the tool, not to leave before `notBefore`. Returns false
    // (and drops them) when the output queue is full.
    bool send(const QByteArray& bytes, int64_t notBefore);
    // The bytes due on the wire by `now`, at the module's rate.
    QByteArray takeDueOutput(int64_t now, int moduleBaud);
    // The tool's port went away: what was on its way to it is lost.
    void dropOutput();

    // When Receive or TakeDueOutput next has something; kNever when idle.
    int64_t nextDeadline(int moduleBaud) const;

    int64_t framingErrors() const { return m_framingErrors; }
    int64_t garbledSegments() const { return m_garbledSegments; }

    static int64_t byteTimeNs(int frameBits, int baud);

    static constexpr int kRealInputRoom = 256;  // > the longest command frame (217 bytes)
    static constexpr int kFastInputRoom = 65536;
    static constexpr int kOutputLimit = 4096;

private:
    struct Segment {
        QByteArray bytes;
        int taken = 0;  // wire bytes the module has taken
        std::optional<LineFormat> seenNow;
        std::optional<LineFormat> seenBefore;
        bool judged = false;
        bool garbled = false;
        QByteArray received;  // what the module makes of a garbled segment
    };
    struct Out {
        QByteArray bytes;
        int64_t notBefore;
    };
    int64_t segmentByteNs(const Segment& s, const LineFormat& moduleLine) const;

    Pace m_pace;
    std::deque<Segment> m_incoming;
    int m_inBytes = 0;
    int64_t m_rxFree = 0;  // the end of the last byte taken
    std::deque<Out> m_outgoing;
    int m_outBytes = 0;
    int64_t m_txFree = 0;  // the end of the last byte sent
    int64_t m_framingErrors = 0;
    int64_t m_garbledSegments = 0;
};

}  // namespace peer
