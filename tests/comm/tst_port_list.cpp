// The machine's ports as the port list and `panelctl ports` show them: USB
// adapters first, by their stable names, the legacy stubs left out, and
// panelsim's link when one runs at its usual place.
#include "comm/PortList.h"
#include "comm/PseudoTerminal.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using comm::PortEntry;
using comm::PortList;
using comm::PortRecord;

namespace {

// Builds a record with ids and a fixed serial. Without a stable path that field stays null, and
// the row is then expected under its /dev name, as with ttyUSB10 below.
PortRecord usb(const QString& name, int vid, int pid, const QString& description, const QString& stable = QString())
{
    PortRecord r;
    r.name = name;
    r.device = QStringLiteral("/dev/") + name;
    r.description = description;
    r.vid = vid;
    r.pid = pid;
    r.serial = QStringLiteral("0001");
    r.stablePath = stable;
    return r;
}

// Sets neither ids nor serial, so only the description tells a real card from a stub: ttyS4 with
// "PCI serial card" gets a row, ttyS0 with none does not.
PortRecord legacy(const QString& name, const QString& description = QString())
{
    PortRecord r;
    r.name = name;
    r.device = QStringLiteral("/dev/") + name;
    r.description = description;
    return r;
}

QStringList paths(const QList<PortEntry>& rows)
{
    QStringList p;
    for (const PortEntry& e : rows)
        p << e.path;
    return p;
}

// XDG_RUNTIME_DIR for one test, put back after it.
struct RuntimeDir {
    // The old value is saved in the initializer list, before the body overwrites the variable.
    explicit RuntimeDir(const QString& dir) : m_old(qgetenv("XDG_RUNTIME_DIR")) { qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit()); }
    ~RuntimeDir() { qputenv("XDG_RUNTIME_DIR", m_old); }
    QByteArray m_old;
};

}  // namespace

class PortListTest : public QObject {
    Q_OBJECT
private slots:
    void rowsPutUsbFirstInCountingOrderAndLeaveOutStubs()
    {
        // The input is shuffled on purpose, with ttyUSB10 ahead of ttyUSB2 and ttyS10 ahead of
        // ttyS2, so that input order can't pass for sorting.
        const QList<PortRecord> records = {
            legacy(QStringLiteral("ttyS0")),
            legacy(QStringLiteral("ttyS10")),
            usb(QStringLiteral("ttyUSB10"), 0x0403, 0x6001, QStringLiteral("FT232R USB UART")),
            legacy(QStringLiteral("ttyS4"), QStringLiteral("PCI serial card")),
            usb(QStringLiteral("ttyUSB2"), 0x10c4, 0xea60, QStringLiteral("CP2102 USB to UART"),
                QStringLiteral("/dev/serial/by-id/usb-Silicon_Labs_CP2102-if00-port0")),
            usb(QStringLiteral("ttyACM0"), 0x2341, 0x0043, QStringLiteral("Arduino Uno")),
            legacy(QStringLiteral("ttyS2")),
        };
        const QList<PortEntry> rows = PortList::arrange(records);
        // Numbers in names count as numbers: as plain text, ttyUSB10 would come before ttyUSB2.
        // Sorting goes by name, not by path, or /dev/serial/... would precede /dev/ttyACM0.
        QCOMPARE(paths(rows), (QStringList{QStringLiteral("/dev/ttyACM0"),
                                           QStringLiteral("/dev/serial/by-id/usb-Silicon_Labs_CP2102-if00-port0"),
                                           QStringLiteral("/dev/ttyUSB10"), QStringLiteral("/dev/ttyS4")}));
        // The label keeps the short name although the row's path is the stable one; the ids follow
        // as four lowercase hex digits each.
        QCOMPARE(rows[1].label(), QStringLiteral("ttyUSB2 — CP2102 USB to UART (10c4:ea60)"));
        QCOMPARE(rows[3].label(), QStringLiteral("ttyS4 — PCI serial card"));
        QVERIFY(rows[1].details().contains(QStringLiteral("/dev/ttyUSB2")));
        QVERIFY(rows[1].details().contains(QStringLiteral("/dev/serial/by-id/usb-Silicon_Labs_CP2102-if00-port0")));
        // The stubs are the records that arrange() dropped, in the same counting order, so ttyS2
        // precedes ttyS10.
        QCOMPARE(PortList::stubs(records),
                 (QStringList{QStringLiteral("ttyS0"), QStringLiteral("ttyS2"), QStringLiteral("ttyS10")}));
    }

