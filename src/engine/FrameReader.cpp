/*
 * A state machine that takes one byte at a time and reports each complete command. next picks the
 * byte, from m_held first and then from the input, and step moves between the states: Idle looks
 * for a head, Ack matches a lone tail, Frame and Download collect into m_buffer. Bad commands
 * leave through drop, which can put the collected bytes back into m_held to be read again. State
 * carries over between calls, so a command may arrive in pieces; abandon ends one whose bytes have
 * stopped coming.
 */
#include "engine/FrameReader.h"

#include "protocol/CommandText.h"
#include "protocol/Frames.h"

namespace engine {

using namespace protocol;

bool FrameReader::knownOp(uint8_t op)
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

// Decides whether a tail just seen really ends the frame. A new operation must be entered in
// knownOp, here and in maxArgs alike: a maxArgs below a length allowed here would drop the frame
// before its tail is complete.
bool FrameReader::validArgs(uint8_t op, int n)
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

// The default serves operations with a variable number of points, rectangles or characters, and
// unknown ones, which may run to the full 1018 bytes before they are given up.
int FrameReader::maxArgs(uint8_t op)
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

QByteArray FrameReader::takeHeld()
{
    QByteArray rest = m_held.mid(m_heldPos);
    m_held.clear();
    m_heldPos = 0;
    return rest;
}

// A partial acknowledgement is no command, so its matched bytes are added to the skipped count and
// `out` is left alone. After true, call next again even without new input, as bytes may be waiting
// in m_held.
bool FrameReader::abandon(Command* out)
{
    if (m_state == State::Ack) {
        m_skipped += m_ackMatched;
        m_state = State::Idle;
        return false;
    }
    if (m_state == State::Idle)
        return false;
    drop(out, QStringLiteral("stopped before its end"), true);
    return true;
}

// These bytes were received before those still held, so they go in front.
void FrameReader::putBack(const QByteArray& bytes)
{
    m_held = bytes + m_held.mid(m_heldPos);
    m_heldPos = 0;
}

// `p` moves just past the last byte used, so after a download command the caller finds the payload
// there, behind anything takeHeld returns.
bool FrameReader::next(const uint8_t*& p, const uint8_t* end, Command* out)
{
    for (;;) {
        uint8_t b;
        if (m_heldPos < m_held.size()) {
            b = uint8_t(m_held[m_heldPos++]);
            // Emptied before step runs, because drop may fill m_held anew and starts from the
            // position kept here.
            if (m_heldPos == m_held.size()) {
                m_held.clear();
                m_heldPos = 0;
            }
        } else if (p < end) {
            b = *p++;
        } else {
            return false;
        }
        if (step(b, out))
            return true;
    }
}

void FrameReader::drop(Command* out, const QString& why, bool reread)
{
    out->kind = Command::Dropped;
    // The buffer may hold the head alone when abandon calls; the operation is then 0.
    out->op = m_buffer.size() > 1 ? uint8_t(m_buffer[1]) : 0;
    out->args.clear();
    out->why = why + QStringLiteral(": ") + protocol::bytesToSpacedHex(m_buffer.left(24)) +
               (m_buffer.size() > 24 ? QStringLiteral(" ...") : QString());
    if (reread) {
        // Everything after the head is read again: a cut frame must not take
        // the next one with it.
        m_held = m_buffer.mid(1) + m_held.mid(m_heldPos);
        m_heldPos = 0;
    }
    m_buffer.clear();
    m_state = State::Idle;
}

bool FrameReader::step(uint8_t b, Command* out)
{
    switch (m_state) {
    case State::Idle:
        if (b == kFrameHead || b == kDownloadHead) {
            m_buffer.clear();
            m_buffer.append(char(b));
            m_state = b == kFrameHead ? State::Frame : State::Download;
        } else if (b == kFrameTail[0]) {
            m_ackMatched = 1;
            m_state = State::Ack;
        } else {
            ++m_skipped;
        }
        return false;

    case State::Ack:
        if (b == kFrameTail[m_ackMatched]) {
            if (++m_ackMatched == 4) {
                m_state = State::Idle;
                out->kind = Command::Ack;
                out->op = 0;
                out->args.clear();
                return true;
            }
            return false;
        }
        // Not the tail after all: those bytes were garbage; this one starts over.
        m_skipped += m_ackMatched;
        m_state = State::Idle;
        // Recurses once only, as the state is Idle now. `b` may itself be a head or a new first
        // tail byte: in CC CC 33 C3 3C the first CC is skipped and the rest is an acknowledgement.
        return step(b, out);

    case State::Frame: {
        m_buffer.append(char(b));
        const int n = int(m_buffer.size());
        if (n < 2)
            return false;
        const uint8_t op = uint8_t(m_buffer[1]);
        // Six bytes are not arguments: head, operation and the four of the tail.
        const int args = n - 6;
        // A tail at an impossible length is taken for data. A palette frame with the colours CC33
        // and C33C shows one at n = 6 with 0 arguments, goes on, and ends at n = 10 with 4.
        if (n >= 6 && uint8_t(m_buffer[n - 4]) == kFrameTail[0] && uint8_t(m_buffer[n - 3]) == kFrameTail[1] &&
            uint8_t(m_buffer[n - 2]) == kFrameTail[2] && uint8_t(m_buffer[n - 1]) == kFrameTail[3]) {
            if (!knownOp(op)) {
                // The tail marks where this frame ends, so nothing needs to be read again.
                drop(out, QStringLiteral("unknown operation"), false);
                return true;
            }
            if (validArgs(op, args)) {
                out->kind = Command::Frame;
                out->op = op;
                out->args = m_buffer.mid(2, args);
                m_buffer.clear();
                m_state = State::Idle;
                return true;
            }
        }
        // By now the longest arguments and a tail would have fitted, so the frame can no longer
        // become valid. For a circle that is 6 + 4 bytes after the operation, n = 12; for the
        // variable lengths it is n = 1024, which bounds the buffer.
        if (n - 2 >= maxArgs(op) + 4) {
            drop(out, knownOp(op) ? QStringLiteral("impossible length") : QStringLiteral("unknown operation, no tail"),
                 true);
            return true;
        }
        return false;
    }

    case State::Download: {
        m_buffer.append(char(b));
        const int n = int(m_buffer.size());
        if (n < 2)
            return false;
        const uint8_t op = uint8_t(m_buffer[1]);
        int need = 0;
        switch (op) {
        case DlFont: need = 1; break;
        case DlPicture: need = 2; break;
        case DlErase: need = 1; break;
        default:
            drop(out, QStringLiteral("unknown download operation"), true);
            return true;
        }
        if (n < 2 + need)
            return false;
        // Refused here because describeCommand takes an area other than the font area for the
        // picture area.
        if (op == DlErase && uint8_t(m_buffer[2]) != kEraseFontArea && uint8_t(m_buffer[2]) != kErasePictureArea) {
            drop(out, QStringLiteral("unknown erase area"), true);
            return true;
        }
        // Complete without the payload, which is not collected here: bytes that follow are read as
        // new commands unless the caller takes them first.
        out->kind = Command::Download;
        out->op = op;
        out->args = m_buffer.mid(2);
        m_buffer.clear();
        m_state = State::Idle;
        return true;
    }
    }
    return false;
}

}  // namespace engine
