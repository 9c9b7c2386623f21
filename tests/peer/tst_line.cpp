// The module's side of the line: bytes taken and sent at the line rate in
// real pace, at once in fast pace; bytes in the wrong format garbled as a
// UART garbles them.
#include "peer/Line.h"
#include "protocol/CommandText.h"
#include "protocol/Frames.h"
#include "support/TestMain.h"

#include <QtTest>

using peer::LineFormat;
using peer::Pace;

namespace {
constexpr int64_t kT0 = 5'000'000'000;
const LineFormat k115200 = peer::moduleFormat(115200);

QByteArray handshake()
{
    return protocol::convertCommandText(protocol::cmd::handshake().text).bytes;
}

// Everything the line hands the module by `now`.
QByteArray receiveAll(peer::Line& line, int64_t now, const LineFormat& module = k115200)
{
    QByteArray all, part;
    while (!(part = line.receive(now, module)).isEmpty())
        all += part;
    return all;
}
}  // namespace
Q_DECLARE_METATYPE(peer::LineFormat)
Q_DECLARE_METATYPE(std::optional<peer::LineFormat>)

class LineTest : public QObject {
    Q_OBJECT
private slots:
    void realPaceTakesOneFrameTimePerByte_data()
    {
        QTest::addColumn<LineFormat>("tool");
        QTest::newRow("115200 8N2") << k115200;
        QTest::newRow("9600 8N2") << peer::moduleFormat(9600);
    }
    void realPaceTakesOneFrameTimePerByte()
    {
        QFETCH(LineFormat, tool);
        peer::Line line(Pace::Real);
        const int64_t byteNs = int64_t(11) * 1000000000 / tool.baud;
        line.arrive(QByteArray(100, 'x'), kT0, tool, tool);
        QCOMPARE(line.nextDeadline(tool.baud), kT0 + byteNs);
        QCOMPARE(receiveAll(line, kT0 + byteNs - 1, tool).size(), 0);
        QCOMPARE(receiveAll(line, kT0 + byteNs, tool).size(), 1);
        QCOMPARE(receiveAll(line, kT0 + 40 * byteNs, tool).size(), 39);
        QCOMPARE(receiveAll(line, kT0 + 1000 * byteNs, tool).size(), 60);  // late: the backlog at once, no more
        QCOMPARE(line.nextDeadline(tool.baud), peer::kNever);
    }

    void realPaceSendsRepliesAtTheModulesRate()
    {
        peer::Line line(Pace::Real);
        const int64_t byteNs = int64_t(11) * 1000000000 / 115200;
        QVERIFY(line.send(handshake(), kT0));
        QCOMPARE(line.takeDueOutput(kT0, 115200), QByteArray());
        QCOMPARE(line.nextDeadline(115200), kT0 + byteNs);
        QCOMPARE(line.takeDueOutput(kT0 + 2 * byteNs, 115200), handshake().left(2));
        QCOMPARE(line.takeDueOutput(kT0 + 6 * byteNs, 115200), handshake().mid(2));
    }

    void delayedOutputWaitsForItsTime()
    {
        peer::Line line(Pace::Fast);
        line.send(handshake(), kT0 + 300);
        QCOMPARE(line.takeDueOutput(kT0 + 299, 115200), QByteArray());
        QCOMPARE(line.nextDeadline(115200), kT0 + 300);
        QCOMPARE(line.takeDueOutput(kT0 + 300, 115200), handshake());
    }

    void fastPaceHasNoDelays()
    {
        peer::Line line(Pace::Fast);
        line.arrive(QByteArray(5000, 'x'), kT0, k115200, std::nullopt);
        QCOMPARE(line.nextDeadline(115200), int64_t(0));
        QCOMPARE(receiveAll(line, kT0).size(), 5000);
        line.send(handshake(), kT0);
        QCOMPARE(line.takeDueOutput(kT0, 115200), handshake());
    }

    void realPaceReadsLittleAhead()
    {
        peer::Line line(Pace::Real);
        QCOMPARE(line.inputRoom(), peer::Line::kRealInputRoom);
        line.arrive(QByteArray(peer::Line::kRealInputRoom, 'x'), kT0, k115200, k115200);
        QCOMPARE(line.inputRoom(), 0);
    }

