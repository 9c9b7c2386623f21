/*
 * A single index into the list carries the whole walk: loading, add() and reset() park it at
 * size(), previous() lowers it and next() raises it.
 */
#include "app/CommandHistory.h"

#include "app/Settings.h"

namespace app {

namespace {
const QString kKey = QStringLiteral("send/history");
}

CommandHistory::CommandHistory(Settings& settings) : m_settings(settings)
{
    m_entries = m_settings.value(kKey).toStringList();
    // The newest entries sit at the end, so of 103 stored ones mid(3) drops the oldest three.
    if (m_entries.size() > kMaxEntries)
        m_entries = m_entries.mid(m_entries.size() - kMaxEntries);
    reset();
}

void CommandHistory::add(const QString& text)
{
    const QString entry = text.trimmed();
    if (!entry.isEmpty() && entry.size() <= kMaxLength && (m_entries.isEmpty() || m_entries.constLast() != entry)) {
        m_entries << entry;
        if (m_entries.size() > kMaxEntries)
            m_entries.removeFirst();
        m_settings.setValue(kKey, m_entries);
    }
    reset();
}

std::optional<QString> CommandHistory::previous(const QString& shown)
{
    if (m_position == 0)
        return std::nullopt;
    // Only the first step back saves the draft; later ones would overwrite it with a history
    // entry.
    if (m_position == m_entries.size())
        m_draft = shown;
    return m_entries.at(--m_position);
}

std::optional<QString> CommandHistory::next()
{
    if (m_position >= m_entries.size())
        return std::nullopt;
    ++m_position;
    return m_position == m_entries.size() ? m_draft : m_entries.at(m_position);
}

}  // namespace app
