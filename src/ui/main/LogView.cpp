/*
 * Collects log text, counts its wrapped lines at once and puts it into the edit in batches. Text
 * goes from append through withLineRules, if a stamp function is set, to appendText, which feeds
 * both the WrapCounter and m_pending; a timer then lets flush move m_pending into the document.
 * The log's full content is therefore the document plus m_pending, and code that needs both
 * flushes first or adds the two. m_internal marks the view's own changes, so that textChanged
 * treats the others as typing.
 */
#include "ui/main/LogView.h"

#include "app/CommandHistory.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextLayout>

namespace ui {

void WrapCounter::setLayout(const QFont& font, qreal width)
{
    m_font = font;
    m_width = width;
    // The cached widths belong to the old font.
    m_cache.clear();
}

void WrapCounter::reset()
{
    m_completed = 0;
    m_line.clear();
    m_lineWidth = 0;
}

qreal WrapCounter::advance(QStringView piece)
{
    // Only pieces of up to four characters are cached, such as the "AA " of a byte, which recur
    // often; longer ones are measured each time and do not fill the cache.
    if (piece.size() > 4)
        return QFontMetricsF(m_font).horizontalAdvance(piece.toString());
    const QString key = piece.toString();
    auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd())
        return *it;
    const qreal w = QFontMetricsF(m_font).horizontalAdvance(key);
    m_cache.insert(key, w);
    return w;
}

// Each '\n' closes a line, and the rest stays open for the next call: "ab\ncd" adds one completed
// line and leaves "cd" in m_line.
void WrapCounter::append(QStringView text)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\n'))
            continue;
        addToLine(text.mid(from, i - from));
        ++m_completed;
        m_line.clear();
        m_lineWidth = 0;
        from = i + 1;
    }
    addToLine(text.mid(from));
}

void WrapCounter::addToLine(QStringView piece)
{
    QString clean;
    if (piece.contains(QLatin1Char('\r'))) {
        clean = piece.toString().remove(QLatin1Char('\r'));
        piece = clean;
    }
    if (piece.isEmpty())
        return;
    m_line += piece;
    m_lineWidth += advance(piece);
    // The sum of separately measured pieces can differ slightly from the width of the joined text,
    // so the layout is consulted from one pixel before the edge. Without a positive width nothing
    // wraps.
    if (m_width <= 0 || m_lineWidth <= m_width - 1)
        return;
    // Close to the edge: let the text layout decide where the line breaks,
    // exactly as the edit will.
    QTextLayout layout(m_line, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    int lastStart = 0;
    qreal lastWidth = 0;
    for (;;) {
        QTextLine l = layout.createLine();
        if (!l.isValid())
            break;
        l.setLeadingIncluded(true);
        l.setLineWidth(m_width);
        lastStart = l.textStart();
        lastWidth = l.naturalTextWidth();
        ++lines;
    }
    layout.endLayout();
    // Every laid-out line but the last is final. With three lines, two are added to m_completed
    // and only the third stays open, so later layouts work on a short text.
    if (lines > 1) {
        m_completed += lines - 1;
        m_line = m_line.mid(lastStart);
        m_lineWidth = QFontMetricsF(m_font).horizontalAdvance(m_line);
    } else {
        // The line still fits; its summed width is corrected towards the measured one, downwards
        // by one pixel at most.
        m_lineWidth = qMax(lastWidth, m_lineWidth - 1);
    }
}

LogView::LogView(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(30);
    connect(&m_flushTimer, &QTimer::timeout, this, &LogView::flush);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_internal)
            return;
        recount();  // the user typed into the log
        if (m_history)
            m_history->reset();
    });
    m_counter.setLayout(font(), wrapWidth());
}

qreal LogView::wrapWidth() const
{
    return viewport()->width() - 2 * document()->documentMargin();
}

void LogView::append(const QString& text)
{
    if (text.isEmpty())
        return;
    appendText(m_stamp ? withLineRules(text) : text);
}

