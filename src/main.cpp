// paneltool: the tool's window.
#include "ui/main/ToolApplication.h"

int main(int argc, char** argv)
{
    ui::ToolApplication app;
    return app.initInstance(argc, argv);
}
