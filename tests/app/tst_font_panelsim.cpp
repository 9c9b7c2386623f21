// The text page's jobs against panelsim: the font area erased, a library
// downloaded and stored, text drawn from it on the module's screen, and a
// lost report ending in the time-out.
#include "app/CharacterDisplay.h"
#include "app/FontDownload.h"
#include "app/ToolCore.h"
#include "comm/PortMap.h"
#include "imaging/FontLibrary.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/SimProcess.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace app;
using namespace core;
using testing::waitFor;

namespace {

// "啊" (B0 A1) is the first hanzi of GB2312.
const int kGlyph = (0xB0 - 0xA1) * 94;

// The glyph drawn into the library: a frame with one diagonal, easy to find.
bool inGlyph(int x, int y)
{
    return x == 0 || y == 0 || x == 15 || y == 15 || x == y;
}

// A whole 16 x 16 library, blank but for that glyph: the module takes it at
// its full length, without waiting for a gap after it.
QByteArray library()
{
    QByteArray library(imaging::fontForFileName(QStringLiteral("1616.txt"))->fileBytes, '\0');
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (inGlyph(x, y))
                library[kGlyph * 32 + y * 2 + x / 8] = char(library[kGlyph * 32 + y * 2 + x / 8] | (0x80 >> (x % 8)));
    return library;
}

struct Tool {
    explicit Tool(const QString& device)
    {
        ports.bind(1, device);
        core.link.setLogs(&commandLog, &receiveLog);
        core.link.setBoxOwner(&main);
        core.link.selectModel(1);
        (void)core.link.open(core.link.baud());
        QObject::connect(&download, &FontDownload::finished, &main, [this](DownloadEnd o) { outcome = o; });
    }
    // Writes the 16 x 16 library and lists it.
    void listLibrary()
    {
        QFile file(dir.filePath(QStringLiteral("1616.txt")));
        file.open(QIODevice::WriteOnly);
        file.write(library());
        file.close();
        download.fonts().append(file.fileName());
    }
    bool startDownload()
    {
        outcome.reset();
        download.onDownloadFonts();
        return waitFor([this] { return outcome.has_value(); }, 30000);
    }

    QTemporaryDir dir;
    testing::FakePrompts prompts;
    testing::FakeClock clock;
    comm::PortMap ports;
    core::TextLogSink commandLog;
    core::TextLogSink receiveLog;
    QObject main;
    QObject page;
    ToolCore core{prompts, clock, &ports};
    FontDownload download{core.link, &page};
    std::optional<DownloadEnd> outcome;
    TextFields fields;
    TextStyle style;
    CharacterDisplay display{core.link, [this] { return fields; }, [this] { return style; }};
};

QJsonArray fonts(testing::SimProcess& sim)
{
    return sim.state()[QStringLiteral("fonts")].toArray();
}

}  // namespace

class FontPanelsimTest : public QObject {
    Q_OBJECT
private slots:
    void aDownloadedLibraryDrawsTheTextInTheForegroundColour()
    {
        testing::SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        Tool tool(sim.linkPath());
        tool.clock.setPeerGraceMs(10000);  // panelsim answers in real time
        QVERIFY(tool.core.link.isPortOpen());

        tool.listLibrary();
        QVERIFY(tool.startDownload());
        QCOMPARE(*tool.outcome, DownloadEnd::Completed);
        QCOMPARE(fonts(sim), QJsonArray{QStringLiteral("22")});

        tool.prompts.queueAnswer(Answer::Yes);
        tool.download.onEraseFonts();
        QVERIFY(waitFor([&] { return tool.receiveLog.text().contains(QStringLiteral("Flash字库区已擦除！")); }));
        QCOMPARE(fonts(sim), QJsonArray());

        QVERIFY(tool.startDownload());
        QCOMPARE(*tool.outcome, DownloadEnd::Completed);

        QCOMPARE(tool.core.palette.onSetPalette(), std::nullopt);
        tool.fields = TextFields{QStringLiteral("啊"), 10, 20, 0, 0};
        tool.style = TextStyle{2, true, false, QStringLiteral("F800"), QStringLiteral("07E0")};
        tool.display.onSendText();
        tool.clock.advance(CharacterDisplay::kSpacingPauseMs);

        const QRgb red = qRgb(255, 0, 0);
        QImage screen;
        QVERIFY(waitFor([&] {
            screen = sim.snapshot();
            return !screen.isNull() && screen.pixel(10, 20) == red;
        }));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                QVERIFY2((screen.pixel(10 + x, 20 + y) == red) == inGlyph(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        QCOMPARE(tool.download.lastProblem().text, QStringLiteral("字库下载完成！"));
        QCOMPARE(tool.prompts.count(), 0);
    }

    void aLostReportEndsInTheTimeOutAndAReopenedPort()
    {
        testing::SimProcess sim;
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        Tool tool(sim.linkPath());
        tool.listLibrary();
        QCOMPARE(sim.fault(QStringLiteral("drop-next-report")), QStringLiteral("ok drop-next-report"));

        QVERIFY(tool.startDownload());
        QCOMPARE(*tool.outcome, DownloadEnd::TimedOut);
        QVERIFY(tool.receiveLog.text().contains(QStringLiteral("          下载超时！！！请重启串口模组！！！\r\n")));
        QVERIFY(tool.core.link.isPortOpen());
        QVERIFY(tool.core.link.isIdle());
        QVERIFY(tool.prompts.texts().isEmpty());
        // The module stored the library all the same; only its report was lost.
        // panelsim ends a library after 5 s of silence: wait well beyond that.
        QVERIFY(waitFor([&] { return fonts(sim) == QJsonArray{QStringLiteral("22")}; }, 15000));
    }
};

PANELTOOL_TEST_GUILESS_MAIN(FontPanelsimTest)
#include "tst_font_panelsim.moc"
