// The display module: executes the commands it receives on its screen, keeps
// pictures and font libraries in Flash, answers with its reports and applies
// the faults a test asks for. No pty and no window: bytes in, replies out,
// time given by the caller (monotonic nanoseconds).
#pragma once

#include "engine/FlashStore.h"
#include "engine/FrameReader.h"
#include "engine/Screen.h"
#include "protocol/Models.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace engine {

using Model = protocol::ModelInfo;

struct Reply {
    QByteArray bytes;
    int64_t notBefore;  // monotonic ns
};

class Module {
public:
    using Log = std::function<void(const QString&)>;

    // Download timing: the payload's first byte must come within
    // kFirstByteWait of its command; a font library ends at its length or
    // after a gap of kFontGap; a picture is given up after a gap of
    // kPictureGap.
    static constexpr int64_t kMs = 1000000;
    static constexpr int64_t kFirstByteWait = 3000 * kMs;
    // Far beyond a pause of the tool's writing (a USB adapter, a busy PC: a
    // second or two), well inside the tool's wait (estimate + 10 s), so that
    // a library shorter than its size still has its report in time.
    static constexpr int64_t kFontGap = 5000 * kMs;
    static constexpr int64_t kPictureGap = 2000 * kMs;
    // The tool writes each command whole: one whose bytes stop for this long
    // is given up, so that a stray head byte cannot hold later commands.
    static constexpr int64_t kCommandGap = 200 * kMs;
    static constexpr int kCalibrationTargets = 3;
    static constexpr int kRecentReports = 16;

    Module(const Model& model, int baud, FlashStore& flash, Log log);

    int baud() const { return m_baud; }

    void receive(const QByteArray& bytes, int64_t now);
    // Lets time pass: ends or gives up a download after its gap.
    void tick(int64_t now);
    int64_t nextDeadline() const;  // kNever-like INT64_MAX when nothing waits
    std::vector<Reply> takeReplies();

    // A press on the touch panel (a tap in the window or the `touch` line).
    // Returns what happened; false for a point outside the screen.
    bool touch(int x, int y, int64_t now, QString* note);
    // "drop-next-report", "mute [on|off]", "garble-next N", "delay-reports MS",
    // "clear". False with a message for anything else.
    bool fault(const QStringList& args, QString* note);

    // The screen as a person sees it: darkened to a quarter with the
    // backlight off, calibration targets drawn over it.
    QImage shown() const;
    QJsonObject state(int64_t now) const;

    struct Status {
        bool backlight;
        bool buzzing;
        bool touch;
        bool calibrating;
        int target;  // 1-based while calibrating
    };
    Status status(int64_t now) const;
    // Changes whenever what the window shows changes.
    uint64_t generation() const { return m_generation; }
    const Screen& screen() const { return m_screen; }

private:
    struct Payload {
        enum Kind { None, Picture, Font, Discard } kind = None;
        int slot = 0;
        const imaging::FontSpec* font = nullptr;
        QByteArray data;
        qint64 expected = -1;  // bytes in all; -1 while unknown
        qint64 received = 0;
        int64_t started = 0, lastByte = 0;
        int64_t gap = 0;  // a gap this long ends (font) or gives up (picture) the download
        QString what;  // for the log
    };
    struct SentReport {
        uint64_t seq;
        QString bytes;
        bool acked = false;
    };

    void process(const uint8_t* p, const uint8_t* end, int64_t now);
    void execute(const Command& c, int64_t now);
    void executeFrame(uint8_t op, const QByteArray& a, int64_t now);
    void startPayload(Payload::Kind kind, int64_t now, const QString& what);
    qint64 feedPayload(const uint8_t* p, qint64 n, int64_t now);
    void finishPayload(int64_t now);
    void abandonPayload(const QString& why);
    void sendReport(const QByteArray& bytes, int64_t now);
    void problem(const QString& text);  // logged and kept as the last error
    void note(const QString& text);     // logged only
    void changed() { ++m_generation; }
    uint16_t colour(bool fore) const { return fore ? m_fore : m_back; }

    Model m_model;
    int m_baud;
    FlashStore& m_flash;
    Log m_log;
    Screen m_screen;
    FrameReader m_reader;
    Payload m_payload;
    int64_t m_lastByte = 0;  // when the last byte came

    uint16_t m_fore = 0xFFFF, m_back = 0x0000;
    int m_spacingH = 0, m_spacingV = 0;
    bool m_backlight = true;
    bool m_touchOn = false;
    int m_calibrationTarget = 0;  // 0: not calibrating, else the target shown (1-based)
    int64_t m_buzzUntil = 0;
    int64_t m_beeps = 0;

    std::vector<Reply> m_replies;
    int64_t m_reportsSent = 0, m_acksReceived = 0, m_strayTails = 0;
    uint64_t m_reportSeq = 0;
    std::deque<uint64_t> m_awaitingAck;
    std::deque<SentReport> m_recentFlashReports;

    bool m_mute = false, m_dropNext = false;
    int m_garbleLeft = 0;
    int m_delayMs = 0;

    int64_t m_framesExecuted = 0, m_framesDropped = 0;
    QString m_lastError;
    uint64_t m_generation = 1;
};

}  // namespace engine
