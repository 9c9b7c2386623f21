// The writes the tool handed to the port, each at its time on the clock, to
// be saved as a script (app/Script.h): a write becomes command texts of at
// most 1024 bytes each, the time between two writes a pause. The newest
// writes are kept, as many as a script `panelctl run` reads may hold.
#pragma once

#include "app/Script.h"

#include <QByteArray>
#include <QDateTime>
#include <deque>

namespace app {

class SentRecord {
public:
    SentRecord() = default;

    // A write handed over at `at`; writes come in the order they went.
    void add(const QByteArray& sent, const QDateTime& at);
    void clear();
    bool isEmpty() const { return m_writes.empty(); }
    // Bytes of older writes let go to keep the script within its limit.
    qint64 droppedBytes() const { return m_dropped; }

    // The writes and the pauses between them; a write of one instant after
    // another follows it without a pause. Lines are not numbered.
    QVector<ScriptStep> steps() const;

    // Room left for comments within kMaxScriptBytes.
    static constexpr qint64 kCommentRoom = 4096;

private:
    struct Write {
        QByteArray bytes;
        QDateTime at;
    };
    // The script text a write may take, its pause before it included.
    static qint64 textCost(const QByteArray& bytes);

    std::deque<Write> m_writes;
    qint64 m_cost = 0;
    qint64 m_dropped = 0;
};

}  // namespace app
