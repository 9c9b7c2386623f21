// The text page on panelsim, the virtual module: libraries picked from a
// folder are erased and downloaded into its Flash, and text sent from the
// page is drawn on its screen with the downloaded glyph.
#include "../../UiFixture.h"
#include "imaging/FontLibrary.h"
#include "support/SimProcess.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using testing::SimProcess;
using testing::UiFixture;
using testing::waitFor;

namespace {

// The glyph of "啊" (B0 A1, the first hanzi of GB2312) in the test's 24 x 24
// library: a frame crossed by the rising diagonal.
bool inGlyph(int x, int y)
{
    return x == 0 || y == 0 || x == 23 || y == 23 || x + y == 23;
}

// A whole 24 x 24 library, blank but for that glyph: the module takes it at
// its full length, without waiting for a gap after it.
QByteArray libraryWithTheGlyph()
{
    const imaging::FontSpec& font = *imaging::fontForFileName(QStringLiteral("2424.txt"));
    const int index = imaging::gb2312GlyphIndex(0xB0, 0xA1);
    QByteArray library(font.fileBytes, '\0');
    char* glyph = library.data() + qsizetype(index) * font.glyphBytes;
    for (int y = 0; y < font.height; ++y)
        for (int x = 0; x < font.width; ++x)
            if (inGlyph(x, y))
                glyph[y * font.bytesPerRow + x / 8] = char(glyph[y * font.bytesPerRow + x / 8] | (0x80 >> (x % 8)));
    return library;
}

QStringList fonts(SimProcess& sim)
{
    QStringList codes;
    for (const QJsonValue& v : sim.state()[QStringLiteral("fonts")].toArray())
        codes << v.toString();
    codes.sort();
    return codes;
}

}  // namespace

class TextOnPanelsimTest : public QObject {
    Q_OBJECT
private slots:
    void downloadedLibrariesDrawTheTextInTheForegroundColour()
    {
        QTemporaryDir folder;
        const QList<QPair<const char*, QByteArray>> files{{"2424.txt", libraryWithTheGlyph()},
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
        QCOMPARE(f.find<QTreeWidget>("fontsList")->topLevelItemCount(), 2);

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
                QVERIFY2((screen.pixel(10 + x, 20 + y) == red) == inGlyph(x, y),
                         qPrintable(QStringLiteral("glyph pixel %1,%2").arg(x).arg(y)));
        QCOMPARE(f.prompts.texts(), QStringList());
    }
};

PANELTOOL_TEST_MAIN(TextOnPanelsimTest)
#include "tst_text_on_panelsim.moc"
