/*
 * Cuts a byte stream into commands: frames that end with a four-byte tail, download commands of
 * fixed length, and bare tails, which count as acknowledgements. Next() feeds Step() one byte at a
 * time and returns true as soon as a command or a dropped piece is ready, so the caller repeats it
 * until it returns false. Held bytes, left from a dropped frame or put back by the caller, are
 * read before new input. A partial command stays in the reader between calls.
 */
#include "sim/FrameReader.h"

#include "protocol/CommandText.h"
#include "protocol/Frames.h"

namespace sim {

using namespace protocol;

// A new operation also needs its lengths in ValidArgs() and MaxArgs(); their default branches
// would accept it with any length up to kMaxArgs.
bool FrameReader::KnownOp(uint8_t op)
{
    switch (op) {
    case OpHandshake: case OpPalette: case OpSpacing: case OpPointBack: case OpPointFore: case OpClear:
    case OpLineFore: case OpCircle: case OpRectOutlineFore: case OpRectFillBack: case OpRectFillFore:
    case OpLineBack: case OpBacklightOff: case OpBacklightOn: case OpRectOutlineBack: case OpShowPicture:
    case OpCropPicture: case OpBuzzer: case OpCharacters: case OpBaudRate: case OpTouch:
        return true;
    default:
        return false;
    }
}

// n counts the bytes between the operation and the tail. Arguments may happen to contain the
// tail's bytes, so Step() also uses this check to tell a real end from data. Twelve bytes are fine
// for a line through three points, but not for rectangles of eight bytes each.
bool FrameReader::ValidArgs(uint8_t op, int n)
{
    switch (op) {
    case OpHandshake: case OpClear: case OpBacklightOff: case OpBacklightOn: return n == 0;
    case OpPalette: return n == 4;
    case OpSpacing: return n == 2;
    case OpPointBack: case OpPointFore: return n >= 4 && n % 4 == 0;
    case OpLineFore: case OpLineBack: return n >= 8 && n % 4 == 0;
    case OpCircle: return n == 6;
    case OpRectOutlineFore: case OpRectFillBack: case OpRectFillFore: case OpRectOutlineBack:
        return n >= 8 && n % 8 == 0;
    case OpShowPicture: return n == 1 || n == 2;  // one-byte slot (the demonstration) or two
    case OpCropPicture: return n == 14;
    case OpBuzzer: return n == 1;
    case OpCharacters: return n >= 11;
    case OpBaudRate: return n == 7;  // guard, 00, code, 00
    case OpTouch: return n == 4;     // four-byte guard, or three-byte guard and on/off
    default: return true;
    }
}

// Must not be smaller than the largest count ValidArgs() allows, or good frames would be dropped.
// A tight limit lets a frame that lost its tail be noticed early.
int FrameReader::MaxArgs(uint8_t op)
{
    switch (op) {
    case OpHandshake: case OpClear: case OpBacklightOff: case OpBacklightOn: return 0;
    case OpPalette: case OpTouch: return 4;
    case OpSpacing: case OpShowPicture: return 2;
    case OpCircle: return 6;
    case OpCropPicture: return 14;
    case OpBuzzer: return 1;
    case OpBaudRate: return 7;
    default: return kMaxArgs;
    }
}

// Hands over the unread held bytes and forgets them. The module calls this when a download begins,
// since those bytes are then data and not commands.
QByteArray FrameReader::TakeHeld()
{
    QByteArray rest = held_.mid(heldPos_);
    held_.clear();
    heldPos_ = 0;
    return rest;
}

// For use when the line has gone quiet. A half-matched tail only counts as skipped and gives no
// command. A started frame or download becomes a Dropped command, and the bytes after its head are
// held for another reading, so the caller must go on reading.
bool FrameReader::Abandon(Command* out)
{
    if (state_ == State::Ack) {
        skipped_ += ackMatched_;
        state_ = State::Idle;
        return false;
    }
    if (state_ == State::Idle)
        return false;
    Drop(out, QStringLiteral("stopped before its end"), true);
    return true;
}

// The bytes go in front of what is still held, because they arrived earlier.
void FrameReader::PutBack(const QByteArray& bytes)
{
    held_ = bytes + held_.mid(heldPos_);
    heldPos_ = 0;
}

// p is moved on as bytes are used, so the caller knows where the reader stopped.
bool FrameReader::Next(const uint8_t*& p, const uint8_t* end, Command* out)
{
    for (;;) {
        uint8_t b;
        if (heldPos_ < held_.size()) {
            // The position moves on before Step() runs, because a drop in there rebuilds held_
            // from heldPos_.
            b = uint8_t(held_[heldPos_++]);
            if (heldPos_ == held_.size()) {
                held_.clear();
                heldPos_ = 0;
            }
        } else if (p < end) {
            b = *p++;
        } else {
            return false;
        }
        if (Step(b, out))
            return true;
    }
}

void FrameReader::Drop(Command* out, const QString& why, bool reread)
{
    out->kind = Command::Dropped;
    out->op = buf_.size() > 1 ? uint8_t(buf_[1]) : 0;
    out->args.clear();
    // At most 24 bytes are shown, so a long frame cannot flood the log.
    out->why = why + QStringLiteral(": ") + protocol::BytesToSpacedHex(buf_.left(24)) +
               (buf_.size() > 24 ? QStringLiteral(" ...") : QString());
    // The head is left out, so each new reading is at least one byte shorter and repeated drops
    // come to an end.
    if (reread) {
        // Everything after the head is read again: a cut frame must not take
        // the next one with it.
        held_ = buf_.mid(1) + held_.mid(heldPos_);
        heldPos_ = 0;
    }
    buf_.clear();
    state_ = State::Idle;
}

bool FrameReader::Step(uint8_t b, Command* out)
{
    switch (state_) {
    case State::Idle:
        if (b == kFrameHead || b == kDownloadHead) {
            buf_.clear();
            buf_.append(char(b));
            state_ = b == kFrameHead ? State::Frame : State::Download;
        } else if (b == kFrameTail[0]) {
            // A tail byte outside a frame may begin an acknowledgement. It is not counted as
            // skipped until the match fails.
            ackMatched_ = 1;
            state_ = State::Ack;
        } else {
            ++skipped_;
        }
        return false;

    case State::Ack:
        if (b == kFrameTail[ackMatched_]) {
            if (++ackMatched_ == 4) {
                state_ = State::Idle;
                out->kind = Command::Ack;
                out->op = 0;
                out->args.clear();
                return true;
            }
            return false;
        }
        // Not the tail after all: those bytes were garbage; this one starts over.
        skipped_ += ackMatched_;
        state_ = State::Idle;
        // The byte that broke the match may itself begin a frame, so it is judged once more, now
        // from Idle.
        return Step(b, out);

    case State::Frame: {
        buf_.append(char(b));
        const int n = int(buf_.size());
        if (n < 2)
            return false;
        const uint8_t op = uint8_t(buf_[1]);
        // Six bytes are not arguments: head, operation and the four of the tail. The value is
        // negative at first and is used as a count only from n = 6 on.
        const int args = n - 6;
        if (n >= 6 && uint8_t(buf_[n - 4]) == kFrameTail[0] && uint8_t(buf_[n - 3]) == kFrameTail[1] &&
            uint8_t(buf_[n - 2]) == kFrameTail[2] && uint8_t(buf_[n - 1]) == kFrameTail[3]) {
            if (!KnownOp(op)) {
                // Here a complete frame has come, so there is nothing to look for inside it and it
                // is not read again.
                Drop(out, QStringLiteral("unknown operation"), false);
                return true;
            }
            // If the count does not fit, reading goes on: the four bytes may be argument data that
            // looks like a tail.
            if (ValidArgs(op, args)) {
                out->kind = Command::Frame;
                out->op = op;
                out->args = buf_.mid(2, args);
                buf_.clear();
                state_ = State::Idle;
                return true;
            }
        }
        // Once the bytes after the operation fill the longest arguments and a tail, no valid end
        // can follow. A palette frame has at most 4 arguments, so the limit is 10 bytes: 10 - 2 =
        // 4 + 4. A good one has already returned above.
        if (n - 2 >= MaxArgs(op) + 4) {
            Drop(out, KnownOp(op) ? QStringLiteral("impossible length") : QStringLiteral("unknown operation, no tail"),
                 true);
            return true;
        }
        return false;
    }

    case State::Download: {
        buf_.append(char(b));
        const int n = int(buf_.size());
        if (n < 2)
            return false;
        const uint8_t op = uint8_t(buf_[1]);
        // Download commands have no tail; the number of bytes after the operation alone decides
        // where they end. The data that follows is not read here.
        int need = 0;
        switch (op) {
        case DlFont: need = 1; break;
        case DlPicture: need = 2; break;
        case DlErase: need = 1; break;
        default:
            Drop(out, QStringLiteral("unknown download operation"), true);
            return true;
        }
        if (n < 2 + need)
            return false;
        if (op == DlErase && uint8_t(buf_[2]) != kEraseFontArea && uint8_t(buf_[2]) != kErasePictureArea) {
            Drop(out, QStringLiteral("unknown erase area"), true);
            return true;
        }
        out->kind = Command::Download;
        out->op = op;
        out->args = buf_.mid(2);
        buf_.clear();
        state_ = State::Idle;
        return true;
    }
    }
    return false;
}

}  // namespace sim
