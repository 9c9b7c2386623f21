// paneltool: the tool's window.
#include "ui/main/ToolApplication.h"

int main(int argc, char** argv)
{
    ui::ToolApplication app;
    return app.run(argc, argv);
}
