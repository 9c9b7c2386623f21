#include "ui/main/LogView.h"

#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace ui {

void WrapCounter::setLayout(const QFont& font, qreal width)
{
    m_font = font;
    m_width = width;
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
    if (lines > 1) {
        m_completed += lines - 1;
        m_line = m_line.mid(lastStart);
        m_lineWidth = QFontMetricsF(m_font).horizontalAdvance(m_line);
    } else {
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
        if (!m_internal)
            recount();  // the user typed into the log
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
    m_pending += text;
    m_counter.append(text);
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void LogView::flush()
{
    m_flushTimer.stop();
    if (m_pending.isEmpty())
        return;
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum() - 2;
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
