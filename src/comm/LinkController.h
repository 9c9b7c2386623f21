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
#include "protocol/Reports.h"

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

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

// What a report read during a download item means (LinkController::judgeReport).
enum class ReportUse {
    Ordinary,    // no item awaits it, or it does not concern the item: handled as always
    EndsItem,    // the awaited report, after the whole payload: the item is stored
    Interrupts,  // any report before the payload has all gone out, or another 0x55 report
                 // after it: the module has left the download
};

// The report that interrupted a download item.
struct Interruption {
    protocol::ReportPair report;
};

class LinkController;

// LinkController::port() while a port of the machine's list is chosen.
constexpr int kListedPort = 0;

// A download's hold on the link (LinkController::beginDownload). However the
// download ends, the lease's end frees the link and clears the running flag.
class DownloadLease {
public:
    DownloadLease() = default;  // holds nothing: no download started
    DownloadLease(DownloadLease&& other) noexcept;
    DownloadLease& operator=(DownloadLease&& other) noexcept;
    DownloadLease(const DownloadLease&) = delete;
    DownloadLease& operator=(const DownloadLease&) = delete;
    ~DownloadLease() { release(); }

    explicit operator bool() const { return m_link != nullptr; }
    // Ends the download now; nothing more at the lease's end.
    void release();

private:
    friend class LinkController;
    explicit DownloadLease(LinkController& link) : m_link(&link) {}

    LinkController* m_link = nullptr;
};

class LinkController : public QObject {
    Q_OBJECT
public:
    LinkController(core::Prompts& prompts, core::Clock& clock, const PortMap* ports = nullptr,
                   QObject* parent = nullptr);
    ~LinkController() override;

    // The link state, read from any thread (download workers too).
    bool isPortOpen() const { return m_portOpen.load() != 0; }
    // No command awaits the module's completion report, and no download runs
    // or holds the link between two of its payloads.
    bool isIdle() const { return m_linkIdle.load() != 0; }
    bool isPaletteSet() const { return m_paletteSet.load() != 0; }
    bool isHandshakePending() const { return m_handshakePending.load() != 0; }
    // The COM number in use, or kListedPort for a port picked from the
    // machine's list (listedPath names it).
    int port() const { return m_port.load(); }
    QString listedPath() const;
    QString listedName() const;
    int baud() const { return m_baud.load(); }
    // The highest rate of the chosen model.
    int maxBaud() const { return m_maxBaud.load(); }
    int model() const { return m_model.load(); }
    QSize screenSize() const { return QSize(m_screenWidth.load(), m_screenHeight.load()); }
    // Seconds counted by timer 1 since it last started.
    int secondsWaited() const { return m_seconds.load(); }
    // The port's device vanished while open (adapter pulled); it stays so
    // until the port opens again or the user closes it.
    bool isPortLost() const { return m_portLost.load(); }
    // Waiting for the lost device to come back, to open it again.
    bool isAwaitingReturn() const { return m_returnWatch.load() != 0; }
    // Whether a lost port is opened again, at the same rate, once its
    // device is back (on unless switched off).
    bool reopensWhenBack() const { return m_reopenWhenBack.load(); }
    void setReopenWhenBack(bool on);
    // A download runs (from its start to its end, however it ends). The
    // module's report frees the link between two pictures or libraries;
    // this keeps every other command out until the whole download is over.
    bool isDownloadRunning() const { return m_downloadRunning.load(); }
    // Check box "显示指令": echo every command into the command log.
    bool showsCommands() const { return m_showCommands.load(); }
    void setShowCommands(bool on) { m_showCommands = on; }
    // The serial link itself, for what it tells (open, bytes gone out).
    const SerialLink& serialLink() const { return m_link; }

