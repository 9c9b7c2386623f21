// The link controller: its rules as a table (each operation from each state:
// the problem, the bytes on the line, the state after), the send path, the
// holds on the link and the time-out recovery.
#include "comm/LinkController.h"
#include "comm/PortMap.h"
#include "comm/PseudoTerminal.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/TestMain.h"
#include "support/ToolOnLine.h"
#include "support/Wait.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace comm;
using testing::waitFor;

namespace {

// The tool and a module on one line, with COM3 also leading to the module's device, so a test that
// moves to port 3 still talks to the same module.
struct Fixture : testing::ToolOnLine {
    Fixture() { ports.bind(3, module.device()); }
};

// The states the link's rules are written for.
enum class State {
    NoModel,      // closed, no model chosen
    Closed,       // a model, the port closed
    Open,         // a model, the port open at 115200
    OpenNoModel,  // open, then the model list's empty item
    Held,         // open, and a search for the rate holds the link
    Downloading,  // open, a download runs; the module's report freed the link between two items
};

// 57600 and 38400 both differ from the 115200 of the prepared states, so a rate that was taken
// over shows in baudAfter.
enum class Operation { Open57600, Close, ChangeRate38400, SelectCom3, SendPalette };

// The palette command of the window's first colours, as it goes out.
const QByteArray kPaletteBytes = QByteArray::fromHex("aa400000001fcc33c33c");
const QByteArray kMarker = QByteArray::fromHex("aa52cc33c33c");
}  // namespace

// The macros specialise a Qt template and so must stand outside the unnamed namespace. Without
// them the two enums could not be table columns.
Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(Operation)

