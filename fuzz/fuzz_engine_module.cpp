// Bytes from the tool as the module engine meets them: split anywhere, with
// time passing between the pieces (command gaps, download gaps, the wait
// for a payload's first byte). The module never reads or writes outside its
// buffers, never waits for ever once the bytes stop, and a VK-320A and a
// VK-480B fed the same bytes show the same pixels where their screens
// overlap (unless a picture fitted only the larger one).
//
// Input: pieces of [control byte][bytes]; the control byte's low three bits
// choose how long passes before the piece, its high five bits how many
// bytes follow (0-31).
#include "engine/FlashStore.h"
#include "engine/Module.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

constexpr int64_t kMs = engine::Module::kMs;
constexpr int64_t kSteps[8] = {0, 1 * kMs, 5 * kMs, 50 * kMs, 199 * kMs, 250 * kMs, 2000 * kMs, 3000 * kMs};

// A module whose Flash starts empty for every input.
struct Rig {
    Rig(const char* model, const QString& dir)
    {
        QDir(dir + QStringLiteral("/pictures")).removeRecursively();
        QDir(dir + QStringLiteral("/fonts")).removeRecursively();
        if (!flash.open(dir, nullptr))
            abort();
        module = std::make_unique<engine::Module>(*protocol::modelByName(QLatin1String(model)), 115200, flash,
                                               [this](const QString& text) {
                                                   if (text.contains(QLatin1String("larger than the screen")))
                                                       pictureOnlyForLarger = true;
                                               });
    }
    engine::FlashStore flash;
    std::unique_ptr<engine::Module> module;
    bool pictureOnlyForLarger = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // In memory where the system has it: each stored picture or library is
    // written to disk and synced, which would otherwise take most of the time.
    static const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/fuzz_sim_module-XXXXXX")
                                                                           : QString();
    static QTemporaryDir smallFlash(base), largeFlash(base);
    Rig small("VK-320A", smallFlash.path()), large("VK-480B", largeFlash.path());
    int64_t now = 1000 * kMs;
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    while (p < end) {
        const uint8_t control = *p++;
        const size_t n = std::min<size_t>(control >> 3, size_t(end - p));
        now += kSteps[control & 7];
        const QByteArray piece(reinterpret_cast<const char*>(p), qsizetype(n));
        p += n;
        for (Rig* r : {&small, &large}) {
            r->module->receive(piece, now);
            r->module->takeReplies();
        }
    }
    // Once the bytes stop, every wait ends.
    for (Rig* r : {&small, &large}) {
        for (int i = 0; i < 8 && r->module->nextDeadline() != INT64_MAX; ++i) {
            const int64_t later = std::max(now, r->module->nextDeadline());
            r->module->tick(later);
        }
        if (r->module->nextDeadline() != INT64_MAX)
            abort();
        r->module->state(now);
    }
    if (small.pictureOnlyForLarger || large.pictureOnlyForLarger)
        return 0;
    const engine::Screen& a = small.module->screen();
    const engine::Screen& b = large.module->screen();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                abort();
    return 0;
}
