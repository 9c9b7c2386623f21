// The tool's window: port and module settings, the palette, the device
// buttons, the three pages, the two logs and the progress display. It holds
// no link state of its own: it binds its controls to the link controller,
// the report handling, the palette and the device commands.
#pragma once

#include "core/Problem.h"
#include "ui/main/LinkPresenter.h"
#include "ui/main/UiContext.h"

#include <QDialog>
#include <memory>
#include <optional>

class QComboBox;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace app {
class BuiltinModule;
class CommandHistory;
class MirrorSession;
class Settings;
}  // namespace app
namespace core {
class LanguageSetting;
enum class Language;
}  // namespace core

namespace ui {

class GraphicsPage;
class PortBox;
class DialogUnits;
class PicturePage;
class TextPage;
class ColorSwatch;
class LogView;
class EchoLines;
class MirrorView;

QIcon appIcon();

class MainWindow : public QDialog {
    Q_OBJECT
public:
    // How long a note keeps the status line before the port's state returns.
    static constexpr int kNoteMs = 5000;

    explicit MainWindow(UiContext& ctx, QWidget* parent = nullptr);
    ~MainWindow() override;

    void onSendData();
    void onClearSendArea();
    void onClearReceiveArea();
    void onAutoDemo();
    void onAbout();
    // Writes a log, as shown, to a file the user picks (UTF-8).
    void onSaveLog(LogView* log);
    // What the tool has sent to the module (since the model or port last
    // changed), to a file the user picks: as a script `panelctl run` plays,
    // with the pauses between the writes, or as a C header of the same.
    void onSaveScript();
    void onSaveHeader();
    // The mirror pane beside the controls: shown, the window grows by it
    // where the screen has room; hidden, it gives that room back.
    void setMirrorShown(bool shown);
    bool isMirrorShown() const;
    // What the tool remembers: read at the start, written at the close.
    void restoreSettings();
    void saveSettings();
    // The window's context menu offers the languages and switches through
    // `language`; without one it offers none.
    void setLanguageSetting(core::LanguageSetting* language);
    void chooseLanguage(core::Language language);
    // The baud list's right-click command: the handshake at each rate until
    // the module answers; the list and the log show the rate found.
    void onFindRate();
    // The built-in virtual module while its port is open (null otherwise).
    const app::BuiltinModule* builtinModule() const { return m_builtin.get(); }

protected:
    // Closing while a download runs asks first; closing anyway stops the
    // download at once and releases the port.
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void build();
    void bind();
    // The room a line edit takes around its text, in pixels.
    static int textChrome(const QLineEdit* edit);
    // The status line and the progress text as wide as their longest texts
    // need, in the language shown.
    void sizeBottomRow();
    // The window's size and place on the screen it opens on: the default
    // size, or less where the screen is smaller; a remembered place only
    // where it lies on a screen.
    void fitToScreen(const QPoint* remembered);
    // The status line and the port button, from the link's open state.
    void showPortState();
    // A routine event in the status line, until the port's state comes back
    // (after kNoteMs, or sooner when it changes).
    void showNote(const QString& text);
    // The status line's tooltip: the status with the device behind the port.
    void updateStatusToolTip();
    // The port list shows the port the link uses.
    void showLinkPort();
    app::Settings& settings();
    // Every text again, in the language installed now.
    void retranslateUi();
    // The baud list's right-click menu and what a search's end shows.
    void addFindRateCommand();
    void addReopenWhenBackChoice();
    void addBuiltinPaceChoice();
    void showFoundRate(int baud);
    // The port button, the port list and the rate list; a refusal puts the
    // list back and shows its box.
    void onOpenClosePort();
    void onPortChosen(int row);
    // The built-in module made, its pty chosen and opened at the list's rate.
    std::optional<core::Problem> openBuiltinModule();
    void onRateChosen(int row);
    void showRate(int baud);
    // A problem of an operation the window started, in its box.
    void showProblem(const std::optional<core::Problem>& problem);
    // The pane's view of the session's mirror, made again for a new one.
    void showMirror();
    // The width the pane adds to the window: its own and the splitter handle's.
    int mirrorRoom() const;
    // The splitter's sizes for a window `total` wide with the pane shown.
    void splitPane(int total);
    // The pane's least size changed (its scale): the window's follows, and
    // the window grows by what the pane lacks where the screen has room.
    void followPaneLeastSize();
    // The least size of the window's contents, the pane's included when shown.
    QSize leastSize() const;
    // The sent bytes as a script (comments first); and the line above it that
    // says where they went.
    QByteArray sentScript() const;
    QString sentOrigin() const;
    void writeOutput(const QString& path, const QByteArray& bytes);

    UiContext& m_context;
    LinkPresenter m_linkPresenter;
    core::LanguageSetting* m_language = nullptr;
    GraphicsPage* m_graphicsPage;
    PicturePage* m_picturePage;
    TextPage* m_textPage;

    QProgressBar* m_progressBar;
    QLineEdit* m_progressText;
    QPushButton* m_cancelDownloadButton;  // "取消": enabled while a download runs
    LogView* m_commandLog;
    QCheckBox* m_showCommandsCheck;
    QComboBox* m_modelBox;
    QCheckBox* m_showDataCheck;
    QPushButton* m_backlightButton;
    LogView* m_receiveLog;
    std::unique_ptr<EchoLines> m_echoLines;  // the command echoes, in the receive log
    QLineEdit* m_statusLine;
    ColorSwatch* m_backSwatch;
    ColorSwatch* m_foreSwatch;
    QPushButton* m_portButton;
    QComboBox* m_baudBox;
    QAction* m_findRateAction = nullptr;
    QAction* m_reopenWhenBackAction = nullptr;
    QAction* m_builtinFastAction = nullptr;  // the built-in module's line at full speed
    PortBox* m_portBox;
    QTabWidget* m_tab;
    QWidget* m_content;  // the scroll area's page, all controls on it
    QSplitter* m_splitter;  // the scroll area, then the mirror pane
    QWidget* m_mirrorPane;
    QLabel* m_noMirrorLabel;  // in the pane while no model is chosen
    MirrorView* m_mirrorView = nullptr;
    QPushButton* m_mirrorButton;
    QAction* m_saveScriptAction;
    QAction* m_saveHeaderAction;
    std::unique_ptr<app::MirrorSession> m_session;
    int m_widthWithoutPane = 0;  // the window's width before the pane was shown
    int m_widthWithPane = 0;     // and just after
    std::unique_ptr<app::Settings> m_ownSettings;  // when the context brings none
    std::unique_ptr<app::CommandHistory> m_history;
    int m_portRefreshTimer = 0;
    int m_noteTimer = 0;  // while a note takes the status line's place
    // The last row of the port list is chosen; its module exists while its
    // port is open.
    bool m_builtinChosen = false;
    std::unique_ptr<app::BuiltinModule> m_builtin;
};

}  // namespace ui