    // The rate of the next opening; the baud list is not changed.
    void setRate(int baud) { m_baud = baud; }
    // The highest rate downloads offer (a model sets it too).
    void setHighestRate(int baud) { m_maxBaud = baud; }
    // The model's code, highest rate and screen.
    void selectModel(const protocol::ModelInfo& model);
    // The palette has gone out once: drawing and text may follow.
    void markPaletteSet() { m_paletteSet = 1; }
    // A handshake went out; the module's answer ends it.
    void beginHandshake() { m_handshakePending = 1; }
    void endHandshake();
    // The link is busy until the module's completion report (or releaseBusy).
    void holdBusy() { m_linkIdle = 0; }
    void releaseBusy() { m_linkIdle = 1; }
    // The module's completion report was read: the link is free.
    void completionReported();
    // Writes bytes as they are; returns the write's end mark, as
    // SerialLink::writeBytes.
    qint64 writeBytes(const QByteArray& bytes) { return m_link.writeBytes(bytes); }
    // Waits until every queued write has gone out, at most `timeoutMs`.
    bool waitUntilWritten(int timeoutMs) { return m_link.waitUntilWritten(timeoutMs); }
    // Waits until the bytes up to `mark` have gone out (SerialLink::waitForWritten).
    bool waitForWritten(qint64 mark, int timeoutMs) { return m_link.waitForWritten(mark, timeoutMs); }
    qint64 written() const { return m_link.written(); }
    qint64 sent() const { return m_link.sent(); }
    // SerialLink::whenWritten and its cancel.
    int whenWritten(qint64 mark, QObject* context, std::function<void()> fn)
    {
        return m_link.whenWritten(mark, context, std::move(fn));
    }
    void cancelWhenWritten(int id) { m_link.cancelWhenWritten(id); }

    // A download item on the line, from its command to the module's report.
    // `awaited`: the second bytes of the 0x55 reports that end it well. Until
    // the payload has all gone out any report interrupts it, and so does
    // another 0x55 report after that: what is queued is dropped at once, the
    // report is neither acknowledged nor logged here (the download says what
    // happened and acknowledges it).
    void beginItem(const QByteArray& awaited);
    // Writes a piece of the item's payload; `last` marks the payload's end.
    qint64 writePayload(const QByteArray& piece, bool last);
    void endItem();
    std::optional<Interruption> interruption() const;
    // For the report handling, as a report is read (the window's thread).
    ReportUse judgeReport(protocol::ReportPair report);

    // A download starts: the link busy and every other command refused until
    // the lease ends. A start clears the last stop request.
    DownloadLease beginDownload();

    // The logs and the owner of plain boxes (the main window).
    void setLogs(core::LogSink* commandLog, core::LogSink* receiveLog);
    // The logs themselves, for code on the window's thread only.
    core::LogSink* commandLogSink() const { return m_commandLog; }
    core::LogSink* receiveLogSink() const { return m_receiveLog; }
    void setBoxOwner(QObject* owner) { m_boxOwner = owner; }
    QObject* boxOwner() const { return m_boxOwner; }
    // Who handles received bytes (the report handling).
    void setByteHandler(std::function<void(quint8)> handler) { m_byteHandler = std::move(handler); }

    // The boxes; once the window is closing (StopForExit), boxes go nowhere.
    core::Prompts& prompts() { return *m_activePrompts.load(); }
    core::Clock& clock() { return m_clock; }

    // Echo (when "显示指令" is ticked), convert and write. From any thread.
    // Returns the write's end mark (SerialLink::writeBytes); a refused text
    // writes nothing and gives the mark of what was written before.
    qint64 sendCommandText(const QString& text);
    // A builder's command; a value that did not fit its field is a warning
    // box instead and nothing is sent (it would shift every later byte).
    bool sendBuilt(const protocol::Built& built);
    // Opens the port again with the current port and rate.
    void reopenPort();
    // Opens the port again at `baud`, a rate of the table, and shows it in
    // the baud list; the module is not told (its rate stays as it was).
    void reopenAt(int baud);
    // Closes the port; what was written before still goes out first.
    void closePort();
    // A download's module stopped answering: log it, close and reopen the
    // port, reset the progress display. The caller has set the link idle.
    void recoverFromTimeout();
    // The user cancelled a download: log it, reopen the port, reset the
    // progress display.
    void recoverFromCancel();
    // The module reported a download stored while part of its data still
    // waited to go out: log it, drop the rest (the module would read it as
    // commands), reopen the port, reset the progress display, and send the
    // report's acknowledgement (held back while the data went out).
    void recoverFromCutShort();
    // The module left a download (another report came) or may have (the
    // tool stalled longer than the module waits): the same; the caller
    // acknowledges the report.
    void recoverFromBrokenDownload();
    // Adds text to a log, from any thread (it lands on the window's thread).
    void appendToLog(Log log, const QString& text);
    // Stores the current time as the latest stamp and returns "  HH:MM:SS  ".
    QString stampNow();

    // Handlers of the port button and the three lists. While a lost port
    // is awaited, the button stops the waiting: the port stays closed.
    void onOpenClosePort();
    void onPortChanged(int index);
    void onBaudChanged(int index);
    void onModelChanged(int index);
    // A port of the machine's list picked instead of a COM number: `path`
    // opens it, `name` shows in the status line. Refused as a COM change is.
    void onListedPortChosen(const QString& path, const QString& name);

