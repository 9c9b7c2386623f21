// Start-up of the tool: builds the link, the report handling, the palette and
// the window, runs the window, and ends the program when it closes.
#pragma once

namespace ui {

class ToolApplication {
public:
    // Returns the program's exit status.
    int run(int argc, char** argv);
};

}  // namespace ui
