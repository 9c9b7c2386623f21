// The link controller: the link state every window, job and script reads,
// the send path shared by every command, reopening the port, the download
// time-out recovery, and the handlers of the port, baud-rate and model
// choices. It holds no widget: the window binds its controls to the signals
// and calls the handlers; tests and panelctl drive it directly.
#pragma once

#include "comm/SerialLink.h"
#include "core/LogSink.h"
#include "protocol/LineRates.h"
#include "protocol/Models.h"

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>

namespace core {
class Clock;
class Prompts;
}  // namespace core

namespace protocol {
struct Built;
}

namespace comm {

class PortMap;

enum class Log { Command, Receive };

// What a running download is asked to do, besides going on.
enum class DownloadStop {
    None,
    Cancel,  // the cancel button: end as a failed download, the port recovered
    Exit,    // the window closes: end at once and quietly, the port closed for good
};

class LinkController : public QObject, public ILinkOwner {
    Q_OBJECT
public:
    LinkController(core::Prompts& prompts, core::Clock& clock, const PortMap* ports = nullptr,
                   QObject* parent = nullptr);
    ~LinkController() override;

    // Link state; shared with workers, so every member is atomic.
    std::atomic<int> m_bPortOpen{0};
    std::atomic<int> m_bLinkIdle{1};
    std::atomic<int> m_bPaletteSet{0};
    std::atomic<int> m_bHandshakePending{0};
    std::atomic<int> m_nPort{1};
    std::atomic<int> m_nBaud{115200};
    std::atomic<int> m_nWriteBufferSize{1024};
    std::atomic<int> m_nSeconds{0};
    std::atomic<int> m_nModel{protocol::ModelNone};
    std::atomic<int> m_nMaxBaud{115200};
    std::atomic<int> m_nScreenWidth{0};
    std::atomic<int> m_nScreenHeight{0};
    // A download runs (from its start to its end, however it ends). The
    // module's report frees m_bLinkIdle between two pictures or libraries;
    // this keeps every other command out until the whole download is over.
    std::atomic<bool> m_bDownloadRunning{false};
    // Check box "显示指令": echo every command into the command log.
    std::atomic<bool> m_bShowCommands{false};
    // How far the link's writes had gone out when the last completion report
    // was read (CSerialLink::WrittenAtReceipt): set before it frees the link.
    std::atomic<qint64> m_nWrittenAtReport{0};

    CSerialLink m_link;

    // The logs and the owner of plain boxes (the main window).
    void SetLogs(core::LogSink* commandLog, core::LogSink* receiveLog);
    // The logs themselves, for code on the window's thread only.
    core::LogSink* CommandLogSink() const { return commandLog_; }
    core::LogSink* ReceiveLogSink() const { return receiveLog_; }
    void SetBoxOwner(QObject* owner) { boxOwner_ = owner; }
    QObject* BoxOwner() const { return boxOwner_; }
    // Who handles received bytes (the report handling).
    void SetByteHandler(std::function<void(quint8)> handler) { byteHandler_ = std::move(handler); }

    // The boxes; once the window is closing (StopForExit), boxes go nowhere.
    core::Prompts& Prompts() { return *activePrompts_.load(); }
    core::Clock& Clock() { return clock_; }

    // Echo (when "显示指令" is ticked), convert and write. From any thread.
    void SendCommandText(const QString& text);
    // A builder's command; a value that did not fit its field is a warning
    // box instead and nothing is sent (it would shift every later byte).
    bool SendBuilt(const protocol::Built& built);
    // Opens the port again with the current port, rate and write-buffer size.
    void ReopenPort();
    // Closes the port; what was written before still goes out first.
    void ClosePort();
    // A download's module stopped answering: log it, close and reopen the
    // port, reset the progress display. The caller has set the link idle.
    void RecoverFromTimeout();
    // The user cancelled a download: log it, reopen the port, reset the
    // progress display.
    void RecoverFromCancel();
    // The module reported a download stored while part of its data still
    // waited to go out: log it, drop the rest (the module would read it as
    // commands), reopen the port, reset the progress display, and send the
    // report's acknowledgement again (it was queued behind the data).
    void RecoverFromCutShort();
    // Adds text to a log, from any thread (it lands on the window's thread).
    void AppendToLog(Log log, const QString& text);
    // Stores the current time as the latest stamp and returns "  HH:MM:SS  ".
    QString StampNow();

    // Handlers of the port button and the three lists.
    void OnOpenClosePort();
    void OnPortChanged(int index);
    void OnBaudChanged(int index);
    void OnModelChanged(int index);

    // A download starts or ends (BeginDownload, EndDownload): sets
    // m_bDownloadRunning and tells the window (DownloadRunningChanged). A
    // start clears the last stop request.
    void SetDownloadRunning(bool running);
    // The cancel button: the running download stops at once (the rest of its
    // data dropped, the port closed) and ends as a failed one.
    void CancelDownload();
    // The window closes: the running download stops at once without a box,
    // and the port closes and opens no more.
    void StopForExit();
    DownloadStop StopRequested() const { return stopRequest_.load(); }

    // Timer 1: adds 1 to m_nSeconds every second while a download waits.
    void StartSecondsTimer();
    void StopSecondsTimer();

    // The checks that open every command handler; each shows its message
    // and answers false when it fails.
    bool CheckIdle(QObject* owner);     // "串口忙！", plain box of `owner`
    bool CheckPortOpen();               // "串口没有打开，请打开串口！", warning
    bool CheckPaletteSet();             // "请先设置调色板！", warning

    // Progress display of the window (bar 0..max and the text beside it).
    void SetProgressRange(int max);
    void SetProgressPosition(int pos);
    void SetProgressText(const QString& text);

    // Selects a rate in the baud list without running OnBaudChanged.
    void ShowBaudSelection(int index) { emit BaudSelectionChanged(index); }

    // The status line and the port button's caption, both from m_bPortOpen
    // (with the port and rate): they always agree with it and each other.
    QString StatusText() const;
    QString PortButtonCaption() const;
    QString DeviceDescription() const;  // "COM1 = /dev/ttyS0" for tooltips

    static QString ClosedStatusText();
    static QString OpenStatusText(int port, int baud);

    // ILinkOwner
    void OnLinkByte(quint8 byte, int portNumber) override;
    void OnLinkLost(int portNumber) override;

signals:
    // m_bPortOpen (or the rate it shows) has changed: StatusText and
    // PortButtonCaption say what now. From any thread.
    void PortStateChanged();
    void DownloadRunningChanged(bool running);
    void PortSelectionChanged(int index);
    void BaudSelectionChanged(int index);
    void DeviceChanged(const QString& description);
    void ProgressRangeChanged(int max);
    void ProgressPositionChanged(int pos);
    void ProgressTextChanged(const QString& text);

private:
    bool OpenWithCurrentSettings();
    void Recover(const QString& logText, bool dropQueued);
    void SetPortOpen(bool open);

    std::atomic<core::Prompts*> activePrompts_;
    std::atomic<DownloadStop> stopRequest_{DownloadStop::None};
    core::Clock& clock_;
    const PortMap* ports_;
    core::LogSink* commandLog_ = nullptr;
    core::LogSink* receiveLog_ = nullptr;
    QObject* boxOwner_ = nullptr;
    std::function<void(quint8)> byteHandler_;

    mutable QMutex textMutex_;
    QDateTime m_timeStamp;
    std::atomic<int> secondsTimer_{0};
};

}  // namespace comm
