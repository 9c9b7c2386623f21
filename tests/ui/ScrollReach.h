// How much of a scroll area's page its scroll bars can bring into view.
#pragma once

#include <QScrollArea>
#include <QScrollBar>

namespace testing {

inline QSize scrollReach(const QScrollArea* scroll)
{
    return QSize(scroll->viewport()->width() + scroll->horizontalScrollBar()->maximum(),
                 scroll->viewport()->height() + scroll->verticalScrollBar()->maximum());
}

}  // namespace testing
