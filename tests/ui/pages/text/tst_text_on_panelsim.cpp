// The text page on panelsim, the virtual module: libraries picked from a
// folder are erased and downloaded into its Flash, and text sent from the
// page is drawn on its screen with the downloaded glyph.
#include "../../UiFixture.h"
#include "TextSteps.h"
#include "app/Settings.h"
#include "support/SimProcess.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using testing::SimProcess;
using testing::UiFixture;
using testing::waitFor;

namespace {

QStringList fonts(SimProcess& sim)
{
    QStringList codes;
    for (const QJsonValue& v : sim.state()[QStringLiteral("fonts")].toArray())
        codes << v.toString();
    codes.sort();
    return codes;
}

// "啊" sent in red: the glyph shows on panelsim's screen, and no box came.
void drawTheGlyphInRed(UiFixture& f, SimProcess& sim)
{
    testing::sendTheTestGlyph(f);
    const QRgb red = qRgb(255, 0, 0);
    QImage screen;
    QVERIFY(waitFor([&] {
        screen = sim.snapshot();
        return !screen.isNull() && screen.pixel(10, 20) == red;
    }));
    testing::verifyTheTestGlyph(screen, red);
    QCOMPARE(f.prompts.texts(), QStringList());
}

}  // namespace

class TextOnPanelsimTest : public QObject {
    Q_OBJECT
private slots:
    void downloadedLibrariesDrawTheTextInTheForegroundColour()
    {
        QTemporaryDir folder;
        testing::writeFiles(folder, {{QStringLiteral("2424.txt"), testing::libraryWithTheTestGlyph()},
                                     {QStringLiteral("88.txt"), testing::blankLibrary(QStringLiteral("88.txt"))}});
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        UiFixture f(sim.linkPath());
        f.clock.setPeerGraceMs(10000);  // panelsim answers in real time
        f.openPort();
        testing::chooseColours(f, qRgb(255, 0, 0), qRgb(0, 255, 0));
        testing::addLibraries(f, folder.path(), 2);
        testing::eraseLibraries(f);
        QCOMPARE(f.prompts.questions().size(), 1);
        QCOMPARE(f.prompts.questions().first().owner, QStringLiteral("textPage"));
        QCOMPARE(fonts(sim), QStringList());

        // 115200 is the model's top rate: no question, straight to the download.
        f.click("downloadFontsButton");
        QVERIFY(waitFor([&] { return f.receiveLog().contains(QStringLiteral("  字库下载完成！\r\n")); }, 30000));
        QCOMPARE(f.prompts.texts(), QStringList());
        QCOMPARE(fonts(sim), (QStringList{"44", "55"}));
        QVERIFY(f.receiveLog().contains(QStringLiteral("准备下载第 2 个字库文件,共2个。")));
        // The worker sets the link free once the port has reopened.
        QVERIFY(waitFor([&] { return f.link.isIdle(); }));

        drawTheGlyphInRed(f, sim);
    }

    // After a restart the swatches show the remembered colours: text sent
    // before the palette goes out sends the remembered palette first (the
    // palette button's frame), says so, and draws in those colours.
    void textAfterARestartDrawsInTheRememberedColours()
    {
        QTemporaryDir folder;
        testing::writeFiles(folder, {{QStringLiteral("2424.txt"), testing::libraryWithTheTestGlyph()}});
        const QString settings = folder.filePath(QStringLiteral("paneltool.ini"));
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        {
            UiFixture first(sim.linkPath());
            first.core.settings.setStore(std::make_unique<QSettings>(settings, QSettings::IniFormat));
            first.clock.setPeerGraceMs(10000);  // panelsim answers in real time
            first.openPort();
            testing::chooseColours(first, qRgb(255, 0, 0), qRgb(0, 0, 255));
            testing::addLibraries(first, folder.path(), 1);
            first.click("downloadFontsButton");
            QVERIFY(waitFor([&] { return first.receiveLog().contains(QStringLiteral("  字库下载完成！\r\n")); }, 30000));
            QVERIFY(waitFor([&] { return first.link.isIdle(); }));
            first.dlg.saveSettings();
        }

        UiFixture f(sim.linkPath());
        f.core.settings.setStore(std::make_unique<QSettings>(settings, QSettings::IniFormat));
        f.dlg.restoreSettings();
        QCOMPARE(f.find<ui::ColorSwatch>("foreSwatch")->color(), protocol::makeColorRef(255, 0, 0));
        f.clock.setPeerGraceMs(10000);
        f.openPort();
        f.find<QCheckBox>("showCommandsCheck")->setChecked(true);
        drawTheGlyphInRed(f, sim);
        // The palette button's frame went out first, and the log says why.
        const QString log = f.receiveLog();
        const qsizetype note = log.indexOf(QStringLiteral("调色板尚未发送，先发送记住的调色板（前景色 F800，背景色 001F）。"));
        const qsizetype palette = log.indexOf(QStringLiteral("指令：aa40F800001Fcc33c33c"));
        const qsizetype text = log.indexOf(QStringLiteral("指令：aa98"));
        QVERIFY2(note >= 0 && palette > note && text > palette, qPrintable(log));
        QVERIFY(f.link.isPaletteSet());
    }
};

PANELTOOL_TEST_MAIN(TextOnPanelsimTest)
#include "tst_text_on_panelsim.moc"