class LinkControllerTest : public QObject {
    Q_OBJECT
private slots:
    // Each operation from each state: the problem it answers with, what goes
    // out on the line, and the state that follows.
    void operationsKeepTheLinksRules_data()
    {
        // One row is one operation from one state. The columns after the operation are all
        // expectations, read once any opening has settled.
        QTest::addColumn<State>("state");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("problem");  // empty: done
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<bool>("openAfter");
        QTest::addColumn<int>("baudAfter");
        QTest::addColumn<int>("portAfter");

        // These texts are compared word for word, and the test body also derives the expected
        // problem kind from them.
        const QString noModel = QStringLiteral("请先选择模组型号！");
        const QString busy = QStringLiteral("串口忙！");
        const QString closed = QStringLiteral("串口没有打开，请打开串口！");
        const QString closeFirst = QStringLiteral("请先关闭串口！");
        const QByteArray none;
        // The 13 bytes that tell the module to go to 38400. The command for 115200, in the
        // download test below, differs in one byte: 07 in place of 05.
        const QByteArray rate38400 = QByteArray::fromHex("aae05aa56996000500cc33c33c");

        // Without a model, opening and closing are refused for the model's sake, yet a rate change
        // answers that the port is closed, and choosing a port works.
        QTest::newRow("no model: open") << State::NoModel << Operation::Open57600 << noModel << none << false << 115200 << 1;
        QTest::newRow("no model: close") << State::NoModel << Operation::Close << noModel << none << false << 115200 << 1;
        QTest::newRow("no model: rate") << State::NoModel << Operation::ChangeRate38400 << closed << none << false << 115200 << 1;
        QTest::newRow("no model: port") << State::NoModel << Operation::SelectCom3 << QString() << none << false << 115200 << 3;

        QTest::newRow("closed: open") << State::Closed << Operation::Open57600 << QString() << none << true << 57600 << 1;
        // Closing a closed port is no problem, and nothing happens.
        QTest::newRow("closed: close") << State::Closed << Operation::Close << QString() << none << false << 115200 << 1;
        QTest::newRow("closed: rate") << State::Closed << Operation::ChangeRate38400 << closed << none << false << 115200 << 1;
        QTest::newRow("closed: port") << State::Closed << Operation::SelectCom3 << QString() << none << false << 115200 << 3;

        // Opening an open port is answered as done, but the rate asked for is ignored: it stays at
        // 115200, not 57600.
        QTest::newRow("open: open again") << State::Open << Operation::Open57600 << QString() << none << true << 115200 << 1;
        QTest::newRow("open: close") << State::Open << Operation::Close << QString() << none << false << 115200 << 1;
        // The only row here where the rate changes on an open port: the command goes out on the
        // line first, then both ends are at 38400.
        QTest::newRow("open: rate") << State::Open << Operation::ChangeRate38400 << QString() << rate38400 << true << 38400 << 1;
        // The port number can change only while the port is closed, so it stays 1.
        QTest::newRow("open: port") << State::Open << Operation::SelectCom3 << closeFirst << none << true << 115200 << 1;
        QTest::newRow("open: palette") << State::Open << Operation::SendPalette << QString() << kPaletteBytes << true << 115200 << 1;

        // Taking the model away leaves the port open, and it then cannot be closed until a model
        // is chosen again.
        QTest::newRow("open, no model: close") << State::OpenNoModel << Operation::Close << noModel << none << true << 115200 << 1;

        // A held link and a running download must answer alike: all four operations are refused as
        // busy and leave rate, port and line untouched.
        for (const State held : {State::Held, State::Downloading}) {
            const char* name = held == State::Held ? "held" : "downloading";
            QTest::addRow("%s: open", name) << held << Operation::Open57600 << busy << none << true << 115200 << 1;
            QTest::addRow("%s: close", name) << held << Operation::Close << busy << none << true << 115200 << 1;
            QTest::addRow("%s: rate", name) << held << Operation::ChangeRate38400 << busy << none << true << 115200 << 1;
            QTest::addRow("%s: port", name) << held << Operation::SelectCom3 << busy << none << true << 115200 << 1;
        }
    }
    void operationsKeepTheLinksRules()
    {
        QFETCH(State, state);
        QFETCH(Operation, operation);
        QFETCH(QString, problem);
        QFETCH(QByteArray, wire);
        QFETCH(bool, openAfter);
        QFETCH(int, baudAfter);
        QFETCH(int, portAfter);

        Fixture f;
        // Declared after the fixture so that they are destroyed before it, also when a check fails
        // and returns early. They let go of the link while it still exists.
        LinkHold hold;
        DownloadLease lease;
        // The states build on each other: a model must be chosen before open() is accepted, and
        // the last three states start from an open port.
        if (state != State::NoModel)
            f.link.selectModel(1);
        if (state != State::NoModel && state != State::Closed)
            QCOMPARE(f.link.open(115200), std::nullopt);
        if (state == State::OpenNoModel)
            f.link.selectModel(0);
        if (state == State::Held)
            hold = f.link.holdLink();
        // The report frees the link, so from here only the lease can make the operations answer
        // busy.
        if (state == State::Downloading) {
            lease = f.link.beginDownload();
            f.link.completionReported();
        }
        // The spy starts after the state is prepared, so it counts only what the operation itself
        // causes.
        QSignalSpy rates(&f.link, &LinkController::rateChanged);

        // Sending the palette returns no problem, so its answer stays empty and matches the empty
        // text in its row.
        std::optional<core::Problem> answer;
        switch (operation) {
        case Operation::Open57600: answer = f.link.open(57600); break;
        case Operation::Close: answer = f.link.close(); break;
        case Operation::ChangeRate38400: answer = f.link.changeRate(38400); break;
        case Operation::SelectCom3: answer = f.link.selectPort(3); break;
        case Operation::SendPalette: f.link.sendPalette(QStringLiteral("aa400000001fcc33c33c")); break;
        }

        QCOMPARE(answer ? answer->text : QString(), problem);
        // An opening tells its outcome later; the state below is the settled one.
        QVERIFY(waitFor([&] { return !f.link.isOpening(); }));
        // The kind follows from the text: busy is Busy, a missing model is Input, and the two
        // texts about an open or closed port are NotReady.
        if (answer)
            QCOMPARE(answer->kind, problem == QStringLiteral("串口忙！")            ? core::ProblemKind::Busy
                                   : problem == QStringLiteral("请先选择模组型号！") ? core::ProblemKind::Input
                                                                                   : core::ProblemKind::NotReady);
        QCOMPARE(f.link.isPortOpen(), openAfter);
        QCOMPARE(f.link.baud(), baudAfter);
        QCOMPARE(f.link.port(), portAfter);
        // One signal if the rate moved away from 115200, none if it stayed, even when the
        // operation was refused.
        QCOMPARE(rates.count(), baudAfter != 115200 ? 1 : 0);
        if (openAfter) {
            // Asks the module's end for its rate, so a link that changed only its own number would
            // fail here.
            QCOMPARE(f.module.settings().baud, baudAfter);
            // Whatever the operation sent, then a marker: nothing else came between.
            f.link.writeBytes(kMarker);
            // For the palette this reads 10 + 6 = 16 bytes. A stray byte before the marker would
            // shift it and spoil the comparison.
            QCOMPARE(f.module.take(int(wire.size() + kMarker.size()), 2000), wire + kMarker);
        } else {
            // Waits for the serial link itself to be closed before looking at the line, so that
            // bytes sent on the way to closing would be seen.
            QVERIFY(waitFor([&] { return !f.link.serialLink().isOpen(); }));
            QCOMPARE(f.module.takeNow(), wire);
        }
        QCOMPARE(f.link.isPaletteSet(), operation == Operation::SendPalette);
        QCOMPARE(f.prompts.count(), 0);  // the link shows no box
    }

