// panelsim as the tool meets it: a process, a link to a pty, bytes on the
// wire both ways, control lines on stdin.
#include "protocol/CommandText.h"
#include "protocol/Frames.h"
#include "support/SimProcess.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace protocol;
using testing::SimProcess;

namespace {

// Serves both directions: the frames a test sends and the bytes it expects go through the same
// conversion. Upper and lower case both work, and so does grouping: "aa73 0064 00c8 cc33c33c"
// gives ten bytes.
QByteArray bytes(const QString& text)
{
    return convertCommandText(text).bytes;
}

// The tool's end of the line.
class ToolPort {
public:
    // The defaults are the format panelsim reports as "115200 8N2" and answers in from its start.
    // Settings made before the open are applied as the port opens, so the module never sees the
    // tool at some other rate in between.
    bool open(const QString& path, int baud = 115200, QSerialPort::StopBits stop = QSerialPort::TwoStop)
    {
        m_port.setPortName(path);
        m_port.setBaudRate(baud);
        m_port.setDataBits(QSerialPort::Data8);
        m_port.setParity(QSerialPort::NoParity);
        m_port.setStopBits(stop);
        m_port.setFlowControl(QSerialPort::NoFlowControl);
        return m_port.open(QIODevice::ReadWrite);
    }
    void close() { m_port.close(); }
    void send(const QString& text)
    {
        m_port.write(bytes(text));
        // write() only queues the bytes and no event loop runs here, so this call is what pushes
        // them onto the line. It matters most where the port is closed right after a send.
        m_port.waitForBytesWritten(2000);
    }
    // The next n bytes; fewer when they do not come in time.
    QByteArray read(int n, int timeoutMs = 5000)
    {
        // One deadline covers the whole call, so bytes that trickle in cannot stretch the wait
        // beyond timeoutMs.
        QDeadlineTimer deadline(timeoutMs);
        while (m_buffer.size() < n && !deadline.hasExpired()) {
            // Bytes already received are taken without a wait. The time left can fall to 0 between
            // the loop's check and this line, so the wait is kept at 1 ms or more.
            if (m_port.bytesAvailable() == 0)
                m_port.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
            m_buffer += m_port.readAll();
        }
        // Surplus bytes stay in m_buffer for the next call: with twelve bytes received, read(1)
        // followed by read(11) gives them all in order.
        const QByteArray got = m_buffer.left(n);
        m_buffer.remove(0, got.size());
        return got;
    }

private:
    QSerialPort m_port;
    // Bytes received but not yet asked for. close() leaves them here, so an unexpected report from
    // before a reopen turns up in the next read and spoils its comparison.
    QByteArray m_buffer;
};

// A tool on a plain descriptor: it sets its port, writes, and puts back the
// settings it found only when told to (QSerialPort always does as it closes).
class PlainTool {
public:
    // Closes without putting the found settings back, so the line keeps what set() gave it. The
    // tests of settings left behind rest on this.
    ~PlainTool() { close(); }
    bool open(const QString& path)
    {
        // O_NOCTTY keeps the pty from becoming the test's controlling terminal, and O_CLOEXEC
        // keeps a process started later from inheriting the descriptor and holding the line open.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        // The settings found are recorded before anything changes them; set() builds on them and
        // putBack() restores them, so both need a successful open() first.
        return m_fd >= 0 && ::tcgetattr(m_fd, &m_found) == 0;
    }
    bool set(int baud, int stopBits)
    {
        // Works on a copy, so m_found stays as it was read. Of the rates only 9600 is told apart;
        // any other value selects 115200.
        termios t = m_found;
        ::cfmakeraw(&t);
        ::cfsetspeed(&t, baud == 9600 ? B9600 : B115200);
        // cfmakeraw() gives eight data bits and no parity but leaves the stop bits alone, so
        // CSTOPB is cleared and then set again only for two stop bits.
        t.c_cflag = (t.c_cflag & ~CSTOPB) | (stopBits == 2 ? CSTOPB : 0);
        // TCSANOW changes the settings at once instead of waiting for written bytes to drain; the
        // tests need that while panelsim is suspended and reads nothing.
        return ::tcsetattr(m_fd, TCSANOW, &t) == 0;
    }
    // A short write counts as a failure, because the frame counts expected later assume that all
    // the bytes went out.
    bool write(const QByteArray& bytes) { return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size(); }
    bool putBack() { return ::tcsetattr(m_fd, TCSANOW, &m_found) == 0; }
    void close()
    {
        // The descriptor is set to -1 below, so a close() in a test followed by the one in the
        // destructor does not close some other file that got the same number.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    termios m_found{};
};

// The module's reply to a handshake, six bytes that equal the handshake frame itself.
const QString kAnswer = QStringLiteral("aa00cc33c33c");

// Waits until a value of panelsim's state is what the test needs.
bool stateBecomes(SimProcess& sim, const QString& key, const QJsonValue& value)
{
    // Asks panelsim for its state anew on each poll. The comparison includes the JSON type, so a
    // count needs a number and a flag a bool, and a missing key equals neither.
    return testing::waitFor([&] { return sim.state().value(key) == value; }, 5000);
}

}  // namespace

// Every test and every data row starts a panelsim process of its own, so frame counts, palette,
// baud rate and faults never carry over. A slot whose name ends in _data supplies the rows for the
// slot of the same name without it.
class PanelsimTest : public QObject {
    Q_OBJECT
private slots:
    void theHandshakeIsAnswered()
    {
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QVERIFY(QFileInfo(sim.linkPath()).isSymLink());
        ToolPort tool;
        QVERIFY(tool.open(sim.linkPath()));
        tool.send(cmd::handshake().text);
        // Reading the answer first also orders the test: once it is here, panelsim has seen the
        // port open and its format, and the state below can be compared without polling.
        QCOMPARE(tool.read(6), bytes(kAnswer));
        const QJsonObject s = sim.state();
        QCOMPARE(s[QStringLiteral("toolConnected")].toBool(), true);
        QCOMPARE(s[QStringLiteral("toolLine")].toString(), QStringLiteral("115200 8N2"));
        QCOMPARE(s[QStringLiteral("model")].toString(), QStringLiteral("VK-320A"));
    }

