// panelctl render: a script played on the engine gives the very pixels
// panelsim shows after `panelctl run` of the same script, on both models,
// with pictures and font libraries taken from a panelsim Flash folder that
// render only reads.
#include "imaging/FontLibrary.h"
#include "protocol/Frames.h"
#include "support/Files.h"
#include "support/Panelctl.h"
#include "support/SimProcess.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace protocol;
using testing::PanelctlRun;
using testing::runPanelctl;
using testing::writeFile;

namespace {

// A Flash as panelsim keeps it: picture 7 (40 × 30, a colour per pixel),
// the 8×8 ASCII library and a 16×16 GB2312 library with a few glyphs set.
void makeFlash(const QString& dir)
{
    QDir().mkpath(dir + QStringLiteral("/pictures"));
    QDir().mkpath(dir + QStringLiteral("/fonts"));
    // Width 40 (0x0028) and height 30 (0x001E), high byte first. The length is passed because the
    // data begins with a zero byte, at which a plain C string would end.
    QByteArray picture("\x00\x28\x00\x1E", 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // A fixed formula gives neighbours different values, so a shifted or swapped row or
            // column shows up in the comparison. The last pixel (39, 29) gives 63843 + 9599 =
            // 73442, cut to 16 bits 0x1EE2, and is stored as 1E E2.
            const int v = (x * 1637 + y * 331) & 0xFFFF;
            picture.append(char(v >> 8)).append(char(v));
        }
    writeFile(dir + QStringLiteral("/pictures/00007.pic"), picture);
    QByteArray ascii(int(imaging::asciiFont().fileBytes), '\0');
    // Fills the library with a repeatable pattern in place of real letter shapes. The comparison
    // needs only that both programs read the same bytes, and varied bytes reveal a wrong offset.
    for (int i = 0; i < ascii.size(); ++i)
        ascii[i] = char((i * 37) ^ (i >> 3));
    writeFile(dir + QStringLiteral("/fonts/") + QLatin1String(imaging::asciiFont().fileName), ascii);
    const imaging::FontSpec& gb16 = *imaging::fontForCode(FontGb16);
    // A 16 × 16 glyph takes 32 bytes. Only glyphs 1400 to 1499 are filled, which is enough for the
    // script's two characters: in GB2312's order of 94 codes a row, B0A1 is number 15 × 94 = 1410
    // and B0A2 is 1411.
    QByteArray hanzi(1500 * 32, '\0');  // shorter than its length: the rest reads as unset
    for (int i = 1400 * 32; i < hanzi.size(); ++i)
        hanzi[i] = char(i * 11);
    writeFile(dir + QStringLiteral("/fonts/") + QLatin1String(gb16.fileName), hanzi);
}

// Writes the builders' commands as a script, one command to a line, which is the form both render
// and run take.
QString lines(const QVector<Built>& commands)
{
    QString text;
    for (const Built& b : commands)
        text += b.text + QLatin1Char('\n');
    return text;
}

// The pixels where two screens differ, for the failure message.
QString difference(const QImage& a, const QImage& b)
{
    // Sizes are compared first: with different sizes the loops below would ask one image for
    // pixels it does not have.
    if (a.size() != b.size())
        return QStringLiteral("size %1×%2 against %3×%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    // The count goes up only for pixels that differ, since && stops before it otherwise. Its old
    // value is 0 just once, so the position and the two colours kept are those of the first
    // difference, going row by row from the top.
    int count = 0;
    QString first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = QStringLiteral(" first at (%1, %2): %3 against %4").arg(x).arg(y).arg(a.pixel(x, y), 0, 16).arg(b.pixel(x, y), 0, 16);
    return QStringLiteral("%1 pixels differ").arg(count) + first;
}

}  // namespace

// render needs no device, so the tests judge it by the PNG it writes. The reference is panelsim
// playing the same script, or a plain render when scaling is tested. Every test works in its own
// temporary folder, and the helpers above supply the Flash folder and the script text.
class PanelctlRenderTest : public QObject {
    Q_OBJECT
private slots:
    void rendersWhatPanelsimShows_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("flash");
        // Each entry is a name, a script and whether the script needs the Flash folder. Only the
        // last one shows pictures and text, so the others run without any Flash.
        const QVector<std::pair<const char*, std::pair<QString, bool>>> scripts = {
            {"shapes in both colours, partly beyond the edge",
             {lines({cmd::Palette(u"F800", u"001F"), cmd::clearScreen(), cmd::rectangles(OpRectFillFore, {{10, 10, 60, 40}, {300, 200, 500, 300}}),
                     cmd::rectangles(OpRectOutlineBack, {{5, 5, 100, 80}}), cmd::Line(true, 0, 0, 479, 271), cmd::Line(false, 319, 0, 0, 239),
                     cmd::circle(true, 160, 120, 90), cmd::circle(false, 0, 0, 30), cmd::point(true, 3, 3),
                     cmd::pointSet(false, {{20, 200}, {21, 201}, {22, 202}}), cmd::polyline(true, {{40, 100}, {80, 140}, {120, 100}})}),
              false}},
            {"pauses taken and expectations skipped",
             {QStringLiteral("# a design\naa 40 07e0 0000 cc33c33c   # green on black\naa52cc33c33c\npause 250\n"
                             "aa 00 cc33c33c   # the handshake, and its answer\nexpect aa00cc33c33c 3000\n") +
                  lines({cmd::rectangles(OpRectFillFore, {{50, 50, 150, 100}}), cmd::spacing(2, 3)}),
              false}},
            {"backlight off and the calibration target",
             {lines({cmd::Palette(u"FFE0", u"0000"), cmd::clearScreen(), cmd::rectangles(OpRectFillBack, {{0, 0, 100, 100}}),
                     cmd::circle(true, 200, 150, 40), cmd::backlightOff(), cmd::touchCalibrate()}),
              false}},
            {"a picture shown and cut out, text in two sizes",
             {lines({cmd::Palette(u"FFFF", u"0010"), cmd::clearScreen(), cmd::showPicture(7),
                     cmd::cropPicture(7, 5, 5, 30, 20, 200, 150), cmd::cropPicture(7, 0, 0, 39, 29, 300, 230), cmd::spacing(1, 2),
                     cmd::characters(60, 20, Size16, kTextFlagBase | kTextFlagFore | kTextFlagBack, u"F800", u"07E0",
                                     QByteArray("Hi\xB0\xA1\r\nA\xB0\xA2", 9)),
                     cmd::characters(10, 120, Size12, kTextFlagBase | kTextFlagFore, u"FFE0", u"0000", QByteArray("Mixed 12"))}),
              true}},
        };
        // Every script is run on both models, which gives eight rows. Coordinates such as 500, 300
        // are beyond the edge on either screen, so clipping is compared as well.
        for (const char* model : {"VK-320A", "VK-480B"})
            for (const auto& [name, row] : scripts)
                QTest::addRow("%s, %s", model, name) << QString::fromLatin1(model) << row.first << row.second;
    }
    void rendersWhatPanelsimShows()
    {
        QFETCH(QString, model);
        QFETCH(QString, script);
        QFETCH(bool, flash);
        QTemporaryDir dir;
        const QString flashDir = dir.filePath(QStringLiteral("flash"));
        const QString scriptPath = dir.filePath(QStringLiteral("design.txt"));
        const QString png = dir.filePath(QStringLiteral("design.png"));
        // One file is used for render and for run, so a difference in the pixels can come only
        // from how the script was played.
        writeFile(scriptPath, script.toUtf8());
        QStringList options{QStringLiteral("--model"), model};
        // Both programs get the same folder. render goes first, so panelsim starts from what
        // render has left there.
        if (flash) {
            makeFlash(flashDir);
            options << QStringLiteral("--flash") << flashDir;
        }

        const PanelctlRun rendered = runPanelctl(QStringList{QStringLiteral("render")} + options + QStringList{scriptPath, png});
        QVERIFY2(rendered.exitCode == 0, qPrintable(rendered.err));
        QCOMPARE(rendered.out, QString());
        // Both images are brought to one format, because QImage treats images of different formats
        // as unequal even when they look the same.
        const QImage image = QImage(png).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!image.isNull());

