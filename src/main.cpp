// paneltool: the tool's window.
#include "ui/main/PanelToolApp.h"

int main(int argc, char** argv)
{
    ui::CPanelToolApp app;
    return app.InitInstance(argc, argv);
}
