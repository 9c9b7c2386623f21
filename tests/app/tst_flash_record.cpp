// The record of what the tool stored in a module's Flash: what a later run
// finds in the data folder, what an erase leaves, that modules keep apart and
// that no port name leads a file out of the folder; and, with a module on a
// pseudo-terminal, that only what the module reported stored is recorded.
#include "app/FlashRecord.h"
#include "app/FontDownload.h"
#include "app/PictureCommands.h"
#include "app/PictureDownload.h"
#include "imaging/BmpFile.h"
#include "support/BmpFixture.h"
#include "support/Files.h"
#include "support/TestMain.h"
#include "support/ToolOnLine.h"
#include "support/Wait.h"

#include <QDirIterator>
#include <QImage>
#include <QtTest>
#include <memory>

using namespace app;
using namespace testing;

namespace {

// Picture data as sent: width, height, then RGB565 high byte first, one colour.
QByteArray pictureData(int w, int h, quint16 colour)
{
    QByteArray d;
    // The high byte goes first and char() keeps the low one: a width of 480 is sent as 01 e0. With
    // two bytes per pixel the whole is 4 + 2 × w × h bytes long.
    d.append(char(w >> 8)).append(char(w)).append(char(h >> 8)).append(char(h));
    for (int i = 0; i < w * h; ++i)
        d.append(char(colour >> 8)).append(char(colour));
    return d;
}

// Time and size are fixed, so the size need not match the picture data passed alongside. The last
// member stays empty: the thumbnail a later read() finds is made from that data.
RecordedPicture picture(int slot, const QString& source = QStringLiteral("/pictures/a.png"))
{
    return {slot, source, imaging::Fit::Contain, imaging::Dither::Diffusion, 480, 272,
            QDateTime(QDate(2026, 12, 16), QTime(9, 30), Qt::UTC), {}};
}

RecordedFont font(int code, const QString& name)
{
    return {code, name, QStringLiteral("/fonts/") + name, QDateTime(QDate(2026, 12, 16), QTime(9, 31), Qt::UTC)};
}

// Keeps the record's order, so comparing with a list also checks that the slots come out sorted.
QList<int> slotsOf(const ModuleFlash& flash)
{
    QList<int> taken;
    for (const RecordedPicture& p : flash.pictures)
        taken << p.slot;
    return taken;
}

QStringList fontsOf(const ModuleFlash& flash)
{
    QStringList names;
    for (const RecordedFont& f : flash.fonts)
        names << f.name;
    return names;
}

// Every file below `folder`, relative to it.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    // Hidden and system entries are included so that a stray file cannot go unnoticed.
    // QDirIterator promises no order, hence the sort below.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

}  // namespace

class FlashRecordTest : public QObject {
    Q_OBJECT

    // The user's data folder of each test, for the tool's own record.
    std::unique_ptr<QTemporaryDir> m_data;
    // Made once for the whole class, unlike m_data: it holds the pictures and fonts used as
    // sources, which the tests write again as they need them.
    QTemporaryDir m_files;

private slots:
    // Qt Test runs this before every test function and again before every row of a data table.
    void init()
    {
        // The assignment destroys the previous QTemporaryDir, which deletes its folder, so nothing
        // recorded by one row reaches the next.
        m_data = std::make_unique<QTemporaryDir>();
        // Has to happen before a FlashRecord without a path, or a job that keeps one, looks for
        // the data folder. Otherwise the tests would work on the record of whoever runs them.
        qputenv("XDG_DATA_HOME", m_data->path().toLocal8Bit());
    }

