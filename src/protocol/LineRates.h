// The line rates a module runs at: the one table, in the order of the
// window's list. A rate's code on the wire is its place in the table plus 3.
#pragma once

#include <QString>
#include <QStringList>

namespace protocol {

inline constexpr int kLineRates[] = {9600, 19200, 38400, 57600, 115200};
inline constexpr int kLineRateCount = int(sizeof kLineRates / sizeof kLineRates[0]);
inline constexpr int kFirstRateCode = 3;
inline constexpr int kHighestLineRate = kLineRates[kLineRateCount - 1];

int lineRateIndex(int baud);  // -1 when not in the table
int baudRateCode(int baud);   // 0 when the rate has no code
int baudForCode(int code);    // 0 when the code names no rate
QStringList lineRateNames();  // "9600" ... "115200"
QString lineRateChoices();    // "9600, 19200, 38400, 57600 or 115200", for messages

}  // namespace protocol
