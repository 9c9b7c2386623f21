#include "support/LinkOnPty.h"

namespace testing {

LinkOnPty::LinkOnPty(int receiveWrapColumns) : receiveLog(receiveWrapColumns)
{
    if (!pty.Open())
        qFatal("no pseudo-terminal");
    ports.Bind(1, pty.SlavePath());
    controller.SetLogs(&commandLog, &receiveLog);
    main.setObjectName(QStringLiteral("main"));
    controller.SetBoxOwner(&main);
}

void LinkOnPty::OpenWithModel(int modelIndex)
{
    controller.OnModelChanged(modelIndex);
    controller.OnOpenClosePort();
}

}  // namespace testing
