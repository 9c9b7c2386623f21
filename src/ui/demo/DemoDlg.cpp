#include "ui/demo/DemoDlg.h"

#include "ui/main/Form.h"

namespace ui {

CDemoDlg::CDemoDlg(UiContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setWindowTitle(QStringLiteral("自动演示"));
    Form form(this);
    form.Resize(316, 244);
}

}  // namespace ui