    void aMissingPortIsAProblemAndTheLinkStaysClosed()
    {
        Fixture f;
        // Replaces the fixture's device for port 1, the port used when none is chosen.
        f.ports.bind(1, QStringLiteral("/dev/no-such-port"));
        f.link.selectModel(1);
        // The opening's outcome is told later, as a signal: the caller never
        // waits for the port.
        QCOMPARE(f.link.open(115200), std::nullopt);
        // Until the opening has settled the list of problems is still empty. The one expected
        // entry also makes first() below valid.
        QVERIFY(f.settle());
        QCOMPARE(f.problems().size(), 1);
        const core::Problem problem = f.problems().first();
        QCOMPARE(problem.kind, core::ProblemKind::PortFailed);
        QCOMPARE(problem.text, QStringLiteral("没有发现串口或串口被占用"));
        // The text for the user is fixed, and the device name is found only in the detail.
        QVERIFY(problem.detail.contains(QStringLiteral("/dev/no-such-port")));
        QCOMPARE(f.link.isPortOpen(), 0);
        QCOMPARE(f.prompts.count(), 0);
    }

    // A rate change closes the port after what is queued has gone out and
    // opens it again: the caller (the window) returns before either, and
    // learns the outcome from the link's signals.
    void theCallerNeverWaitsForThePort()
    {
        Fixture f;
        f.openWithModel();
        f.module.holdAt(16);  // a module that stops reading: the writes wait
        f.module.play(testing::ModulePeer::Pictures::Ignore);
        // 64 KiB is enough that some is still unwritten when the rate changes. The returned mark
        // is compared with written(), which stays below it until these bytes have gone out.
        const qint64 mark = f.link.writeBytes(QByteArray(64 * 1024, '\x55'));
        QSignalSpy state(&f.link, &LinkController::portStateChanged);
        QCOMPARE(f.link.changeRate(38400), std::nullopt);
        // The change has been accepted and is under way, while the old bytes still wait. The port
        // counts as open all the while, so the window need not show it closed.
        QVERIFY(f.link.isOpening());
        QVERIFY(f.link.serialLink().written() < mark);
        QCOMPARE(f.link.isPortOpen(), 1);
        f.module.release();
        QVERIFY(f.settle());
        QCOMPARE(f.link.isPortOpen(), 1);
        QCOMPARE(f.module.settings().baud, 38400);
        QVERIFY(f.module.waitForLineEnding(QByteArray::fromHex("aae05aa56996000500cc33c33c")));
        // 65536 + 13 = 65549 bytes: the whole queue arrived, and the rate command, which ends the
        // line, came after it. Nothing queued was dropped by the reopening.
        QCOMPARE(f.module.line().size(), 64 * 1024 + 13);
        QVERIFY(!state.isEmpty());
        QCOMPARE(f.problems().size(), 0);
    }

