/*
 * Gathers the machine's serial ports as plain records and turns them into sorted rows with display
 * texts and JSON. entries() runs the source it holds and hands the records to arrange(), which
 * filters and orders them. systemPorts() reads the system itself: the by-id links first, then Qt's
 * port list, then the one link named by defaultSimLink(). Arranging works only on the records
 * passed in, so it needs no hardware.
 */
#include "comm/PortList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace comm {

namespace {

// Names in the order a person counts them: ttyUSB2 before ttyUSB10.
bool nameLess(const QString& a, const QString& b)
{
    // The lazy first group leaves all trailing digits to the second: "ttyUSB10" splits into
    // "ttyUSB" and 10, which sorts after 2. A greedy group would leave only the 0.
    static const QRegularExpression tail(QStringLiteral("^(.*?)(\\d+)$"));
    const QRegularExpressionMatch ma = tail.match(a);
    const QRegularExpressionMatch mb = tail.match(b);
    if (ma.hasMatch() && mb.hasMatch() && ma.captured(1) == mb.captured(1))
        return ma.captured(2).toULongLong() < mb.captured(2).toULongLong();
    return a < b;
}

QString hex4(int v)
{
    // Pads with zeros to four digits, so 1027 gives "0403".
    return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0'));
}

}  // namespace

QString PortEntry::label() const
{
    QString text = record.name;
    if (!record.description.isEmpty())
        text += QStringLiteral(" — ") + record.description;
    if (isUsb())
        text += QStringLiteral(" (%1:%2)").arg(hex4(record.vid), hex4(record.pid));
    return text;
}

QString PortEntry::details() const
{
    QString text = record.device;
    if (!record.stablePath.isEmpty())
        text = record.stablePath + QLatin1Char('\n') + QStringLiteral("→ ") + record.device;
    if (!record.manufacturer.isEmpty())
        text += QLatin1Char('\n') + record.manufacturer;
    if (!record.serial.isEmpty())
        text += QLatin1Char('\n') + record.serial;
    return text;
}

QJsonObject PortEntry::toJson() const
{
    // A port that isn't USB gets null ids; the keys stay present either way.
    auto id = [this](int v) { return isUsb() ? QJsonValue(hex4(v)) : QJsonValue(QJsonValue::Null); };
    return QJsonObject{{QStringLiteral("path"), path},
                       {QStringLiteral("name"), record.name},
                       {QStringLiteral("device"), record.device},
                       {QStringLiteral("description"), record.description},
                       {QStringLiteral("manufacturer"), record.manufacturer},
                       {QStringLiteral("serial"), record.serial},
                       {QStringLiteral("vid"), id(record.vid)},
                       {QStringLiteral("pid"), id(record.pid)}};
}

// All conditions must hold: a ttyS port with a description, a manufacturer or a stable path is
// still listed.
bool PortList::isStub(const PortRecord& record)
{
    static const QRegularExpression legacy(QStringLiteral("^ttyS\\d+$"));
    return record.vid < 0 && record.description.isEmpty() && record.manufacturer.isEmpty() &&
           record.stablePath.isEmpty() && legacy.match(record.name).hasMatch();
}

QStringList PortList::stubs(const QList<PortRecord>& records)
{
    QStringList names;
    for (const PortRecord& r : records)
        if (isStub(r))
            names << r.name;
    std::sort(names.begin(), names.end(), nameLess);
    return names;
}

QList<PortEntry> PortList::arrange(const QList<PortRecord>& records)
{
    QList<PortEntry> rows;
    for (const PortRecord& r : records) {
        if (isStub(r) || r.device.isEmpty())
            continue;
        // The stable path is preferred because a ttyUSB number can change when the adapter is
        // plugged in again.
        rows.append({r.stablePath.isEmpty() ? r.device : r.stablePath, r});
    }
    // USB ports come first, then names in counting order; rows that compare equal keep the
    // source's order.
    std::stable_sort(rows.begin(), rows.end(), [](const PortEntry& a, const PortEntry& b) {
        if (a.isUsb() != b.isUsb())
            return a.isUsb();
        return nameLess(a.record.name, b.record.name);
    });
    return rows;
}

QList<PortEntry> PortList::entries() const
{
    return m_source ? arrange(m_source()) : QList<PortEntry>();
}

QList<PortRecord> PortList::systemPorts()
{
    // The stable names: /dev/serial/by-id/<adapter> links to ../../ttyUSB0.
    QHash<QString, QString> stable;
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    // QDir::System is needed because the links lead to device files, which the listing otherwise
    // leaves out. If two links lead to one device, the later name replaces the earlier.
    for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        if (link.isSymLink())
            stable.insert(link.canonicalFilePath(), link.absoluteFilePath());

    QList<PortRecord> records;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        PortRecord r;
        r.name = info.portName();
        r.device = info.systemLocation();
        r.description = info.description();
        r.manufacturer = info.manufacturer();
        r.serial = info.serialNumber();
        if (info.hasVendorIdentifier() && info.hasProductIdentifier()) {
            r.vid = info.vendorIdentifier();
            r.pid = info.productIdentifier();
        }
        // Both sides use the canonical path, so the lookup matches however the link is written.
        // Without a link this stays empty and arrange() falls back to the device.
        r.stablePath = stable.value(QFileInfo(r.device).canonicalFilePath());
        records << r;
    }

    // panelsim's link at its usual place, when it leads to a pseudo-terminal:
    // only that one fixed path of this user's is looked at.
    QString error;
    const QString simLink = defaultSimLink(false, &error);
    const QFileInfo sim(simLink);
    // A dangling link has an empty canonical path and so fails the prefix test. The error text is
    // dropped here: no link simply means no extra row.
    if (!simLink.isEmpty() && sim.isSymLink() && sim.canonicalFilePath().startsWith(QLatin1String("/dev/pts/"))) {
        PortRecord r;
        r.name = sim.fileName();
        r.device = sim.canonicalFilePath();
        r.description = QStringLiteral("panelsim");
        r.stablePath = sim.absoluteFilePath();
        records << r;
    }
    return records;
}

// Returns where the link belongs without checking that it exists; on failure the result is empty
// and `error`, which must not be null, says why.
QString defaultSimLink(bool createFolder, QString* error)
{
#ifndef Q_OS_UNIX
    Q_UNUSED(createFolder);
    *error = QCoreApplication::translate("comm::PortList", "panelsim 需要伪终端");
    return {};
#else
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return QFile::decodeName(runtime) + QStringLiteral("/panelsim.link");
    const QByteArray dir = "/tmp/panelsim-" + QByteArray::number(uint(::getuid()));
    // A folder that already exists is no failure here; the checks below decide whether it is
    // accepted.
    if (createFolder && ::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QCoreApplication::translate("comm::PortList", "无法创建 %1").arg(QFile::decodeName(dir));
        return {};
    }
    struct stat st {};
    // lstat does not follow a symbolic link, so one in the folder's place fails S_ISDIR. The mask
    // refuses any group or other permission: 0700 passes, 0750 leaves 050 and is refused.
    if (::lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0) {
        *error = QCoreApplication::translate("comm::PortList", "%1 不是本用户的私有目录").arg(QFile::decodeName(dir));
        return {};
    }
    return QFile::decodeName(dir) + QStringLiteral("/panelsim.link");
#endif
}

}  // namespace comm
