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
    virtual void Append(const QString& text) = 0;
    // Lines as the log shows them, wrapped lines included.
    virtual int LineCount() = 0;
    virtual void Clear() = 0;
    virtual QString Text() = 0;
};

// A log held as text. Lines wrap at `wrapColumns` characters when it is
// above 0 (a stand-in for the window's wrapping).
class TextLogSink : public LogSink {
public:
    explicit TextLogSink(int wrapColumns = 0) : wrap_(wrapColumns) {}
    void Append(const QString& text) override;
    int LineCount() override;
    void Clear() override;
    QString Text() override { return text_; }

private:
    QString text_;
    int wrap_;
    int lines_ = 1;      // lines counted so far
    int lastLength_ = 0; // characters on the last line
};

}  // namespace core