    void framesDrawAndFlashReportsAreAcknowledged()
    {
        SimProcess sim(QStringLiteral("VK-480B"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        ToolPort tool;
        QVERIFY(tool.open(sim.linkPath()));
        // Four frames go out in one write, so the module has to split them itself. The colours are
        // RGB565: F800 is full red for drawing, 001F full blue for the cleared screen.
        tool.send(cmd::Palette(u"F800", u"001F").text + cmd::clearScreen().text +
                  cmd::rectangles(OpRectFillFore, {{10, 20, 30, 40}}).text + cmd::erasePictures().text);
        // The report of the finished erase. It stays unacknowledged until the tool answers, which
        // is what the next lines count.
        QCOMPARE(tool.read(2), bytes(QStringLiteral("5572")));
        tool.send(cmd::acknowledge().text);
        QVERIFY(stateBecomes(sim, QStringLiteral("acksReceived"), 1));
        const QJsonObject s = sim.state();
        QCOMPARE(s[QStringLiteral("unacknowledged")].toInt(), 0);
        QCOMPARE(s[QStringLiteral("flashReports")].toArray().first()[QStringLiteral("acked")].toBool(), true);
        const QImage shot = sim.snapshot();
        QCOMPARE(shot.size(), QSize(480, 272));
        QCOMPARE(shot.pixel(10, 20), qRgb(255, 0, 0));
        // Both corners belong to the rectangle: (30,40) is still red, while x = 31 shows the blue
        // of the cleared screen.
        QCOMPARE(shot.pixel(30, 40), qRgb(255, 0, 0));
        QCOMPARE(shot.pixel(31, 40), qRgb(0, 0, 255));
    }

    void framesBeyondTheScreenDrawNothingAndTheModuleGoesOn_data()
    {
        QTest::addColumn<QString>("frame");
        // Written out in hex: x runs from 0190 = 400 to 01C2 = 450 and y from 0010 = 16 to 0020 =
        // 32, so the whole area lies to the right of a 320-pixel-wide screen.
        QTest::newRow("fill wholly right of the screen") << QStringLiteral("AA 5B 0190 0010 01C2 0020 CC 33 C3 3C");
        // The first corner lies beyond the second, and both are near the top of the 16-bit range,
        // where adding a width or a step could wrap around to visible pixels.
        QTest::newRow("outline at the far corner") << cmd::rectangles(OpRectOutlineFore, {{65535, 65535, 65000, 65000}}).text;
        QTest::newRow("text at the far corner") << cmd::characters(65535, 65535, Size32, 0xC1, u"F800", u"F800", "AB").text;
    }
    void framesBeyondTheScreenDrawNothingAndTheModuleGoesOn()
    {
        QFETCH(QString, frame);
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        ToolPort tool;
        QVERIFY(tool.open(sim.linkPath()));
        // The handshake comes last on purpose: its answer can only arrive when the module has got
        // past the frame under test.
        tool.send(cmd::Palette(u"F800", u"001F").text + cmd::clearScreen().text + frame + cmd::handshake().text);
        QCOMPARE(tool.read(6), bytes(kAnswer));
        // Palette, clear, the frame under test and the handshake: a frame that draws nothing still
        // counts as executed.
        QCOMPARE(sim.state()[QStringLiteral("framesExecuted")].toInt(), 4);
        const QImage shot = sim.snapshot();
        QCOMPARE(shot.size(), QSize(320, 240));
        // Every pixel is compared, since a wrapped coordinate could leave a mark anywhere. Red
        // would be the frame's own drawing.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                QCOMPARE(shot.pixel(x, y), qRgb(0, 0, 255));
    }

    void aLineInTheWrongFormatGarbles_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("stopBits");
        // Each row differs from the module's 115200 8N2 in one respect only, so the rate and the
        // stop bits are each shown to matter alone.
        QTest::newRow("9600 against 115200") << 9600 << int(QSerialPort::TwoStop);
        QTest::newRow("one stop bit") << 115200 << int(QSerialPort::OneStop);
    }
    void aLineInTheWrongFormatGarbles()
    {
        QFETCH(int, baud);
        QFETCH(int, stopBits);
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        ToolPort tool;
        QVERIFY(tool.open(sim.linkPath(), baud, QSerialPort::StopBits(stopBits)));
        // Waits until panelsim has noticed the format before anything is sent. The enum values of
        // QSerialPort are the plain numbers 1 and 2 here, so the text comes out as "9600 8N2" or
        // "115200 8N1".
        QVERIFY(stateBecomes(sim, QStringLiteral("toolLine"),
                             QStringLiteral("%1 8N%2").arg(baud).arg(stopBits)));
        tool.send(cmd::handshake().text + cmd::handshake().text);
        // The count is of reads, not frames: two handshakes sent in one write make one garbled
        // read.
        QVERIFY(stateBecomes(sim, QStringLiteral("garbledReads"), 1));
        // Garbled bytes must not leave the module in the middle of a frame, or they would swallow
        // the start of the good handshake sent later.
        QVERIFY(stateBecomes(sim, QStringLiteral("receiving"), QStringLiteral("idle")));
        QCOMPARE(sim.state()[QStringLiteral("reportsSent")].toInt(), 0);

        // In the right format again, the module answers: nothing else came before.
        tool.close();
        // The close has to be noticed before the port opens again; otherwise the old format could
        // still be the one known when the next bytes come.
        QVERIFY(stateBecomes(sim, QStringLiteral("toolConnected"), false));
        QVERIFY(tool.open(sim.linkPath()));
        tool.send(cmd::handshake().text);
        QCOMPARE(tool.read(6), bytes(kAnswer));
    }

    // The tool opens its port, writes and closes it while panelsim gets no
    // turn. Settings put back as the port closed say nothing about the bytes;
    // settings the tool left are those it sent with.
    void bytesReadAfterThePortClosedAreJudgedByTheToolsSettings_data()
    {
        QTest::addColumn<bool>("putsBack");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<int>("framesExecuted");
        QTest::addColumn<int>("garbledReads");
        // Two frames are sent, a palette and a spacing, so a good line gives 2 executed and 0
        // garbled, and a wrong one 0 executed and 1 garbled read for the single write.
        QTest::newRow("put back, sent at 115200 8N2") << true << 115200 << 2 << 2 << 0;
        QTest::newRow("left at 115200 8N2") << false << 115200 << 2 << 2 << 0;
        QTest::newRow("left at 9600 against 115200") << false << 9600 << 2 << 0 << 1;
        QTest::newRow("left with one stop bit") << false << 115200 << 1 << 0 << 1;
    }
    void bytesReadAfterThePortClosedAreJudgedByTheToolsSettings()
    {
        QFETCH(bool, putsBack);
        QFETCH(int, baud);
        QFETCH(int, stopBits);
        QFETCH(int, framesExecuted);
        QFETCH(int, garbledReads);
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QString frames = cmd::Palette(u"1234", u"5678").text + cmd::spacing(2, 4).text;
        // With the process stopped, open, settings, write and close are all over before panelsim
        // runs again, so it meets the bytes and the closed port together.
        QVERIFY(sim.suspend());
        if (putsBack) {
            ToolPort tool;
            QVERIFY(tool.open(sim.linkPath(), baud, QSerialPort::StopBits(stopBits)));
            tool.send(frames);
            tool.close();
        } else {
            PlainTool tool;
            QVERIFY(tool.open(sim.linkPath()));
            QVERIFY(tool.set(baud, stopBits));
            // The tool goes out of scope right after this, and its destructor closes the port with
            // the settings from set() still in force.
            QVERIFY(tool.write(bytes(frames)));
        }
        QVERIFY(sim.resume());
        // Until the module has taken the bytes and seen the port closed.
        QJsonObject s;
        QVERIFY(testing::waitFor([&] {
            // All three conditions are taken from one state snapshot, which is then compared
            // below. A missing toolConnected counts as still connected, so the wait cannot end
            // early on it.
            s = sim.state();
            return s[QStringLiteral("framesExecuted")].toInt() + s[QStringLiteral("garbledReads")].toInt() > 0
                   && !s[QStringLiteral("toolConnected")].toBool(true)
                   && s[QStringLiteral("receiving")] == QStringLiteral("idle");
        }));
        QCOMPARE(s[QStringLiteral("framesExecuted")].toInt(), framesExecuted);
        QCOMPARE(s[QStringLiteral("garbledReads")].toInt(), garbledReads);
    }

    // In real pace panelsim reads a little at a time. The tool puts back the
    // settings it found before it closes, while most of its bytes still wait:
    // they went out at its own settings and arrive whole.
    void settingsPutBackBeforeTheCloseDoNotJudgeTheBytesStillWaiting()
    {
        SimProcess sim(QStringLiteral("VK-320A"), QStringLiteral("real"));
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        PlainTool tool;
        QVERIFY(tool.open(sim.linkPath()));
        QVERIFY(tool.set(115200, 2));
        // panelsim has to have seen the tool's own settings before it is suspended, because they
        // are replaced before it reads a single byte.
        QVERIFY(stateBecomes(sim, QStringLiteral("toolLine"), QStringLiteral("115200 8N2")));
        QByteArray frames;
        for (int i = 0; i < 60; ++i)
            frames += bytes(cmd::spacing(i % 8, 1).text);  // 360 bytes: more than panelsim reads ahead
        QVERIFY(sim.suspend());
        // Order matters from here: the bytes are written under the tool's settings, the found ones
        // are put back while panelsim is still stopped, and only then may it read.
        QVERIFY(tool.write(frames));
        QVERIFY(tool.putBack());
        QVERIFY(sim.resume());
        // The first bytes are read while the port is still open.
        QVERIFY(testing::waitFor([&] {
            // One frame or one garbled read is enough: it shows reading has begun, while the slow
            // pace leaves most of the 360 bytes for after the close.
            const QJsonObject s = sim.state();
            return s[QStringLiteral("framesExecuted")].toInt() + s[QStringLiteral("garbledReads")].toInt() > 0;
        }));
        tool.close();
        QJsonObject s;
        // The result of the wait is not checked here. After a timeout or a garbled read, s holds
        // the last state and the comparisons below show how far the module came, out of 60 frames.
        testing::waitFor([&] {
            s = sim.state();
            return s[QStringLiteral("framesExecuted")].toInt() == 60 || s[QStringLiteral("garbledReads")].toInt() > 0;
        });
        QCOMPARE(s[QStringLiteral("garbledReads")].toInt(), 0);
        QCOMPARE(s[QStringLiteral("framesExecuted")].toInt(), 60);
    }

    // What a user attaches to a report of panelsim: the bytes on its line
    // and what the module made of them, under their categories.
    void aTraceShowsTheFramesReceivedAndTheReportsSent_data()
    {
        QTest::addColumn<bool>("debug");
        QTest::addColumn<QString>("rules");  // QT_LOGGING_RULES
        QTest::addColumn<bool>("line");
        QTest::addColumn<bool>("module");
        // The last two columns say whether lines of the panelsim.line and panelsim.module
        // categories are expected in the log, so each row checks absence as well as presence.
        QTest::newRow("--debug") << true << QString() << true << true;
        QTest::newRow("QT_LOGGING_RULES, the module only") << false << QStringLiteral("panelsim.module.debug=true") << false << true;
        QTest::newRow("nothing by default") << false << QString() << false << false;
    }
    void aTraceShowsTheFramesReceivedAndTheReportsSent()
    {
        QFETCH(bool, debug);
        QFETCH(QString, rules);
        QFETCH(bool, line);
        QFETCH(bool, module);
        QTemporaryDir dir;
        // The space in the name checks that the path reaches panelsim as one argument.
        const QString log = dir.filePath(QStringLiteral("sim trace.txt"));
        QStringList options{QStringLiteral("--log-file"), log};
        if (debug)
            options << QStringLiteral("--debug");
        const QByteArray rulesBefore = qgetenv("QT_LOGGING_RULES");
        // A child process takes its environment from the test's own as it starts, so the rules are
        // set just around the start and do not affect later tests.
        qputenv("QT_LOGGING_RULES", rules.toUtf8());
        SimProcess sim(QStringLiteral("VK-320A"), QStringLiteral("fast"), options);
        qputenv("QT_LOGGING_RULES", rulesBefore);
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        ToolPort tool;
        QVERIFY(tool.open(sim.linkPath()));
        tool.send(cmd::handshake().text);
        QCOMPARE(tool.read(6), bytes(kAnswer));
        QFile file(log);
        // Opening for reading does not create a file, so panelsim must have made the log even in
        // the row where nothing is traced.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString trace = QString::fromUtf8(file.readAll());
        auto has = [&](const char* pattern) {
            // In multiline mode ^ and $ match at each line of the log, not just at its two ends.
            return trace.contains(QRegularExpression(QLatin1String(pattern), QRegularExpression::MultilineOption));
        };
        // The twelve characters after the date are the time with milliseconds, as in 12:34:56.789.
        // This pattern has no $ at its end, so more bytes may follow on the line.
        QCOMPARE(has("^\\d{4}-\\d\\d-\\d\\d [\\d:.]{12} panelsim\\.line debug: in AA 00 CC 33 C3 3C"), line);
        QCOMPARE(has(" panelsim\\.module debug: frame 00$"), module);
        QCOMPARE(has(" panelsim\\.module debug: report AA 00 CC 33 C3 3C$"), module);
    }

    void theBaudRateCommandMovesTheModuleToTheNewRate()
    {
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        ToolPort tool;
        QVERIFY(tool.open(sim.linkPath()));
        tool.send(cmd::handshake().text);
        QCOMPARE(tool.read(6), bytes(kAnswer));
        // As the tool does it: the command at the old rate, then at once the
        // port closed and opened at the new rate.
        tool.send(cmd::baudRate(baudRateCode(38400)).text);
        // Nothing waits for the module here: it has to take the command at the old rate even
        // though the port may already be open at 38400 when it reads on.
        tool.close();
        QVERIFY(tool.open(sim.linkPath(), 38400));
        tool.send(cmd::handshake().text);
        // A module still at 115200 would garble this handshake, so an answer means that it has
        // moved.
        QCOMPARE(tool.read(6), bytes(kAnswer));
        QCOMPARE(sim.state()[QStringLiteral("baud")].toInt(), 38400);
    }

    void closingAndReopeningThePortKeepsTheModulesState()
    {
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        ToolPort tool;
        QVERIFY(tool.open(sim.linkPath()));
        tool.send(cmd::Palette(u"1234", u"5678").text + cmd::spacing(2, 4).text);
        // Neither frame is answered, so the executed count is the only sign that both have arrived
        // before the port closes.
        QVERIFY(stateBecomes(sim, QStringLiteral("framesExecuted"), 2));
        tool.close();
        QVERIFY(stateBecomes(sim, QStringLiteral("toolConnected"), false));
        QVERIFY(tool.open(sim.linkPath()));
        tool.send(cmd::handshake().text);
        QCOMPARE(tool.read(6), bytes(kAnswer));
        const QJsonObject s = sim.state();
        QCOMPARE(s[QStringLiteral("palette")].toObject()[QStringLiteral("fore")].toString(), QStringLiteral("1234"));
        QCOMPARE(s[QStringLiteral("spacing")].toObject()[QStringLiteral("v")].toInt(), 4);
    }

    void faultsChangeWhatTheToolHears_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("handshakes");
        QTest::addColumn<QString>("heard");  // before the answer to one more handshake after "fault clear"
        QTest::addColumn<int>("atLeastMs");
        QTest::newRow("none") << "clear" << 1 << kAnswer << 0;
        // Two handshakes but one answer: the first report is lost and the second gets through.
        QTest::newRow("drop-next-report") << "drop-next-report" << 2 << kAnswer << 0;
        QTest::newRow("mute") << "mute" << 2 << "" << 0;
        // The top bit of the first two bytes is flipped, AA to 2A and 00 to 80; the other four
        // arrive unchanged.
        QTest::newRow("garble-next 2") << "garble-next 2" << 1 << "2a80cc33c33c" << 0;
        QTest::newRow("delay-reports 300") << "delay-reports 300" << 1 << kAnswer << 300;
    }
    void faultsChangeWhatTheToolHears()
    {
        QFETCH(QString, fault);
        QFETCH(int, handshakes);
        QFETCH(QString, heard);
        QFETCH(int, atLeastMs);
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        ToolPort tool;
        QVERIFY(tool.open(sim.linkPath()));
        QCOMPARE(sim.fault(fault), QStringLiteral("ok ") + fault);
        QElapsedTimer clock;
        // Started after the fault is set and before the first send, so the time measured includes
        // the full delay of the first report.
        clock.start();
        for (int i = 0; i < handshakes; ++i)
            tool.send(cmd::handshake().text);
        // The handshakes must be executed while the fault is in force; clearing it earlier would
        // let them be answered as usual.
        QVERIFY(stateBecomes(sim, QStringLiteral("framesExecuted"), handshakes));
        QCOMPARE(sim.fault(QStringLiteral("clear")), QStringLiteral("ok clear"));
        tool.send(cmd::handshake().text);
        const QByteArray expected = bytes(heard) + bytes(kAnswer);
        // The first byte is read alone to time its arrival, since a read of all the bytes would
        // return only after the last one.
        const QByteArray first = tool.read(1);
        QVERIFY(clock.elapsed() >= atLeastMs);
        // The extra answer closes off the sequence: a report too many or too few before it shifts
        // the bytes. With delay-reports it also shows that "clear" does not drop a report still
        // waiting.
        QCOMPARE(first + tool.read(int(expected.size()) - 1), expected);
    }

