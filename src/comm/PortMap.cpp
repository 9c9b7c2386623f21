/*
 * Resolves a COM number to a device path: a binding read from the command line wins, and without
 * one the platform's default name is computed from the number.
 */
#include "comm/PortMap.h"

#include <QCoreApplication>

namespace comm {

QString PortMap::defaultDevice(int comNumber)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(comNumber);
#else
    return QStringLiteral("/dev/ttyS%1").arg(comNumber - 1);
#endif
}

QString PortMap::deviceFor(int comNumber) const
{
    return m_bound.value(comNumber, defaultDevice(comNumber));
}

QString PortMap::takeArguments(QStringList& args)
{
    // args is replaced only once every option has parsed, so an error leaves the caller's list as
    // it was; bindings made by earlier options stay.
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        QString value;
        if (args[i] == QLatin1String("--com")) {
            if (i + 1 >= args.size())
                return QCoreApplication::translate("comm::PortMap", "--com 需要 N=路径");
            value = args[++i];
        } else if (args[i].startsWith(QLatin1String("--com="))) {
            value = args[i].mid(6);
        } else {
            rest << args[i];
            continue;
        }
        const int eq = value.indexOf(QLatin1Char('='));
        bool ok = false;
        // The first '=' is the separator, so a path may contain more. In "3=/dev/ttyUSB0" eq is 1,
        // n is 3 and the path starts at index 2.
        const int n = eq > 0 ? value.left(eq).toInt(&ok) : 0;
        if (!ok || n < kFirstCom || n > kLastCom || eq + 1 >= value.size())
            return QCoreApplication::translate("comm::PortMap", "--com %1：应为 N=路径，N 为 %2 到 %3").arg(value).arg(kFirstCom).arg(kLastCom);
        bind(n, value.mid(eq + 1));
    }
    args = rest;
    return QString();
}

}  // namespace comm
