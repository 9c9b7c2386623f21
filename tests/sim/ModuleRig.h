// A module in the test's own process: Flash in a temporary directory, time
// that moves only when the test says, bytes fed as the line delivers them.
#pragma once

#include "protocol/CommandText.h"
#include "protocol/Frames.h"
#include "sim/Module.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <memory>

namespace testing {

class ModuleRig {
public:
    explicit ModuleRig(const char* model = "VK-320A", const QString& flashDir = {})
    {
        flash.Open(flashDir.isEmpty() ? dir.path() : flashDir, nullptr);
        module = std::make_unique<sim::Module>(*protocol::ModelByName(QLatin1String(model)), 115200, flash, nullptr);
    }

    // Feeds the bytes of command texts (several may be given), in one go.
    void Send(const QString& text) { Feed(Bytes(text)); }
    void Send(const protocol::Built& built) { Feed(Bytes(built.text)); }
    void Feed(const QByteArray& bytes) { module->Receive(bytes, now); }
    void Advance(int64_t ms)
    {
        now += ms * sim::Module::kMs;
        module->Tick(now);
    }
    // Everything the module sent since the last call.
    QByteArray Replies()
    {
        QByteArray all;
        for (const sim::Reply& r : module->TakeReplies())
            all += r.bytes;
        return all;
    }
    // A download as the tool makes it: the command, its pause, the data.
    void DownloadPicture(int slot, const QByteArray& data)
    {
        Send(protocol::cmd::PictureDownload(slot));
        Advance(500);
        Feed(data);
    }
    // A library shorter than its size is stored after the gap that ends it.
    void DownloadFont(uint8_t code, const QByteArray& library)
    {
        Send(protocol::cmd::FontDownload(code));
        Advance(100);
        Feed(library);
        Advance(sim::Module::kFontGap / sim::Module::kMs);
    }

    uint16_t Px(int x, int y) const { return module->screen().Pixel(x, y); }
    QJsonObject State() const { return module->State(now); }

    static QByteArray Bytes(const QString& text) { return protocol::ConvertCommandText(text).bytes; }

    QTemporaryDir dir;
    sim::FlashStore flash;
    std::unique_ptr<sim::Module> module;
    int64_t now = 1000 * sim::Module::kMs;
};

// Picture data: width, height, then pixel (x, y) = colour(x, y), high byte first.
template <class F>
QByteArray PictureData(int w, int h, F colour)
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
