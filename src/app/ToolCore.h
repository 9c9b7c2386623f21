// The tool's working parts, wired together: the link controller, the report
// handling of received bytes, the palette, the device buttons, the search for
// the module's rate, what the tool remembers and the list of the machine's
// ports. Settings start in memory and the port list empty: the program gives
// them the user's store and the machine's ports. The window, benchmarks and
// tests build one of these and put widgets on top.
#pragma once

#include "app/DeviceCommands.h"
#include "app/Palette.h"
#include "app/RateFinder.h"
#include "app/Settings.h"
#include "comm/LinkController.h"
#include "comm/PortList.h"
#include "comm/ReportHandler.h"

namespace app {

struct ToolCore {
    ToolCore(core::Prompts& prompts, core::Clock& clock, const comm::PortMap* ports)
        : link(prompts, clock, ports), reports(link), palette(link), device(link, reports), rateFinder(link)
    {
        link.setByteHandler([this](quint8 b) { reports.onLinkByte(b); });
    }
    ~ToolCore() { link.setByteHandler({}); }

    comm::LinkController link;
    comm::ReportHandler reports;
    Palette palette;
    DeviceCommands device;
    RateFinder rateFinder;
    Settings settings;
    comm::PortList portList;
};

}  // namespace app
