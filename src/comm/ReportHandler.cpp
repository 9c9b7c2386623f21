#include "comm/ReportHandler.h"

#include "comm/LinkController.h"
#include "core/Clock.h"
#include "core/LogSink.h"
#include "core/Prompts.h"
#include "protocol/Frames.h"
#include "protocol/Reports.h"

namespace comm {

using namespace protocol;

ReportHandler::ReportHandler(LinkController& controller) : c_(controller) {}

void ReportHandler::Log(const QString& text)
{
    if (core::LogSink* log = c_.ReceiveLogSink())
        log->Append(text);
}

ReportHandler::~ReportHandler()
{
    if (handshakeTimer_)
        c_.Clock().StopTimer(handshakeTimer_);
}

void ReportHandler::Acknowledge(bool completes)
{
    c_.SendCommandText(cmd::Acknowledge().text);
    if (completes) {
        c_.m_nWrittenAtReport = c_.m_link.WrittenAtReceipt();
        c_.m_bLinkIdle = 1;
        c_.Clock().Wake();  // a download waiting for the report may go on
        c_.Clock().Pause(5);
    }
}

void ReportHandler::OnLinkByte(quint8 byte)
{
    if (m_bShowData)
        HexMode(byte);
    else
        PlainMode(byte);
    ApplyLineLimit();
}

void ReportHandler::HexMode(quint8 byte)
{
    m_curByte = byte;
    if (Matches(kHandshakeOk, m_prevByte, m_curByte))
        c_.m_bHandshakePending = 0;
    if (m_prevByte == 0x55) {
        switch (m_curByte) {
        case 0x73:
        case 0x74:
        case 0x75: Acknowledge(true); break;
        case 0x71:
        case 0x72: Acknowledge(false); break;
        default: break;
        }
    }
    if (Matches(kCalibrationDone, m_prevByte, m_curByte))
        c_.Prompts().Message(core::BoxKind::Plain, c_.BoxOwner(), QStringLiteral("触摸屏校准完毕！"));
    m_prevByte = m_curByte;
    Log(QString::asprintf("%02X ", byte));
}

void ReportHandler::PlainMode(quint8 byte)
{
    QString text;
    if (m_nTouchCount != 0) {
        m_touchBytes[m_nTouchCount - 1] = byte;
        if (++m_nTouchCount == 8) {
            const int x = m_touchBytes[0] * 256 + m_touchBytes[1];
            const int y = m_touchBytes[2] * 256 + m_touchBytes[3];
            text = QStringLiteral("(%1,%2)\r\n").arg(x).arg(y);
            m_nTouchCount = 0;
        }
    }
    m_curByte = byte;
    const QString stamp = c_.StampNow();

    struct Report {
        ReportPair pair;
        const char16_t* message;
        bool acknowledged;
        bool completes;
    };
    static const Report reports[] = {
        {kFontStored, u"当前字库下载完成！\r\n", true, true},
        {kFontAreaErased, u"Flash字库区已擦除！\r\n", true, false},
        {kPictureStored, u"成功下载一幅图片至Flash！\r\n", true, true},
        {kPictureStoredB, u"成功下载一幅图片至Flash的B区！\r\n", true, true},
        {kPictureAreaErased, u"Flash图片区已擦除！\r\n", true, false},
        {kCalibrationDone, u"触摸屏校准完毕！\r\n", false, false},
        {kTouchPressed, u"触摸屏被按下，坐标为：", false, false},
        {kHandshakeOk, u"握手成功！\r\n", false, false},
    };
    for (const Report& r : reports) {
        if (!Matches(r.pair, m_prevByte, m_curByte))
            continue;
        const bool handshake = r.pair.second == kHandshakeOk.second && r.pair.first == kHandshakeOk.first;
        if (handshake && m_nTouchCount != 0)
            continue;  // AA 00 inside touch coordinates is no handshake
        if (r.acknowledged)
            Acknowledge(r.completes);
        text += stamp + QString::fromUtf16(r.message);
        if (r.completes)
            c_.SetProgressText(QString());
        if (r.pair.second == kTouchPressed.second && r.pair.first == kTouchPressed.first)
            m_nTouchCount = 1;
        if (handshake)
            c_.m_bHandshakePending = 0;
        break;
    }
    m_prevByte = m_curByte;
    if (!text.isEmpty())
        Log(text);
}

void ReportHandler::ApplyLineLimit()
{
    core::LogSink* log = c_.ReceiveLogSink();
    if (log && log->LineCount() > kMaxLogLines) {
        log->Clear();
        log->Append(QStringLiteral("记录区数据过多，自动清空！\r\n"));
    }
}

void ReportHandler::StartHandshakeTimer()
{
    if (handshakeTimer_)
        c_.Clock().StopTimer(handshakeTimer_);
    handshakeTimer_ = c_.Clock().StartTimer(&c_, kHandshakeTimeoutMs, false, [this] {
        handshakeTimer_ = 0;
        OnHandshakeTimeout();
    });
}

void ReportHandler::OnHandshakeTimeout()
{
    if (c_.m_bHandshakePending && !m_bShowData) {
        Log(c_.StampNow()
                    + QStringLiteral("握手失败！\r\n\t    请检查模组是否正常供电，与PC机相连的串口连接是否正常，波特率设置是否正确。\r\n"));
    }
}

}  // namespace comm
