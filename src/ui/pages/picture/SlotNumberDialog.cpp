#include "ui/pages/picture/SlotNumberDialog.h"

#include "ui/main/FieldExchange.h"
#include "ui/main/Form.h"
#include "ui/main/Translatable.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

SlotNumberDialog::SlotNumberDialog(core::Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_fields(std::make_unique<FieldExchange>(prompts))
{
    setSourceText(this, metaObject()->className(), QT_TR_NOOP("修改选中文件的存放位号"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Form form(this, 10);  // this dialog's template asks for a 10-point font
    form.resize(144, 76);
    form.label(QT_TR_NOOP("请输入新位号："), 14, 15, 57, 8);
    m_edit = form.edit("slotEdit", 77, 12, 40, 14, Qt::AlignHCenter);
    QPushButton* ok = form.button("okButton", QT_TR_NOOP("确定"), 45, 40, 50, 14);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &SlotNumberDialog::accept);
    m_fields->number(m_edit, &m_slot);
    m_fields->write();
}

SlotNumberDialog::~SlotNumberDialog() = default;

void SlotNumberDialog::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslate(this);
    QDialog::changeEvent(e);
}

void SlotNumberDialog::accept()
{
    if (m_fields->read())
        QDialog::accept();
}

}  // namespace ui
