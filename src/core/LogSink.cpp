#include "core/LogSink.h"

namespace core {

void TextLogSink::Append(const QString& text)
{
    text_ += text;
    for (QChar c : text) {
        if (c == QLatin1Char('\r'))
            continue;
        if (c == QLatin1Char('\n')) {
            ++lines_;
            lastLength_ = 0;
            continue;
        }
        if (wrap_ > 0 && lastLength_ == wrap_) {
            ++lines_;
            lastLength_ = 0;
        }
        ++lastLength_;
    }
}

int TextLogSink::LineCount()
{
    return lines_;
}

void TextLogSink::Clear()
{
    text_.clear();
    lines_ = 1;
    lastLength_ = 0;
}

}  // namespace core
