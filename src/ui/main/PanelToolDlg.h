// The tool's window: port and module settings, the palette, the device
// buttons, the three pages, the two logs and the progress display. It holds
// no link state of its own: it binds its controls to the link controller,
// the report handling, the palette and the device commands.
#pragma once

#include "ui/main/UiContext.h"

#include <QDialog>

class QComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace ui {

class CGraphicsPage;
class DialogUnits;
class CPicturePage;
class CTextPage;
class ColorSwatch;
class LogView;

QIcon AppIcon();

class CPanelToolDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPanelToolDlg(UiContext& ctx, QWidget* parent = nullptr);
    ~CPanelToolDlg() override;

    CGraphicsPage* m_graphicsPage;
    CPicturePage* m_picturePage;
    CTextPage* m_textPage;

    QProgressBar* m_progress;
    QLineEdit* m_editProgress;
    QPushButton* m_btnCancelDownload;  // "取消": enabled while a download runs
    LogView* m_editCommandLog;
    QCheckBox* m_chkShowCommands;
    QComboBox* m_comboModel;
    QCheckBox* m_chkShowData;
    QPushButton* m_btnBacklight;
    LogView* m_editReceiveLog;
    QLineEdit* m_editStatus;
    ColorSwatch* m_swatchBack;
    ColorSwatch* m_swatchFore;
    QPushButton* m_btnPort;
    QComboBox* m_comboBaud;
    QComboBox* m_comboPort;
    QTabWidget* m_tab;

    void OnSendData();
    void OnClearSendArea();
    void OnClearReceiveArea();
    void OnAutoDemo();
    void OnAbout();

protected:
    // Closing while a download runs asks first; closing anyway stops the
    // download at once and releases the port.
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void Build();
    void Bind();
    // The room a line edit takes around its text, in pixels.
    static int TextChrome(const QLineEdit* edit);
    // The status line, "进度：", the progress text, the bar and "取消", side
    // by side without overlapping, each as wide as its longest text needs.
    void LayOutBottomRow(const DialogUnits& units, QLabel* progressLabel);
    // The status line and the port button, from the link's open state.
    void ShowPortState();
    // The status line's tooltip: the status with the device behind the port.
    void UpdateStatusToolTip();

    UiContext& ctx_;
};

}  // namespace ui
