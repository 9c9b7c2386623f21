/*
 * Maps between rates, table places and wire codes, all derived from kLineRates, so reordering that
 * table changes the codes.
 */
#include "protocol/LineRates.h"

#include <QCoreApplication>

namespace protocol {

int lineRateIndex(int baud)
{
    for (int i = 0; i < kLineRateCount; ++i)
        if (kLineRates[i] == baud)
            return i;
    return -1;
}

int baudRateCode(int baud)
{
    const int index = lineRateIndex(baud);
    // 57600 is at index 3 and gets code 6. Codes start at 3, which leaves 0 free for "none".
    return index < 0 ? 0 : index + kFirstRateCode;
}

int baudForCode(int code)
{
    const int index = code - kFirstRateCode;
    return index >= 0 && index < kLineRateCount ? kLineRates[index] : 0;
}

QStringList lineRateNames()
{
    QStringList names;
    for (int rate : kLineRates)
        names << QString::number(rate);
    return names;
}

QString lineRateChoices()
{
    QStringList names = lineRateNames();
    // Removed from the list so that join() covers only the others.
    const QString last = names.takeLast();
    return QCoreApplication::translate("protocol::LineRates", "%1 或 %2").arg(names.join(QStringLiteral(", ")), last);
}

}  // namespace protocol
