// The picture page of the tool's window.
#pragma once

#include "ui/main/UiContext.h"

#include <QWidget>

namespace ui {

class CPicturePage : public QWidget {
    Q_OBJECT
public:
    CPicturePage(UiContext& ctx, QWidget* parent = nullptr);

private:
    UiContext& ctx_;
};

}  // namespace ui
