// Which device a COM number stands for. On Windows COMn is the device COMn.
// Elsewhere COMn defaults to the n-th serial port of the machine
// (/dev/ttyS0 for COM1 ... /dev/ttyS18 for COM19), and any number can be
// bound to any device path, such as a USB adapter or panelsim's link, with
// "--com N=PATH" on the command line.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace comm {

constexpr int kFirstCom = 1;
constexpr int kLastCom = 19;

class PortMap {
public:
    QString deviceFor(int comNumber) const;
    bool isBound(int comNumber) const { return m_bound.contains(comNumber); }
    void bind(int comNumber, const QString& device) { m_bound.insert(comNumber, device); }

    // Takes every "--com N=PATH" (or "--com=N=PATH") from args and leaves the
    // rest. Returns an error message, or an empty string.
    QString takeArguments(QStringList& args);

    static QString defaultDevice(int comNumber);

private:
    QMap<int, QString> m_bound;
};

}  // namespace comm