    void aMatchingLinePassesEveryByteValue()
    {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        QCOMPARE(peer::receiveAs(all, k115200, k115200).bytes, all);
        peer::Line line(Pace::Fast);
        line.arrive(all, kT0, k115200, std::nullopt);
        QCOMPARE(receiveAll(line, kT0), all);
        QCOMPARE(line.garbledSegments(), int64_t(0));
    }

    void theWrongFormatGarbles_data()
    {
        QTest::addColumn<LineFormat>("tool");
        QTest::newRow("9600 into 115200") << peer::moduleFormat(9600);
        QTest::newRow("57600 into 115200") << peer::moduleFormat(57600);
        QTest::newRow("one stop bit") << LineFormat{115200, 8, 'N', 1};
        QTest::newRow("even parity") << LineFormat{115200, 8, 'E', 2};
        QTest::newRow("seven data bits") << LineFormat{115200, 7, 'N', 2};
    }
    void theWrongFormatGarbles()
    {
        QFETCH(LineFormat, tool);
        const QByteArray sent = handshake() + handshake();
        peer::Line line(Pace::Fast);
        line.arrive(sent, kT0, tool, std::nullopt);
        const QByteArray got = receiveAll(line, kT0);
        QVERIFY2(!got.contains(handshake()), got.toHex(' ').constData());
        QCOMPARE(line.garbledSegments(), int64_t(1));
    }

    void aFastReceiverSeesASlowStartBitAsAByteOfZeros()
    {
        // At a twelfth of the rate the tool's start bit fills a whole frame of
        // the module, whose stop bits then read low: every frame fails.
        const peer::Received r = peer::receiveAs(QByteArray(1, '\xFF'), peer::moduleFormat(9600), k115200);
        QCOMPARE(r.bytes, QByteArray());
        QCOMPARE(r.framingErrors, 1);
    }

    void bytesReadRightAfterAChangeOfSettingsGetTheBenefitOfTheDoubt()
    {
        // The tool sent at 115200, then reopened its port at 9600 before
        // panelsim read: the settings seen before the bytes match.
        peer::Line line(Pace::Fast);
        line.arrive(handshake(), kT0, peer::moduleFormat(9600), k115200);
        QCOMPARE(receiveAll(line, kT0), handshake());
    }

    // Read once the tool's port had closed and shown the settings it put
    // back: nothing was seen with these bytes themselves.
    void aSegmentSeenWithNoSettingsIsJudgedByThoseOfEarlierBytes_data()
    {
        QTest::addColumn<std::optional<LineFormat>>("earlier");
        QTest::addColumn<bool>("passes");
        QTest::newRow("none seen: the benefit of the doubt") << std::optional<LineFormat>() << true;
        QTest::newRow("earlier at the module's line") << std::optional<LineFormat>(k115200) << true;
        QTest::newRow("earlier at 9600") << std::optional<LineFormat>(peer::moduleFormat(9600)) << false;
    }
    void aSegmentSeenWithNoSettingsIsJudgedByThoseOfEarlierBytes()
    {
        QFETCH(std::optional<LineFormat>, earlier);
        QFETCH(bool, passes);
        const QByteArray sent = handshake() + handshake();
        peer::Line line(Pace::Fast);
        line.arrive(sent, kT0, std::nullopt, earlier);
        QCOMPARE(receiveAll(line, kT0) == sent, passes);
        QCOMPARE(line.garbledSegments(), int64_t(passes ? 0 : 1));
    }

    void theModulesRateAtTheFirstByteJudgesASegment()
    {
        // The baud-rate command is taken at 9600; the handshake after it, sent
        // at 115200, is judged once the module has switched.
        peer::Line line(Pace::Fast);
        line.arrive(protocol::convertCommandText(protocol::cmd::baudRate(7).text).bytes, kT0, peer::moduleFormat(9600),
                    peer::moduleFormat(9600));
        line.arrive(handshake(), kT0, k115200, peer::moduleFormat(9600));
        QVERIFY(!line.receive(kT0, peer::moduleFormat(9600)).isEmpty());
        QCOMPARE(line.receive(kT0, k115200), handshake());
    }
};

PANELTOOL_TEST_GUILESS_MAIN(LineTest)
#include "tst_line.moc"
