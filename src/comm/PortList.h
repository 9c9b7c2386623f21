// The serial ports a user may pick besides COM1-COM19: USB adapters and
// other real ports the machine has, and panelsim's link when one runs. The
// records come from a source the owner sets (the machine's for the programs,
// a scripted one in tests); the list orders them (USB first), names them
// by their stable /dev/serial/by-id link where there is one, and leaves out
// the idle legacy ttyS stubs, which COM1-COM19 already stand for.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace comm {

// One port as the system reports it (the fields of QSerialPortInfo).
struct PortRecord {
    QString name;          // "ttyUSB0"
    QString device;        // "/dev/ttyUSB0"
    QString description;   // "CP2102 USB to UART Bridge Controller"
    QString manufacturer;  // "Silicon Labs"
    QString serial;        // the adapter's serial number
    int vid = -1;          // USB vendor and product; -1 for a port that is not USB
    int pid = -1;
    QString stablePath;    // its /dev/serial/by-id link, if any
};

// One row of the list.
struct PortEntry {
    QString path;  // what is opened: the by-id link where there is one, else the device
    PortRecord record;

    bool isUsb() const { return record.vid >= 0; }
    // "ttyUSB0 — CP2102 USB to UART (10c4:ea60)"
    QString label() const;
    // The device and the stable name, for a tooltip.
    QString details() const;
    // {"path", "name", "device", "description", "manufacturer", "serial",
    //  "vid", "pid"}: vid and pid as four hex digits, null when not USB.
    QJsonObject toJson() const;
};

class PortList {
public:
    using Source = std::function<QList<PortRecord>()>;

    // No source: the list stays empty (tests, benchmarks).
    PortList() = default;
    explicit PortList(Source source) : m_source(std::move(source)) {}

    void setSource(Source source) { m_source = std::move(source); }
    bool hasSource() const { return bool(m_source); }

    // Asks the source now.
    QList<PortEntry> entries() const;
    // The names of the stubs among `records`, in name order.
    static QStringList stubs(const QList<PortRecord>& records);
    // The rows for `records`: USB ports first, then the others, each group
    // in name order (ttyUSB2 before ttyUSB10); stubs left out.
    static QList<PortEntry> arrange(const QList<PortRecord>& records);
    // An idle legacy port: ttyS<n> with nothing known about it.
    static bool isStub(const PortRecord& record);

    // The machine's ports (QSerialPortInfo, by-id links) and panelsim's link.
    static QList<PortRecord> systemPorts();

private:
    Source m_source;
};

// Where panelsim makes its link when none is named: $XDG_RUNTIME_DIR, or a
// private folder of this user's in /tmp. With `createFolder` the /tmp folder
// is made (0700); a folder that is not the user's own, or that others may
// write into, is refused with `error`.
QString defaultSimLink(bool createFolder, QString* error);

}  // namespace comm
