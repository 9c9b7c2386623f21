// The about box.
#pragma once

#include <QDialog>

class QLabel;

namespace ui {

// The tool's name as every window, box and desktop entry shows it, and with
// the version of the build ("PanelTool 1.6").
QString toolName();
QString toolTitle();

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* e) override;

private:
    void retranslateUi();
    QLabel* m_name;
};

}  // namespace ui
