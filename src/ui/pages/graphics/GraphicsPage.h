// The graphics page of the tool's window.
#pragma once

#include "ui/main/UiContext.h"

#include <QWidget>

namespace ui {

class CGraphicsPage : public QWidget {
    Q_OBJECT
public:
    CGraphicsPage(UiContext& ctx, QWidget* parent = nullptr);

private:
    UiContext& ctx_;
};

}  // namespace ui
