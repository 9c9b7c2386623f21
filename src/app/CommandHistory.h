// The command texts sent from the send box, newest last, kept across runs in
// the settings. Up and Down walk through them; what was typed before the
// walk began comes back after the newest.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace app {

class Settings;

class CommandHistory {
public:
    static constexpr int kMaxEntries = 100;
    static constexpr int kMaxLength = 4096;  // a longer text is sent but not kept

    explicit CommandHistory(Settings& settings);

    // A text that went out: kept (once, when it repeats the newest) and saved.
    void add(const QString& text);
    // The text before the one shown; `shown` is what the box holds now (kept
    // as the draft when the walk begins). Nothing at the oldest.
    std::optional<QString> previous(const QString& shown);
    // The text after the one shown, or the draft after the newest; nothing
    // when no walk is under way.
    std::optional<QString> next();
    // Ends a walk: the box was edited or sent.
    void reset() { m_position = int(m_entries.size()); }
    QStringList entries() const { return m_entries; }

private:
    Settings& m_settings;
    QStringList m_entries;
    int m_position = 0;  // m_entries.size(): not walking
    QString m_draft;
};

}  // namespace app
