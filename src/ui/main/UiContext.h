// What every page and dialog of the tool's window works with: the link
// controller and its report handling, the boxes, the clock, the palette and
// the device buttons. One of each exists for the program's run.
#pragma once

namespace comm {
class LinkController;
class ReportHandler;
}  // namespace comm

namespace core {
class Clock;
class Prompts;
}  // namespace core

namespace app {
class Palette;
class DeviceCommands;
}  // namespace app

namespace ui {

struct UiContext {
    comm::LinkController& link;
    comm::ReportHandler& reports;
    core::Prompts& prompts;
    core::Clock& clock;
    app::Palette& palette;
    app::DeviceCommands& device;
};

// The context of a tool core: UiContext ctx = makeContext(core, prompts, clock).
template <class Core>
UiContext makeContext(Core& core, core::Prompts& prompts, core::Clock& clock)
{
    return UiContext{core.link, core.reports, prompts, clock, core.palette, core.device};
}

}  // namespace ui
