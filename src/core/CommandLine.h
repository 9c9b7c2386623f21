// Checking a program's arguments before a Qt GUI application starts (and
// needs a display): the options Qt's application reads itself are set
// aside, so that what is left is the program's own.
#pragma once

#include <QStringList>

namespace core {

// Removes from `args` (argv[0] not included) Qt's own application options,
// as "-name VALUE", "-name=VALUE" or "--name ...": -platform, -style,
// -qwindowgeometry, -reverse and the others.
void takeQtGuiOptions(QStringList& args);

// argv[1..] as strings.
QStringList argumentsOf(int argc, char** argv);

}  // namespace core
