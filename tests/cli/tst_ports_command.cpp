// panelctl ports: the machine's ports, one a line or as JSON, with
// panelsim's link among them when it runs at its usual place.
#include "comm/PseudoTerminal.h"
#include "support/Panelctl.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace testing;

namespace {
// Runs the program named by PANELCTL in a copy of this process's environment with just
// XDG_RUNTIME_DIR replaced, so the test decides which panelsim link can be found.
PanelctlRun ports(const QStringList& args, const QString& runtimeDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    return runProgram(qEnvironmentVariable("PANELCTL"), QStringList{QStringLiteral("ports")} + args, env);
}
}  // namespace

class PortsCommandTest : public QObject {
    Q_OBJECT
private slots:
    void listsTheMachinesPortsAndPanelsimsLink()
    {
        QTemporaryDir runtime;
        comm::PseudoTerminal pty;
        QVERIFY(pty.open());
        const QString link = runtime.filePath(QStringLiteral("panelsim.link"));
        QVERIFY(pty.linkTo(link));

        const PanelctlRun json = ports({QStringLiteral("--json")}, runtime.path());
        QCOMPARE(json.exitCode, 0);
        QCOMPARE(json.err, QString());
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(json.out.toUtf8(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QVERIFY(doc.isArray());
        QJsonObject sim;
        // The machine may have other ports, so each entry is checked for the common keys and the
        // link's own entry is kept for a closer look.
        for (const QJsonValue& v : doc.array()) {
            const QJsonObject o = v.toObject();
            for (const char* key : {"path", "description", "vid", "pid", "serial"})
                QVERIFY2(o.contains(QLatin1String(key)), key);
            if (o[QStringLiteral("path")].toString() == link)
                sim = o;
        }
        // If no entry had the link's path, sim is still empty and this comparison fails.
        QCOMPARE(sim[QStringLiteral("description")].toString(), QStringLiteral("panelsim"));
        QCOMPARE(sim[QStringLiteral("device")].toString(), pty.slavePath());

        const PanelctlRun text = ports({}, runtime.path());
        QCOMPARE(text.exitCode, 0);
        const QStringList lines = text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Both forms must list the same ports: an array of three entries means three lines. The
        // ports must not change between the two runs.
        QCOMPARE(lines.size(), doc.array().size());
        QVERIFY(lines.contains(link + QStringLiteral("  panelsim.link — panelsim")));
    }

    void anArgumentIsAUsageError()
    {
        QTemporaryDir runtime;
        const PanelctlRun r = ports({QStringLiteral("/dev/ttyUSB0")}, runtime.path());
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.out, QString());
        // One newline means the complaint is a single line, with no usage text after it.
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
PANELTOOL_TEST_GUILESS_MAIN(PortsCommandTest)
#include "tst_ports_command.moc"