        testing::SimProcess sim(model, QStringLiteral("fast"), flash ? QStringList{QStringLiteral("--flash"), flashDir} : QStringList{});
        QVERIFY2(sim.isReady(), qPrintable(sim.error()));
        const PanelctlRun run = runPanelctl({QStringLiteral("run"), QStringLiteral("--port"), sim.linkPath(), scriptPath});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QImage shot;
        // The run may end before panelsim has drawn everything, so the screen is fetched until it
        // matches. The result of the wait is not needed: shot lives outside the lambda and keeps
        // the last screen, which the check below compares once more and describes if it differs.
        testing::waitFor([&] {
            shot = sim.snapshot().convertToFormat(QImage::Format_RGB32);
            return shot == image;
        });
        QVERIFY2(shot == image, qPrintable(difference(image, shot)));
    }

    // A script that erases the Flash and stores a picture of its own: the
    // screen shows the change, the folder it came from does not.
    void readsTheFlashFolderWithoutWritingIt()
    {
        QTemporaryDir dir;
        const QString flashDir = dir.filePath(QStringLiteral("flash"));
        makeFlash(flashDir);
        // Lists name, size and time of last change to the millisecond for each file. A file
        // written again with the same content would still show by its time.
        auto listing = [&] {
            QStringList all;
            for (const QString& sub : {QStringLiteral("pictures"), QStringLiteral("fonts")})
                for (const QFileInfo& f : QDir(flashDir + QLatin1Char('/') + sub).entryInfoList(QDir::Files))
                    all << f.fileName() + QLatin1Char(' ') + QString::number(f.size()) + QLatin1Char(' ') + f.lastModified().toString(Qt::ISODateWithMs);
            return all;
        };
        const QStringList was = listing();
        const QString scriptPath = dir.filePath(QStringLiteral("erase.txt"));
        // The bytes after pictureDownload(3) are the picture itself: 2 wide, 1 high, then two
        // pixels F800. The last line shows slot 3. Since the script clears to black, whatever is
        // not black afterwards comes from a picture.
        writeFile(scriptPath, lines({cmd::Palette(u"FFFF", u"0000"), cmd::clearScreen(), cmd::erasePictures(), cmd::eraseFonts(),
                                     cmd::showPicture(7), cmd::pictureDownload(3)})
                                  .toUtf8() +
                              "00 02 00 01 f8 00 f8 00\naa 70 0003 cc33c33c\n");
        const QString png = dir.filePath(QStringLiteral("after.png"));
        const PanelctlRun r = runPanelctl({QStringLiteral("render"), QStringLiteral("--flash"), flashDir, scriptPath, png});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QImage image(png);
        QCOMPARE(image.pixel(0, 0), qRgb(255, 0, 0));  // the script's own picture 3, 2 × 1 red
        QCOMPARE(image.pixel(1, 0), qRgb(255, 0, 0));
        // Had picture 7 survived the erase, it would have covered 40 × 30 pixels from the corner:
        // (2, 0) would hold 0x0CCA and (10, 10) 0x4CE0, neither of them black.
        QCOMPARE(image.pixel(2, 0), qRgb(0, 0, 0));  // picture 7 was erased before it was asked for
        QCOMPARE(image.pixel(10, 10), qRgb(0, 0, 0));
        // Compared only after the run is over, so that a write made at its very end would be seen
        // too.
        QCOMPARE(listing(), was);
    }

    // Every pixel of the result is one of the screen's: no colour made up
    // between two; a whole scale repeats each pixel N × N times.
    void scalesWithoutSmoothing_data()
    {
        QTest::addColumn<QStringList>("option");
        QTest::addColumn<QSize>("size");
        // 0 stands for a size that is no whole multiple of the screen in both directions; for
        // those rows only the set of colours is checked.
        QTest::addColumn<int>("scale");
        // The default screen is 320 × 240, so a scale of 3 gives 960 × 720.
        QTest::newRow("--scale 3") << QStringList{QStringLiteral("--scale"), QStringLiteral("3")} << QSize(960, 720) << 3;
        // Half the width and twice the height: the two directions are scaled independently, and
        // the proportions are not kept.
        QTest::newRow("--size 160x480") << QStringList{QStringLiteral("--size"), QStringLiteral("160x480")} << QSize(160, 480) << 0;
        // 1000 / 320 = 3.125, so some columns have to be repeated more often than others. Here
        // smoothing would show at once as colours in between.
        QTest::newRow("--size 1000x250") << QStringList{QStringLiteral("--size"), QStringLiteral("1000x250")} << QSize(1000, 250) << 0;
    }
    void scalesWithoutSmoothing()
    {
        QFETCH(QStringList, option);
        QFETCH(QSize, size);
        QFETCH(int, scale);
        QTemporaryDir dir;
        const QString scriptPath = dir.filePath(QStringLiteral("s.txt"));
        writeFile(scriptPath, lines({cmd::Palette(u"F800", u"001F"), cmd::clearScreen(), cmd::Line(true, 0, 0, 319, 239),
                                     cmd::circle(true, 100, 100, 60), cmd::point(true, 1, 1)})
                                  .toUtf8());
        const QString plain = dir.filePath(QStringLiteral("plain.png")), scaled = dir.filePath(QStringLiteral("scaled.png"));
        // The unscaled picture is rendered first from the same script; it supplies both the
        // permitted colours and the pixels to compare with.
        QCOMPARE(runPanelctl({QStringLiteral("render"), scriptPath, plain}).exitCode, 0);
        QCOMPARE(runPanelctl(QStringList{QStringLiteral("render")} + option + QStringList{scriptPath, scaled}).exitCode, 0);
        const QImage a(plain), b(scaled);
        QCOMPARE(b.size(), size);
        QSet<QRgb> colours;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                colours.insert(a.pixel(x, y));
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                if (!colours.contains(b.pixel(x, y)))
                    QFAIL(qPrintable(QStringLiteral("(%1, %2) has a colour the screen does not show").arg(x).arg(y)));
                // Integer division leads back to the source pixel: at scale 3, (7, 5) must equal
                // (2, 1) of the plain picture, and so must all nine pixels from (6, 3) to (8, 5).
                if (scale && b.pixel(x, y) != a.pixel(x / scale, y / scale))
                    QFAIL(qPrintable(QStringLiteral("(%1, %2) is not the screen's (%3, %4)").arg(x).arg(y).arg(x / scale).arg(y / scale)));
            }
    }

    void refusesWhatItCannotDo_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        // SCRIPT, BAD and FLASH are files the test creates; OUT and MISSING do not exist. Each
        // expected message is only the beginning of the line, so the words after it may vary.
        QTest::newRow("no output") << QStringList{QStringLiteral("SCRIPT")} << 2 << "panelctl render: needs a SCRIPT and an OUT.png";
        QTest::newRow("unknown model") << QStringList{QStringLiteral("--model"), QStringLiteral("VK-1"), QStringLiteral("SCRIPT"), QStringLiteral("OUT")}
                                       << 2 << "panelctl render: --model VK-1: expected VK-320A or VK-480B";
        QTest::newRow("size and scale") << QStringList{QStringLiteral("--size"), QStringLiteral("10x10"), QStringLiteral("--scale"), QStringLiteral("2"),
                                                       QStringLiteral("SCRIPT"), QStringLiteral("OUT")}
                                        << 2 << "panelctl render: give --size or --scale, not both";
        QTest::newRow("size without height") << QStringList{QStringLiteral("--size"), QStringLiteral("640"), QStringLiteral("SCRIPT"), QStringLiteral("OUT")}
                                             << 2 << "panelctl render: --size 640: expected WxH";
        QTest::newRow("size too large") << QStringList{QStringLiteral("--size"), QStringLiteral("5000x10"), QStringLiteral("SCRIPT"), QStringLiteral("OUT")}
                                        << 2 << "panelctl render: --size 5000x10: expected WxH";
        QTest::newRow("scale 0") << QStringList{QStringLiteral("--scale"), QStringLiteral("0"), QStringLiteral("SCRIPT"), QStringLiteral("OUT")}
                                 << 2 << "panelctl render: --scale 0: expected 1 to 16";
        // FLASH does exist, but as an ordinary file. The row therefore checks for a folder and not
        // merely for something of that name.
        QTest::newRow("no Flash folder") << QStringList{QStringLiteral("--flash"), QStringLiteral("FLASH"), QStringLiteral("SCRIPT"), QStringLiteral("OUT")}
                                         << 2 << "panelctl render: --flash FLASH: not a folder";
        QTest::newRow("a line that is no step") << QStringList{QStringLiteral("BAD"), QStringLiteral("OUT")} << 2 << "panelctl render: BAD:2: ";
        QTest::newRow("no script") << QStringList{QStringLiteral("MISSING"), QStringLiteral("OUT")} << 2 << "panelctl render: cannot read MISSING";
        // The arguments are well formed here, so the status is 1 and not 2: it is the writing of
        // the result over its own script that is refused.
        QTest::newRow("output over the script") << QStringList{QStringLiteral("SCRIPT"), QStringLiteral("SCRIPT")} << 1 << "panelctl render: SCRIPT";
    }
    void refusesWhatItCannotDo()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("SCRIPT")), "aa52cc33c33c\n");
        writeFile(dir.filePath(QStringLiteral("BAD")), "aa52cc33c33c\npause soon\n");
        writeFile(dir.filePath(QStringLiteral("FLASH")), "a file");
        // The temporary folder is the working directory, so the rows can use bare names, and the
        // messages repeat those names without a path that changes from run to run.
        const PanelctlRun r = runPanelctl(QStringList{QStringLiteral("render")} + args, dir.path());
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.startsWith(said), qPrintable(r.err));
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        // A refused call must not leave an output file behind, not even an empty one that a script
        // could take for a result.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("OUT"))));
    }
};

PANELTOOL_TEST_GUILESS_MAIN(PanelctlRenderTest)
#include "tst_panelctl_render.moc"
