// The link controller: the link state every window, job and script reads,
// the operations that change it (each keeps the link's rules and answers
// with the problem when it refuses), the send path shared by every command,
// reopening the port and the download time-out recovery. It holds no widget
// and shows nothing: the window binds its controls to the operations and
// shows their problems; tests and panelctl drive it directly.
#pragma once

#include "comm/SerialLink.h"
#include "core/LogSink.h"
#include "core/Problem.h"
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

// A hold on the link: every other command is refused ("串口忙！") until it
// ends, on every path. A search for the module's rate holds the link this way
// (LinkController::holdLink); a download holds it with a DownloadLease.
class LinkHold {
public:
    LinkHold() = default;  // holds nothing
    LinkHold(LinkHold&& other) noexcept;
    LinkHold& operator=(LinkHold&& other) noexcept;
    LinkHold(const LinkHold&) = delete;
    LinkHold& operator=(const LinkHold&) = delete;
    ~LinkHold() { release(); }

    explicit operator bool() const { return m_link != nullptr; }
    // Ends the hold now; nothing more at its end.
    void release();
    // Opens the port again at `baud`, a rate of the table, without telling
    // the module (the search tries each rate on the tool's side only).
    void tryRate(int baud);

protected:
    friend class LinkController;
    enum class Purpose { Commands, Download };
    LinkHold(LinkController& link, Purpose purpose) : m_link(&link), m_purpose(purpose) {}

    LinkController* m_link = nullptr;
    Purpose m_purpose = Purpose::Commands;
};

// A download's hold on the link (LinkController::beginDownload). However the
// download ends, the lease's end frees the link and clears the running flag.
class DownloadLease : public LinkHold {
public:
    DownloadLease() = default;

    // The module's report freed the link between two items; the download
    // holds it again until its next item or its end.
    void holdAgain();
    // The module and the tool go to `baud`, a rate of the table: the rate
    // command goes out at the old rate and the port closes; the download
    // reopens it at the new rate.
    void changeRate(int baud);

private:
    friend class LinkController;
    explicit DownloadLease(LinkController& link) : LinkHold(link, Purpose::Download) {}
};

// How a download may treat the rate the port was opened at.
enum class RateUse {
    MayRaise,  // a download offers the model's highest rate (the window)
    Fixed,     // the rate of the whole session: no download offers another (panelctl)
};

class LinkController : public QObject {
    Q_OBJECT
public:
    LinkController(core::Prompts& prompts, core::Clock& clock, const PortMap* ports = nullptr,
                   QObject* parent = nullptr);
    ~LinkController() override;

    // The link state, read from any thread (download workers too). It
    // changes only through the operations below.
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
    // The rate of the port (of its last opening while closed).
    int baud() const { return m_baud.load(); }
    // The highest rate a download may raise the link to: the model's, or
    // the rate itself when it is fixed for the session.
    int maxBaud() const { return m_rateUse.load() == RateUse::Fixed ? m_baud.load() : m_maxBaud.load(); }
    int model() const { return m_model.load(); }
    QSize screenSize() const { return QSize(m_screenWidth.load(), m_screenHeight.load()); }
    // Seconds counted since a download's wait last started (startSecondsTimer).
    int secondsWaited() const { return m_seconds.load(); }
    // The port's device vanished while open (adapter pulled); it stays so
    // until the port opens again or the user closes it.
    bool isPortLost() const { return m_portLost.load(); }
    // Waiting for the lost device to come back, to open it again.
    bool isAwaitingReturn() const { return m_returnWatch.load() != 0; }
    // An opening asked for on the controller's own thread has not told its
    // outcome yet. The port counts as open meanwhile (writes queue behind
    // the opening); a failure closes it and is emitted as problemOccurred.
    bool isOpening() const { return m_opening.load() != 0; }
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
    // The serial link itself, for what it tells (open, write size).
    const SerialLink& serialLink() const { return m_link; }

    // ---- Operations: each keeps the link's rules and says why it refused.

    // Opens the chosen port at `baud`, a rate of the table. Refused without
    // a model, while busy or with a rate outside the table.
    std::optional<core::Problem> open(int baud, RateUse use = RateUse::MayRaise);
    // Closes the port; what was written before still goes out first.
    // Refused without a model and while busy, as the port button is.
    std::optional<core::Problem> close();
    // The module and the tool go to `baud`, a rate of the table: the rate
    // command at the old rate, the port reopened at the new one. Refused
    // while busy or closed.
    std::optional<core::Problem> changeRate(int baud);
    // A COM number (1..kLastCom) or a port of the machine's list (`path`
    // opens it, `name` shows in the status line). Refused while busy or open.
    // An empty `path` names no device yet (one made at the opening, as the
    // built-in module's pty): only the refusals and a lost port let go of.
    std::optional<core::Problem> selectPort(int com);
    std::optional<core::Problem> selectListedPort(const QString& path, const QString& name);
    // The model's code, highest rate and screen; code 0 (or none) for no model.
    void selectModel(const protocol::ModelInfo& model);
    void selectModel(int code);
    // Echo (when "显示指令" is ticked), convert and write. From any thread.
    // Returns the write's end mark (SerialLink::writeBytes); a text longer
    // than a command may be writes nothing (textProblem says why).
    qint64 sendCommandText(const QString& text);
    static std::optional<core::Problem> textProblem(const QString& text);
    // A builder's command; a value that did not fit its field is refused and
    // nothing is sent (it would shift every later byte).
    std::optional<core::Problem> sendBuilt(const protocol::Built& built);
    // The palette command: drawing and text may follow once it has gone out.
    void sendPalette(const QString& paletteCommand);
    // The handshake; the module's answer (endHandshake) ends it.
    void sendHandshake();
    // A download starts: the link busy and every other command refused until
    // the lease ends. A start clears the last stop request.
    DownloadLease beginDownload();
    // Every other command refused until the hold ends (a search for the rate).
    LinkHold holdLink();

