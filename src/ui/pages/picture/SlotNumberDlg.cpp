/*
 * Builds a one-field form and closes it with OK only when the field exchange could read the edit,
 * leaving the number in m_nSlot.
 */
#include "ui/pages/picture/SlotNumberDlg.h"

#include "ui/main/FieldExchange.h"
#include "ui/main/Form.h"

#include <QLineEdit>
#include <QPushButton>

namespace ui {

CSlotNumberDlg::CSlotNumberDlg(core::Prompts& prompts, QWidget* parent)
    : QDialog(parent), fields_(new FieldExchange(prompts))
{
    setWindowTitle(QStringLiteral("修改选中文件的存放位号"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Form form(this, 10);  // this dialog's template asks for a 10-point font
    form.Resize(144, 76);
    form.Label(QStringLiteral("请输入新位号："), 14, 15, 57, 8);
    edit_ = form.Edit("m_nSlot", 77, 12, 40, 14, Qt::AlignHCenter);
    QPushButton* ok = form.Button("okButton", QStringLiteral("确定"), 45, 40, 50, 14);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CSlotNumberDlg::accept);
    // Binds the edit to the member's address, so a successful read stores straight into m_nSlot
    // and accept() copies nothing.
    fields_->Int(edit_, &m_nSlot);
    fields_->Write();
}

CSlotNumberDlg::~CSlotNumberDlg()
{
    // The exchange is held by a plain pointer and has no other owner here.
    delete fields_;
}

void CSlotNumberDlg::accept()
{
    if (fields_->Read())
        QDialog::accept();
}

}  // namespace ui
