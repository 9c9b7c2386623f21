// The command log and the receive log: multi-line edits the user may also
// type into. Text handed over is appended at the end and reaches the screen
// once per event-loop turn (a flooding module would otherwise cost one
// layout per byte); the number of lines, wrapped lines included, is kept up
// to date at every append so that the receive log's line limit acts on the
// exact byte that crosses it.
#pragma once

#include "core/LogSink.h"

#include <QAction>
#include <QFont>
#include <QHash>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace app {
class CommandHistory;
}

namespace ui {

// Counts the lines a text takes when wrapped as a QPlainTextEdit wraps it.
class WrapCounter {
public:
    void setLayout(const QFont& font, qreal width);
    void reset();
    void append(QStringView text);
    int lines() const { return m_completed + 1; }

private:
    void addToLine(QStringView piece);
    qreal advance(QStringView piece);

    QFont m_font;
    qreal m_width = 0;
    int m_completed = 0;
    QString m_line;
    qreal m_lineWidth = 0;
    QHash<QString, qreal> m_cache;
};

class LogView : public QPlainTextEdit, public core::LogSink {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);

    void append(const QString& text) override;
    int lineCount() override { return m_counter.lines(); }
    void clearLog() override;
    QString text() override;  // lines end in "\r\n"

    // True when the next text appended starts a line.
    bool atLineStart() const;
    // Puts text still waiting onto the screen now.
    void flush();

    // The receive log's rules: every line starts with the time `stamp` gives
    // unless it has one; a module's raw bytes ("AA 00 ") go on lines of their
    // own, at most kBytesPerLine to a line so that none wraps; a message
    // after raw bytes starts a new line.
    void setTimeStamps(std::function<QString()> stamp) { m_stamp = std::move(stamp); }
    static constexpr int kBytesPerLine = 16;

    // Up on the first line and Down on the last walk through `history`
    // (the send box); null: they move the cursor only.
    void setHistory(app::CommandHistory* history) { m_history = history; }
    // The whole lines the selection touches (the cursor's line when none),
    // to the clipboard, as shown.
    void copySelectedLines();

    // More commands for the context menu, after "保存..." (the window's
    // other ways of saving what the log stands for).
    void addMenuAction(QAction* action) { m_menuActions.append(action); }

signals:
    // "保存..." in the context menu: the window asks where and writes.
    void saveRequested();
    // The context menu is about to open: the added commands may be set
    // enabled or not.
    void menuAboutToShow();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void recount();
    qreal wrapWidth() const;
    // `text` with the receive log's rules applied, from the state it leaves.
    QString withLineRules(const QString& text);
    void appendText(const QString& text);

    enum class Line { Start, Message, Raw };
    std::function<QString()> m_stamp;
    Line m_line = Line::Start;
    int m_rawBytes = 0;  // on the current raw line

    WrapCounter m_counter;
    QString m_pending;
    QTimer m_flushTimer;
    bool m_internal = false;
    app::CommandHistory* m_history = nullptr;
    QList<QPointer<QAction>> m_menuActions;
};

// The receive log as the link's command echoes reach it ("\r\n", the time
// stamp, "指令：", the command text): each echo a line of its own between
// what the module sends. The send box never gets them: a send takes the
// whole box, so an echo there would go out again with the next press.
class EchoLines : public core::LogSink {
public:
    explicit EchoLines(LogView& log) : m_log(log) {}
    void append(const QString& text) override;
    int lineCount() override { return m_log.lineCount(); }
    void clearLog() override { m_log.clearLog(); }
    QString text() override { return m_log.text(); }

private:
    LogView& m_log;
};

}  // namespace ui