    void aLaterRunFindsWhatWasStored()
    {
        QTemporaryDir root;
        {
            // This object is gone before the reading starts, so whatever is found below came from
            // the folder.
            FlashRecord record(root.path());
            QVERIFY(record.recordPicture(QStringLiteral("COM3"), picture(12), pictureData(480, 272, 0xF800)).ok());
            QVERIFY(record.recordPicture(QStringLiteral("COM3"), picture(2, QStringLiteral("/b.bmp")), pictureData(2, 3, 0x07E0)).ok());
            QVERIFY(record.recordFont(QStringLiteral("COM3"), font(0x20, QStringLiteral("1616.txt"))).ok());
            // The same slot again: the newer picture replaces the older.
            QVERIFY(record.recordPicture(QStringLiteral("COM3"), picture(12, QStringLiteral("/c.jpg")), pictureData(8, 8, 0x001F)).ok());
        }
        const ModuleFlash flash = FlashRecord(root.path()).read(QStringLiteral("COM3"));
        // Slot 12 was stored first and then stored again, yet it comes once and after 2: a slot
        // has one entry, and the entries are sorted by slot.
        QCOMPARE(slotsOf(flash), (QList<int>{2, 12}));
        QCOMPARE(fontsOf(flash), QStringList{QStringLiteral("1616.txt")});
        const RecordedPicture* p = flash.picture(12);
        QVERIFY(p);
        QCOMPARE(p->source, QStringLiteral("/c.jpg"));
        QCOMPARE(p->fit, imaging::Fit::Contain);
        QCOMPARE(p->dither, imaging::Dither::Diffusion);
        // The size is the one the caller gave, although the data was 8 × 8. The thumbnail below
        // shows the opposite case, its size taken from the data.
        QCOMPARE(QSize(p->width, p->height), QSize(480, 272));
        QCOMPARE(p->when, QDateTime(QDate(2026, 12, 16), QTime(9, 30), Qt::UTC));
        const QImage thumb(p->thumbnail);
        QCOMPARE(thumb.size(), QSize(8, 8));
        QCOMPARE(thumb.pixel(3, 3), qRgb(0, 0, 255));
        // (1, 2) is the last pixel of a picture 2 wide and 3 high, so swapped sides would be
        // noticed. 0x07E0 has all its green bits set, which become 255.
        QCOMPARE(QImage(flash.picture(2)->thumbnail).pixel(1, 2), qRgb(0, 255, 0));
        QCOMPARE(takenSlotsText(flash), QStringLiteral("本工具下载过的位号：2, 12"));
    }

