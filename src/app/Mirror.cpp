#include "app/Mirror.h"

#include "core/Clock.h"
#include "protocol/Reports.h"

#include <algorithm>

namespace app {

namespace {
constexpr uint16_t kHatchLine = 0xC618;  // light grey
constexpr uint16_t kHatchGround = 0x8410;  // mid grey
constexpr int kHatchPeriod = 8;
}  // namespace

Mirror::Mirror(const protocol::ModelInfo& model, int baud, core::Clock& clock, QObject* parent)
    : QObject(parent), m_model(model), m_clock(clock), m_origin(clock.now())
{
    m_module = std::make_unique<engine::Module>(m_model, baud, m_flash, nullptr);
    m_module->onMissingPicture([this](int slot, const engine::Area& area, engine::Screen& screen) {
        drawUnknown(slot, area, screen);
    });
    m_generation = m_module->generation();
}

Mirror::~Mirror()
{
    // The clock's timers call back into this object.
    for (int id : {m_emitTimer, m_fadeTimer, m_deadlineTimer})
        if (id)
            m_clock.stopTimer(id);
}

qint64 Mirror::nowMs() const
{
    return m_origin.msecsTo(m_clock.now());
}

int64_t Mirror::nowNs() const
{
    return int64_t(nowMs()) * engine::Module::kMs;
}

uint16_t Mirror::hatchColour(int x, int y)
{
    return (x + y) % kHatchPeriod < 2 ? kHatchLine : kHatchGround;
}

void Mirror::drawUnknown(int slot, const engine::Area& area, engine::Screen& screen)
{
    if (m_picturesKnown || area.empty())
        return;  // an erased slot: the module shows nothing either
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x)
            screen.plot(x, y, hatchColour(x, y));
    const QRect rect(QPoint(area.left, area.top), QPoint(area.right, area.bottom));
    // An area drawn over whole by a newer one is gone.
    m_unknown.erase(std::remove_if(m_unknown.begin(), m_unknown.end(), [&](const UnknownArea& u) { return rect.contains(u.rect); }),
                    m_unknown.end());
    m_unknown.push_back({rect, slot});
}

void Mirror::feed(const QByteArray& sent)
{
    m_module->receive(sent, nowNs());
    afterModule();
    armDeadline();
}

void Mirror::afterModule()
{
    takeReplies();
    if (m_module->generation() != m_generation) {
        m_generation = m_module->generation();
        noteChange();
    }
}

// The engine answers as a module would; the mirror only learns from the
// answers what the Flash holds now.
void Mirror::takeReplies()
{
    for (const engine::Reply& r : m_module->takeReplies())
        if (r.bytes.size() >= 2 && protocol::matches(protocol::kPictureAreaErased, uint8_t(r.bytes[0]), uint8_t(r.bytes[1])))
            m_picturesKnown = true;
}

// A download or a cut-off command ends after a gap in the bytes: the engine
// is told the time once the gap has passed, even when nothing more is sent.
void Mirror::armDeadline()
{
    if (m_deadlineTimer)
        return;
    const int64_t deadline = m_module->nextDeadline();
    if (deadline == INT64_MAX)
        return;
    const int ms = int(std::clamp<int64_t>((deadline - nowNs()) / engine::Module::kMs + 1, 1, 60000));
    m_deadlineTimer = m_clock.startTimer(this, ms, false, [this] {
        m_deadlineTimer = 0;
        m_module->tick(nowNs());
        afterModule();
        armDeadline();
    });
}

void Mirror::received(const QByteArray& reports)
{
    bool marked = false;
    for (const char ch : reports) {
        const uint8_t b = uint8_t(ch);
        if (m_touchBytes >= 0) {
            if (m_touchBytes < 4)
                m_touch[m_touchBytes] = b;
            if (++m_touchBytes == protocol::kTouchDataBytes) {
                m_touchBytes = -1;
                const QPoint p((m_touch[0] << 8) | m_touch[1], (m_touch[2] << 8) | m_touch[3]);
                if (p.x() < m_model.width && p.y() < m_model.height) {
                    m_marks.push_back({p, nowMs()});
                    marked = true;
                }
            }
        } else if (protocol::matches(protocol::kTouchPressed, m_lastReportByte, b)) {
            m_touchBytes = 0;
        }
        m_lastReportByte = b;
    }
    if (!marked)
        return;
    noteChange();
    if (!m_fadeTimer)
        m_fadeTimer = m_clock.startTimer(this, kFrameMs, true, [this] {
            const qint64 now = nowMs();
            m_marks.erase(std::remove_if(m_marks.begin(), m_marks.end(), [&](const Mark& m) { return now - m.atMs >= kMarkMs; }),
                          m_marks.end());
            if (m_marks.isEmpty()) {
                m_clock.stopTimer(m_fadeTimer);
                m_fadeTimer = 0;
            }
            noteChange();
        });
}

QVector<Mirror::TouchMark> Mirror::touchMarks() const
{
    const qint64 now = nowMs();
    QVector<TouchMark> marks;
    for (const Mark& m : m_marks)
        if (now - m.atMs < kMarkMs)
            marks.push_back({m.point, 1.0 - double(now - m.atMs) / kMarkMs});
    return marks;
}

// A flood of commands repaints once a frame: the first change after a quiet
// frame is told at once, the rest at the end of the frame.
void Mirror::noteChange()
{
    if (m_emitTimer)
        return;
    // Clamped: a wall clock set back must not hold the picture.
    const qint64 wait = m_lastEmitMs < 0 ? 0 : std::min<qint64>(m_lastEmitMs + kFrameMs - nowMs(), kFrameMs);
    if (wait <= 0) {
        emitChanged();
        return;
    }
    m_emitTimer = m_clock.startTimer(this, int(wait), false, [this] {
        m_emitTimer = 0;
        emitChanged();
    });
}

void Mirror::emitChanged()
{
    m_lastEmitMs = nowMs();
    pruneUnknown();
    emit changed();
}

// An area is gone once nothing of its hatch shows any more.
void Mirror::pruneUnknown()
{
    const engine::Screen& screen = m_module->screen();
    auto covered = [&](const UnknownArea& u) {
        for (int y = u.rect.top(); y <= u.rect.bottom(); ++y)
            for (int x = u.rect.left(); x <= u.rect.right(); ++x)
                if (screen.pixel(x, y) == hatchColour(x, y))
                    return false;
        return true;
    };
    m_unknown.erase(std::remove_if(m_unknown.begin(), m_unknown.end(), covered), m_unknown.end());
}

std::optional<int> Mirror::unknownSlotAt(const QPoint& pixel) const
{
    const engine::Screen& screen = m_module->screen();
    for (auto u = m_unknown.crbegin(); u != m_unknown.crend(); ++u)
        if (u->rect.contains(pixel))
            return screen.pixel(pixel.x(), pixel.y()) == hatchColour(pixel.x(), pixel.y()) ? std::optional<int>(u->slot)
                                                                                             : std::nullopt;
    return std::nullopt;
}

QImage Mirror::image() const
{
    if (m_image.isNull() || m_imageGeneration != m_module->generation()) {
        m_image = m_module->shown();
        m_imageGeneration = m_module->generation();
    }
    return m_image;
}

bool Mirror::backlight() const
{
    return m_module->status(nowNs()).backlight;
}

}  // namespace app