    // What the module said: its completion report frees the link, its
    // answer ends a pending handshake.
    void completionReported();
    void endHandshake();

    // Why an operation may not run now; none when it may.
    std::optional<core::Problem> idleProblem() const;     // "串口忙！"
    std::optional<core::Problem> portProblem() const;     // "串口没有打开，请打开串口！"
    std::optional<core::Problem> paletteProblem() const;  // "请先设置调色板！"
    std::optional<core::Problem> modelProblem() const;    // "请先选择模组型号！"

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

    // The logs the link and the jobs write to (the window's).
    void setLogs(core::LogSink* commandLog, core::LogSink* receiveLog);
    // The logs themselves, for code on the window's thread only.
    core::LogSink* commandLogSink() const { return m_commandLog; }
    core::LogSink* receiveLogSink() const { return m_receiveLog; }
    // The owner of the downloads' plain boxes (the main window).
    void setBoxOwner(QObject* owner) { m_boxOwner = owner; }
    QObject* boxOwner() const { return m_boxOwner; }
    // Who handles received bytes (the report handling).
    void setByteHandler(std::function<void(quint8)> handler) { m_byteHandler = std::move(handler); }

    // The boxes of the downloads and their choosers; once the window is
    // closing (stopForExit), boxes go nowhere.
    core::Prompts& prompts() { return *m_activePrompts.load(); }
    core::Clock& clock() { return m_clock; }

    // Opens the port again with the current port and rate; a
    // failure is emitted as problemOccurred.
    void reopenPort();
    // Closes the port for a download's step; what was written before still
    // goes out first.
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

    // The cancel button: the running download stops at once (the rest of its
    // data dropped, the port closed) and ends as a failed one.
    void cancelDownload();
    // The window closes: the running download stops at once without a box,
    // and the port closes and opens no more.
    void stopForExit();
    DownloadStop stopRequested() const { return m_stopRequest.load(); }

    // Counts the seconds of a download's wait from 0, one a second.
    void startSecondsTimer();
    void stopSecondsTimer();

    // Progress display of the window (bar 0..max and the text beside it).
    void setProgressRange(int max);
    void setProgressPosition(int pos);
    void setProgressText(const QString& text);

    // "COM1 = /dev/ttyS0" for tooltips.
    QString deviceDescription() const;
    // The port's name as the status line shows it: "COM3" or the listed name.
    QString portName() const;

signals:
    // isPortOpen() (or the rate, or the port) has changed. From any thread.
    void portStateChanged();
    // The rate of the link has changed (a rate change, a download's raise,
    // a search for the module's rate). From any thread.
    void rateChanged(int baud);
    void downloadRunningChanged(bool running);
    // The module answered a handshake (on the thread that reads the port).
    void handshakeAnswered();
    // A lost port was opened again by itself, its device being back.
    void portReturned();
    void deviceChanged(const QString& description);
    // model() may have changed (selectModel).
    void modelChanged();
    // A write the link took for the port (SerialLink::handedOver), with the
    // clock's time as it was taken. From the writer's thread with the link's
    // lock held, so in port order: connect it queued.
    void handedOver(const QByteArray& bytes, const QDateTime& at);
    void progressRangeChanged(int max);
    void progressPositionChanged(int pos);
    void progressTextChanged(const QString& text);
    // An operation that nobody awaits failed (a reopening after a download's
    // recovery). From any thread.
    void problemOccurred(const core::Problem& problem);

private:
    friend class LinkHold;
    friend class DownloadLease;

    std::optional<core::Problem> openWithCurrentSettings();
    std::optional<core::Problem> reopen();
    // The outcome of an opening the controller did not wait for.
    void onOpened(quint64 opening, const LinkOpening& result);
    void warnOfRefusedSettings(const QString& why);
    core::Problem openingProblem() const;
    void setDownloadRunning(bool running);
    void endDownload();
    void endHold();
    void onLinkLost(const QString& device, const QString& reason);
    QString currentDevice() const;
    // Looks whether the lost port's device is back and opens it if so.
    void lookForReturn();
    void takeReturnedPort(quint64 opening, const LinkOpening& result);
    void stopAwaitingReturn();
    // The lost port is no longer awaited (closed by the user, another port chosen).
    void forgetLostPort();
    void setRate(int baud);
    void sendRateCommand(int baud);
    bool isFree() const { return m_linkIdle && !m_downloadRunning; }
    std::optional<core::Problem> portChangeProblem() const;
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
    std::atomic<RateUse> m_rateUse{RateUse::MayRaise};
    std::atomic<bool> m_portLost{false};
    std::atomic<bool> m_reopenWhenBack{true};
    std::atomic<int> m_returnWatch{0};  // the clock's timer that looks for the lost device
    std::atomic<quint64> m_opening{0};  // the opening whose outcome is awaited (own thread only writes it)
    quint64 m_returnOpening = 0;         // the opening of a lost port that came back

    SerialLink m_link;
    std::atomic<core::Prompts*> m_activePrompts;
    std::atomic<DownloadStop> m_stopRequest{DownloadStop::None};
    core::Clock& m_clock;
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
