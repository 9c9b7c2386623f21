// The automatic demonstration's dialog.
#pragma once

#include "ui/main/UiContext.h"

#include <QDialog>

namespace ui {

class CDemoDlg : public QDialog {
    Q_OBJECT
public:
    CDemoDlg(UiContext& ctx, QWidget* parent = nullptr);

private:
    UiContext& ctx_;
};

}  // namespace ui
