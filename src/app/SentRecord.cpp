#include "app/SentRecord.h"

#include "protocol/CommandText.h"

namespace app {

namespace {
// "pause 3600000\n"
constexpr qint64 kPauseLine = 14;
}  // namespace

qint64 SentRecord::textCost(const QByteArray& bytes)
{
    // "aa 52 cc\n": three characters a byte, a line ending for every
    // command's worth, and the pause line that may come before it.
    const qint64 lines = (bytes.size() + protocol::kMaxCommandBytes - 1) / protocol::kMaxCommandBytes;
    return 3 * qint64(bytes.size()) + lines + kPauseLine;
}

void SentRecord::add(const QByteArray& sent, const QDateTime& at)
{
    if (sent.isEmpty())
        return;
    m_writes.push_back({sent, at});
    m_cost += textCost(sent);
    while (m_cost > kMaxScriptBytes - kCommentRoom && !m_writes.empty()) {
        m_cost -= textCost(m_writes.front().bytes);
        m_dropped += m_writes.front().bytes.size();
        m_writes.pop_front();
    }
}

void SentRecord::clear()
{
    m_writes.clear();
    m_cost = 0;
    m_dropped = 0;
}

QVector<ScriptStep> SentRecord::steps() const
{
    QVector<ScriptStep> steps;
    const Write* previous = nullptr;
    for (const Write& w : m_writes) {
        if (previous) {
            // A wall clock set back gives no pause, never a negative one.
            const qint64 ms = qBound(qint64(0), previous->at.msecsTo(w.at), qint64(kMaxStepMs));
            if (ms > 0) {
                ScriptStep pause;
                pause.kind = ScriptStep::Kind::Pause;
                pause.ms = int(ms);
                steps.append(pause);
            }
        }
        for (qsizetype at = 0; at < w.bytes.size(); at += protocol::kMaxCommandBytes) {
            ScriptStep send;
            send.bytes = w.bytes.mid(at, protocol::kMaxCommandBytes);
            send.text = QString::fromLatin1(send.bytes.toHex(' '));
            steps.append(send);
        }
        previous = &w;
    }
    return steps;
}

}  // namespace app