    void unplugBringsTheModuleBackOnANewPty()
    {
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const QString before = QFile::symLinkTarget(sim.linkPath());
        ToolPort tool;
        QVERIFY(tool.open(sim.linkPath()));
        tool.send(cmd::Palette(u"1234", u"5678").text);
        QVERIFY(stateBecomes(sim, QStringLiteral("framesExecuted"), 1));
        QCOMPARE(sim.fault(QStringLiteral("unplug 0")), QStringLiteral("ok unplug 0"));
        QVERIFY(sim.waitForReady(2));
        // The tool holds its end of the old pty until the module is ready again, so the system
        // cannot give out the same pty name and the link's target has to differ.
        tool.close();
        QVERIFY(QFile::symLinkTarget(sim.linkPath()) != before);
        QVERIFY(tool.open(sim.linkPath()));
        tool.send(cmd::handshake().text);
        QCOMPARE(tool.read(6), bytes(kAnswer));
        // The palette was set before the unplug, so finding it here means the module kept its
        // state and only its line was replaced.
        QCOMPARE(sim.state()[QStringLiteral("palette")].toObject()[QStringLiteral("fore")].toString(),
                 QStringLiteral("1234"));
    }

    void touchAndCalibrationAnswerOverTheLine()
    {
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        ToolPort tool;
        QVERIFY(tool.open(sim.linkPath()));
        QVERIFY(stateBecomes(sim, QStringLiteral("toolConnected"), true));
        // The control line is still answered with ok, but no bytes go out; if any did, they would
        // come first in the read of ten bytes below.
        QCOMPARE(sim.touch(1, 2), QStringLiteral("ok touch panel off: nothing sent"));
        tool.send(cmd::touchOn().text);
        QVERIFY(stateBecomes(sim, QStringLiteral("touch"), true));
        QVERIFY(sim.touch(100, 200).startsWith(QLatin1String("ok")));
        // 100 is 0064 and 200 is 00C8, high byte first: two bytes of opening, two for each
        // coordinate and four of ending make ten.
        QCOMPARE(tool.read(10), bytes(QStringLiteral("aa73 0064 00c8 cc33c33c")));
        tool.send(cmd::touchCalibrate().text);
        QVERIFY(stateBecomes(sim, QStringLiteral("calibrating"), true));
        for (int i = 0; i < 3; ++i)
            QVERIFY(sim.touch(10, 10).startsWith(QLatin1String("ok")));
        // The touches made while calibrating are not reported as positions: the next bytes on the
        // line are the single report after the third.
        QCOMPARE(tool.read(6), bytes(QStringLiteral("aaf0cc33c33c")));
    }

