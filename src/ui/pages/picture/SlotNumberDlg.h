// The small dialog that asks for a picture's new slot number. A new one is
// made for each use, so its edit always opens with 0.
#pragma once

#include <QDialog>

class QLineEdit;

namespace core {
class Prompts;
}

namespace ui {

class FieldExchange;

class CSlotNumberDlg : public QDialog {
    Q_OBJECT
public:
    CSlotNumberDlg(core::Prompts& prompts, QWidget* parent = nullptr);
    ~CSlotNumberDlg() override;

    int m_nSlot = 0;

    void accept() override;  // "确定": reads the field; stays open on a bad number

private:
    QLineEdit* edit_;
    FieldExchange* fields_;
};

}  // namespace ui
