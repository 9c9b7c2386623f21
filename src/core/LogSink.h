// A log of the tool's window (the command log or the receive log) as the
// non-widget code sees it. The window supplies sinks backed by its edits;
// tests and panelctl use TextLogSink.
#pragma once

#include <QString>

namespace core {

class LogSink {
public:
    virtual ~LogSink() = default;
    // Adds text at the end; "\r\n" ends a line.
    virtual void append(const QString& text) = 0;
    // Lines as the log shows them, wrapped lines included.
    virtual int lineCount() = 0;
    virtual void clearLog() = 0;
    virtual QString text() = 0;
};

// A log held as text. Lines wrap at `wrapColumns` characters when it is
// above 0 (a stand-in for the window's wrapping).
class TextLogSink : public LogSink {
public:
    explicit TextLogSink(int wrapColumns = 0) : m_wrap(wrapColumns) {}
    void append(const QString& text) override;
    int lineCount() override;
    void clearLog() override;
    QString text() override { return m_text; }

private:
    QString m_text;
    int m_wrap;
    int m_lines = 1;      // lines counted so far
    int m_lastLength = 0; // characters on the last line
};

}  // namespace core
