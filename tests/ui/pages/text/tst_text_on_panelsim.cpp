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
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QAbstractItemView>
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

// "啊" at 10,20 in 24 dots, foreground only: the glyph shows in red on
// panelsim's screen, and no box came.
void drawTheGlyphInRed(UiFixture& f, SimProcess& sim)
{
    f.find<QTabWidget>("tab")->setCurrentIndex(2);
    f.find<QPlainTextEdit>("textEdit")->setPlainText(QStringLiteral("啊"));
    f.find<QLineEdit>("textXEdit")->setText(QStringLiteral("10"));
    f.find<QLineEdit>("textYEdit")->setText(QStringLiteral("20"));
    f.find<QComboBox>("sizeBox")->setCurrentIndex(3);  // "24*24国标字符"
    f.find<QCheckBox>("foreCheck")->setChecked(true);
    f.click("sendTextButton");
    f.clock.advance(100);

    const QRgb red = qRgb(255, 0, 0);
    QImage screen;
    QVERIFY(waitFor([&] {
        screen = sim.snapshot();
        return !screen.isNull() && screen.pixel(10, 20) == red;
    }));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            QVERIFY2((screen.pixel(10 + x, 20 + y) == red) == testing::inTestGlyph(x, y),
                     qPrintable(QStringLiteral("glyph pixel %1,%2").arg(x).arg(y)));
    QCOMPARE(f.prompts.texts(), QStringList());
}

}  // namespace

class TextOnPanelsimTest : public QObject {
    Q_OBJECT
private slots:
    void downloadedLibrariesDrawTheTextInTheForegroundColour()
    {
        QTemporaryDir folder;
        const QList<QPair<const char*, QByteArray>> files{{"2424.txt", testing::libraryWithTheTestGlyph()},
                                                          {"88.txt", QByteArray(1024, '\0')}};
        for (const auto& [name, bytes] : files) {
            QFile file(folder.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        UiFixture f(sim.linkPath());
        f.clock.setPeerGraceMs(10000);  // panelsim answers in real time
        f.openPort();
        f.prompts.queueColor(protocol::makeColorRef(255, 0, 0));
        emit f.find<ui::ColorSwatch>("foreSwatch")->clicked();
        f.prompts.queueColor(protocol::makeColorRef(0, 255, 0));
        emit f.find<ui::ColorSwatch>("backSwatch")->clicked();
        f.find<QTabWidget>("tab")->setCurrentIndex(2);

        f.prompts.queueFolder(folder.path());
        f.click("addFontsButton");
        QCOMPARE(f.find<QAbstractItemView>("fontsList")->model()->rowCount(), 2);

        f.prompts.queueAnswer(core::Answer::Yes);
        f.click("eraseFontsButton");
        QVERIFY(waitFor([&] { return f.receiveLog().contains(QStringLiteral("Flash字库区已擦除！")); }));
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
        QFile library(folder.filePath(QStringLiteral("2424.txt")));
        QVERIFY(library.open(QIODevice::WriteOnly));
        library.write(testing::libraryWithTheTestGlyph());
        library.close();
        const QString settings = folder.filePath(QStringLiteral("paneltool.ini"));
        SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        {
            UiFixture first(sim.linkPath());
            first.core.settings.setStore(std::make_unique<QSettings>(settings, QSettings::IniFormat));
            first.clock.setPeerGraceMs(10000);  // panelsim answers in real time
            first.openPort();
            first.prompts.queueColor(protocol::makeColorRef(255, 0, 0));
            emit first.find<ui::ColorSwatch>("foreSwatch")->clicked();
            first.prompts.queueColor(protocol::makeColorRef(0, 0, 255));
            emit first.find<ui::ColorSwatch>("backSwatch")->clicked();
            first.prompts.queueFolder(folder.path());
            first.click("addFontsButton");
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