namespace {
// Bytes as the report handler shows them: "AA " each.
bool isRawData(const QString& text)
{
    // The trailing space is required: "0A FF " counts as bytes, "0A FF" as a message.
    static const QRegularExpression raw(QStringLiteral("^([0-9A-F]{2} )+$"));
    return raw.match(text).hasMatch();
}

bool startsWithTime(QStringView line)
{
    static const QRegularExpression time(QStringLiteral("^\\s*\\d\\d:\\d\\d:\\d\\d"));
    return time.match(line.toString()).hasMatch();
}
}  // namespace

// Adds times and line breaks according to m_line, which remembers across calls how the last text
// ended. A line may thus arrive in several pieces and still get one time. Bytes and messages never
// share a line.
QString LogView::withLineRules(const QString& text)
{
    const QString lineBreak = QStringLiteral("\r\n");
    QString out;
    if (isRawData(text)) {
        // Three characters make one byte. A break comes before a byte that follows an open message
        // or a full line, and a new line starts with the time and a count of zero.
        for (qsizetype i = 0; i < text.size(); i += 3) {
            if (m_line == Line::Message || (m_line == Line::Raw && m_rawBytes >= kBytesPerLine)) {
                out += lineBreak;
                m_line = Line::Start;
            }
            if (m_line == Line::Start) {
                out += m_stamp();
                m_rawBytes = 0;
            }
            out += text.mid(i, 3);
            m_line = Line::Raw;
            ++m_rawBytes;
        }
        return out;
    }
    if (m_line == Line::Raw) {
        // Text that brings its own line break ends the row of bytes itself; a second break would
        // leave an empty line.
        if (!text.startsWith(QLatin1Char('\n')) && !text.startsWith(lineBreak))
            out += lineBreak;
        m_line = Line::Start;
    }
    // Line by line: a line begun here gets the time unless it has one (or
    // continues the line before it, indented).
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        const QStringView line = QStringView(text).mid(from, next - from);
        const bool blank = line.trimmed().isEmpty();
        if (m_line == Line::Start && !blank && !startsWithTime(line) && !line.startsWith(QLatin1Char('\t'))) {
            // The time takes the place of an indent.
            qsizetype indent = 0;
            while (indent < line.size() && line[indent] == QLatin1Char(' '))
                ++indent;
            out += m_stamp() + line.mid(indent).toString();
        } else {
            out += line;
        }
        // Without a final '\n' the line stays open, and the next text continues it without a time.
        // From Start, "  ok\nrest" becomes time, "ok", time, "rest", and leaves Message.
        m_line = end < 0 ? Line::Message : Line::Start;
        from = next;
    }
    return out;
}

void LogView::appendText(const QString& text)
{
    m_pending += text;
    m_counter.append(text);
    // A running timer is not restarted, so a steady stream cannot keep putting off the flush.
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

bool LogView::atLineStart() const
{
    // Pending text comes after the document's, so its end decides while there is any.
    if (!m_pending.isEmpty())
        return m_pending.endsWith(QLatin1Char('\n'));
    return document()->lastBlock().text().isEmpty();
}

// Puts the text on a line of its own. "\r\nOK" is passed on as "OK\r\n" at a line start, and as
// "\r\nOK\r\n" when a line is still open.
void EchoLines::append(const QString& text)
{
    const QString lineBreak = QStringLiteral("\r\n");
    QString line = text.startsWith(lineBreak) ? text.mid(lineBreak.size()) : text;
    if (!m_log.atLineStart())
        line.prepend(lineBreak);
    m_log.append(line + lineBreak);
}

void LogView::flush()
{
    m_flushTimer.stop();
    if (m_pending.isEmpty())
        return;
    QScrollBar* bar = verticalScrollBar();
    // Taken before the insertion moves the maximum: the view follows new text only if it was at
    // the end, and a reader who scrolled up keeps the place.
    const bool atEnd = bar->value() >= bar->maximum() - 2;
    // Otherwise the textChanged handler would recount while m_pending still holds the inserted
    // text, counting it twice, and would reset the history.
    m_internal = true;
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertText(m_pending.remove(QLatin1Char('\r')));
    m_internal = false;
    m_pending.clear();
    if (atEnd)
        bar->setValue(bar->maximum());
}

void LogView::clearLog()
{
    // m_rawBytes needs no reset, as the next byte at Start sets it to zero.
    m_line = Line::Start;
    m_flushTimer.stop();
    m_pending.clear();
    m_internal = true;
    clear();
    m_internal = false;
    m_counter.reset();
}

QString LogView::text()
{
    QString t = toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t + m_pending;
}

// Counts everything again in display order, the document and then the pending text, since a new
// width or an edit can move any wrap point.
void LogView::recount()
{
    m_counter.setLayout(font(), wrapWidth());
    m_counter.reset();
    m_counter.append(toPlainText());
    m_counter.append(m_pending);
}

void LogView::resizeEvent(QResizeEvent* e)
{
    QPlainTextEdit::resizeEvent(e);
    recount();
}

}  // namespace ui

