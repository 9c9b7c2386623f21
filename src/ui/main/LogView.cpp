#include "ui/main/LogView.h"

#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace ui {

void WrapCounter::SetLayout(const QFont& font, qreal width)
{
    font_ = font;
    width_ = width;
    cache_.clear();
}

void WrapCounter::Reset()
{
    completed_ = 0;
    line_.clear();
    lineWidth_ = 0;
}

qreal WrapCounter::Advance(QStringView piece)
{
    if (piece.size() > 4)
        return QFontMetricsF(font_).horizontalAdvance(piece.toString());
    const QString key = piece.toString();
    auto it = cache_.constFind(key);
    if (it != cache_.constEnd())
        return *it;
    const qreal w = QFontMetricsF(font_).horizontalAdvance(key);
    cache_.insert(key, w);
    return w;
}

void WrapCounter::Append(QStringView text)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\n'))
            continue;
        AddToLine(text.mid(from, i - from));
        ++completed_;
        line_.clear();
        lineWidth_ = 0;
        from = i + 1;
    }
    AddToLine(text.mid(from));
}

void WrapCounter::AddToLine(QStringView piece)
{
    QString clean;
    if (piece.contains(QLatin1Char('\r'))) {
        clean = piece.toString().remove(QLatin1Char('\r'));
        piece = clean;
    }
    if (piece.isEmpty())
        return;
    line_ += piece;
    lineWidth_ += Advance(piece);
    if (width_ <= 0 || lineWidth_ <= width_ - 1)
        return;
    // Close to the edge: let the text layout decide where the line breaks,
    // exactly as the edit will.
    QTextLayout layout(line_, font_);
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
        l.setLineWidth(width_);
        lastStart = l.textStart();
        lastWidth = l.naturalTextWidth();
        ++lines;
    }
    layout.endLayout();
    if (lines > 1) {
        completed_ += lines - 1;
        line_ = line_.mid(lastStart);
        lineWidth_ = QFontMetricsF(font_).horizontalAdvance(line_);
    } else {
        lineWidth_ = qMax(lastWidth, lineWidth_ - 1);
    }
}

LogView::LogView(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(30);
    connect(&flushTimer_, &QTimer::timeout, this, &LogView::Flush);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!internal_)
            Recount();  // the user typed into the log
    });
    counter_.SetLayout(font(), WrapWidth());
}

qreal LogView::WrapWidth() const
{
    return viewport()->width() - 2 * document()->documentMargin();
}

void LogView::Append(const QString& text)
{
    if (text.isEmpty())
        return;
    pending_ += text;
    counter_.Append(text);
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

void LogView::Flush()
{
    flushTimer_.stop();
    if (pending_.isEmpty())
        return;
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum() - 2;
    internal_ = true;
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertText(pending_.remove(QLatin1Char('\r')));
    internal_ = false;
    pending_.clear();
    if (atEnd)
        bar->setValue(bar->maximum());
}

void LogView::Clear()
{
    flushTimer_.stop();
    pending_.clear();
    internal_ = true;
    clear();
    internal_ = false;
    counter_.Reset();
}

QString LogView::Text()
{
    QString t = toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t + pending_;
}

void LogView::Recount()
{
    counter_.SetLayout(font(), WrapWidth());
    counter_.Reset();
    counter_.Append(toPlainText());
    counter_.Append(pending_);
}

void LogView::resizeEvent(QResizeEvent* e)
{
    QPlainTextEdit::resizeEvent(e);
    Recount();
}

}  // namespace ui
