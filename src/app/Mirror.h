// The module's screen as the tool's own bytes make it: everything the tool
// sends to a module is fed, in order, to an engine of the same model, and
// the module's touch reports become marks that fade. Its Flash is in memory
// and holds what this tool downloaded through it; a picture of any other
// slot is drawn hatched, since the mirror cannot know it.
#pragma once

#include "engine/FlashStore.h"
#include "engine/Module.h"
#include "protocol/Models.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <memory>
#include <optional>

namespace core {
class Clock;
}

namespace app {

class Mirror : public QObject {
    Q_OBJECT
public:
    // changed() comes at most once in kFrameMs: a 60 Hz frame less two
    // milliseconds for the clock's whole-millisecond steps and a timer's
    // lateness, so that the last change of a burst is told within the
    // frame. Touch marks fade over kMarkMs.
    static constexpr int kFrameMs = 14;
    static constexpr int kMarkMs = 1500;

    struct UnknownArea {
        QRect rect;  // screen pixels
        int slot;
    };
    struct TouchMark {
        QPoint point;
        double strength;  // 1 when new, down to 0 when gone
    };

    // `baud`: the rate the line runs at now (the module's state carries it).
    Mirror(const protocol::ModelInfo& model, int baud, core::Clock& clock, QObject* parent = nullptr);
    ~Mirror() override;

    const protocol::ModelInfo& model() const { return m_model; }

    // Bytes the tool sent to the module, every one of them and in order:
    // frames, typed command texts, download data.
    void feed(const QByteArray& sent);
    // Bytes the module sent back; its touch reports become marks.
    void received(const QByteArray& reports);

    // The screen as a person sees it: a quarter as bright with the backlight
    // off, hatched where a picture the mirror does not know was shown.
    QImage image() const;
    bool backlight() const;
    // The hatched areas still (partly) on the screen, oldest first.
    QVector<UnknownArea> unknownAreas() const { return m_unknown; }
    // The slot whose unknown picture shows at this screen pixel.
    std::optional<int> unknownSlotAt(const QPoint& pixel) const;
    QVector<TouchMark> touchMarks() const;

    // The hatch drawn for an unknown picture: diagonal stripes in two greys,
    // fixed to the screen's pixels (RGB565).
    static uint16_t hatchColour(int x, int y);

signals:
    // The image or the marks changed; at most once in kFrameMs.
    void changed();

private:
    int64_t nowNs() const;
    qint64 nowMs() const;
    void afterModule();
    void takeReplies();
    void noteChange();
    void emitChanged();
    void pruneUnknown();
    void armDeadline();
    void drawUnknown(int slot, const engine::Area& area, engine::Screen& screen);

    protocol::ModelInfo m_model;
    core::Clock& m_clock;
    QDateTime m_origin;
    engine::FlashStore m_flash;  // never opened: in memory
    std::unique_ptr<engine::Module> m_module;
    uint64_t m_generation = 0;
    mutable QImage m_image;
    mutable uint64_t m_imageGeneration = 0;

    // After an erase of the picture area every slot is known: an empty one
    // shows nothing, as on the module.
    bool m_picturesKnown = false;
    QVector<UnknownArea> m_unknown;

    struct Mark {
        QPoint point;
        qint64 atMs;
    };
    QVector<Mark> m_marks;
    uint8_t m_lastReportByte = 0;
    int m_touchBytes = -1;  // bytes of a touch report collected, -1 when none is
    uint8_t m_touch[4] = {};

    qint64 m_lastEmitMs = -1;
    int m_emitTimer = 0;      // a coalesced changed() due; 0 when none
    int m_fadeTimer = 0;      // while marks fade
    int m_deadlineTimer = 0;  // the engine waits for a gap to end a download
};

}  // namespace app
