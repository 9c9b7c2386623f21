// The download buttons' tooltip names the slots the Flash record says this
// tool filled on the module of the port, and follows "擦除图片区".
#include "app/FlashRecord.h"
#include "support/TestMain.h"
#include "support/Wait.h"
#include "ui/UiFixture.h"

#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>
#include <memory>

using testing::UiFixture;

namespace {

// Sends the button a help event directly, so no mouse hover or tooltip delay is involved, and
// returns the text then on show, or an empty string when no tip came up.
QString tipOf(UiFixture& f, const char* button)
{
    QWidget* w = f.find(button);
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(w, &help);
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    // QToolTip is shared by the whole application: a tip still up from one button would be read as
    // the answer of the next, so this returns only after the wait for it to go.
    QToolTip::hideText();
    testing::waitFor([] { return !QToolTip::isVisible(); }, 5000);  // the tip fades out on Qt's own timer
    return text;
}

// The button's own tip, with the taken slots under it when there are any.
QString withOwnTip(UiFixture& f, const char* button, const QString& taken)
{
    const QString own = f.find(button)->toolTip();
    if (taken.isEmpty())
        return own;
    return own.isEmpty() ? taken : own + QLatin1Char('\n') + taken;
}

// Writes to the record directly, without a download; both tests call it before they open the
// window.
void record(const QString& module, int slot)
{
    QByteArray data = QByteArray::fromHex("00010001ffff");
    app::FlashRecord().recordPicture(module, {slot, QStringLiteral("/p.png"), imaging::Fit::None, imaging::Dither::None, 1, 1,
                                              QDateTime::currentDateTimeUtc(), {}},
                                     data);
}

}  // namespace

class TakenSlotsTipTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_data;

private slots:
    void init()
    {
        // Qt Test runs init() before each test function and each data row, so slots recorded for
        // COM1 in one row are not carried into the next.
        m_data = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", m_data->path().toLocal8Bit());
    }

    void theTipNamesTheTakenSlotsOfThisModule_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("tip");
        QTest::newRow("this port") << QStringLiteral("COM1") << QStringLiteral("本工具下载过的位号：2, 9");
        QTest::newRow("another port") << QStringLiteral("COM2") << QString();
    }
    void theTipNamesTheTakenSlotsOfThisModule()
    {
        QFETCH(QString, module);
        QFETCH(QString, tip);
        // Recorded as 9 then 2 but expected as "2, 9", so the tip must list slots in ascending
        // order, not in the order of recording.
        record(module, 9);
        record(module, 2);
        UiFixture f;
        f.openWithModel();
        QCOMPARE(tipOf(f, "downloadSelectedButton"), withOwnTip(f, "downloadSelectedButton", tip));
        QCOMPARE(tipOf(f, "downloadAllButton"), withOwnTip(f, "downloadAllButton", tip));
    }

    void theTipFollowsTheErase()
    {
        record(QStringLiteral("COM1"), 4);
        UiFixture f;
        f.openWithModel();
        QCOMPARE(tipOf(f, "downloadAllButton"), withOwnTip(f, "downloadAllButton", QStringLiteral("本工具下载过的位号：4")));
        // Queued before the click, because the question is asked while the click is handled.
        f.prompts.queueAnswer(core::Answer::Yes);
        f.click("erasePicturesButton");
        QCOMPARE(f.prompts.questions().size(), 1);
        QCOMPARE(f.module.take(3).toHex(), QByteArray("552f20"));
        // With no slots left, withOwnTip() gives the button's own tip alone, with no trailing
        // newline.
        QCOMPARE(tipOf(f, "downloadAllButton"), withOwnTip(f, "downloadAllButton", QString()));
    }
};

PANELTOOL_TEST_MAIN(TakenSlotsTipTest)
#include "tst_taken_slots_tip.moc"
