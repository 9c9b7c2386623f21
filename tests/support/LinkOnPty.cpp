/*
 * Opens the pseudo-terminal before its path is bound to port 1, and chooses the model before the
 * port is opened.
 */
#include "support/LinkOnPty.h"

namespace testing {

LinkOnPty::LinkOnPty(int receiveWrapColumns) : receiveLog(receiveWrapColumns)
{
    if (!pty.open())
        qFatal("no pseudo-terminal");
    ports.bind(1, pty.slavePath());
    controller.setLogs(&commandLog, &receiveLog);
    main.setObjectName(QStringLiteral("main"));
    controller.setBoxOwner(&main);
}

void LinkOnPty::openWithModel(int modelIndex)
{
    controller.onModelChanged(modelIndex);
    controller.onOpenClosePort();
}

}  // namespace testing