    void controlLinesAnswerOkOrError_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("answerStart");
        QTest::newRow("state") << "state" << "ok {";
        // The screen is 320 wide and x counts from 0, so 319 is the last column and 320 the first
        // value refused.
        QTest::newRow("touch outside the screen") << "touch 320 0" << "error";
        QTest::newRow("touch without y") << "touch 1" << "error";
        QTest::newRow("unknown fault") << "fault melt" << "error";
        QTest::newRow("snapshot without a file") << "snapshot" << "error";
        QTest::newRow("unknown command") << "dance" << "error";
    }
    void controlLinesAnswerOkOrError()
    {
        QFETCH(QString, line);
        QFETCH(QString, answerStart);
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        QVERIFY(sim.command(line).startsWith(answerStart));
    }
    // A start from a menu gives panelsim an empty stdin: with --no-stdin it
    // runs on (until its window is closed or a signal comes), without it the
    // end of stdin ends it.
    void anEmptyStdinEndsPanelsimUnlessItReadsNone_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("runsOn");
        QTest::newRow("--no-stdin") << QStringList{QStringLiteral("--no-stdin")} << true;
        QTest::newRow("control lines") << QStringList() << false;
    }
    void anEmptyStdinEndsPanelsimUnlessItReadsNone()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, runsOn);
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("panelsim.link"));
        QProcess sim;
        // The null device is at its end from the first read, like the stdin of a start from a
        // menu. QProcess is used directly because stdin must not be the usual pipe for control
        // lines.
        sim.setStandardInputFile(QProcess::nullDevice());
        // Only stdout is kept for the test to read the ready line from; errors go straight to the
        // test's own stderr.
        sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sim.start(qEnvironmentVariable("PANELSIM"), QStringList{QStringLiteral("--headless"), QStringLiteral("--pace"),
                                                                QStringLiteral("fast"), QStringLiteral("--link"), link,
                                                                QStringLiteral("--flash"), dir.filePath(QStringLiteral("flash"))}
                                                        + options);
        // The wait also ends when the process does, so a failed start shows at once in the
        // comparison below instead of after ten seconds.
        QVERIFY(testing::waitFor([&] { return sim.canReadLine() || sim.state() == QProcess::NotRunning; }, 10000));
        // Expected in both rows: even when the end of stdin is about to end it, panelsim first
        // sets up its link and says so.
        QCOMPARE(QString::fromUtf8(sim.readLine()).trimmed(), QStringLiteral("ready ") + link);
        if (runsOn) {
            ToolPort tool;
            QVERIFY(tool.open(link));
            tool.send(cmd::handshake().text);
            QCOMPARE(tool.read(6), bytes(kAnswer));
            QCOMPARE(sim.state(), QProcess::Running);
            tool.close();
            // This sends SIGTERM. The checks below want a normal exit with code 0, so panelsim has
            // to handle the signal and leave in order, not be killed by it.
            sim.terminate();
        }
        QVERIFY(sim.waitForFinished(10000));
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), 0);
        // isSymLink() is also true for a link whose target is gone, so a link left behind after
        // the pty closed would be caught.
        QVERIFY(!QFileInfo(link).isSymLink());
    }
};

PANELTOOL_TEST_GUILESS_MAIN(PanelsimTest)
#include "tst_panelsim.moc"