    void aRateOutsideTheTableIsRefused()
    {
        Fixture f;
        f.openWithModel();
        const std::optional<core::Problem> problem = f.link.changeRate(14400);
        QVERIFY(problem);
        QCOMPARE(problem->kind, core::ProblemKind::BadValue);
        QCOMPARE(f.link.baud(), 115200);
        // The refusal comes before anything is sent, so the module is not told of a rate the link
        // does not take.
        QCOMPARE(f.module.takeNow(), QByteArray());
    }

    void aRunningDownloadKeepsTheLinkBusyBetweenItsSteps()
    {
        Fixture f;
        f.link.selectModel(1);
        {
            // The lease is held for its lifetime alone. The end of this block ends the download,
            // and the same open() that was busy then succeeds.
            const DownloadLease lease = f.link.beginDownload();
            f.link.completionReported();  // the module's report between two steps frees the link
            QCOMPARE(f.link.open(115200)->text, QStringLiteral("串口忙！"));
        }
        QCOMPARE(f.link.open(115200), std::nullopt);
        QVERIFY(f.link.isPortOpen());
    }

    void aDownloadRaisesTheRateWithTheModule()
    {
        Fixture f;
        f.link.selectModel(1);
        QCOMPARE(f.link.open(57600), std::nullopt);
        QSignalSpy rates(&f.link, &LinkController::rateChanged);
        {
            DownloadLease lease = f.link.beginDownload();
            // Unlike the link's own changeRate, the lease's sends the command and leaves the port
            // closed. The download has to call reopenPort() itself.
            lease.changeRate(115200);
            QVERIFY(!f.link.isPortOpen());  // the download reopens it after its pause
            // The command still reaches the module although the port already counts as closed.
            QCOMPARE(f.module.take(13, 2000), QByteArray::fromHex("aae05aa56996000700cc33c33c"));
            f.link.reopenPort();
            QVERIFY(f.settle());
        }
        QCOMPARE(f.link.baud(), 115200);
        QCOMPARE(f.module.settings().baud, 115200);
        // The step from 57600 to 115200 is told once, with the new rate, although the port was
        // closed and opened in between.
        QCOMPARE(rates.count(), 1);
        QCOMPARE(rates.first().first().toInt(), 115200);
    }

    void aSearchTriesRatesWithoutTellingTheModuleAndItsEndFreesTheLink()
    {
        Fixture f;
        f.openWithModel();
        {
            LinkHold hold = f.link.holdLink();
            QVERIFY(!f.link.isIdle());
            // Sets the rate at this end only. A search looks for the rate the module already has,
            // so a rate command would defeat it.
            hold.tryRate(9600);
            QVERIFY(f.settle());
            QCOMPARE(f.module.settings().baud, 9600);
            QCOMPARE(f.module.takeNow(), QByteArray());
        }
        QVERIFY(f.link.isIdle());
        // The end of the hold frees the link but does not go back to 115200: the last rate tried
        // is kept.
        QCOMPARE(f.link.baud(), 9600);
    }

    // A download can end by an explicit release() or by the lease going out of scope. Both must
    // leave the link idle.
    void theEndOfADownloadRestoresTheLinkOnEveryPath_data()
    {
        QTest::addColumn<bool>("released");
        QTest::newRow("released by the job") << true;
        QTest::newRow("lease dropped") << false;
    }
    void theEndOfADownloadRestoresTheLinkOnEveryPath()
    {
        QFETCH(bool, released);
        Fixture f;
        QSignalSpy running(&f.link, &LinkController::downloadRunningChanged);
        {
            // The download starts with no model chosen and no port open, so the lease itself needs
            // neither.
            DownloadLease lease = f.link.beginDownload();
            QVERIFY(f.link.isDownloadRunning());
            QVERIFY(!f.link.isIdle());
            DownloadLease moved = std::move(lease);
            // Moving empties the source, so its destructor must not end the download that now
            // belongs to the new lease.
            QVERIFY(!lease);
            QVERIFY(f.link.isDownloadRunning());  // a moved lease still holds the link
            if (released)
                moved.release();
        }
        QVERIFY(!f.link.isDownloadRunning());
        QVERIFY(f.link.isIdle());
        // In the released row the destructor still runs after release(), and a third signal would
        // mean the download was ended twice.
        QCOMPARE(running.count(), 2);  // one start, one end
    }

