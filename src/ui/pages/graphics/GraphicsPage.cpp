#include "ui/pages/graphics/GraphicsPage.h"

#include "ui/main/Form.h"

namespace ui {

CGraphicsPage::CGraphicsPage(UiContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx)
{
    Form form(this);
    form.Resize(371, 191);
}

}  // namespace ui
