#include "protocol/LineRates.h"

namespace protocol {

int LineRateIndex(int baud)
{
    for (int i = 0; i < kLineRateCount; ++i)
        if (kLineRates[i] == baud)
            return i;
    return -1;
}

int BaudRateCode(int baud)
{
    const int index = LineRateIndex(baud);
    return index < 0 ? 0 : index + kFirstRateCode;
}

int BaudForCode(int code)
{
    const int index = code - kFirstRateCode;
    return index >= 0 && index < kLineRateCount ? kLineRates[index] : 0;
}

QStringList LineRateNames()
{
    QStringList names;
    for (int rate : kLineRates)
        names << QString::number(rate);
    return names;
}

QString LineRateChoices()
{
    QStringList names = LineRateNames();
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

}  // namespace protocol