    void aThumbnailIsSmall_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("thumbnail");
        QTest::newRow("small stays") << QSize(10, 5) << QSize(10, 5);
        // The sizes fit a whole step that brings the longer side to 64 or less. 480 / 64 rounds up
        // to 8, which gives 60 × 34. For the tall picture 800 / 64 rounds up to 13, which gives 8
        // × 62, with fractions rounded up.
        QTest::newRow("a screen") << QSize(480, 272) << QSize(60, 34);
        QTest::newRow("tall") << QSize(100, 800) << QSize(8, 62);
    }
    void aThumbnailIsSmall()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, thumbnail);
        QCOMPARE(FlashRecord::thumbnailOf(pictureData(picture.width(), picture.height(), 0)).size(), thumbnail);
    }

    void anEraseClearsItsOwnPart_data()
    {
        QTest::addColumn<bool>("pictures");
        QTest::newRow("擦除图片区") << true;
        QTest::newRow("擦除字库区") << false;
    }
    void anEraseClearsItsOwnPart()
    {
        QFETCH(bool, pictures);
        QTemporaryDir root;
        FlashRecord record(root.path());
        // A port name full of slashes, as Linux gives it under by-id, must work as the module's
        // key just as "COM3" does.
        const QString module = QStringLiteral("/dev/serial/by-id/usb-Silicon_Labs_CP2102-if00-port0");
        QVERIFY(record.recordPicture(module, picture(1), pictureData(4, 4, 0)).ok());
        QVERIFY(record.recordPicture(module, picture(5), pictureData(4, 4, 0)).ok());
        QVERIFY(record.recordFont(module, font(0x55, QStringLiteral("88.txt"))).ok());
        // One part is erased per row, and the checks below look at both: the erased part must be
        // empty and the other untouched.
        QVERIFY((pictures ? record.clearPictures(module) : record.clearFonts(module)).ok());

        // Read through a new object, so the erase must have reached the folder and not just the
        // memory of `record`.
        const ModuleFlash flash = FlashRecord(root.path()).read(module);
        QCOMPARE(slotsOf(flash), pictures ? QList<int>() : QList<int>({1, 5}));
        QCOMPARE(fontsOf(flash), pictures ? QStringList{QStringLiteral("88.txt")} : QStringList());
        const QStringList thumbs = filesBelow(root.path()).filter(QStringLiteral(".png"));
        // Erasing the pictures takes their thumbnail files along with the index entries. Erasing
        // the fonts leaves both thumbnails in place.
        QCOMPARE(thumbs.size(), pictures ? 0 : 2);
    }

    void modulesKeepApart()
    {
        QTemporaryDir root;
        FlashRecord record(root.path());
        const QString a = QStringLiteral("/dev/serial/by-id/usb-FTDI_A-if00"), b = QStringLiteral("/dev/ttyUSB1");
        QVERIFY(record.recordPicture(a, picture(1), pictureData(2, 2, 0)).ok());
        QVERIFY(record.recordPicture(b, picture(2), pictureData(2, 2, 0)).ok());
        QVERIFY(record.recordFont(b, font(0x20, QStringLiteral("1616.txt"))).ok());
        // Module b now has a font and no pictures, while a has a picture and no font, so any
        // mixing of the two shows in the checks below.
        QVERIFY(record.clearPictures(b).ok());

        QCOMPARE(slotsOf(record.read(a)), QList<int>{1});
        QVERIFY(record.read(a).fonts.isEmpty());
        QCOMPARE(slotsOf(record.read(b)), QList<int>());
        QCOMPARE(fontsOf(record.read(b)), QStringList{QStringLiteral("1616.txt")});
        // A module with nothing recorded reads as empty.
        QVERIFY(record.read(QStringLiteral("COM1")).pictures.isEmpty());
        // An index that names another module is not this one's, wherever it lies.
        QVERIFY(QFile::copy(record.folderOf(a) + QStringLiteral("/index.json"), root.path() + QStringLiteral("/copy.json")));
        // QFile::rename() does not replace an existing file, so b's own index has to go first.
        QVERIFY(QFile::remove(record.folderOf(b) + QStringLiteral("/index.json")));
        QVERIFY(QFile::rename(root.path() + QStringLiteral("/copy.json"), record.folderOf(b) + QStringLiteral("/index.json")));
        // The index now in b's folder lists slot 1 of module a. It would appear here if the name
        // written inside were not compared with the one asked for.
        QVERIFY(record.read(b).pictures.isEmpty());
    }

    void aPortNameNeverLeadsOutOfTheFolder_data()
    {
        QTest::addColumn<QString>("module");
        QTest::newRow("up") << QStringLiteral("../../escaped");
        QTest::newRow("absolute") << QStringLiteral("/tmp/escaped");
        QTest::newRow("dot dot") << QStringLiteral("..");
        QTest::newRow("empty") << QString();
        // QStringLiteral takes its length from the literal, so the NUL does not cut the name short
        // and the rest after it is tested too.
        QTest::newRow("nul and newline") << QStringLiteral("COM1\0\n../x");
        // Far longer than the 255 bytes common file systems allow for a name, so the port name
        // cannot serve as the folder's name as it stands.
        QTest::newRow("long") << QString(5000, QLatin1Char('a'));
        QTest::newRow("backslashes") << QStringLiteral("..\\..\\escaped");
    }
    void aPortNameNeverLeadsOutOfTheFolder()
    {
        QFETCH(QString, module);
        QTemporaryDir outer;
        // One level below the temporary folder, so that a file put beside "flash" is still found
        // by the search. One that went farther would be missing from the count of two.
        const QString root = outer.path() + QStringLiteral("/flash");
        FlashRecord record(root);
        QVERIFY(record.recordPicture(module, picture(7), pictureData(2, 2, 0)).ok());
        QVERIFY(record.recordFont(module, font(0x55, QStringLiteral("88.txt"))).ok());

        const QStringList files = filesBelow(outer.path());
        // One index for the picture and the font together, and one thumbnail.
        QCOMPARE(files.size(), 2);
        // Whatever the port is called, its folder is "m-" and 32 hex digits, and the file names
        // hold nothing of the port name.
        for (const QString& f : files)
            QVERIFY2(QRegularExpression(QStringLiteral("^flash/m-[0-9a-f]{32}/(index\\.json|slot-7\\.png)$")).match(f).hasMatch(),
                     qPrintable(f));
        // The same name must lead to the same folder again, the empty one included.
        QCOMPARE(slotsOf(record.read(module)), QList<int>{7});
    }

    void aDamagedIndexCountsAsEmpty_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QList<int>>("taken");
        QTest::newRow("not JSON") << QByteArray("{\"flashRecord\": 1, ") << QList<int>();
        // The entry itself is well formed. The version number alone makes the whole index count as
        // empty.
        QTest::newRow("another version") << QByteArray(R"({"flashRecord": 2, "module": "COM2", "pictures": [{"slot": 1, "fit": "none", "dither": "none"}]})")
                                         << QList<int>();
        // Entries are judged one by one. -1 and 70000 are no slots, "sideways" is no fit, the
        // second 9 repeats a slot and the bare 3 is no object, so one entry for slot 9 is left.
        QTest::newRow("bad entries left out")
            << QByteArray(R"({"flashRecord": 1, "module": "COM2", "pictures": [{"slot": -1, "fit": "none", "dither": "none"},
                {"slot": 70000, "fit": "none", "dither": "none"}, {"slot": 4, "fit": "sideways", "dither": "none"},
                {"slot": 9, "fit": "cover", "dither": "ordered"}, {"slot": 9, "fit": "none", "dither": "none"}, 3]})")
            << QList<int>{9};
    }
    void aDamagedIndexCountsAsEmpty()
    {
        QFETCH(QByteArray, index);
        QFETCH(QList<int>, taken);
        QTemporaryDir root;
        FlashRecord record(root.path());
        // Nothing has been recorded yet, so the folder must be made by hand before an index can be
        // put there.
        QVERIFY(QDir().mkpath(record.folderOf(QStringLiteral("COM2"))));
        writeFile(record.folderOf(QStringLiteral("COM2")) + QStringLiteral("/index.json"), index);
        QCOMPARE(slotsOf(record.read(QStringLiteral("COM2"))), taken);
        // The next change writes a sound index over it.
        QVERIFY(record.recordPicture(QStringLiteral("COM2"), picture(3), pictureData(1, 1, 0)).ok());
        // Asks for slot 3 alone, because in the last row the sound entry for slot 9 was there
        // before.
        QVERIFY(slotsOf(record.read(QStringLiteral("COM2"))).contains(3));
    }

    void theStableNameIsTheByIdLinkToThePort()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("by-id")));
        const QString device = dir.filePath(QStringLiteral("ttyUSB0"));
        writeFile(device, QByteArray());
        const QString other = dir.filePath(QStringLiteral("ttyUSB1"));
        writeFile(other, QByteArray());
        const QString byId = dir.path() + QStringLiteral("/by-id");
        // The link is relative, as those under /dev/serial/by-id are, so it has to be resolved
        // from the folder it lies in.
        QVERIFY(QFile::link(QStringLiteral("../ttyUSB0"), byId + QStringLiteral("/usb-Adapter_1-port0")));
        QCOMPARE(FlashRecord::stableName(device, byId), byId + QStringLiteral("/usb-Adapter_1-port0"));
        // A name that already is the by-id link stays as it is; it is not turned back into the
        // device.
        QCOMPARE(FlashRecord::stableName(byId + QStringLiteral("/usb-Adapter_1-port0"), byId),
                 byId + QStringLiteral("/usb-Adapter_1-port0"));
        // Without a link the device's own name has to do.
        QCOMPARE(FlashRecord::stableName(other, byId), other);
    }

    // The job records a slot when the module reports it stored, and only then.
    void onlyStoredPicturesAreRecorded_data()
    {
        QTest::addColumn<QList<QByteArray>>("answers");
        QTest::addColumn<qsizetype>("reportAt");  // the module reports this far into the line (-1: never early)
        QTest::addColumn<QList<int>>("recorded");
        QTest::newRow("both stored") << QList<QByteArray>{"5574", "5575"} << qsizetype(-1) << QList<int>{3, 7};
        QTest::newRow("the second interrupted") << QList<QByteArray>{"5574", "5572"} << qsizetype(-1) << QList<int>{3};
        // One answer is enough: the job ends with the interrupted picture, so slot 7 gets no entry
        // either.
        QTest::newRow("the first interrupted") << QList<QByteArray>{"5572"} << qsizetype(-1) << QList<int>();
        // The module says "stored" after five bytes, long before the picture is out. Such a report
        // must not put the slot in the record.
        QTest::newRow("cut short") << QList<QByteArray>{"5574"} << qsizetype(4 + 1) << QList<int>();
    }
    void onlyStoredPicturesAreRecorded()
    {
        QFETCH(QList<QByteArray>, answers);
        QFETCH(qsizetype, reportAt);
        QFETCH(QList<int>, recorded);
        // A picture of some size, so that a report can come while it goes out.
        const QString a = writeTestFile(m_files, QStringLiteral("a.bmp"), testBmp(320, 240, 24, 1));
        const QString b = writeTestFile(m_files, QStringLiteral("b.bmp"), testBmp(3, 2, 24, 2));
        ToolOnLine tool;
        PictureRows rows({{QStringLiteral("3"), a}, {QStringLiteral("7"), b}});
        PictureDownloadJob job(tool.link, rows, &tool.page);
        // The module's answers, and the hold where there is one, are set before play() starts it.
        tool.module.answerPictures(answers);
        if (reportAt >= 0)
            tool.module.holdAt(reportAt);
        tool.module.play();
        tool.clock.setPeerGraceMs(10000);
        tool.open(115200);

        QVERIFY(job.onDownloadAll());
        if (reportAt >= 0) {
            // The hold keeps the line at this length, so waiting for an exact size works. The
            // report is then written by hand, in the middle of the picture.
            QVERIFY(waitFor([&] { return tool.module.line().size() == reportAt; }, 10000));
            QVERIFY(tool.module.write(QByteArray::fromHex("5574")));
        }
        QVERIFY(waitFor([&] { return !job.isRunning(); }, 20000) && job.waitForEnd(5000));
        tool.module.release();
        // The job counts as completed exactly when both slots are expected in the record; in the
        // other rows it must end some other way.
        QCOMPARE(job.lastEnd() == DownloadEnd::Completed, recorded.size() == 2);
        // The job keeps its record in the data folder that init() has set, under the name of the
        // port the tool has open.
        const ModuleFlash flash = FlashRecord().read(QStringLiteral("COM1"));
        QCOMPARE(slotsOf(flash), recorded);
        for (const RecordedPicture& p : flash.pictures) {
            QCOMPARE(p.source, p.slot == 3 ? a : b);
            // The job records the size of the picture sent, which here is the file's own.
            QCOMPARE(QSize(p.width, p.height), p.slot == 3 ? QSize(320, 240) : QSize(3, 2));
            // 320 / 64 gives a step of 5, so the large picture shrinks to 64 × 48. The small one
            // stays as it is.
            QCOMPARE(QImage(p.thumbnail).size(), p.slot == 3 ? QSize(64, 48) : QSize(3, 2));
        }
    }

    // A font library too: recorded when the module reports it stored, and only then.
    void onlyStoredLibrariesAreRecorded_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("recorded");
        QTest::newRow("stored") << QByteArray::fromHex("5573") << QStringList{QStringLiteral("88.txt")};
        QTest::newRow("interrupted") << QByteArray::fromHex("5572") << QStringList();
    }
    void onlyStoredLibrariesAreRecorded()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, recorded);
        QVERIFY(QDir(m_files.path()).mkpath(QStringLiteral("fonts")));
        const QString library = m_files.filePath(QStringLiteral("fonts/88.txt"));
        writeFile(library, QByteArray(1024, '\x5a'));
        ToolOnLine tool;
        FontDownload job(tool.link, &tool.page);
        QVERIFY(job.fonts().append(library));
        // The answer comes after three bytes more than the library's 1024, so not before the whole
        // library can have gone out. The lambda holds references to `tool` and `answer`, which
        // both live to the end of the test.
        tool.module.at(3 + 1024, [&] { tool.module.write(answer); });
        // The peer's answers to pictures are switched off, which leaves the one set above.
        tool.module.play(ModulePeer::Pictures::Ignore);
        tool.clock.setPeerGraceMs(10000);
        tool.openWithModel(1);

        QVERIFY(job.onDownloadFonts());
        QVERIFY(waitFor([&] { return !job.isRunning(); }, 20000) && job.waitForEnd(5000));
        const ModuleFlash flash = FlashRecord().read(QStringLiteral("COM1"));
        QCOMPARE(fontsOf(flash), recorded);
        // The loop does nothing in the interrupted row; there the empty list above is the whole
        // check.
        for (const RecordedFont& f : flash.fonts) {
            QCOMPARE(f.code, 0x55);
            QCOMPARE(f.file, library);
        }
    }

    void aDownloadOverARecordedSlotSaysSoInTheLog()
    {
        const QString a = writeTestFile(m_files, QStringLiteral("a.bmp"), testBmp(4, 3, 24, 1));
        // Records an older picture for slot 3 before the tool starts. The time is local, unlike
        // the helpers' UTC, so the log shows 08:00 in whatever zone the test runs.
        FlashRecord().recordPicture(QStringLiteral("COM1"), {3, QStringLiteral("/old/sunset.png"), imaging::Fit::Cover,
                                                             imaging::Dither::None, 480, 272,
                                                             QDateTime(QDate(2026, 12, 1), QTime(8, 0)), {}},
                                    pictureData(480, 272, 0));
        ToolOnLine tool;
        PictureRows rows({{QStringLiteral("3"), a}});
        // onDownloadSelected() works on the selected row, so one must be selected first.
        rows.select(0);
        PictureDownloadJob job(tool.link, rows, &tool.page);
        tool.module.play();
        tool.clock.setPeerGraceMs(2000);
        tool.open(115200);

        QVERIFY(job.onDownloadSelected());
        QVERIFY(waitFor([&] { return !job.isRunning(); }, 20000) && job.waitForEnd(5000));
        QCOMPARE(job.lastEnd(), DownloadEnd::Completed);
        // The warning describes the old picture from its record: file name without the folder,
        // size and time, none of it from the new a.bmp.
        QVERIFY2(tool.receiveLog.text().contains(
                     QStringLiteral("位号 3 中已有本工具下载的图片 sunset.png（480 * 272，2026-12-01 08:00），将被覆盖。\r\n")),
                 qPrintable(tool.receiveLog.text()));
        // Once the download is complete the new picture has taken over the slot's entry.
        QCOMPARE(FlashRecord().read(QStringLiteral("COM1")).picture(3)->source, a);
    }

    void theEraseButtonsClearTheRecord_data()
    {
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("擦除图片区") << true << QByteArray::fromHex("552f20");
        QTest::newRow("擦除字库区") << false << QByteArray::fromHex("552f02");
    }
    void theEraseButtonsClearTheRecord()
    {
        QFETCH(bool, pictures);
        QFETCH(QByteArray, sent);
        FlashRecord record;
        QVERIFY(record.recordPicture(QStringLiteral("COM1"), picture(4), pictureData(2, 2, 0)).ok());
        QVERIFY(record.recordFont(QStringLiteral("COM1"), font(0x20, QStringLiteral("1616.txt"))).ok());
        ToolOnLine tool;
        tool.open(115200);
        // The erase asks before it sends, so the answer must be waiting before either command is
        // called.
        tool.prompts.queueAnswer(core::Answer::Yes);
        PictureCommands commands(tool.link);
        FontDownload fonts(tool.link, &tool.page);
        if (pictures) {
            bool erased = false;
            // Success takes both: nothing returned, and `erased` set to true.
            QVERIFY(!commands.onErasePictures([] { return true; }, &erased));
            QVERIFY(erased);
        } else
            fonts.onEraseFonts();
        QCOMPARE(tool.module.take(int(sent.size())).toHex(), sent.toHex());
        // `record` was made before the erase, which went through other objects. read() must show
        // the folder's present state, not what this object wrote earlier.
        QCOMPARE(slotsOf(record.read(QStringLiteral("COM1"))), pictures ? QList<int>() : QList<int>{4});
        QCOMPARE(fontsOf(record.read(QStringLiteral("COM1"))),
                 pictures ? QStringList{QStringLiteral("1616.txt")} : QStringList());
    }
};

PANELTOOL_TEST_GUILESS_MAIN(FlashRecordTest)
#include "tst_flash_record.moc"
