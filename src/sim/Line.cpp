/*
 * Models the serial line between tool and module: how long bytes take and what happens when the
 * two sides' settings differ. Input is queued in segments with the settings seen for them, and
 * comes out as its time on the wire passes, or garbled when no seen setting matches the module's.
 * Output is queued with an earliest time and released in order. In real pace rxFree_ and txFree_
 * mark how far each direction's wire time is used up; in fast pace bytes do not wait for it.
 */
#include "sim/Line.h"

#include <algorithm>

namespace sim {

// Ten bits at 9600 baud take 10 * 1000000000 / 9600 = 1041666 ns. A rate of zero or less gives 0,
// which means no waiting.
int64_t Line::ByteNs(int frameBits, int baud)
{
    return baud > 0 ? int64_t(frameBits) * 1000000000 / baud : 0;
}

int Line::InputRoom() const
{
    const int room = (pace_ == Pace::Real ? kRealInputRoom : kFastInputRoom) - inBytes_;
    return std::max(0, room);
}

void Line::Arrive(const QByteArray& bytes, int64_t now, const std::optional<LineFormat>& seenNow,
                  const std::optional<LineFormat>& seenBefore)
{
    if (bytes.isEmpty())
        return;
    if (in_.empty())
        rxFree_ = std::max(rxFree_, now);  // the wire was idle until now
    Segment s;
    s.bytes = bytes;
    s.seenNow = seenNow;
    s.seenBefore = seenBefore;
    in_.push_back(std::move(s));
    inBytes_ += int(bytes.size());
}

// Takes the newest settings known for the segment, then the earlier ones, then the module's own.
// Settings without a usable rate also fall back to the module's.
int64_t Line::SegmentByteNs(const Segment& s, const LineFormat& moduleLine) const
{
    // The wire carries the tool's frames at the tool's rate.
    const LineFormat& seen = s.seenNow ? *s.seenNow : s.seenBefore ? *s.seenBefore : moduleLine;
    const LineFormat& f = seen.baud > 0 ? seen : moduleLine;
    return ByteNs(f.FrameBits(), f.baud);
}

QByteArray Line::Receive(int64_t now, const LineFormat& moduleLine)
{
    if (in_.empty())
        return {};
    Segment& s = in_.front();
    // A segment is judged once, when its turn comes, and keeps that verdict even if the module's
    // rate changes while it is still being taken.
    if (!s.judged) {
        s.judged = true;
        const bool match = (s.seenNow && *s.seenNow == moduleLine) || (s.seenBefore && *s.seenBefore == moduleLine)
                           || (!s.seenNow && !s.seenBefore);
        if (!match) {
            s.garbled = true;
            ++garbledSegments_;
            // No match means that at least one of the two settings is known, so seenBefore has a
            // value when seenNow has none.
            const Received r = ReceiveAs(s.bytes, s.seenNow ? *s.seenNow : *s.seenBefore, moduleLine);
            s.received = r.bytes;
            framingErrors_ += r.framingErrors;
        }
    }
    int n = int(s.bytes.size()) - s.taken;
    if (pace_ == Pace::Real) {
        const int64_t byteNs = SegmentByteNs(s, moduleLine);
        int due = 0;
        // A byte is due when its whole time has passed. rxFree_ moves by whole bytes, so the
        // remainder carries over: at 1000 ns a byte, starting from 0, a call at 2500 gives two
        // bytes and leaves rxFree_ at 2000.
        while (due < n && rxFree_ + byteNs <= now) {
            rxFree_ += byteNs;
            ++due;
        }
        n = due;
    }
    if (n == 0)
        return {};
    QByteArray out;
    if (!s.garbled)
        out = s.bytes.mid(s.taken, n);
    // Bytes of a garbled segment are used up at the normal speed too, though nothing is returned
    // until its end.
    s.taken += n;
    inBytes_ -= n;
    if (s.taken == s.bytes.size()) {
        if (s.garbled)
            out = s.received;  // a garbled segment is known whole at its end
        in_.pop_front();
        // Device::Service() stops at an empty result, so returning one here would leave segments
        // waiting that are already due.
        if (out.isEmpty())  // everything was lost: go on with the next segment
            return Receive(now, moduleLine);
    }
    return out;
}

// When the limit would be passed, the whole message is refused and no part of it is queued.
bool Line::Send(const QByteArray& bytes, int64_t notBefore)
{
    if (bytes.isEmpty())
        return true;
    if (outBytes_ + bytes.size() > kOutputLimit)
        return false;
    out_.push_back({bytes, notBefore});
    outBytes_ += int(bytes.size());
    return true;
}

QByteArray Line::TakeDueOutput(int64_t now, int moduleBaud)
{
    QByteArray due;
    const int64_t byteNs = ByteNs(11, moduleBaud);
    while (!out_.empty()) {
        Out& o = out_.front();
        // Order is kept: a message that is not due yet also holds back those behind it.
        if (o.notBefore > now)
            break;
        if (pace_ == Pace::Fast || byteNs == 0) {
            due += o.bytes;
        } else {
            // Idle time before the message is not made up for; its first byte starts no earlier
            // than notBefore.
            txFree_ = std::max(txFree_, o.notBefore);
            int n = 0;
            while (n < o.bytes.size() && txFree_ + byteNs <= now) {
                txFree_ += byteNs;
                ++n;
            }
            due += o.bytes.left(n);
            o.bytes.remove(0, n);
            o.notBefore = txFree_;  // the rest follows back to back
            outBytes_ -= n;
            if (!o.bytes.isEmpty())
                break;
            out_.pop_front();
            continue;
        }
        outBytes_ -= int(o.bytes.size());
        out_.pop_front();
    }
    return due;
}

void Line::DropOutput()
{
    out_.clear();
    outBytes_ = 0;
}

// With input waiting, fast pace answers 0, that is, at once. In real pace the time is when the
// next byte has fully crossed the wire, the same condition the two reading loops test.
int64_t Line::NextDeadline(int moduleBaud) const
{
    int64_t next = kNever;
    if (!in_.empty()) {
        if (pace_ == Pace::Fast)
            return 0;
        next = rxFree_ + SegmentByteNs(in_.front(), ModuleFormat(moduleBaud));
    }
    if (!out_.empty()) {
        const Out& o = out_.front();
        int64_t t = o.notBefore;
        if (pace_ == Pace::Real)
            t = std::max(txFree_, o.notBefore) + ByteNs(11, moduleBaud);
        next = std::min(next, t);
    }
    return next;
}

}  // namespace sim
