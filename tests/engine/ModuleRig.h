// A module in the test's own process: Flash in a temporary directory, time
// that moves only when the test says, bytes fed as the line delivers them.
#pragma once

#include "protocol/CommandText.h"
#include "protocol/Frames.h"
#include "engine/Module.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <memory>

namespace testing {

class ModuleRig {
public:
    explicit ModuleRig(const char* model = "VK-320A", const QString& flashDir = {})
    {
        flash.open(flashDir.isEmpty() ? dir.path() : flashDir, nullptr);
        module = std::make_unique<engine::Module>(*protocol::modelByName(QLatin1String(model)), 115200, flash, nullptr);
    }

    // Feeds the bytes of command texts (several may be given), in one go.
    void send(const QString& text) { feed(bytes(text)); }
    void send(const protocol::Built& built) { feed(bytes(built.text)); }
    void feed(const QByteArray& bytes) { module->receive(bytes, now); }
    void advance(int64_t ms)
    {
        now += ms * engine::Module::kMs;
        module->tick(now);
    }
    // Everything the module sent since the last call.
    QByteArray replies()
    {
        QByteArray all;
        for (const engine::Reply& r : module->takeReplies())
            all += r.bytes;
        return all;
    }
    // A download as the tool makes it: the command, its pause, the data.
    void downloadPicture(int slot, const QByteArray& data)
    {
        send(protocol::cmd::pictureDownload(slot));
        advance(500);
        feed(data);
    }
    // A library shorter than its size is stored after the gap that ends it.
    void downloadFont(uint8_t code, const QByteArray& library)
    {
        send(protocol::cmd::FontDownload(code));
        advance(100);
        feed(library);
        advance(engine::Module::kFontGap / engine::Module::kMs);
    }

    uint16_t px(int x, int y) const { return module->screen().pixel(x, y); }
    QJsonObject state() const { return module->state(now); }

    static QByteArray bytes(const QString& text) { return protocol::convertCommandText(text).bytes; }

    QTemporaryDir dir;
    engine::FlashStore flash;
    std::unique_ptr<engine::Module> module;
    int64_t now = 1000 * engine::Module::kMs;
};

// Picture data: width, height, then pixel (x, y) = colour(x, y), high byte first.
template <class F>
QByteArray pictureBytes(int w, int h, F colour)
{
    QByteArray d;
    d.append(char(w >> 8)).append(char(w)).append(char(h >> 8)).append(char(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint16_t c = colour(x, y);
            d.append(char(c >> 8)).append(char(c));
        }
    return d;
}

}  // namespace testing
