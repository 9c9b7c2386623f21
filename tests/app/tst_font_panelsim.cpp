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
#include "support/Wait.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace app;
using namespace core;
using testing::WaitFor;

namespace {

// "啊" (B0 A1) is the first hanzi of GB2312.
const int kGlyph = (0xB0 - 0xA1) * 94;

// The glyph drawn into the library: a frame with one diagonal, easy to find.
bool InGlyph(int x, int y)
{
    return x == 0 || y == 0 || x == 15 || y == 15 || x == y;
}

// A whole 16 x 16 library, blank but for that glyph: the module takes it at
// its full length, without waiting for a gap after it.
QByteArray Library()
{
    QByteArray library(imaging::FontForFileName(QStringLiteral("1616.txt"))->fileBytes, '\0');
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (InGlyph(x, y))
                library[kGlyph * 32 + y * 2 + x / 8] = char(library[kGlyph * 32 + y * 2 + x / 8] | (0x80 >> (x % 8)));
    return library;
}

struct Tool {
    explicit Tool(const QString& device)
    {
        ports.Bind(1, device);
        core.link.SetLogs(&commandLog, &receiveLog);
        core.link.SetBoxOwner(&main);
        core.link.OnModelChanged(1);
        core.link.OnOpenClosePort();
        QObject::connect(&download, &FontDownload::Finished, &main, [this](FontDownload::Outcome o) { outcome = o; });
    }
    // Writes the 16 x 16 library and lists it.
    void ListLibrary()
    {
        QFile file(dir.filePath(QStringLiteral("1616.txt")));
        file.open(QIODevice::WriteOnly);
        file.write(Library());
        file.close();
        download.Fonts().Append(file.fileName());
    }
    bool Download()
    {
        outcome.reset();
        download.OnDownloadFonts();
        return WaitFor([this] { return outcome.has_value(); }, 30000);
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
    std::optional<FontDownload::Outcome> outcome;
    TextFields fields;
    TextStyle style;
    CharacterDisplay display{core.link, &page, [this] { return fields; }, [this] { return style; }};
};

QJsonArray Fonts(testing::SimProcess& sim)
{
    return sim.State()[QStringLiteral("fonts")].toArray();
}

}  // namespace

class FontPanelsimTest : public QObject {
    Q_OBJECT
private slots:
    void aDownloadedLibraryDrawsTheTextInTheForegroundColour()
    {
        testing::SimProcess sim;
        QVERIFY2(sim.IsReady(), qPrintable(sim.Error()));
        Tool tool(sim.LinkPath());
        tool.clock.SetPeerGraceMs(10000);  // panelsim answers in real time
        QCOMPARE(tool.core.link.m_bPortOpen.load(), 1);

        tool.ListLibrary();
        QVERIFY(tool.Download());
        QCOMPARE(*tool.outcome, FontDownload::Outcome::Completed);
        QCOMPARE(Fonts(sim), QJsonArray{QStringLiteral("22")});

        tool.prompts.QueueAnswer(Answer::Yes);
        tool.download.OnEraseFonts();
        QVERIFY(WaitFor([&] { return tool.receiveLog.Text().contains(QStringLiteral("Flash字库区已擦除！")); }));
        QCOMPARE(Fonts(sim), QJsonArray());

        QVERIFY(tool.Download());
        QCOMPARE(*tool.outcome, FontDownload::Outcome::Completed);

        tool.core.palette.OnSetPalette();
        tool.fields = TextFields{QStringLiteral("啊"), 10, 20, 0, 0};
        tool.style = TextStyle{2, true, false, QStringLiteral("F800"), QStringLiteral("07E0")};
        tool.display.OnSendText();
        tool.clock.Advance(CharacterDisplay::kSpacingPauseMs);

        const QRgb red = qRgb(255, 0, 0);
        QImage screen;
        QVERIFY(WaitFor([&] {
            screen = sim.Snapshot();
            return !screen.isNull() && screen.pixel(10, 20) == red;
        }));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                QVERIFY2((screen.pixel(10 + x, 20 + y) == red) == InGlyph(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        QCOMPARE(tool.prompts.Texts(), (QStringList{QStringLiteral("字库下载完成！"), QStringLiteral("字库下载完成！")}));
    }

    void aLostReportEndsInTheTimeOutAndAReopenedPort()
    {
        testing::SimProcess sim;
        QVERIFY2(sim.IsReady(), qPrintable(sim.Error()));
        Tool tool(sim.LinkPath());
        tool.ListLibrary();
        QCOMPARE(sim.Fault(QStringLiteral("drop-next-report")), QStringLiteral("ok drop-next-report"));

        QVERIFY(tool.Download());
        QCOMPARE(*tool.outcome, FontDownload::Outcome::TimedOut);
        QVERIFY(tool.receiveLog.Text().contains(QStringLiteral("          下载超时！！！请重启串口模组！！！\r\n")));
        QCOMPARE(tool.core.link.m_bPortOpen.load(), 1);
        QCOMPARE(tool.core.link.m_bLinkIdle.load(), 1);
        QVERIFY(tool.prompts.Texts().isEmpty());
        // The module stored the library all the same; only its report was lost.
        QVERIFY(WaitFor([&] { return Fonts(sim) == QJsonArray{QStringLiteral("22")}; }));
    }
};

QTEST_GUILESS_MAIN(FontPanelsimTest)
#include "tst_font_panelsim.moc"
