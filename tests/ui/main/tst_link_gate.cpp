// The controls that send to the module say why they cannot act instead of
// answering a click with a box: disabled while the port is closed and while
// a download runs, the reason under their own tooltip; "取消" stays usable
// during the download.
#include "core/Language.h"
#include "support/TestMain.h"
#include "ui/UiFixture.h"
#include "ui/main/Translatable.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

using testing::UiFixture;

namespace {

const QStringList kGated{"sendDataButton",     "drawRectsButton",   "clearScreenButton",    "drawShapeButton",
                         "drawPointsButton",   "showPictureButton", "cropShowButton",       "downloadSelectedButton",
                         "downloadAllButton",  "downloadFontsButton", "sendTextButton"};

const QString kClosed = QStringLiteral("串口没有打开，请打开串口！");
const QString kDownloading = QStringLiteral("下载进行中");

// Every gated control: enabled when `why` is empty, and its tooltip its own
// with the reason under it.
void expectGated(UiFixture& f, const QString& why)
{
    for (const QString& name : kGated) {
        auto* b = f.find<QPushButton>(qPrintable(name));
        QCOMPARE(b->isEnabled(), why.isEmpty());
        const QString own = ui::sourceToolTip(b);
        QVERIFY2(!own.isEmpty(), qPrintable(name));
        QCOMPARE(b->toolTip(), why.isEmpty() ? own : own + QLatin1Char('\n') + why);
    }
}

}  // namespace

class LinkGateTest : public QObject {
    Q_OBJECT
private slots:
    void closedPortDisablesTheSendingControlsAndSaysWhy()
    {
        UiFixture f;
        f.find<QCheckBox>("foreCheck")->setChecked(true);  // text has a colour to show in
        expectGated(f, kClosed);
        f.click("sendDataButton");  // disabled: no box, nothing sent
        QCOMPARE(f.prompts.count(), 0);
        f.openPort();
        expectGated(f, QString());
        f.click("portButton");
        expectGated(f, kClosed);
        QCOMPARE(f.prompts.count(), 0);
        QCOMPARE(f.module.takeNow(), QByteArray());
    }

    void aRunningDownloadDisablesThemButNotCancel()
    {
        UiFixture f;
        f.find<QCheckBox>("foreCheck")->setChecked(true);
        f.openPort();
        auto* cancel = f.find<QPushButton>("cancelDownloadButton");
        QVERIFY(!cancel->isEnabled());
        {
            comm::DownloadLease lease = f.link.beginDownload();
            QVERIFY(testing::waitFor([&] { return !f.find<QPushButton>("sendTextButton")->isEnabled(); }));
            expectGated(f, kDownloading);
            QVERIFY(cancel->isEnabled());
            // The download closes the port between its items: the reason stays the download.
            f.link.closePort();
            testing::drain();
            expectGated(f, kDownloading);
            f.link.reopenPort();
        }
        QVERIFY(testing::waitFor([&] { return f.find<QPushButton>("sendTextButton")->isEnabled(); }));
        expectGated(f, QString());
        QVERIFY(!cancel->isEnabled());
    }

    // A switch of language sets the buttons' own tips again; the reason
    // comes back under them, in the new language.
    void theReasonFollowsASwitchOfLanguage()
    {
        core::Translations translations{QStringLiteral(PANELTOOL_BUILT_TRANSLATIONS)};
        UiFixture f;
        auto* send = f.find<QPushButton>("sendDataButton");
        QVERIFY(translations.use(core::Language::English));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        testing::drain();
        QVERIFY2(send->toolTip().endsWith(QStringLiteral("\nThe port is not open. Open the port first.")), qPrintable(send->toolTip()));
        QVERIFY(!send->isEnabled());
        QVERIFY(translations.use(core::Language::Chinese));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        testing::drain();
        QCOMPARE(send->toolTip(), ui::sourceToolTip(send) + QLatin1Char('\n') + kClosed);
    }
};

PANELTOOL_TEST_MAIN(LinkGateTest)
#include "tst_link_gate.moc"
