#include "ui/pages/text/TextPage.h"

#include "ui/main/Form.h"

namespace ui {

CTextPage::CTextPage(UiContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx)
{
    Form form(this);
    form.Resize(371, 191);
}

}  // namespace ui
