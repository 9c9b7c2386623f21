// The automatic demonstration's dialog: which shows to play, once or in a
// loop, with or without the buzzer. It only renders and forwards: the shows
// are app::DemoScript, played by app::DemoRunner on a worker thread.
#pragma once

#include "app/DemoRunner.h"
#include "app/DemoScript.h"
#include "ui/main/UiContext.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace ui {

class Form;

class DemoDialog : public QDialog {
    Q_OBJECT
public:
    DemoDialog(UiContext& ctx, QWidget* parent = nullptr);
    ~DemoDialog() override;

    // True while a loop run goes on.
    bool isLooping() const { return m_looping; }

    void onSingleRun();   // "单次演示"
    void onLoopRun();     // "循环演示" / "停止演示"
    void onCloseDemo();   // "关闭" and the close box

protected:
    bool setInitialState();
    // Escape and Enter do nothing: the dialog ends only through onCloseDemo,
    // which stops the workers first.
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void singleRunWorker();
    void loopRunWorker();
    void onSingleRunEnded();
    QCheckBox* addBox(Form& f, const char* name, const char* text, app::DemoBox box);

    QPushButton* m_singleButton;
    QPushButton* m_loopButton;  // "循环演示" or "停止演示"
    QLabel* m_pictureHint;      // the slots the picture show needs
    bool m_looping = false;
    app::DemoChoices m_choices;
    app::DemoRunner m_singleRun;  // worker of the latest single run
    app::DemoRunner m_loopRun;    // worker of the current loop run
};

}  // namespace ui
