// The automatic demonstration's dialog: which shows to play, once or in a
// loop, with or without the buzzer. It only renders and forwards: the shows
// are app::DemoScript, played by app::DemoRunner on a worker thread.
#pragma once

#include "app/DemoRunner.h"
#include "app/DemoScript.h"
#include "ui/main/UiContext.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace ui {

class Form;

class CDemoDlg : public QDialog {
    Q_OBJECT
public:
    CDemoDlg(UiContext& ctx, QWidget* parent = nullptr);
    ~CDemoDlg() override;

    QPushButton* m_btnLoop;   // 1071: "循环演示" or "停止演示"
    int m_bLooping = 0;       // 1 while a loop run goes on

    void OnSingleRun();   // 1002 "单次演示"
    void OnLoopRun();     // 1071
    void OnCloseDemo();   // 1004 "关闭" and the close box

protected:
    bool OnInitDialog();
    // Escape and Enter do nothing: the dialog ends only through OnCloseDemo,
    // which stops the workers first.
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void SingleRunWorker();
    void LoopRunWorker();
    void OnSingleRunEnded();
    QCheckBox* AddBox(Form& f, const char* name, const QString& text, int y, app::DemoBox box);

    QPushButton* btnSingle_;
    app::DemoChoices choices_;
    app::DemoRunner m_hSingleThread;  // worker of the latest single run
    app::DemoRunner m_hLoopThread;    // worker of the current loop run
};

}  // namespace ui