    void modelListSetsSizeAndRateAndTheEmptyItemKeepsThem()
    {
        Fixture f;
        f.link.selectModel(1);
        QCOMPARE(f.link.screenSize().width(), 320);
        QCOMPARE(f.link.screenSize().height(), 240);
        f.link.selectModel(2);
        QCOMPARE(f.link.screenSize().width(), 480);
        QCOMPARE(f.link.screenSize().height(), 272);
        QVERIFY(f.link.model() != protocol::ModelNone);
        // Item 0 is the empty item: the model becomes ModelNone, but the 480 x 272 of the model
        // before it stays, as does the top rate.
        f.link.selectModel(0);
        QCOMPARE(f.link.model(), int(protocol::ModelNone));
        QCOMPARE(f.link.screenSize().width(), 480);
        QCOMPARE(f.link.screenSize().height(), 272);
        QCOMPARE(f.link.maxBaud(), 115200);
        QCOMPARE(f.prompts.count(), 0);
    }

    void sendingEchoesWithATimeStampWhenAskedAndWritesTheBytes()
    {
        Fixture f;
        f.openWithModel();
        f.link.sendCommandText(QStringLiteral("aa52cc33c33c"));
        // With the echo off the first command leaves no trace in the log, but it is still sent:
        // both commands are in the 12 bytes read below.
        QCOMPARE(f.commandLog.text(), QString());
        f.link.setShowCommands(true);
        f.link.sendCommandText(QStringLiteral("aa00cc33c33c"));
        // The time is the fake clock's start, 09:05:03, so the line can be compared whole. The
        // line break comes before the entry, not after it.
        QCOMPARE(f.commandLog.text(), QStringLiteral("\r\n  09:05:03  指令：aa00cc33c33c"));
        QCOMPARE(f.module.take(12, 2000), QByteArray::fromHex("aa52cc33c33caa00cc33c33c"));
    }

    void aTextOfMoreThan1024BytesIsRefusedAndNothingIsSent()
    {
        Fixture f;
        f.openWithModel();
        f.link.setShowCommands(true);
        // 2050 digits make 1025 bytes, one more than allowed.
        const QString tooLong(2050, QLatin1Char('a'));
        QCOMPARE(LinkController::textProblem(tooLong)->kind, core::ProblemKind::BadValue);
        QCOMPARE(LinkController::textProblem(QStringLiteral("aa52cc33c33c")), std::nullopt);
        f.link.sendCommandText(tooLong);
        f.link.sendCommandText(QStringLiteral("aa52cc33c33c"));
        QCOMPARE(f.prompts.count(), 0);
        // The good command was sent after the refused one, so finding it first on the line shows
        // that nothing of the long text went out.
        QCOMPARE(f.module.take(6, 2000), QByteArray::fromHex("aa52cc33c33c"));
        QVERIFY(!f.commandLog.text().contains(QStringLiteral("aaaa")));
    }

    void timeOutRecoveryLogsAndReopensAtTheCurrentRate()
    {
        Fixture f;
        // A rate other than 115200, so that a recovery falling back to that rate would be noticed.
        f.open(57600, 1);
        QSignalSpy pos(&f.link, &LinkController::progressPositionChanged);
        QSignalSpy text(&f.link, &LinkController::progressTextChanged);
        f.link.recoverFromTimeout();
        QVERIFY(f.settle());
        QCOMPARE(f.receiveLog.text(), QStringLiteral("          下载超时！！！请重启串口模组！！！\r\n"));
        QCOMPARE(f.link.isPortOpen(), 1);
        QCOMPARE(f.module.settings().baud, 57600);
        QCOMPARE(f.link.baud(), 57600);
        // Recovery also clears the progress display: the last position told is 0 and the last text
        // is empty.
        QCOMPARE(pos.last().first().toInt(), 0);
        QCOMPARE(text.last().first().toString(), QString());
    }

