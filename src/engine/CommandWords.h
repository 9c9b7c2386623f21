// What the module makes of bytes, in words: each command with its operation
// and arguments ("画圆（前景色）：圆心 (160, 120)，半径 90"), as the frame reader
// splits them. For the comments of exported frames and for logs a person reads.
#pragma once

#include "engine/FrameReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace engine {

QString describeCommand(const Command& command);

// Every command the bytes hold, in order, read from a fresh start; bytes that
// make no command are counted in a line of their own (a download's data).
QStringList describeBytes(const QByteArray& bytes);

}  // namespace engine
