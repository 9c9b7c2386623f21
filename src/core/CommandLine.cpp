/*
 * Filters command-line arguments in two steps. argumentsOf turns argv into strings without the
 * program name, and takeQtGuiOptions strips such a list in place, using one table of option names
 * that take a value and one of plain flags.
 */
#include "core/CommandLine.h"

#include <QFile>

namespace core {

void takeQtGuiOptions(QStringList& args)
{
    static const QStringList withValue = {
        QStringLiteral("platform"),       QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),         QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),   QStringLiteral("session"),            QStringLiteral("display"),
        QStringLiteral("geometry"),       QStringLiteral("name"),               QStringLiteral("title"),
        QStringLiteral("style"),          QStringLiteral("stylesheet"),         QStringLiteral("qmljsdebugger")};
    static const QStringList flags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                                      QStringLiteral("dograb"), QStringLiteral("sync")};
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QLatin1Char('-')) || a == QLatin1String("--")) {
            rest << a;
            continue;
        }
        QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
        const bool inlineValue = name.contains(QLatin1Char('='));
        name = name.section(QLatin1Char('='), 0, 0);
        if (withValue.contains(name)) {
            // A value inside the same argument leaves nothing more to skip: -style=fusion drops
            // one argument, -style fusion drops two. When the value is missing at the end, i just
            // passes the size and the loop stops.
            if (!inlineValue)
                ++i;  // its value
        } else if (!flags.contains(name) || inlineValue) {
            // Unknown options stay, and so does a flag written with a value, such as -sync=1.
            rest << a;
        }
    }
    args = rest;
}

QStringList argumentsOf(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QFile::decodeName(argv[i]);
    return args;
}

}  // namespace core