    // No box: the receive log says when and which device; the state says
    // what now (the window's texts of it: the window's tests).
    void aPulledAdapterIsAStateNotABox_data()
    {
        QTest::addColumn<bool>("reopenWhenBack");
        QTest::newRow("awaited") << true;
        QTest::newRow("not awaited") << false;
    }
    void aPulledAdapterIsAStateNotABox()
    {
        QFETCH(bool, reopenWhenBack);
        Fixture f;
        f.link.setReopenWhenBack(reopenWhenBack);
        // The port must be chosen before the opening, since an open port refuses it. COM3 then has
        // to appear in the log line.
        QVERIFY(!f.link.selectPort(3));
        f.openWithModel();
        // 61 seconds after 09:05:03 is 09:06:04, so the log must take the time of the loss, not of
        // the opening.
        f.clock.advance(61000);
        f.module.hangUp();
        QVERIFY(waitFor([&] { return f.link.isPortOpen() == 0; }));
        // The port counts as lost in both rows. The setting decides only whether its return is
        // awaited.
        QVERIFY(f.link.isPortLost());
        QCOMPARE(f.link.isAwaitingReturn(), reopenWhenBack);
        QCOMPARE(f.prompts.count(), 0);
        const QString log = f.receiveLog.text();
        // Only the start and the line end are compared, as the reason after the colon is left
        // open.
        QVERIFY2(log.startsWith(QStringLiteral("  09:06:04  COM3（%1）已断开：").arg(f.module.device())), qPrintable(log));
        QVERIFY2(log.endsWith(QStringLiteral("\r\n")), qPrintable(log));
    }

