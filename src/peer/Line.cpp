/*
 * Queues both directions of the wire and releases bytes by time. Input waits as segments, and
 * receive() judges the front one once, then gives out what has arrived; output waits as replies
 * that takeDueOutput() drains in order. In real pace m_rxFree and m_txFree mark where the last
 * byte ended and move on by whole byte times, so a late call catches up without drift. The class
 * takes no lock, so callers must serialise access.
 */
#include "peer/Line.h"

#include <algorithm>

namespace peer {

// Rounds down: 11 bits at 9600 baud take 1145833 ns. An unset rate gives 0, which means no pacing.
int64_t Line::byteTimeNs(int frameBits, int baud)
{
    return baud > 0 ? int64_t(frameBits) * 1000000000 / baud : 0;
}

int Line::inputRoom() const
{
    const int room = (m_pace == Pace::Real ? kRealInputRoom : kFastInputRoom) - m_inBytes;
    return std::max(0, room);
}

void Line::arrive(const QByteArray& bytes, int64_t now, const std::optional<LineFormat>& seenNow,
                  const std::optional<LineFormat>& seenBefore)
{
    if (bytes.isEmpty())
        return;
    // Without this, idle time would count as receiving time and a new burst would arrive at once.
    if (m_incoming.empty())
        m_rxFree = std::max(m_rxFree, now);  // the wire was idle until now
    Segment s;
    s.bytes = bytes;
    s.seenNow = seenNow;
    s.seenBefore = seenBefore;
    m_incoming.push_back(std::move(s));
    m_inBytes += int(bytes.size());
}

int64_t Line::segmentByteNs(const Segment& s, const LineFormat& moduleLine) const
{
    // The wire carries the tool's frames at the tool's rate.
    const LineFormat& seen = s.seenNow ? *s.seenNow : s.seenBefore ? *s.seenBefore : moduleLine;
    const LineFormat& f = seen.baud > 0 ? seen : moduleLine;
    return byteTimeNs(f.frameBits(), f.baud);
}

QByteArray Line::receive(int64_t now, const LineFormat& moduleLine)
{
    if (m_incoming.empty())
        return {};
    Segment& s = m_incoming.front();
    // Judged once: a segment taken in part keeps its verdict even if the module's rate changes
    // before the rest.
    if (!s.judged) {
        s.judged = true;
        const bool match = (s.seenNow && *s.seenNow == moduleLine) || (s.seenBefore && *s.seenBefore == moduleLine)
                           || (!s.seenNow && !s.seenBefore);
        if (!match) {
            s.garbled = true;
            ++m_garbledSegments;
            // With no match at least one of the two settings is present, so the dereference holds.
            const Received r = receiveAs(s.bytes, s.seenNow ? *s.seenNow : *s.seenBefore, moduleLine);
            s.received = r.bytes;
            m_framingErrors += r.framingErrors;
        }
    }
    int n = int(s.bytes.size()) - s.taken;
    if (m_pace == Pace::Real) {
        const int64_t byteNs = segmentByteNs(s, moduleLine);
        int due = 0;
        // With m_rxFree at 0, 1145833 ns a byte and now at 3000000, two bytes are due; m_rxFree
        // becomes 2291666 and the remainder counts towards the third.
        while (due < n && m_rxFree + byteNs <= now) {
            m_rxFree += byteNs;
            ++due;
        }
        n = due;
    }
    if (n == 0)
        return {};
    QByteArray out;
    if (!s.garbled)
        out = s.bytes.mid(s.taken, n);
    s.taken += n;
    m_inBytes -= n;
    if (s.taken == s.bytes.size()) {
        if (s.garbled)
            out = s.received;  // a garbled segment is known whole at its end
        m_incoming.pop_front();
        // An empty result tells the caller to stop, which would hold back a next segment that is
        // already due.
        if (out.isEmpty())  // everything was lost: go on with the next segment
            return receive(now, moduleLine);
    }
    return out;
}

bool Line::send(const QByteArray& bytes, int64_t notBefore)
{
    if (bytes.isEmpty())
        return true;
    // A reply is queued whole or refused whole: with 4000 bytes waiting, 96 more fit and 97 don't.
    if (m_outBytes + bytes.size() > kOutputLimit)
        return false;
    m_outgoing.push_back({bytes, notBefore});
    m_outBytes += int(bytes.size());
    return true;
}

QByteArray Line::takeDueOutput(int64_t now, int moduleBaud)
{
    QByteArray due;
    const int64_t byteNs = byteTimeNs(11, moduleBaud);
    while (!m_outgoing.empty()) {
        Out& o = m_outgoing.front();
        // Later replies wait behind the front one even if their own time has come, which keeps the
        // order.
        if (o.notBefore > now)
            break;
        if (m_pace == Pace::Fast || byteNs == 0) {
            due += o.bytes;
        } else {
            m_txFree = std::max(m_txFree, o.notBefore);
            int n = 0;
            while (n < o.bytes.size() && m_txFree + byteNs <= now) {
                m_txFree += byteNs;
                ++n;
            }
            due += o.bytes.left(n);
            o.bytes.remove(0, n);
            o.notBefore = m_txFree;  // the rest follows back to back
            m_outBytes -= n;
            if (!o.bytes.isEmpty())
                break;
            m_outgoing.pop_front();
            continue;
        }
        m_outBytes -= int(o.bytes.size());
        m_outgoing.pop_front();
    }
    return due;
}

void Line::dropOutput()
{
    m_outgoing.clear();
    m_outBytes = 0;
}

int64_t Line::nextDeadline(int moduleBaud) const
{
    int64_t next = kNever;
    if (!m_incoming.empty()) {
        // Fast pace has input ready at once, so 0 makes the deadline already past.
        if (m_pace == Pace::Fast)
            return 0;
        next = m_rxFree + segmentByteNs(m_incoming.front(), moduleFormat(moduleBaud));
    }
    if (!m_outgoing.empty()) {
        const Out& o = m_outgoing.front();
        int64_t t = o.notBefore;
        if (m_pace == Pace::Real)
            t = std::max(m_txFree, o.notBefore) + byteTimeNs(11, moduleBaud);
        next = std::min(next, t);
    }
    return next;
}

}  // namespace peer
