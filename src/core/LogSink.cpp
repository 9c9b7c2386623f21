/*
 * Keeps a log as plain text and counts its lines while text arrives, so lineCount() need not scan
 * it.
 */
#include "core/LogSink.h"

namespace core {

void TextLogSink::append(const QString& text)
{
    m_text += text;
    for (QChar c : text) {
        if (c == QLatin1Char('\r'))
            continue;
        if (c == QLatin1Char('\n')) {
            ++m_lines;
            m_lastLength = 0;
            continue;
        }
        // Wraps only when a further character comes: at width 3, "abc" is one line, "abcd" two.
        if (m_wrap > 0 && m_lastLength == m_wrap) {
            ++m_lines;
            m_lastLength = 0;
        }
        ++m_lastLength;
    }
}

int TextLogSink::lineCount()
{
    return m_lines;
}

void TextLogSink::clearLog()
{
    m_text.clear();
    m_lines = 1;
    m_lastLength = 0;
}

}  // namespace core
