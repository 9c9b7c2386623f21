#include "ui/pages/picture/PicturePage.h"

#include "ui/main/Form.h"

namespace ui {

CPicturePage::CPicturePage(UiContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx)
{
    Form form(this);
    form.Resize(371, 191);
}

}  // namespace ui