namespace ui {

void LogView::keyPressEvent(QKeyEvent* e)
{
    const bool up = e->key() == Qt::Key_Up && e->modifiers() == Qt::NoModifier;
    const bool down = e->key() == Qt::Key_Down && e->modifiers() == Qt::NoModifier;
    if (m_history && (up || down)) {
        // On the first (last) line shown, where the key could not move the cursor.
        const QTextCursor c = textCursor();
        const QTextLayout* layout = c.block().layout();
        const int line = layout->lineForTextPosition(c.positionInBlock()).lineNumber();
        // Wrapped lines count singly: in a first block wrapped over three lines, Up recalls only
        // from the topmost and otherwise moves the cursor.
        const bool atEdge = up ? c.blockNumber() == 0 && line <= 0
                               : c.blockNumber() == blockCount() - 1 && line >= layout->lineCount() - 1;
        if (atEdge) {
            // Pending text has to be in the document before it is replaced, or the next flush
            // would add it after the recalled command.
            flush();
            const std::optional<QString> recalled = up ? m_history->previous(toPlainText()) : m_history->next();
            if (recalled) {
                // Keeps the textChanged handler from resetting the history in the middle of
                // stepping through it.
                m_internal = true;
                setPlainText(*recalled);
                m_internal = false;
                recount();
                moveCursor(QTextCursor::End);
            }
            e->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

// Widens the selection to whole lines, wrapped parts included; with no selection it copies the
// cursor's line. In "ab\ncd", selecting "b" and the break copies "ab" and a line break.
void LogView::copySelectedLines()
{
    flush();
    const QTextCursor c = textCursor();
    QTextCursor lines(document());
    lines.setPosition(c.selectionStart());
    lines.movePosition(QTextCursor::StartOfBlock);
    lines.setPosition(c.selectionEnd(), QTextCursor::KeepAnchor);
    // A selection that ends at the start of a line takes that line no more.
    if (c.hasSelection() && lines.positionInBlock() == 0 && lines.position() > lines.anchor())
        lines.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    lines.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QGuiApplication::clipboard()->setText(lines.selection().toPlainText() + QLatin1Char('\n'));
}

void LogView::contextMenuEvent(QContextMenuEvent* e)
{
    // The caller owns the standard menu; it is deleted once exec returns.
    std::unique_ptr<QMenu> menu(createStandardContextMenu(e->pos()));
    menu->addSeparator();
    QAction* copyLines = menu->addAction(tr("复制所选行(&L)"), this, &LogView::copySelectedLines);
    copyLines->setObjectName(QStringLiteral("copyLinesAction"));
    QAction* save = menu->addAction(tr("保存到文件(&S)..."), this, &LogView::saveRequested);
    save->setObjectName(QStringLiteral("saveLogAction"));
    save->setShortcut(QKeySequence::Save);
    // Emitted before m_menuActions is read, so a directly connected slot can still adjust the
    // actions. The menu does not take ownership of those added below.
    emit menuAboutToShow();
    for (QAction* action : std::as_const(m_menuActions))
        if (action)
            menu->addAction(action);
    menu->exec(e->globalPos());
}

}  // namespace ui
