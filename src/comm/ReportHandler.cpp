/*
 * Turns the module's bytes into log text, acknowledgements and a signal, one byte per call.
 * onLinkByte() picks the hexadecimal or the plain display, and both find reports by comparing the
 * byte with the one before it, so bytes must come in order. 0x55 reports go through acknowledge(),
 * which first asks the controller whether the report interrupts a download item. The controller
 * also holds the handshake state, which the time-out consults before it reports a failure.
 */
#include "comm/ReportHandler.h"

#include "comm/LinkController.h"
#include "comm/LogCategories.h"
#include "core/Clock.h"
#include "core/LogSink.h"
#include "protocol/Frames.h"
#include "protocol/Reports.h"

#include <QCoreApplication>
#include <utility>

namespace comm {

using namespace protocol;

namespace {
const char* const kHandshakeWords = QT_TRANSLATE_NOOP("comm::ReportHandler", "握手成功！\r\n");
const char* const kCalibrationWords = QT_TRANSLATE_NOOP("comm::ReportHandler", "触摸屏校准完毕！\r\n");
}  // namespace

ReportHandler::ReportHandler(LinkController& controller, QObject* parent) : QObject(parent), m_controller(controller) {}

// Without a receive log the text is dropped, while reports are still judged and acknowledged.
void ReportHandler::addLog(const QString& text)
{
    if (core::LogSink* log = m_controller.receiveLogSink())
        log->append(text);
}

ReportHandler::~ReportHandler()
{
    // The timer is started with the controller as its object and its callback captures this
    // handler, so it must be stopped before the handler goes.
    if (m_handshakeTimer)
        m_controller.clock().stopTimer(m_handshakeTimer);
}

// A 0x55 report. False when it interrupted a download item instead: the
// download acknowledges it and says what happened, so nothing is shown here.
bool ReportHandler::acknowledge(quint8 code, bool completes)
{
    const comm::ReportUse use = m_controller.judgeReport({0x55, code});
    if (use == comm::ReportUse::Interrupts) {
        qCDebug(lcReport, "55 %02X ends the download item early", code);
        return false;
    }
    qCDebug(lcReport, "55 %02X acknowledged", code);
    if (completes) {
        // The module takes the acknowledgement no sooner than 5 ms after its
        // report, and before anything the download sends next.
        m_controller.clock().pause(kAcknowledgePauseMs);
        m_controller.sendCommandText(cmd::acknowledge().text);
        m_controller.completionReported();
        m_controller.clock().wake();  // a download waiting for the report may go on
    } else {
        // hexMode() sends codes 0x71 and 0x72 this way: they are answered without the pause, and
        // no completion is reported.
        m_controller.sendCommandText(cmd::acknowledge().text);
    }
    return true;
}

void ReportHandler::onLinkByte(quint8 byte)
{
    // Traced before the display functions run, because they overwrite m_previousByte.
    if (m_previousByte == 0xAA || m_previousByte == 0x55)
        qCDebug(lcReport, "in %02X %02X", m_previousByte, byte);
    // The switch is read for each byte. Both displays keep m_previousByte, so a pair split by a
    // change of display is still recognised.
    if (m_showData)
        hexMode(byte);
    else
        plainMode(byte);
    applyLineLimit();
}

// The bytes of a report stay on their line; its words follow once its frame
// has ended (or the next frame begins).
void ReportHandler::sayWordsAfterFrame()
{
    // Clearing the pointer while taking it makes the words appear once. Callers check that it is
    // not null.
    const char* words = std::exchange(m_wordsAfterFrame, nullptr);
    addLog(m_controller.stampNow() + QCoreApplication::translate("comm::ReportHandler", words));
}

void ReportHandler::hexMode(quint8 byte)
{
    constexpr quint32 kFrameEnd = 0xCC33C33C;
    m_currentByte = byte;
    // A frame whose end was not seen gets its words here, before the new 0xAA is logged.
    if (m_wordsAfterFrame && byte == 0xAA)
        sayWordsAfterFrame();
    if (matches(kHandshakeOk, m_previousByte, m_currentByte)) {
        // Only an awaited answer gets words, so the pending state is read before endHandshake(),
        // which is called in either case.
        if (m_controller.isHandshakePending())
            m_wordsAfterFrame = kHandshakeWords;
        m_controller.endHandshake();
    }
    // The result of acknowledge() is not needed here, since this display shows the byte whatever
    // the report meant.
    if (m_previousByte == 0x55) {
        switch (m_currentByte) {
        case 0x73:
        case 0x74:
        case 0x75: acknowledge(m_currentByte, true); break;
        case 0x71:
        case 0x72: acknowledge(m_currentByte, false); break;
        default: break;
        }
    } else if (m_previousByte == 0xAA
               && (m_currentByte == kHandshakeOk.second || m_currentByte == kTouchPressed.second
                   || m_currentByte == kCalibrationDone.second)) {
        m_controller.judgeReport({m_previousByte, m_currentByte});  // ends a download item whose data is going out
    }
    if (matches(kCalibrationDone, m_previousByte, m_currentByte)) {
        m_wordsAfterFrame = kCalibrationWords;
        emit calibrationFinished();
    }
    m_previousByte = m_currentByte;
    addLog(QString::asprintf("%02X ", byte));
    // The shift drops the oldest byte: after CC 33 C3, the byte 3C gives 0xCC33C33C. The byte is
    // logged before this test, so the words follow the complete frame.
    m_lastFour = (m_lastFour << 8) | byte;
    if (m_wordsAfterFrame && m_lastFour == kFrameEnd)
        sayWordsAfterFrame();
}

void ReportHandler::plainMode(quint8 byte)
{
    QString text;
    // Zero means no collection; otherwise the count is one more than the bytes stored. It starts
    // at 1 and reaches 8 with the seventh byte. The first four are high and low bytes: 01 40 00 F0
    // gives x = 1*256+64 = 320 and y = 240, logged as "(320,240)". The last three are only
    // counted.
    if (m_touchCount != 0) {
        m_touchBytes[m_touchCount - 1] = byte;
        if (++m_touchCount == 8) {
            const int x = m_touchBytes[0] * 256 + m_touchBytes[1];
            const int y = m_touchBytes[2] * 256 + m_touchBytes[3];
            text = QStringLiteral("(%1,%2)\r\n").arg(x).arg(y);
            m_touchCount = 0;
        }
    }
    m_currentByte = byte;
    const QString stamp = m_controller.stampNow();

    // acknowledged selects the pairs answered through acknowledge(); completes is passed on to it
    // and also clears the progress text.
    struct Report {
        ReportPair pair;
        const char* message;
        bool acknowledged;
        bool completes;
    };
    static const Report reports[] = {
        {kFontStored, QT_TRANSLATE_NOOP("comm::ReportHandler", "当前字库下载完成！\r\n"), true, true},
        {kFontAreaErased, QT_TRANSLATE_NOOP("comm::ReportHandler", "Flash字库区已擦除！\r\n"), true, false},
        {kPictureStored, QT_TRANSLATE_NOOP("comm::ReportHandler", "成功下载一幅图片至Flash！\r\n"), true, true},
        {kPictureStoredB, QT_TRANSLATE_NOOP("comm::ReportHandler", "成功下载一幅图片至Flash的B区！\r\n"), true, true},
        {kPictureAreaErased, QT_TRANSLATE_NOOP("comm::ReportHandler", "Flash图片区已擦除！\r\n"), true, false},
        {kCalibrationDone, kCalibrationWords, false, false},
        {kTouchPressed, QT_TRANSLATE_NOOP("comm::ReportHandler", "触摸屏被按下，坐标为："), false, false},
        {kHandshakeOk, kHandshakeWords, false, false},
    };
    for (const Report& r : reports) {
        if (!matches(r.pair, m_previousByte, m_currentByte))
            continue;
        const bool handshake = r.pair.second == kHandshakeOk.second && r.pair.first == kHandshakeOk.first;
        if (handshake && m_touchCount != 0)
            continue;  // AA 00 inside touch coordinates is no handshake
        // Leaving the loop here skips the message, but the byte still becomes m_previousByte
        // below.
        if (r.acknowledged && !acknowledge(r.pair.second, r.completes))
            break;
        if (!r.acknowledged)
            m_controller.judgeReport(r.pair);  // ends a download item whose data is going out
        text += stamp + QCoreApplication::translate("comm::ReportHandler", r.message);
        if (r.completes)
            m_controller.setProgressText(QString());
        // Set after the collector above has run, so collection starts with the next byte. The
        // message has no line end; the coordinates finish its line.
        if (r.pair.second == kTouchPressed.second && r.pair.first == kTouchPressed.first)
            m_touchCount = 1;
        if (handshake)
            m_controller.endHandshake();
        // Emitted before the text is logged, so a directly connected slot runs ahead of the log
        // entry.
        if (matches(kCalibrationDone, m_previousByte, m_currentByte))
            emit calibrationFinished();
        break;
    }
    m_previousByte = m_currentByte;
    if (!text.isEmpty())
        addLog(text);
}

void ReportHandler::applyLineLimit()
{
    core::LogSink* log = m_controller.receiveLogSink();
    // 500 lines are still kept; at 501 the whole log is emptied and the notice becomes its first
    // text.
    if (log && log->lineCount() > kMaxLogLines) {
        log->clearLog();
        log->append(QCoreApplication::translate("comm::ReportHandler", "记录区数据过多，自动清空！\r\n"));
    }
}

void ReportHandler::startHandshakeTimer()
{
    // A repeated handshake restarts the wait, so an earlier timer cannot report failure for the
    // newer one.
    if (m_handshakeTimer)
        m_controller.clock().stopTimer(m_handshakeTimer);
    m_handshakeTimer = m_controller.clock().startTimer(&m_controller, kHandshakeTimeoutMs, false, [this] {
        // The timer has expired, so its id is forgotten first; a later start or the destructor
        // then does not stop it again.
        m_handshakeTimer = 0;
        onHandshakeTimeout();
    });
}

void ReportHandler::onHandshakeTimeout()
{
    if (m_controller.isHandshakePending())
        qCDebug(lcReport) << "handshake: no answer within" << kHandshakeTimeoutMs << "ms";
    // In the hexadecimal display the time-out is only traced. The handshake is not ended here, so
    // a late answer can still be reported as a success.
    if (m_controller.isHandshakePending() && !m_showData) {
        addLog(m_controller.stampNow()
                    + QCoreApplication::translate("comm::ReportHandler", "握手失败！\r\n\t    请检查模组是否正常供电，与PC机相连的串口连接是否正常，波特率设置是否正确。\r\n"));
    }
}

}  // namespace comm
