// The text page of the tool's window.
#pragma once

#include "ui/main/UiContext.h"

#include <QWidget>

namespace ui {

class CTextPage : public QWidget {
    Q_OBJECT
public:
    CTextPage(UiContext& ctx, QWidget* parent = nullptr);

private:
    UiContext& ctx_;
};

}  // namespace ui
