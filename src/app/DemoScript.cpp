#include "app/DemoScript.h"

#include "comm/LinkController.h"
#include "protocol/Frames.h"

#include <QCoreApplication>
#include <QStringList>

namespace app {

using namespace protocol;

namespace {

// The buzzer's argument in the demonstration (the window's button sends 0x0A).
constexpr int kDemoBeep = 0x50;

class Script {
public:
    // Builders refuse values that do not fit their fields; a model's screen
    // never gives such values, and a refused command is left out rather
    // than sent half-formed.
    Script& send(const Built& b, int pauseAfterMs = 0)
    {
        if (b.ok())
            m_steps.append(DemoStep{b.text, pauseAfterMs});
        return *this;
    }
    // A further pause after the last command.
    Script& pause(int ms)
    {
        if (!m_steps.isEmpty())
            m_steps.last().pauseAfterMs += ms;
        return *this;
    }
    DemoSteps take() { return std::move(m_steps); }

private:
    DemoSteps m_steps;
};

QString hex4(int v)
{
    return QString::asprintf("%04x", unsigned(v));
}

Built background(int colour)
{
    return cmd::Palette(u"0000", hex4(colour));
}

}  // namespace

QString demoBannerText()
{
    return QStringLiteral("串口液晶显示模组自动演示 UART LCD DEMO");
}

QByteArray demoBannerGbk()
{
    // Kept as bytes: the tool does not depend on a GBK codec being present.
    return QByteArray::fromHex("B4AEBFDAD2BABEA7CFD4CABEC4A3D7E9D7D4B6AFD1DDCABE2055415254204C43442044454D4F");
}

DemoScreen lineWorkingSize(const DemoScreen& screen)
{
    if (screen.model == protocol::ModelVK480B)
        return DemoScreen{screen.model, 480, 240};
    return screen;
}

DemoSteps colorDemo(const DemoScreen& screen)
{
    const int w = screen.width, h = screen.height;
    Script s;
    s.send(cmd::Palette(u"0000", u"001f")).send(cmd::clearScreen(), 1000);
    s.send(cmd::Palette(u"0000", u"07E0")).send(cmd::clearScreen(), 1000);
    s.send(cmd::Palette(u"0000", u"f800")).send(cmd::clearScreen(), 1000);

    // Nested rectangles closing in on the centre, the background a little
    // bluer and greener each time. Right and bottom are the screen size
    // minus the inset, not one less.
    const int dx = w / 80, dy = h / 80;
    for (int k = 0; k < 40; ++k) {
        s.send(background(60 * k));
        s.send(cmd::rectangles(OpRectFillBack, {Rect{k * dx, k * dy, w - k * dx, h - k * dy}}), 100);
    }
    s.pause(1000);

    // Eight colour bars across the screen.
    static const int bars[8] = {0x0000, 0xF800, 0x001F, 0xF81F, 0xFFE0, 0x07E0, 0x07FF, 0xFFFF};
    const int bw = w / 8;
    for (int i = 0; i < 8; ++i) {
        s.send(background(bars[i]));
        s.send(cmd::rectangles(OpRectFillBack, {Rect{i * bw, 0, i * bw + bw - 1, h - 1}}), 100);
    }
    s.pause(1000);
    return s.take();
}

DemoSteps lineDemo(const DemoScreen& screen)
{
    const DemoScreen area = lineWorkingSize(screen);
    const int w = area.width, h = area.height;
    const int dx = w / 80, dy = h / 80;
    Script s;
    s.send(cmd::Palette(u"f800", u"0000")).send(cmd::clearScreen(), 100);
    s.send(cmd::Palette(u"f800", u"07e0"));

    // A grid in the background colour (green) growing from the top left;
    // the vertical lines end at h, not h - 1.
    for (int k = 0; k < 80; ++k) {
        const int x = k * dx, y = k * dy;
        s.send(cmd::Line(false, x, y, w - 1, y), 10);
        s.send(cmd::Line(false, x, y, x, h), 10);
    }
    // Then one in the foreground colour (red) from the edges.
    for (int k = 0; k < 80; ++k) {
        const int x = k * dx, y = k * dy;
        s.send(cmd::Line(true, 0, y, x, y), 10);
        s.send(cmd::Line(true, x, 0, x, y), 10);
    }
    s.pause(800);

    s.send(cmd::Palette(u"f800", u"0001")).send(cmd::clearScreen(), 100);
    for (int k = 1; k <= 40; ++k)
        s.send(cmd::circle(true, w / 2, h / 2, k * dy), 100);

    s.send(cmd::Palette(u"07e0", u"0001"));
    s.send(cmd::Line(true, 0, 0, w - 1, h - 1), 50);
    s.send(cmd::Line(true, 0, h - 1, w - 1, 0), 1000);
    return s.take();
}

QVector<int> pictureDemoSlots()
{
    return {0, 1};
}

QString pictureDemoHint()
{
    QStringList numbers;
    for (int slot : pictureDemoSlots())
        numbers << QString::number(slot);
    return QCoreApplication::translate("app::DemoScript", "请确保图片区%1号有图片").arg(numbers.join(QStringLiteral("、")));
}

DemoSteps pictureDemo()
{
    const QVector<int> shown = pictureDemoSlots();
    Script s;
    // The demonstration's own form: the slot in one byte.
    for (int slot : shown)
        s.send(cmd::showPictureShortSlot(slot), 1000);
    // The area (100,100)-(200,200) of the first picture, placed 16 pixels
    // further along the diagonal each time.
    for (int i = 0; i < 5; ++i) {
        const int at = 15 + 16 * i;
        s.send(cmd::cropPicture(shown.first(), 100, 100, 200, 200, at, at), i < 4 ? 100 : 2000);
    }
    return s.take();
}

DemoSteps characterDemo()
{
    struct TextLine {
        int y;
        int sizeCode;
        int flags;
    };
    static const TextLine lines[4] = {
        {30, Size12, kTextFlagBase | kTextFlagFore | kTextFlagBack},
        {60, Size16, kTextFlagBase | kTextFlagFore | kTextFlagBack},
        {100, Size24, kTextFlagBase | kTextFlagBack},
        {150, Size32, kTextFlagBase | kTextFlagFore},
    };
    Script s;
    // Red on green, fixed here rather than taken from the palette; no
    // spacing command before them.
    for (const TextLine& l : lines)
        s.send(cmd::characters(10, l.y, l.sizeCode, l.flags, u"F800", u"07E0", demoBannerGbk()), 200);
    s.pause(1000);
    return s.take();
}

bool runDemoSequence(const DemoChoices& boxes, const DemoScreen& screen, const DemoPlayer& play)
{
    if (!play(DemoStep{cmd::backlightOn().text, 0}))
        return false;
    struct Show {
        DemoBox box;
        DemoSteps (*steps)(const DemoScreen&);
    };
    static const Show shows[4] = {
        {DemoBox::Color, colorDemo},
        {DemoBox::Line, lineDemo},
        {DemoBox::Picture, [](const DemoScreen&) { return pictureDemo(); }},
        {DemoBox::Character, [](const DemoScreen&) { return characterDemo(); }},
    };
    for (const Show& show : shows) {
        if (!boxes.isTicked(show.box))
            continue;
        if (boxes.isTicked(DemoBox::Buzzer) && !play(DemoStep{cmd::buzzer(kDemoBeep).text, 0}))
            return false;
        for (const DemoStep& step : show.steps(screen))
            if (!play(step))
                return false;
    }
    return true;
}

}  // namespace app
