// The text page on panelsim, the virtual module: libraries picked from a
// folder are erased and downloaded into its Flash, and text sent from the
// page is drawn on its screen with the downloaded glyph.
#include "../../UiFixture.h"
#include "imaging/FontLibrary.h"
#include "support/SimProcess.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using testing::SimProcess;
using testing::UiFixture;
using testing::WaitFor;

namespace {

// The glyph of "啊" (B0 A1, the first hanzi of GB2312) in the test's 24 x 24
// library: a frame crossed by the rising diagonal.
bool InGlyph(int x, int y)
{
    return x == 0 || y == 0 || x == 23 || y == 23 || x + y == 23;
}

// A whole 24 x 24 library, blank but for that glyph: the module takes it at
// its full length, without waiting for a gap after it.
QByteArray LibraryWithTheGlyph()
{
    const imaging::FontSpec& font = *imaging::FontForFileName(QStringLiteral("2424.txt"));
    const int index = imaging::Gb2312GlyphIndex(0xB0, 0xA1);
    QByteArray library(font.fileBytes, '\0');
    char* glyph = library.data() + qsizetype(index) * font.glyphBytes;
    for (int y = 0; y < font.height; ++y)
        for (int x = 0; x < font.width; ++x)
            if (InGlyph(x, y))
                glyph[y * font.bytesPerRow + x / 8] = char(glyph[y * font.bytesPerRow + x / 8] | (0x80 >> (x % 8)));
    return library;
}

QStringList Fonts(SimProcess& sim)
{
    QStringList codes;
    for (const QJsonValue& v : sim.State()[QStringLiteral("fonts")].toArray())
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
        const QList<QPair<const char*, QByteArray>> files{{"2424.txt", LibraryWithTheGlyph()},
                                                          {"88.txt", QByteArray(1024, '\0')}};
        for (const auto& [name, bytes] : files) {
            QFile file(folder.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        SimProcess sim;
        QVERIFY2(sim.IsReady(), qPrintable(sim.Error()));
        UiFixture f(sim.LinkPath());
        f.clock.SetPeerGraceMs(10000);  // panelsim answers in real time
        f.OpenPort();
        f.prompts.QueueColor(protocol::MakeColorRef(255, 0, 0));
        emit f.dlg.m_swatchFore->clicked();
        f.prompts.QueueColor(protocol::MakeColorRef(0, 255, 0));
        emit f.dlg.m_swatchBack->clicked();
        f.dlg.m_tab->setCurrentIndex(2);

        f.prompts.QueueFolder(folder.path());
        f.Click("btnAddFonts");
        QCOMPARE(f.Find<QTreeWidget>("m_listFonts")->topLevelItemCount(), 2);

        f.prompts.QueueAnswer(core::Answer::Yes);
        f.Click("btnEraseFonts");
        QVERIFY(WaitFor([&] { return f.ReceiveLog().contains(QStringLiteral("Flash字库区已擦除！")); }));
        QCOMPARE(f.prompts.Questions().size(), 1);
        QCOMPARE(f.prompts.Questions().first().owner, QStringLiteral("CTextPage"));
        QCOMPARE(Fonts(sim), QStringList());

        // 115200 is the model's top rate: no question, straight to the download.
        f.Click("btnDownloadFonts");
        QVERIFY(WaitFor([&] { return f.prompts.Count() > 0; }, 30000));
        QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("字库下载完成！")});
        QCOMPARE(Fonts(sim), (QStringList{"44", "55"}));
        QVERIFY(f.ReceiveLog().contains(QStringLiteral("准备下载第 2 个字库文件,共2个。")));
        // The worker sets the link free after the box (and the port reopened).
        QVERIFY(WaitFor([&] { return f.link.m_bLinkIdle == 1; }));

        f.Find<QPlainTextEdit>("m_strText")->setPlainText(QStringLiteral("啊"));
        f.Find<QLineEdit>("m_nTextX")->setText(QStringLiteral("10"));
        f.Find<QLineEdit>("m_nTextY")->setText(QStringLiteral("20"));
        f.Find<QComboBox>("m_comboSize")->setCurrentIndex(3);  // "24*24国标字符"
        f.Find<QCheckBox>("chkFore")->setChecked(true);
        f.Click("btnSendText");
        f.clock.Advance(100);

        const QRgb red = qRgb(255, 0, 0);
        QImage screen;
        QVERIFY(WaitFor([&] {
            screen = sim.Snapshot();
            return !screen.isNull() && screen.pixel(10, 20) == red;
        }));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                QVERIFY2((screen.pixel(10 + x, 20 + y) == red) == InGlyph(x, y),
                         qPrintable(QStringLiteral("glyph pixel %1,%2").arg(x).arg(y)));
        QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("字库下载完成！")});
    }
};

QTEST_MAIN(TextOnPanelsimTest)
#include "tst_text_on_panelsim.moc"