    // The cancel button: the running download stops at once (the rest of its
    // data dropped, the port closed) and ends as a failed one.
    void cancelDownload();
    // The window closes: the running download stops at once without a box,
    // and the port closes and opens no more.
    void stopForExit();
    DownloadStop stopRequested() const { return m_stopRequest.load(); }

    // Timer 1: counts the seconds of a download's wait from 0, one a second.
    void startSecondsTimer();
    void stopSecondsTimer();

    // The checks that open every command handler; each shows its message
    // and answers false when it fails.
    bool checkIdle(QObject* owner);     // "串口忙！", plain box of `owner`
    bool checkPortOpen();               // "串口没有打开，请打开串口！", warning
    bool checkPaletteSet();             // "请先设置调色板！", warning

    // Progress display of the window (bar 0..max and the text beside it).
    void setProgressRange(int max);
    void setProgressPosition(int pos);
    void setProgressText(const QString& text);

    // Selects a rate in the baud list without running OnBaudChanged.
    void showBaudSelection(int index) { emit baudSelectionChanged(index); }

    // The status line and the port button's caption, both from isPortOpen()
    // (with the port and rate): they always agree with it and each other.
    QString statusText() const;
    QString portButtonCaption() const;
    QString deviceDescription() const;  // "COM1 = /dev/ttyS0" for tooltips

    static QString closedStatusText();
    static QString openStatusText(int port, int baud);
    static QString openStatusText(const QString& portName, int baud);

signals:
    // isPortOpen() (or the rate it shows) has changed: StatusText and
    // PortButtonCaption say what now. From any thread.
    void portStateChanged();
    void downloadRunningChanged(bool running);
    void portSelectionChanged(int index);
    void baudSelectionChanged(int index);
    // The module answered a handshake (on the thread that reads the port).
    void handshakeAnswered();
    // A lost port was opened again by itself, its device being back.
    void portReturned();
    void deviceChanged(const QString& description);
    void progressRangeChanged(int max);
    void progressPositionChanged(int pos);
    void progressTextChanged(const QString& text);

private:
    friend class DownloadLease;

    bool openWithCurrentSettings();
    void setDownloadRunning(bool running);
    void endDownload();
    void onLinkLost(const QString& device, const QString& reason);
    QString currentDevice() const;
    // Looks whether the lost port's device is back and opens it if so.
    void lookForReturn();
    void stopAwaitingReturn();
    bool isFree() const { return m_linkIdle && !m_downloadRunning; }
    // Refuses a port change while busy or open, putting the list back.
    bool mayChangePort();
    QString portName() const;
    static QString busyText();
    void recover(const QString& logText, bool dropQueued);
    void setPortOpen(bool open);

    // Shared with download workers, so every one is atomic.
    std::atomic<int> m_portOpen{0};
    std::atomic<int> m_linkIdle{1};
    std::atomic<int> m_paletteSet{0};
    std::atomic<int> m_handshakePending{0};
    std::atomic<int> m_port{1};
    std::atomic<int> m_baud{115200};
    std::atomic<int> m_seconds{0};
    std::atomic<int> m_model{protocol::ModelNone};
    std::atomic<int> m_maxBaud{115200};
    std::atomic<int> m_screenWidth{0};
    std::atomic<int> m_screenHeight{0};
    std::atomic<bool> m_downloadRunning{false};
    std::atomic<bool> m_showCommands{false};
    std::atomic<bool> m_portLost{false};
    std::atomic<bool> m_reopenWhenBack{true};
    std::atomic<int> m_returnWatch{0};  // the clock's timer that looks for the lost device

    SerialLink m_link;
    std::atomic<core::Prompts*> m_activePrompts;
    std::atomic<DownloadStop> m_stopRequest{DownloadStop::None};
    core::Clock& m_clock;
    const PortMap* m_ports;
    core::LogSink* m_commandLog = nullptr;
    core::LogSink* m_receiveLog = nullptr;
    QObject* m_boxOwner = nullptr;
    std::function<void(quint8)> m_byteHandler;

    // The download item on the line (beginItem ... endItem).
    mutable QMutex m_itemMutex;
    bool m_itemOpen = false;
    QByteArray m_awaited;
    qint64 m_payloadEnd = 0;  // the payload's end mark, once it has all been handed over
    bool m_payloadHandedOver = false;
    std::optional<Interruption> m_interruption;

    mutable QMutex m_textMutex;
    QDateTime m_timeStamp;
    QString m_listedPath;  // guarded by m_textMutex, as is the name
    QString m_listedName;
    std::atomic<int> m_secondsTimer{0};
};

}  // namespace comm
