// The small dialog that asks for a picture's new slot number. A new one is
// made for each use, so its edit always opens with 0.
#pragma once

#include <QDialog>
#include <memory>

class QLineEdit;

namespace core {
class Prompts;
}

namespace ui {

class FieldExchange;

class SlotNumberDialog : public QDialog {
    Q_OBJECT
public:
    SlotNumberDialog(core::Prompts& prompts, QWidget* parent = nullptr);
    ~SlotNumberDialog() override;

    // The number read by "确定".
    int slot() const { return m_slot; }

    void accept() override;  // "确定": reads the field; stays open on a bad number

protected:
    void changeEvent(QEvent* e) override;

private:
    int m_slot = 0;
    QLineEdit* m_edit;
    std::unique_ptr<FieldExchange> m_fields;
};

}  // namespace ui