    // The adapter comes back under the same name (here a link re-pointed to
    // a new pty, as panelsim and udev's by-id names do): the port opens
    // again at its rate by itself, unless the user closed it meanwhile or
    // switched the reopening off.
    void aLostPortOpensAgainWhenItsDeviceIsBack_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("reopens");
        QTest::newRow("nothing") << QString() << true;
        QTest::newRow("the user closes it") << QStringLiteral("button") << false;
        QTest::newRow("reopening switched off") << QStringLiteral("setting") << false;
        QTest::newRow("another port chosen") << QStringLiteral("port") << false;
    }
    void aLostPortOpensAgainWhenItsDeviceIsBack()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, reopens);
        QTemporaryDir dir;
        const QString adapter = dir.filePath(QStringLiteral("adapter"));
        auto first = std::make_unique<PseudoTerminal>();
        QVERIFY(first->open() && first->linkTo(adapter));
        // The base fixture is used directly, with the link's path as its device, because the test
        // has to put a new pty behind the same name.
        testing::ToolOnLine f(adapter);
        f.link.selectModel(1);
        QVERIFY(!f.link.open(57600));
        QVERIFY(f.settle());
        QVERIFY(f.link.isPortOpen());
        QSignalSpy returned(&f.link, &LinkController::portReturned);
        // Destroying the pty hangs up the line, as pulling the adapter would.
        first.reset();
        QVERIFY(waitFor([&] { return f.link.isPortLost(); }));
        // Time for looking at the device passes on the fake clock. Nothing is behind the name yet,
        // so the port must stay closed.
        f.clock.advance(2000);  // gone: nothing to open
        QVERIFY(!f.link.isPortOpen());
        if (meanwhile == QLatin1String("button"))
            QVERIFY(!f.link.close());
        else if (meanwhile == QLatin1String("setting"))
            f.link.setReopenWhenBack(false);
        else if (meanwhile == QLatin1String("port"))
            QVERIFY(!f.link.selectPort(3));
        // Each of the three actions ends the waiting.
        QCOMPARE(f.link.isAwaitingReturn(), reopens);
        // Switched off, the port is still shown lost; closed or left, it is not.
        if (!reopens)
            QCOMPARE(f.link.isPortLost(), meanwhile == QLatin1String("setting"));

        PseudoTerminal second;
        QVERIFY(second.open() && second.linkTo(adapter));
        // Noted when the device is back but before the clock moves, so an unchanged number shows
        // that no opening was even tried.
        const quint64 openings = f.link.serialLink().lastOpening();
        // Half a second on the fake clock is enough for an awaited port to be found again.
        f.clock.advance(500);
        // The reopening's outcome comes as a signal; a port not awaited is not opened.
        if (reopens)
            QVERIFY(waitFor([&] { return returned.count() == 1; }));
        else
            QCOMPARE(f.link.serialLink().lastOpening(), openings);
        QCOMPARE(f.link.isPortOpen(), reopens ? 1 : 0);
        QCOMPARE(returned.count(), reopens ? 1 : 0);
        QCOMPARE(f.link.receiveLogSink()->text().contains(QStringLiteral("已重新接入")), reopens);
        QCOMPARE(f.prompts.count(), 0);
        if (!reopens)
            return;
        // The new pty has the rate from before the loss, so it was set again and not left at a
        // default.
        QCOMPARE(second.slaveSettings().baud, 57600);
        // 09:05:03 plus 2000 ms and 500 ms is 09:05:05.5, shown in whole seconds as 09:05:05.
        QVERIFY(f.receiveLog.text().endsWith(
            QStringLiteral("  09:05:05  COM1（%1）已重新接入，串口已按波特率 57600 重新打开。\r\n").arg(adapter)));
        QCOMPARE(f.link.baud(), 57600);
        // Shows that the reopened port carries data to the new pty. Spaces and capitals in the
        // text do not change the bytes.
        f.link.sendCommandText(QStringLiteral("AA 00 CC 33 C3 3C"));
        QCOMPARE(second.readExactly(6, 2000), QByteArray::fromHex("aa00cc33c33c"));
    }

    void secondsTimerCountsOnlyWhileRunning()
    {
        Fixture f;
        f.link.startSecondsTimer();
        f.clock.advance(3500);
        // Only whole seconds count: 3500 ms gives 3.
        QCOMPARE(f.link.secondsWaited(), 3);
        f.link.startSecondsTimer();  // restarting counts from 0 again, never doubles
        f.clock.advance(1000);
        // Had the first timer kept running beside the second, this one second would have counted
        // twice.
        QCOMPARE(f.link.secondsWaited(), 1);
        f.link.stopSecondsTimer();
        f.clock.advance(5000);
        // Stopping keeps the count reached and does not reset it.
        QCOMPARE(f.link.secondsWaited(), 1);
    }

    void portMapBindsNumbersFromTheCommandLine()
    {
        PortMap map;
        // The binding may be a word of its own or follow --com after an equals sign. In the second
        // form the number ends at the next equals sign.
        QStringList args{QStringLiteral("paneltool"), QStringLiteral("--com"), QStringLiteral("2=/dev/ttyUSB0"),
                         QStringLiteral("--com=19=/tmp/x"), QStringLiteral("-other")};
        QCOMPARE(map.takeArguments(args), QString());
        // What was understood is taken out of the list and the rest stays in order. The extra
        // parentheses keep the commas in the braces from splitting the macro's arguments.
        QCOMPARE(args, (QStringList{QStringLiteral("paneltool"), QStringLiteral("-other")}));
        QCOMPARE(map.deviceFor(2), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(map.deviceFor(19), QStringLiteral("/tmp/x"));
        // A number not named on the command line keeps its default device.
        QCOMPARE(map.deviceFor(1), PortMap::defaultDevice(1));
        // In turn: above the highest number, 19; below the lowest, 1; no device; no number; an
        // empty device.
        for (const char* bad : {"20=/dev/x", "0=/dev/x", "1", "x=/dev/y", "3="}) {
            QStringList a{QStringLiteral("--com"), QLatin1String(bad)};
            // A fresh map for each text, so that one refusal cannot affect the next.
            QVERIFY2(!PortMap().takeArguments(a).isEmpty(), bad);
        }
    }
};

PANELTOOL_TEST_GUILESS_MAIN(LinkControllerTest)
#include "tst_link_controller.moc"