    void aListWithoutSourceIsEmptyAndOneWithAsksItEveryTime()
    {
        QVERIFY(PortList().entries().isEmpty());
        QList<PortRecord> plugged = {usb(QStringLiteral("ttyUSB0"), 1, 2, QStringLiteral("a"))};
        // The source captures the list by reference, so the adapter added below shows up only if
        // entries() calls the source again instead of keeping its first result.
        PortList list([&plugged] { return plugged; });
        QCOMPARE(list.entries().size(), 1);
        plugged << usb(QStringLiteral("ttyUSB1"), 1, 2, QStringLiteral("b"));
        QCOMPARE(list.entries().size(), 2);
    }

    void jsonNamesEveryFieldAndNullIdsForOtherPorts()
    {
        const QList<PortEntry> rows = PortList::arrange(
            {usb(QStringLiteral("ttyUSB0"), 0x10c4, 0xea60, QStringLiteral("CP2102")), legacy(QStringLiteral("ttyS4"), QStringLiteral("card"))});
        const QJsonObject u = rows[0].toJson();
        QCOMPARE(u[QStringLiteral("path")].toString(), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(u[QStringLiteral("description")].toString(), QStringLiteral("CP2102"));
        QCOMPARE(u[QStringLiteral("vid")].toString(), QStringLiteral("10c4"));
        QCOMPARE(u[QStringLiteral("pid")].toString(), QStringLiteral("ea60"));
        QCOMPARE(u[QStringLiteral("serial")].toString(), QStringLiteral("0001"));
        const QJsonObject s = rows[1].toJson();
        // A missing key would give an undefined value, for which isNull() is false, so this also
        // proves that the key is present.
        QVERIFY(s[QStringLiteral("vid")].isNull());
        QVERIFY(s[QStringLiteral("pid")].isNull());
        QVERIFY(s.contains(QStringLiteral("serial")));
    }

    // Only the one fixed place is looked at, and only a link to a
    // pseudo-terminal there counts.
    void panelsimsLinkIsListedWhenItLeadsToAPseudoTerminal()
    {
        QTemporaryDir runtime;
        // Declared after the directory and so destroyed before it: the variable is put back before
        // the directory goes away.
        RuntimeDir env(runtime.path());
        const QString link = runtime.filePath(QStringLiteral("panelsim.link"));
        // systemPorts() reads the real machine, whose other ports vary, so only rows described as
        // panelsim are kept. Each call looks afresh.
        auto simRows = [] {
            QList<PortEntry> rows;
            for (const PortEntry& e : PortList::arrange(PortList::systemPorts()))
                if (e.record.description == QLatin1String("panelsim"))
                    rows << e;
            return rows;
        };
        QVERIFY(simRows().isEmpty());

        // The link's target doesn't exist, so a dangling link must not be listed. It is removed
        // again to free the name for the real one.
        QVERIFY(QFile::link(runtime.filePath(QStringLiteral("elsewhere")), link));
        QVERIFY(simRows().isEmpty());
        QVERIFY(QFile::remove(link));

        comm::PseudoTerminal pty;
        QVERIFY(pty.open());
        QVERIFY(pty.linkTo(link));
        const QList<PortEntry> rows = simRows();
        QCOMPARE(rows.size(), 1);
        // The row is opened by the link's own path, while the record's device is the
        // pseudo-terminal that the link leads to.
        QCOMPARE(rows[0].path, link);
        QCOMPARE(rows[0].record.device, pty.slavePath());
        QCOMPARE(rows[0].label(), QStringLiteral("panelsim.link — panelsim"));
    }
};

PANELTOOL_TEST_GUILESS_MAIN(PortListTest)
#include "tst_port_list.moc"
