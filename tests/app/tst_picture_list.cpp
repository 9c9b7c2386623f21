// The picture list: the list file and the list table as bytes on disk, the
// names "保存列表" gives them, loading, the slot-number rule and which chosen
// files "添加图片" takes.
#include "app/PictureList.h"
#include "support/BmpFixture.h"
#include "support/Files.h"
#include "support/TestMain.h"
#include "support/ToolOnLine.h"
#include "support/Wait.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace app;
using namespace core;

namespace {

using testing::readFile;
using testing::writeFile;

// A BMP header with the fields the header test reads.
QByteArray bmpHeader(int width, int height, int depth)
{
    // No pixel bytes follow the header, so these files serve only code that decides by header. The
    // height stays signed, so -272 can stand for a picture stored top-down.
    return testing::bmpFile(width, height, quint32(depth), {});
}

// Eight bytes of heading and eight spaces fill 16 columns, the width the slot text takes in the
// rows below it; the paths therefore line up under the second heading.
const QByteArray kTableHeader = QByteArray::fromHex("cdbcc6accebbbac5") + "        " + QByteArray::fromHex("c2b7beb6") + "\r\n";

}  // namespace

// Lets QTest carry a PictureRow, and a QVector of them, in a data column. The macro has to stand
// at global scope, hence its place between the two namespaces and the class.
Q_DECLARE_METATYPE(app::PictureRow)

