// Splits what the module receives into commands.
//
// AA frames: head, operation, arguments, tail CC 33 C3 3C; no length field,
// so a frame ends at the first tail after which its operation's arguments
// have a valid length (a colour or coordinate that happens to hold the tail's
// bytes does not end it early). 55 commands: head, operation and a fixed
// number of argument bytes, no tail. The tail alone, between frames, is the
// tool's acknowledgement of a 55 report.
//
// Anything else between frames is skipped up to the next head. A frame with
// an unknown operation is dropped at its tail; one that cannot be complete
// (a fixed length passed without its tail, a bad sub-code) is dropped and the
// bytes after its head are read again, so a cut frame does not take the next
// one with it. Every buffer is bounded by the longest frame a command text
// can give (1024 bytes).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace engine {

struct Command {
    enum Kind { Frame, Download, Ack, Dropped } kind = Dropped;
    uint8_t op = 0;     // operation byte (Frame, Download)
    QByteArray args;    // argument bytes, without head, operation and tail
    QString why;        // Dropped: the reason, with the bytes
};

class FrameReader {
public:
    static constexpr int kMaxFrame = 1024;
    static constexpr int kMaxArgs = kMaxFrame - 6;

    // Takes bytes from [*p, end) until a command is complete; true with the
    // command, false when the input ran out first. Bytes kept for a
    // re-reading are taken before the input.
    bool next(const uint8_t*& p, const uint8_t* end, Command* out);

    // Bytes the reader still holds for re-reading; a download's payload that
    // starts right after its command takes them first.
    QByteArray takeHeld();
    // Gives back bytes a payload did not take; they are read before anything else.
    void putBack(const QByteArray& bytes);

    int64_t skippedBytes() const { return m_skipped; }

    // Whether a command has begun and not ended.
    bool busy() const { return m_state != State::Idle; }
    // Gives up the command begun (its bytes stopped coming): true with it as
    // Dropped; the bytes after its head are read again.
    bool abandon(Command* out);

    // Argument lengths of the known operations of AA frames.
    static bool knownOp(uint8_t op);
    static bool validArgs(uint8_t op, int n);
    static int maxArgs(uint8_t op);

private:
    enum class State { Idle, Ack, Frame, Download };
    bool step(uint8_t b, Command* out);
    void drop(Command* out, const QString& why, bool reread);

    State m_state = State::Idle;
    QByteArray m_buffer;
    int m_ackMatched = 0;
    QByteArray m_held;  // bytes to read again, before new input
    int m_heldPos = 0;
    int64_t m_skipped = 0;
};

}  // namespace engine
