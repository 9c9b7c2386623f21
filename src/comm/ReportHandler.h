// Handling of every byte the module sends: report pairs, the acknowledgement
// of 0x55 reports, the end of a download step, the handshake, touch
// coordinates and calibration, and the receive log in its two display modes
// (hexadecimal or plain-language messages with time stamps). Also the
// handshake time-out.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>

namespace comm {

class LinkController;

class ReportHandler : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxLogLines = 500;
    static constexpr int kHandshakeTimeoutMs = 200;
    // After a completion report, before its acknowledgement goes out.
    static constexpr int kAcknowledgePauseMs = 5;

    // Writes into the controller's receive log.
    explicit ReportHandler(LinkController& controller, QObject* parent = nullptr);
    ~ReportHandler() override;

    // Check box "显示数据": hexadecimal display of every byte.
    bool showsData() const { return m_showData.load(); }
    void setShowData(bool on) { m_showData = on; }

    // Handles one received byte (the window's thread).
    void onLinkByte(quint8 byte);

    // The handshake's time-out: started by the handshake, one expiry after 200 ms.
    void startHandshakeTimer();
    void onHandshakeTimeout();

    // Bytes of a touch report collected so far.
    int touchBytesCollected() const { return m_touchCount; }

signals:
    // The module has finished its touch calibration (the log says so in
    // either display).
    void calibrationFinished();

private:
    std::atomic<bool> m_showData{false};
    // The report pair and the touch collector.
    quint8 m_previousByte = 0;  // neither 0xAA nor 0x55: the first byte completes no pair
    quint8 m_currentByte = 0;
    int m_touchCount = 0;
    quint8 m_touchBytes[7] = {};
    // In hexadecimal display: the last four bytes, and the words of a report
    // (the handshake's answer, the end of a calibration) that wait for the
    // end of its frame (untranslated; null: none).
    quint32 m_lastFour = 0;
    const char* m_wordsAfterFrame = nullptr;
    void hexMode(quint8 byte);
    void plainMode(quint8 byte);
    bool acknowledge(quint8 code, bool completes);
    void sayWordsAfterFrame();
    void applyLineLimit();

    void addLog(const QString& text);

    LinkController& m_controller;
    int m_handshakeTimer = 0;
};

}  // namespace comm