class PictureListTest : public QObject {
    Q_OBJECT
private slots:
    // The expected bytes are spelled out rather than built with encodePictureList, so a change in
    // the encoder cannot change both sides of the comparison at once.
    void savingWritesTheListFileAndTheTableByteForByte_data()
    {
        QTest::addColumn<QVector<PictureRow>>("rows");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("table");
        // With no rows the list file is empty, but the table still has its heading line.
        QTest::newRow("empty list") << QVector<PictureRow>{} << QByteArray() << kTableHeader;
        QTest::newRow("two rows") << QVector<PictureRow>{{"0", "D:\\p\\a.bmp"}, {"1", "D:\\p\\b.bmp"}}
                                  << QByteArray("0\r\nD:\\p\\a.bmp\r\n1\r\nD:\\p\\b.bmp\r\n")
                                  << kTableHeader + "0               D:\\p\\a.bmp\r\n1               D:\\p\\b.bmp\r\n";
        // The table has 16 columns for the slot: a shorter text is padded with spaces, a longer
        // one loses its end, here "7890", and the path follows without a gap. The list file keeps
        // all 20 characters, so loading it loses nothing.
        QTest::newRow("slot text of 20 characters is cut in the table")
            << QVector<PictureRow>{{"12345678901234567890", "/a.bmp"}}
            << QByteArray("12345678901234567890\r\n/a.bmp\r\n") << kTableHeader + "1234567890123456/a.bmp\r\n";
        // Both files are GBK whatever the locale, two bytes for each of these characters. The slot
        // "7" is padded to 16 columns as in an ASCII row.
        QTest::newRow("Chinese path in GBK")
            << QVector<PictureRow>{{"7", QStringLiteral("/图片/中.bmp")}}
            << QByteArray("7\r\n/" + QByteArray::fromHex("cdbcc6ac") + "/" + QByteArray::fromHex("d6d0") + ".bmp\r\n")
            << kTableHeader + "7               /" + QByteArray::fromHex("cdbcc6ac") + "/" + QByteArray::fromHex("d6d0")
                   + ".bmp\r\n";
    }
    void savingWritesTheListFileAndTheTableByteForByte()
    {
        QFETCH(QVector<PictureRow>, rows);
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, table);
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("pics"));
        // 500 bytes are more than any expected list here, so a save that wrote over the start
        // without truncating would leave a tail of x and fail the comparison.
        writeFile(chosen + ".kin", QByteArray(500, 'x'));  // replaced whole, without a question
        QString error;
        QVERIFY2(savePictureList(chosen, rows, &error), qPrintable(error));
        QCOMPARE(readFile(chosen + ".kin"), list);
        QCOMPARE(readFile(chosen + ".txt"), table);
        // The exact listing also shows that these rows, left at their default choices, bring no
        // pics.kin.json.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"pics.kin", "pics.txt"}));  // no temporaries left
    }

    // Each file gets its own ending added unless the chosen name already ends in it. "pics.kin" is
    // thus the list itself and its table becomes "pics.kin.txt"; "pics.txt" works the other way
    // round. The comparison minds case, so "PICS.KIN" gets both endings.
    void savingNamesTheFilesAfterTheChosenName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("pics") << "pics" << QStringList{"pics.kin", "pics.txt"};
        QTest::newRow("pics.kin") << "pics.kin" << QStringList{"pics.kin", "pics.kin.txt"};
        QTest::newRow("pics.txt") << "pics.txt" << QStringList{"pics.txt", "pics.txt.kin"};
        QTest::newRow("PICS.KIN") << "PICS.KIN" << QStringList{"PICS.KIN.kin", "PICS.KIN.txt"};
    }
    void savingNamesTheFilesAfterTheChosenName()
    {
        QFETCH(QString, chosen);
        QFETCH(QStringList, files);
        QTemporaryDir dir;
        QString error;
        QVERIFY(savePictureList(dir.filePath(chosen), {{"0", "/a.bmp"}}, &error));
        // Sorted by name, since the expected lists are written in that order and the file system
        // promises none.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), files);
    }

    void aTextTheListCannotHoldIsRefusedAndNothingIsWritten_data()
    {
        QTest::addColumn<PictureRow>("row");
        QTest::addColumn<QString>("error");
        // GBK has no code for this character. Writing a substitute would save a path that no
        // longer leads to the picture, so the message quotes the path and the save is refused.
        QTest::newRow("emoji in the path") << PictureRow{"0", QStringLiteral("/p/\U0001F600.bmp")}
                                           << QStringLiteral("列表未保存：“/p/\U0001F600.bmp”含有 GBK 编码无法表示的字符。");
        // Loading tells slots from paths by line position alone: one extra line inside a path
        // would turn the slots after it into paths and the paths into slots.
        QTest::newRow("line break in the path")
            << PictureRow{"0", "/p/a\nb.bmp"} << QStringLiteral("列表未保存：“/p/a\nb.bmp”含有换行符，无法写成列表中的一行。");
    }
    void aTextTheListCannotHoldIsRefusedAndNothingIsWritten()
    {
        QFETCH(PictureRow, row);
        QFETCH(QString, error);
        QTemporaryDir dir;
        writeFile(dir.filePath("pics.kin"), "0\r\n/old.bmp\r\n");
        QString refusal;
        // The bad row comes second, after one that could be written, so the refusal has to come
        // from a check of all rows before the first byte goes to disk.
        QVERIFY(!savePictureList(dir.filePath("pics"), {{"1", "/fine.bmp"}, row}, &refusal));
        QCOMPARE(refusal, error);
        QCOMPARE(readFile(dir.filePath("pics.kin")), QByteArray("0\r\n/old.bmp\r\n"));
        // No pics.txt either: a table written ahead of the refusal would show up here beside the
        // untouched old list.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"pics.kin"});
    }

    void theChoosersFiltersNameTheListFiles()
    {
        // Saving accepts a name with any ending, as the naming test shows, so its filter lets
        // every file through; opening offers only the .kin files.
        QCOMPARE(listSaveFilter(), QStringLiteral("列表配置文件(*.*)"));
        QCOMPARE(listOpenFilter(), QStringLiteral("列表配置文件(*.kin)"));
    }

    void loadingTakesOddLinesAsSlotsAndEvenLinesAsPaths_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QVector<PictureRow>>("rows");
        QTest::addColumn<int>("itemCount");
        // A last slot without a path still becomes a row, with an empty path, but itemCount counts
        // whole pairs: three lines give two rows and 3 / 2 = 1 item. The line end after "1" does
        // not open a fourth line.
        QTest::newRow("three lines") << QByteArray("0\r\nD:\\p\\a.bmp\r\n1\r\n")
                                     << QVector<PictureRow>{{"0", "D:\\p\\a.bmp"}, {"1", ""}} << 1;
        // Four lines, so two rows and two items: a bare LF ends a line as CR LF does, and the
        // unended last line counts too. "abc" is kept as slot text; turning it into a number is
        // left to slotNumberOf.
        QTest::newRow("LF line ends, no end on the last line") << QByteArray("5\n/a.bmp\nabc\n/b.bmp")
                                                               << QVector<PictureRow>{{"5", "/a.bmp"}, {"abc", "/b.bmp"}} << 2;
        // Spaces around a slot or path belong to it: a file name may begin or end with one, so
        // trimming could point the row at another file.
        QTest::newRow("lines unchanged") << QByteArray("  3 \r\n /a b.bmp \r\n")
                                         << QVector<PictureRow>{{"  3 ", " /a b.bmp "}} << 1;
        // A blank line in an even place is an empty path, not a line to skip; skipping it would
        // shift all the pairs that follow.
        QTest::newRow("empty path line") << QByteArray("0\r\n\r\n") << QVector<PictureRow>{{"0", ""}} << 1;
        QTest::newRow("GBK path") << QByteArray("2\r\n/" + QByteArray::fromHex("cdbcc6ac") + ".bmp\r\n")
                                  << QVector<PictureRow>{{"2", QStringLiteral("/图片.bmp")}} << 1;
        // An empty file is a valid list of no rows, the one an empty list is saved as, and not a
        // failure to load.
        QTest::newRow("empty file") << QByteArray() << QVector<PictureRow>{} << 0;
    }
    void loadingTakesOddLinesAsSlotsAndEvenLinesAsPaths()
    {
        QFETCH(QByteArray, file);
        QFETCH(QVector<PictureRow>, rows);
        QFETCH(int, itemCount);
        QTemporaryDir dir;
        writeFile(dir.filePath("l.kin"), file);
        const LoadedList loaded = loadPictureList(dir.filePath("l.kin"));
        QCOMPARE(loaded.error, QString());
        QCOMPARE(loaded.rows, rows);
        QCOMPARE(loaded.itemCount, itemCount);
    }

    void aSavedListLoadsBackUnchanged()
    {
        // Covers a path outside ASCII, a slot that is no number and an empty path. The last row is
        // written as "65535" and a blank line, which must come back as a path for the rows to
        // match.
        const QVector<PictureRow> rows{{"0", QStringLiteral("/图片/a.bmp")}, {"abc", "/b.bmp"}, {"65535", ""}};
        QTemporaryDir dir;
        QString error;
        QVERIFY(savePictureList(dir.filePath("l"), rows, &error));
        QCOMPARE(loadPictureList(dir.filePath("l.kin")).rows, rows);
    }

    // Each row's fit and dither live in the choices file beside the list; a
    // list whose rows all keep their defaults is written as it always was.
    void theChoicesOfTheRowsSaveAndLoadBack_data()
    {
        QTest::addColumn<QStringList>("rowsGiven");  // file:fit:dither
        QTest::addColumn<bool>("choicesFile");
        QTest::newRow("BMP rows as they always were") << QStringList{"a.bmp:none:none", "b.bmp:none:none"} << false;
        // The defaults depend on the kind of file: none and none for a BMP, contain and diffusion
        // for a PNG. Only a row that differs from the defaults of its own kind calls for a choices
        // file.
        QTest::newRow("a PNG with its defaults") << QStringList{"a.bmp:none:none", "p.png:contain:diffusion"} << false;
        QTest::newRow("a PNG covered, ordered") << QStringList{"p.png:cover:ordered", "a.bmp:none:none"} << true;
        QTest::newRow("a BMP stretched") << QStringList{"a.bmp:stretch:none"} << true;
        // None and none would be the defaults of a BMP, but for a PNG they are a choice and have
        // to be stored, or loading would bring back contain and diffusion.
        QTest::newRow("a PNG as it is") << QStringList{"p.png:none:none"} << true;
        // Neither "gone" file is created, so their contents cannot tell the kind and the ending
        // has to decide it, both when saving and when loading.
        QTest::newRow("a missing PNG named by its ending") << QStringList{"gone.png:contain:diffusion", "gone.bmp:none:none"} << false;
    }
    void theChoicesOfTheRowsSaveAndLoadBack()
    {
        QFETCH(QStringList, rowsGiven);
        QFETCH(bool, choicesFile);
        QTemporaryDir dir;
        writeFile(dir.filePath("a.bmp"), bmpHeader(2, 2, 24));
        QImage png(4, 4, QImage::Format_ARGB32);
        png.fill(Qt::transparent);
        QVERIFY(png.save(dir.filePath("p.png"), "PNG"));
        QVector<PictureRow> rows;
        for (const QString& r : rowsGiven) {
            const QStringList f = r.split(QLatin1Char(':'));
            // The slot is the row's index, as rows.size() is taken before the append. The fit and
            // dither results are dereferenced unchecked, so the data rows may use only names the
            // two lookups know.
            rows.append({QString::number(rows.size()), dir.filePath(f[0]), *imaging::fitNamed(f[1]), *imaging::ditherNamed(f[2])});
        }
        QString error;
        QVERIFY2(savePictureList(dir.filePath("l"), rows, &error), qPrintable(error));
        QCOMPARE(QFileInfo::exists(dir.filePath("l.kin.json")), choicesFile);
        QCOMPARE(loadPictureList(dir.filePath("l.kin")).rows, rows);
        // The list and the table are the ones an older tool reads.
        QVector<PictureRow> plain = rows;
        // Rebuilds each row from slot and path alone, which puts fit and dither back to their
        // initial values. If the files on disk match the encoding of these rows, the choices have
        // left no trace in the list or the table.
        for (PictureRow& row : plain)
            row = {row.slotText, row.path};
        QCOMPARE(readFile(dir.filePath("l.kin")), encodePictureList(plain).list);
        QCOMPARE(readFile(dir.filePath("l.txt")), encodePictureList(plain).table);
    }

    // A choices file that is missing, damaged or made for other rows gives
    // defaults, row by row; never a refusal of the list. A damaged one (or
    // one that cannot be read) is named in the list's warning.
    void aChoicesFileThatDoesNotFitGivesDefaults_data()
    {
        // "A" and "P" stand for the full paths of a.bmp and p.png, known only once the temporary
        // folder exists. Empty bytes mean no choices file at all, and "fifo" asks for a named pipe
        // in its place.
        QTest::addColumn<QByteArray>("choices");
        QTest::addColumn<QStringList>("expected");  // fit:dither of rows a.bmp, p.png
        QTest::addColumn<bool>("warned");
        const QStringList defaults{"none:none", "contain:diffusion"};
        QTest::newRow("none") << QByteArray() << defaults << false;
        QTest::newRow("not JSON") << QByteArray("{\"pictureChoices\": 1, \"rows\": [") << defaults << true;
        QTest::newRow("another kind of JSON") << QByteArray("[1, 2, 3]") << defaults << true;
        // The entry itself is well formed and fits row 0, but the number is 2 instead of 1, so
        // nothing in the file is used and the warning is given.
        QTest::newRow("another version") << QByteArray(R"({"pictureChoices": 2, "rows": [{"path": "A", "fit": "stretch", "dither": "ordered"}]})") << defaults << true;
        QTest::newRow("both rows") << QByteArray(R"({"pictureChoices": 1, "rows": [{"path": "A", "fit": "stretch", "dither": "ordered"}, {"path": "P", "fit": "none", "dither": "none"}]})")
                                   << QStringList{"stretch:ordered", "none:none"} << false;
        // An entry counts only if its path is that of the row in the same place. Row 0 is a.bmp
        // but entry 0 names p.png, and row 1 is the reverse, so both get defaults. This is a list
        // that has changed, not damage, hence no warning.
        QTest::newRow("rows swapped since") << QByteArray(R"({"pictureChoices": 1, "rows": [{"path": "P", "fit": "cover", "dither": "none"}, {"path": "A", "fit": "stretch", "dither": "ordered"}]})")
                                            << defaults << false;
        // "zoom" is no fit, so reading stops at the first entry. The second is sound and matches
        // its row, yet p.png still gets contain and diffusion instead of cover.
        QTest::newRow("an unknown name ends the entries") << QByteArray(R"({"pictureChoices": 1, "rows": [{"path": "A", "fit": "zoom", "dither": "none"}, {"path": "P", "fit": "cover", "dither": "none"}]})")
                                                          << defaults << true;
        // Fewer entries than rows is no damage: a.bmp takes its entry, and p.png, which has none,
        // takes its defaults.
        QTest::newRow("one row only") << QByteArray(R"({"pictureChoices": 1, "rows": [{"path": "A", "fit": "cover", "dither": "ordered"}]})")
                                      << QStringList{"cover:ordered", "contain:diffusion"} << false;
        // A plain blocking open of a FIFO for reading waits until a writer comes, and none does
        // here. The load has to return all the same, with defaults and a warning.
        QTest::newRow("a FIFO nobody writes to") << QByteArray("fifo") << defaults << true;
    }
    void aChoicesFileThatDoesNotFitGivesDefaults()
    {
        QFETCH(QByteArray, choices);
        QFETCH(QStringList, expected);
        QFETCH(bool, warned);
        QTemporaryDir dir;
        const QString a = dir.filePath("a.bmp"), p = dir.filePath("p.png");
        writeFile(a, bmpHeader(2, 2, 24));
        QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(p, "PNG"));
        // Written by hand and not with savePictureList, so the only choices file that can lie
        // beside the list is the one this test puts there.
        writeFile(dir.filePath("l.kin"), ("0\r\n" + a + "\r\n1\r\n" + p + "\r\n").toLocal8Bit());
        // In the JSON case below, the quotes are part of what is replaced: only the whole values
        // "A" and "P" become paths, and words such as "path" or "pictureChoices" stay as they are.
        if (choices == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("l.kin.json")).constData(), 0600), 0);
        else if (!choices.isEmpty())
            writeFile(dir.filePath("l.kin.json"), QByteArray(choices).replace("\"A\"", "\"" + a.toUtf8() + "\"").replace("\"P\"", "\"" + p.toUtf8() + "\""));
        const LoadedList loaded = loadPictureList(dir.filePath("l.kin"));
        QVERIFY(loaded.error.isEmpty());
        QStringList got;
        for (const PictureRow& row : loaded.rows)
            got << QStringLiteral("%1:%2").arg(QLatin1String(imaging::nameOf(row.fit)), QLatin1String(imaging::nameOf(row.dither)));
        QCOMPARE(got, expected);
        QCOMPARE(loaded.warning.isEmpty(), !warned);
        // Only the start of the warning is fixed, up to the file it names, which leaves the
        // wording after it free.
        if (warned)
            QVERIFY2(loaded.warning.startsWith(QStringLiteral("选项文件 %1 已损坏或无法读取").arg(dir.filePath("l.kin.json"))), qPrintable(loaded.warning));
    }

    // Saving over a damaged choices file keeps it beside as it was.
    void aDamagedChoicesFileIsKeptWhenTheListIsSavedOverIt()
    {
        QTemporaryDir dir;
        // Cut off in the middle of a value, as an interrupted write would leave it.
        const QByteArray damaged("{\"pictureChoices\": 1, \"rows\": [{\"path\": \"/a.png\", \"fit\": \"cov");
        writeFile(dir.filePath("l.kin.json"), damaged);
        // Cover and ordered differ from the defaults of a PNG, so this save has to write a choices
        // file and meets the damaged one in its place.
        const QVector<PictureRow> rows{{"0", "/a.png", imaging::Fit::Cover, imaging::Dither::Ordered}};
        QString error, note;
        QVERIFY2(savePictureList(dir.filePath("l"), rows, &error, &note), qPrintable(error));
        QCOMPARE(readFile(dir.filePath("l.kin.json.bad")), damaged);
        QCOMPARE(readFile(dir.filePath("l.kin.json")), encodeListChoices(rows));
        QCOMPARE(note, QStringLiteral("选项文件 %1 已损坏：原文件另存为 %2，再写入新的选项文件。")
                           .arg(dir.filePath("l.kin.json"), dir.filePath("l.kin.json.bad")));
        // A sound one is written over without a copy.
        note.clear();
        QVERIFY(savePictureList(dir.filePath("l"), rows, &error, &note));
        QCOMPARE(note, QString());
        // Still the damaged bytes: had the second save made a copy too, the sound file would have
        // replaced the only record of the old one.
        QCOMPARE(readFile(dir.filePath("l.kin.json.bad")), damaged);
    }

    // None of the files a save writes may be a picture of the list.
    void aListIsNeverSavedOverAPictureOfItsRows()
    {
        QTemporaryDir dir;
        const QByteArray bmp = bmpHeader(2, 2, 24);
        // The chosen name "shot" gives shot.kin and shot.txt, so the table would land on this very
        // picture although its ending is not that of an image.
        const QString picture = dir.filePath("shot.txt");
        writeFile(picture, bmp);
        QString error;
        // Only the table collides, and shot.kin could have been written. That it is absent
        // afterwards shows that both targets are checked before either is written.
        QVERIFY(!savePictureList(dir.filePath("shot"), {{"0", picture}}, &error));
        QVERIFY2(error.startsWith(QStringLiteral("列表未保存：无法写入 %1（").arg(picture)), qPrintable(error));
        QCOMPARE(readFile(picture), bmp);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"shot.txt"});  // nothing written
    }

    void aListThatCannotBeLoadedLeavesAWarning_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        // Empty bytes mean the file is not created. The message has no second line here, unlike
        // the two cases of a file that opens but cannot be decoded.
        QTest::newRow("file gone") << "gone.kin" << QByteArray() << QStringLiteral("加载文件失败！");
        // 0x81 begins a two-byte GBK character, but 0x30 is below 0x40, the lowest value a second
        // byte may have.
        QTest::newRow("not GBK") << "l.kin" << QByteArray("0\r\n/\x81\x30.bmp\r\n")
                                 << QStringLiteral("加载文件失败！\r\n列表文件不是 GBK 编码的文本。");
        // 0xA1 also begins a two-byte character, and the file ends before the second byte; the
        // half character must not be dropped silently.
        QTest::newRow("lead byte cut off at the end") << "l.kin" << QByteArray("0\r\n/a\xa1")
                                                      << QStringLiteral("加载文件失败！\r\n列表文件不是 GBK 编码的文本。");
    }
    void aListThatCannotBeLoadedLeavesAWarning()
    {
        QFETCH(QString, chosen);
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QTemporaryDir dir;
        if (!file.isEmpty())
            writeFile(dir.filePath(chosen), file);
        // (A cancelled chooser: the picture page's test.)
        const LoadedList loaded = loadPictureList(dir.filePath(chosen));
        QCOMPARE(loaded.error, message);
        // The first line of both undecodable files is a good slot, yet no row is handed over: a
        // list is loaded whole or not at all.
        QVERIFY(loaded.rows.isEmpty());
    }

    // Leading white space is skipped, one sign may follow, and digits are read up to the first
    // other character. Without a digit the result is 0, so "abc", "-" and an empty text all mean
    // slot 0.
    void theSlotNumberIsTheLeadingInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("slot");
        QTest::newRow("7") << "7" << qint64(7);
        QTest::newRow("300") << "300" << qint64(300);
        QTest::newRow("letters only") << "abc" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("leading spaces and a tail") << "  12x" << qint64(12);
        QTest::newRow("tab") << "\t3" << qint64(3);
        QTest::newRow("stops at a space") << "1 2" << qint64(1);
        QTest::newRow("plus sign") << "+8" << qint64(8);
        QTest::newRow("minus sign") << "-5" << qint64(-5);
        QTest::newRow("sign alone") << "-" << qint64(0);
        // Returned as it is and not cut to 16 bits, where it would wrap to slot 0 and pass for a
        // valid one.
        QTest::newRow("beyond 16 bits") << "65536" << qint64(65536);
        // Stops at 2 to the 40th, 1099511627776. That is still far outside 16 bits, so a caller
        // sees a number out of range and not the small one an overflow might give.
        QTest::newRow("far beyond 64 bits saturates") << "99999999999999999999999" << (qint64(1) << 40);
    }
    void theSlotNumberIsTheLeadingInteger()
    {
        QFETCH(QString, text);
        QFETCH(qint64, slot);
        QCOMPARE(slotNumberOf(text), slot);
    }

    void addingTakesScreenSizedPicturesAndCountsTheOthers_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("added");
        // Holds the text shown afterwards: no entry if every file was taken, otherwise a single
        // one that names all the others.
        QTest::addColumn<QStringList>("boxes");
        // (The port check, the chooser's title and a cancelled chooser: the picture page's test.)
        QTest::newRow("chooser cancelled") << QStringList() << QStringList() << QStringList();
        // The accepted files keep the order in which they were chosen; sorting them would put
        // a.bmp first.
        QTest::newRow("all of the screen's size") << QStringList{"c.bmp", "a.bmp"} << QStringList{"c.bmp", "a.bmp"}
                                                  << QStringList();
        const QString supported = QStringLiteral("只支持 24 位或 32 位未压缩的 BMP 图片");
        const QString unreadable = QStringLiteral("不是可以读取的图片（可读取 PNG、JPEG、GIF、WebP、TIFF、SVG、BMP 等）");
        // Nine files, four taken and five named in the order chosen. A BMP must have exactly the
        // screen's size: eight.bmp has it but fails on depth, and topdown.bmp fails on its row
        // order, its height of -272 being shown as 272. The 32-bit b.bmp is taken like the 24-bit
        // ones.
        QTest::newRow("every other file counted and named with why")
            << QStringList{"a.bmp", "small.bmp", "b.bmp", "eight.bmp", "topdown.bmp", "c.bmp", "missing.bmp", "p.png", "notes.txt"}
            << QStringList{"a.bmp", "b.bmp", "c.bmp", "p.png"}
            << QStringList{QStringLiteral("  有5个文件未添加成功！  请添加分辨率为480*272的图片\r\n"
                                                "small.bmp：320 * 240 像素\r\n"
                                                "eight.bmp：8 位 BMP 图片，%1\r\n"
                                                "topdown.bmp：480 * 272 像素，自上而下存储的 BMP 图片\r\n"
                                                "missing.bmp：无法打开文件\r\n"
                                                "notes.txt：%2").arg(supported, unreadable)};
        // Images of other kinds are fitted: any size a reader tells will do.
        QTest::newRow("a PNG of another size and an empty one among good ones")
            << QStringList{"p.png", "big.png", "a.bmp", "eight.bmp", "empty.png", "b.bmp"}
            << QStringList{"p.png", "big.png", "a.bmp", "b.bmp"}
            << QStringList{QStringLiteral("  有2个文件未添加成功！  请添加分辨率为480*272的图片\r\n"
                                                "eight.bmp：8 位 BMP 图片，%1\r\n"
                                                "empty.png：%2").arg(supported, unreadable)};
    }
    void addingTakesScreenSizedPicturesAndCountsTheOthers()
    {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, added);
        QFETCH(QStringList, boxes);
        QTemporaryDir dir;
        // The first entry spells out std::pair so that the element type can be deduced; the other
        // braces convert to it. missing.bmp is left out on purpose, for the case of a file that
        // cannot be opened.
        for (const auto& [name, bytes] : {std::pair{"a.bmp", bmpHeader(480, 272, 24)}, {"small.bmp", bmpHeader(320, 240, 24)},
                                         {"b.bmp", bmpHeader(480, 272, 32)}, {"eight.bmp", bmpHeader(480, 272, 8)},
                                         {"topdown.bmp", bmpHeader(480, -272, 24)}, {"c.bmp", bmpHeader(480, 272, 24)}})
            writeFile(dir.filePath(name), bytes);
        QImage png(480, 272, QImage::Format_RGB32);
        png.fill(Qt::green);
        QVERIFY(png.save(dir.filePath("p.png"), "PNG"));
        // By default scaled() ignores the aspect ratio, so this is exactly 1000 * 20, a size and
        // shape far from the screen's that a PNG may have and a BMP may not.
        QVERIFY(png.scaled(1000, 20).save(dir.filePath("big.png"), "PNG"));
        writeFile(dir.filePath("notes.txt"), "nothing to see");
        // The ending alone does not get a file in: with no bytes there is no size to read, so this
        // PNG is refused like notes.txt.
        writeFile(dir.filePath("empty.png"), QByteArray());
        // Joins names to the folder without looking whether the files exist, so missing.bmp
        // reaches sortChosenPictures as a path like the others.
        auto inDir = [&](const QStringList& names) {
            QStringList paths;
            for (const QString& n : names)
                paths << dir.filePath(n);
            return paths;
        };
        // VK-480B's screen; the page shows the not-added text after the chooser.
        const ChosenPictures sorted = sortChosenPictures(inDir(chosen), 480, 272);
        QCOMPARE(sorted.accepted, inDir(added));
        QCOMPARE(addPicturesHint(), QStringLiteral("可以一次框选多个文件"));
        QStringList shown;
        // The text opens with a count of failures, so it is asked for only if there is one;
        // otherwise the list stays empty, as the data rows expect.
        if (!sorted.notAdded.isEmpty())
            shown << notAddedText(sorted.notAdded, 480, 272);
        QCOMPARE(shown, boxes);
        const QString filter = pictureChooserFilter();
        QVERIFY2(filter.startsWith(QStringLiteral("图片文件(")), qPrintable(filter));
        // Looked up one at a time, so the filter may list its patterns in another order and hold
        // more of them.
        for (const char* pattern : {"*.bmp", "*.png", "*.jpg", "*.jpeg", "*.gif", "*.webp", "*.tiff", "*.svg"})
            QVERIFY2(filter.contains(QLatin1String(pattern)), pattern);
    }

    void changingOrDeletingNeedsASelectedRow()
    {
        // Row 0 is a real selection, and -1 is what Qt's item views give for no current row; a
        // test for "greater than 0" would wrongly refuse the first picture.
        QCOMPARE(rowProblem(0), std::nullopt);
        const std::optional<core::Problem> none = rowProblem(-1);
        QVERIFY(none);
        QCOMPARE(none->text, QStringLiteral("没有文件被选中！"));
        QCOMPARE(none->kind, core::ProblemKind::Input);  // a plain box of the page
    }
};

// No GUI application is needed, as QImage reads and writes files without one. The include below
// has to stay: the Q_OBJECT class is defined in this source file, so its generated code must be
// compiled along with it.
PANELTOOL_TEST_GUILESS_MAIN(PictureListTest)
#include "tst_picture_list.moc"
