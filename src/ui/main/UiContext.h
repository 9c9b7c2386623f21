// What every page and dialog of the tool's window works with: the link
// controller and its report handling, the boxes, the clock, the palette and
// the device buttons, the settings, the machine's port list and the search
// for the module's rate. One of each
// exists for the program's run.
#pragma once

namespace comm {
class LinkController;
class PortList;
class ReportHandler;
}  // namespace comm

namespace core {
class Clock;
class Prompts;
}  // namespace core

namespace app {
class Palette;
class DeviceCommands;
class RateFinder;
class Settings;
}  // namespace app

namespace ui {

struct UiContext {
    comm::LinkController& link;
    comm::ReportHandler& reports;
    core::Prompts& prompts;
    core::Clock& clock;
    app::Palette& palette;
    app::DeviceCommands& device;
    // Null in a context made for a dialog alone: the window then remembers
    // nothing beyond its run and lists no port besides COM1-COM19.
    app::Settings* settings = nullptr;
    comm::PortList* portList = nullptr;
    // Null in a context made for a dialog alone: no search for the rate.
    app::RateFinder* rateFinder = nullptr;
};

// The context of a tool core: UiContext ctx = makeContext(core, prompts, clock).
template <class Core>
UiContext makeContext(Core& core, core::Prompts& prompts, core::Clock& clock)
{
    return UiContext{core.link, core.reports, prompts, clock, core.palette, core.device, &core.settings, &core.portList,
                     &core.rateFinder};
}

}  // namespace ui
