// The small dialog that asks for a picture's new slot number. It opens at the
// row's slot; OK takes a whole number that no other row uses, Cancel keeps
// the row as it was.
#pragma once

#include <QDialog>
#include <functional>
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
    // `refusal` answers a slot with why it cannot be taken (empty: it can).
    SlotNumberDialog(core::Prompts& prompts, int current, std::function<QString(int)> refusal,
                     QWidget* parent = nullptr);
    ~SlotNumberDialog() override;

    // The number read by OK.
    int slot() const { return m_slot; }

    void accept() override;  // OK: stays open on a bad number or a refused slot

protected:
    void changeEvent(QEvent* e) override;

private:
    // The size its contents need, and wide enough for the whole title
    // beside a title bar's icon and buttons.
    void fitSize();

    core::Prompts& m_prompts;
    std::function<QString(int)> m_refusal;
    int m_slot = 0;
    QLineEdit* m_edit;
    std::unique_ptr<FieldExchange> m_fields;
};

}  // namespace ui
