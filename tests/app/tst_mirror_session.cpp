// The mirror and the record of one module: every write the link takes
// reaches both, in order; another model, or another port opened, starts
// them afresh, and the same port opened again goes on with them.
#include "app/Mirror.h"
#include "app/MirrorSession.h"
#include "comm/PseudoTerminal.h"
#include "protocol/CommandText.h"
#include "protocol/Frames.h"
#include "support/TestMain.h"
#include "support/ToolOnLine.h"
#include "support/Wait.h"

#include <QSignalSpy>
#include <QtTest>

using namespace protocol;

namespace {

// Checks that MirrorSession keeps its mirror and its record in step with the link, and when it
// starts both again. Commands go out through the link of a ToolOnLine; the same bytes are then
// expected at the module, in the record and, as pixels, in the mirror. The session is created
// before the port is opened and the model chosen, so that it sees both. One test walks through all
// the changes in order, and its restart count adds up from step to step.
void send(testing::ToolOnLine& t, const Built& b)
{
    t.link.sendCommandText(b.text);
}

// Joins the recorded steps, so the comparison does not depend on how the bytes were split into
// writes.
QByteArray recorded(const app::MirrorSession& session)
{
    QByteArray bytes;
    for (const app::ScriptStep& s : session.record().steps())
        bytes += s.bytes;
    return bytes;
}

}  // namespace

class MirrorSessionTest : public QObject {
    Q_OBJECT
private slots:
    void eachPortAndModelHasAMirrorOfItsOwn()
    {
        testing::ToolOnLine t;
        comm::PseudoTerminal other;
        QVERIFY(other.open());
        t.ports.bind(2, other.slavePath());
        app::MirrorSession session(t.link, t.clock);
        QSignalSpy restarts(&session, &app::MirrorSession::restarted);
        t.open(115200, ModelVK320A);
        QCOMPARE(restarts.count(), 1);  // the model chosen
        QCOMPARE(session.mirror()->model().code, int(ModelVK320A));

        // The untouched screen's colour, used again below to tell a fresh mirror from a kept one.
        const QRgb blank = session.mirror()->image().pixel(3, 3);
        const QByteArray palette = convertCommandText(cmd::Palette(u"FFFF", u"F800").text).bytes;
        const QByteArray clear = convertCommandText(cmd::clearScreen().text).bytes;
        send(t, cmd::Palette(u"FFFF", u"F800"));
        send(t, cmd::clearScreen());
        QCOMPARE(t.module.take(int(palette.size() + clear.size())), palette + clear);
        QVERIFY(testing::waitFor([&] { return session.mirror()->image().pixel(3, 3) != blank; }));
        const QRgb cleared = session.mirror()->image().pixel(3, 3);
        QCOMPARE(recorded(session), palette + clear);

        // The same module again: its screen stays.
        QVERIFY(!t.link.close());
        // The link's calls return a problem or nothing, so the negation means success.
        QVERIFY(!t.link.open(115200));
        testing::drain();
        QCOMPARE(restarts.count(), 1);
        QCOMPARE(session.mirror()->image().pixel(3, 3), cleared);

        // Another port: another module.
        QVERIFY(!t.link.close());
        QVERIFY(!t.link.selectPort(2));
        QVERIFY(!t.link.open(115200));
        testing::drain();
        QCOMPARE(restarts.count(), 2);
        QVERIFY(session.record().isEmpty());
        QCOMPARE(session.mirror()->image().pixel(3, 3), blank);

        t.link.selectModel(ModelVK480B);
        QCOMPARE(restarts.count(), 3);
        QCOMPARE(session.mirror()->image().size(), QSize(480, 272));
        // Model 0 stands for no model: the restart is still signalled, but no mirror exists
        // afterwards.
        t.link.selectModel(0);
        QCOMPARE(restarts.count(), 4);
        QVERIFY(!session.mirror());
    }
};

PANELTOOL_TEST_MAIN(MirrorSessionTest)
#include "tst_mirror_session.moc"
