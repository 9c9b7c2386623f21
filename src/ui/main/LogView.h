// The command log and the receive log: multi-line edits the user may also
// type into. Text handed over is appended at the end and reaches the screen
// once per event-loop turn (a flooding module would otherwise cost one
// layout per byte); the number of lines, wrapped lines included, is kept up
// to date at every append so that the receive log's line limit acts on the
// exact byte that crosses it.
#pragma once

#include "core/LogSink.h"

#include <QFont>
#include <QHash>
#include <QPlainTextEdit>
#include <QTimer>

namespace ui {

// Counts the lines a text takes when wrapped as a QPlainTextEdit wraps it.
class WrapCounter {
public:
    void SetLayout(const QFont& font, qreal width);
    void Reset();
    void Append(QStringView text);
    int Lines() const { return completed_ + 1; }

private:
    void AddToLine(QStringView piece);
    qreal Advance(QStringView piece);

    QFont font_;
    qreal width_ = 0;
    int completed_ = 0;
    QString line_;
    qreal lineWidth_ = 0;
    QHash<QString, qreal> cache_;
};

class LogView : public QPlainTextEdit, public core::LogSink {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);

    void Append(const QString& text) override;
    int LineCount() override { return counter_.Lines(); }
    void Clear() override;
    QString Text() override;  // lines end in "\r\n"

    // Puts text still waiting onto the screen now.
    void Flush();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Recount();
    qreal WrapWidth() const;

    WrapCounter counter_;
    QString pending_;
    QTimer flushTimer_;
    bool internal_ = false;
};

}  // namespace ui
