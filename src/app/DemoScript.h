// The automatic demonstration as a script: the command texts the tool sends
// and the pause after each, built from the module's screen size. Nothing here
// waits or sends; RunDemoSequence hands each step to a player (the worker's
// DemoRunner, or a test that only records).
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <atomic>
#include <functional>

namespace app {

struct DemoStep {
    QString command;       // a command text for SendCommandText
    int pauseAfterMs = 0;  // 0: the next command follows at once
};
using DemoSteps = QVector<DemoStep>;

// The model's screen as the demonstrations see it.
struct DemoScreen {
    int model = 0;  // protocol::ModelCode
    int width = 0;
    int height = 0;
};

// The check boxes of the demonstration dialog. The dialog writes them as the
// user ticks; the worker reads each at the moment its step is reached, so a
// box changed during a loop counts from the next step that reads it.
enum class DemoBox { Color, Line, Picture, Character, Buzzer };

class DemoChoices {
public:
    void set(DemoBox box, bool ticked) { m_ticked[int(box)] = ticked; }
    bool isTicked(DemoBox box) const { return m_ticked[int(box)]; }

private:
    std::atomic<bool> m_ticked[5] = {};
};

// The banner of the character demonstration, "串口液晶显示模组自动演示 UART LCD DEMO"
// in GBK: 38 bytes, the same in all four lines.
QString demoBannerText();
QByteArray demoBannerGbk();

// The line demonstration draws in 480 × 240 on the VK-480B (its grids and
// circles are laid out for that height), in the whole screen otherwise.
DemoScreen lineWorkingSize(const DemoScreen& screen);

DemoSteps colorDemo(const DemoScreen& screen);
DemoSteps lineDemo(const DemoScreen& screen);
DemoSteps pictureDemo();
// The picture slots the picture demonstration shows, in order, and the
// dialog's hint that names them.
QVector<int> pictureDemoSlots();
QString pictureDemoHint();
DemoSteps characterDemo();

// Plays one step; answers false to end the pass at once (a stop).
using DemoPlayer = std::function<bool(const DemoStep&)>;

// One pass: the backlight-on command, then each ticked demonstration in the
// order colour, line, picture, character, each opened by the buzzer when
// "蜂鸣器开" is ticked at that moment. Returns false when the player stopped it.
bool runDemoSequence(const DemoChoices& boxes, const DemoScreen& screen, const DemoPlayer& play);

}  // namespace app
