#include "comm/LinkController.h"

#include "comm/PortMap.h"
#include "core/Clock.h"
#include "core/Prompts.h"
#include "protocol/CommandText.h"
#include "protocol/Frames.h"

#include <QMetaObject>
#include <QThread>

namespace comm {

LinkController::LinkController(core::Prompts& prompts, core::Clock& clock, const PortMap* ports, QObject* parent)
    : QObject(parent), m_link(&prompts, ports), activePrompts_(&prompts), clock_(clock), ports_(ports)
{
}

LinkController::~LinkController()
{
    StopSecondsTimer();
}

void LinkController::SetLogs(core::LogSink* commandLog, core::LogSink* receiveLog)
{
    commandLog_ = commandLog;
    receiveLog_ = receiveLog;
}

QString LinkController::ClosedStatusText()
{
    return QStringLiteral("当前状态：串口关闭！");
}

QString LinkController::OpenStatusText(int port, int baud)
{
    return QStringLiteral("当前状态：COM%1打开,波特率：%2,无校验位，8数据位，2停止位").arg(port).arg(baud);
}

QString LinkController::StatusText() const
{
    return m_bPortOpen ? OpenStatusText(m_nPort, m_nBaud) : ClosedStatusText();
}

QString LinkController::PortButtonCaption() const
{
    return m_bPortOpen ? QStringLiteral("关闭串口") : QStringLiteral("打开串口");
}

QString LinkController::DeviceDescription() const
{
    const int port = m_nPort;
    return QStringLiteral("COM%1 = %2").arg(port).arg(ports_ ? ports_->DeviceFor(port) : PortMap::DefaultDevice(port));
}

void LinkController::SetPortOpen(bool open)
{
    m_bPortOpen = open ? 1 : 0;
    emit PortStateChanged();
}

void LinkController::ClosePort()
{
    SetPortOpen(false);
    m_link.SignalClose();
}

QString LinkController::StampNow()
{
    const QDateTime now = clock_.Now();
    QMutexLocker lock(&textMutex_);
    m_timeStamp = now;
    return core::TimeStampText(now);
}

void LinkController::AppendToLog(Log log, const QString& text)
{
    core::LogSink* sink = log == Log::Command ? commandLog_ : receiveLog_;
    if (!sink || text.isEmpty())
        return;
    if (thread() == QThread::currentThread())
        sink->Append(text);
    else
        QMetaObject::invokeMethod(this, [sink, text] { sink->Append(text); }, Qt::QueuedConnection);
}

bool LinkController::SendBuilt(const protocol::Built& built)
{
    if (!built.ok()) {
        Prompts().Message(core::BoxKind::Warning, nullptr, built.error);
        return false;
    }
    SendCommandText(built.text);
    return true;
}

void LinkController::SendCommandText(const QString& text)
{
    const protocol::Conversion c = protocol::ConvertCommandText(text);
    if (c.tooLong) {
        // Refused whole: half a command would leave the module mid-frame.
        Prompts().Message(core::BoxKind::Warning, nullptr, protocol::TooLongMessage());
        return;
    }
    if (m_bShowCommands)
        AppendToLog(Log::Command, QStringLiteral("\r\n") + StampNow() + QStringLiteral("指令：") + text);
    m_link.WriteBytes(c.bytes);
}

bool LinkController::OpenWithCurrentSettings()
{
    emit DeviceChanged(DeviceDescription());
    return m_link.OpenPort(this, m_nPort, m_nBaud, 'N', 8, 2, EV_RXCHAR | EV_RXFLAG, m_nWriteBufferSize) != 0;
}

void LinkController::ReopenPort()
{
    if (OpenWithCurrentSettings()) {
        m_link.StartMonitor();
        SetPortOpen(true);
        return;
    }
    SetPortOpen(false);
    if (!m_link.IsShutDown())
        Prompts().Message(core::BoxKind::Warning, nullptr, QStringLiteral("没有发现串口或串口被占用"));
}

void LinkController::RecoverFromTimeout()
{
    Recover(QStringLiteral("          下载超时！！！请重启串口模组！！！\r\n"), false);
}

void LinkController::RecoverFromCutShort()
{
    Recover(QStringLiteral("          下载被截断！！！请重启串口模组！！！\r\n"), true);
    if (m_bPortOpen)
        SendCommandText(protocol::cmd::Acknowledge().text);
}

void LinkController::RecoverFromCancel()
{
    Recover(QStringLiteral("          下载已取消！\r\n"), true);
}

void LinkController::SetDownloadRunning(bool running)
{
    if (running)
        stopRequest_ = DownloadStop::None;
    m_bDownloadRunning = running;
    emit DownloadRunningChanged(running);
}

void LinkController::CancelDownload()
{
    if (!m_bDownloadRunning)
        return;
    stopRequest_ = DownloadStop::Cancel;
    SetPortOpen(false);
    m_link.Abandon();  // a long write stops now, not when it has gone out
    clock_.Wake();
}

void LinkController::StopForExit()
{
    static core::NoDialogPrompts nobody;
    activePrompts_ = &nobody;
    stopRequest_ = DownloadStop::Exit;
    SetPortOpen(false);
    m_link.ShutDown();
    clock_.Wake();
}

void LinkController::Recover(const QString& logText, bool dropQueued)
{
    AppendToLog(Log::Receive, logText);
    if (dropQueued)
        m_link.Abandon();
    else
        m_link.SignalClose();
    ReopenPort();
    SetProgressPosition(0);
    SetProgressText(QString());
}

bool LinkController::CheckIdle(QObject* owner)
{
    if (m_bLinkIdle && !m_bDownloadRunning)
        return true;
    Prompts().Message(core::BoxKind::Plain, owner, QStringLiteral("串口忙！"));
    return false;
}

bool LinkController::CheckPortOpen()
{
    if (m_bPortOpen)
        return true;
    Prompts().Message(core::BoxKind::Warning, nullptr, QStringLiteral("串口没有打开，请打开串口！"));
    return false;
}

bool LinkController::CheckPaletteSet()
{
    if (m_bPaletteSet)
        return true;
    Prompts().Message(core::BoxKind::Warning, nullptr, QStringLiteral("请先设置调色板！"));
    return false;
}

void LinkController::OnOpenClosePort()
{
    if (m_nModel == protocol::ModelNone) {
        Prompts().Message(core::BoxKind::Plain, boxOwner_, QStringLiteral("请先选择模组型号！"));
        return;
    }
    if (!CheckIdle(boxOwner_))
        return;
    if (m_bPortOpen) {
        ClosePort();
        return;
    }
    ReopenPort();
}

void LinkController::OnPortChanged(int index)
{
    if (m_bPortOpen) {
        emit PortSelectionChanged(m_nPort - 1);
        Prompts().Message(core::BoxKind::Warning, nullptr, QStringLiteral("请先关闭串口！"));
        return;
    }
    if (index >= 0 && index < kLastCom) {
        m_nPort = index + 1;
        emit DeviceChanged(DeviceDescription());
    }
}

void LinkController::OnBaudChanged(int index)
{
    if (!m_bPortOpen) {
        // The list goes back to the rate in use: the next opening uses that
        // rate, and the list must not show another one.
        emit BaudSelectionChanged(protocol::LineRateIndex(m_nBaud));
        Prompts().Message(core::BoxKind::Warning, nullptr, QStringLiteral("串口没有打开，请打开串口！"));
        return;
    }
    if (index < 0 || index > 4)
        return;
    m_nBaud = protocol::kLineRates[index];
    // Queued while the port still runs at the old rate, so the module hears
    // it at the old rate; the link writes it before it closes the port.
    SendCommandText(protocol::cmd::BaudRate(index + 3).text);
    m_link.SignalClose();
    ReopenPort();
}

void LinkController::OnModelChanged(int index)
{
    if (index == 0) {
        m_nModel = protocol::ModelNone;
        return;
    }
    if (const protocol::ModelInfo* m = protocol::ModelForCode(index)) {
        m_nModel = m->code;
        m_nMaxBaud = m->maxBaud;
        m_nScreenWidth = m->width;
        m_nScreenHeight = m->height;
    }
}

void LinkController::StartSecondsTimer()
{
    StopSecondsTimer();  // one timer 1 at a time, as a restarted timer replaces the old one
    secondsTimer_ = clock_.StartTimer(nullptr, 1000, true, [this] {
        ++m_nSeconds;
        clock_.Wake();
    });
}

void LinkController::StopSecondsTimer()
{
    const int id = secondsTimer_.exchange(0);
    if (id)
        clock_.StopTimer(id);
}

void LinkController::SetProgressRange(int max)
{
    emit ProgressRangeChanged(max);
}

void LinkController::SetProgressPosition(int pos)
{
    emit ProgressPositionChanged(pos);
}

void LinkController::SetProgressText(const QString& text)
{
    emit ProgressTextChanged(text);
}

void LinkController::OnLinkByte(quint8 byte, int)
{
    if (byteHandler_)
        byteHandler_(byte);
}

void LinkController::OnLinkLost(int)
{
    if (m_link.IsOpen())
        return;  // an older opening's notice: the port has been opened again since
    SetPortOpen(false);
    clock_.Wake();  // a download waiting for the module ends now
}

}  // namespace comm
