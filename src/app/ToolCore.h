// The tool's working parts, wired together: the link controller, the report
// handling of received bytes, the palette and the device buttons. The window,
// benchmarks and tests build one of these and put widgets on top.
#pragma once

#include "app/DeviceCommands.h"
#include "app/Palette.h"
#include "comm/LinkController.h"
#include "comm/ReportHandler.h"

namespace app {

struct ToolCore {
    ToolCore(core::Prompts& prompts, core::Clock& clock, const comm::PortMap* ports)
        : link(prompts, clock, ports), reports(link), palette(link), device(link, reports)
    {
        link.setByteHandler([this](quint8 b) { reports.onLinkByte(b); });
    }
    ~ToolCore() { link.setByteHandler({}); }

    comm::LinkController link;
    comm::ReportHandler reports;
    Palette palette;
    DeviceCommands device;
};

}  // namespace app
