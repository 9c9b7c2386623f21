// "添加字库" and "清除列表": which files of a folder become rows, where, and
// what is said when a found file cannot be opened.
#include "app/FontDownload.h"
#include "comm/LinkController.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace app;
using namespace core;

namespace {

// Checks which files of a folder FontDownload turns into rows, in what order, and what it reports
// when one cannot be opened. makeFiles() writes one-byte files into a temporary folder, and
// ListFixture holds the page object under test with scripted prompts. A folder has to be queued in
// the prompts before onAddFonts() asks for one; the resulting FontList is then read back through
// names() and labelsOf(). No port is opened here.
QString makeFiles(const QTemporaryDir& dir, const QStringList& names)
{
    for (const QString& name : names) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
    return dir.path();
}

QStringList labelsOf(const FontList& list)
{
    QStringList labels;
    for (const FontList::Row& r : list.rows())
        labels << r.label;
    return labels;
}

// Reduces the paths to file names, so expected rows do not depend on the temporary folder's
// location.
QStringList names(const FontList& list)
{
    QStringList names;
    for (const FontList::Row& r : list.rows())
        names << QFileInfo(r.path).fileName();
    return names;
}

// Member order matters: the controller takes references to prompts and clock, and fonts takes the
// controller and the page, so each is built after what it uses and destroyed before it.
struct ListFixture {
    ListFixture() { page.setObjectName(QStringLiteral("textPage")); }
    testing::FakePrompts prompts;
    testing::FakeClock clock;
    comm::LinkController controller{prompts, clock};
    QObject page;
    FontDownload fonts{controller, &page};
};

}  // namespace

class FontListTest : public QObject {
    Q_OBJECT
private slots:
    // The first row builds up as 1212; 1616 1212; 2424 1616 1212; 2424 3232 1616 1212; then 88 in
    // front of them all.
    void aFolderGivesRowsByThePlacementRule_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("labels");
        // Name order 1212, 1616, 2424, 3232, 88: each goes first, 3232.txt second.
        QTest::newRow("five libraries among other files")
            << QStringList{"88.txt", "1212.txt", "1616.txt", "2424.txt", "3232.txt", "88.TXT", "font.txt", "1616.bin"}
            << QStringList{"88.txt", "2424.txt", "3232.txt", "1616.txt", "1212.txt"}
            << QStringList{"8*8 Asc II码", "24*24国标汉字", "32*32国标汉字", "16*16国标汉字", "12*12国标汉字"};
        // With an empty list there is no second place, so 3232.txt lands in row 0.
        QTest::newRow("the large library alone takes the first row")
            << QStringList{"3232.txt"} << QStringList{"3232.txt"} << QStringList{"32*32国标汉字"};
        QTest::newRow("no library, no message") << QStringList{"readme.md", "font.txt"} << QStringList() << QStringList();
    }
    void aFolderGivesRowsByThePlacementRule()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, labels);
        QTemporaryDir dir;
        makeFiles(dir, files);
        ListFixture f;
        f.prompts.queueFolder(dir.path());
        f.fonts.onAddFonts();
        QCOMPARE(f.prompts.count(), 0);
        QCOMPARE(names(f.fonts.fonts()), rows);
        QCOMPARE(labelsOf(f.fonts.fonts()), labels);
        // Guarded because first() must not be called on an empty list.
        if (!rows.isEmpty())
            QCOMPARE(f.fonts.fonts().pathAt(0), QDir::toNativeSeparators(dir.filePath(rows.first())));
    }

    void theSameFolderTwiceListsEveryFileTwiceUntilTheListIsCleared()
    {
        QTemporaryDir dir;
        makeFiles(dir, {"88.txt", "3232.txt"});
        ListFixture f;
        // Two folders for three calls: the third finds the queue empty.
        f.prompts.queueFolder(dir.path());
        f.prompts.queueFolder(dir.path());
        f.fonts.onAddFonts();
        f.fonts.onAddFonts();
        f.fonts.onAddFonts();  // chooser cancelled
        // The second 3232.txt goes second, and the second 88.txt first.
        QCOMPARE(names(f.fonts.fonts()), (QStringList{"88.txt", "88.txt", "3232.txt", "3232.txt"}));
        f.fonts.onClearFontList();
        QCOMPARE(f.fonts.fonts().count(), 0);
        QCOMPARE(f.prompts.count(), 0);
    }

    // Calls addFiles() directly, because a real listing would not name the absent 2424.txt. 88.txt
    // does exist, but it stands after the failure and so gets no row.
    void aFoundFileThatCannotBeOpenedEndsTheAddingAndKeepsTheRowsBefore()
    {
        QTemporaryDir dir;
        makeFiles(dir, {"1212.txt", "88.txt"});
        ListFixture f;
        // As when a file vanishes between the listing and the opening.
        const std::optional<core::Problem> problem =
            f.fonts.fonts().addFiles({dir.filePath("1212.txt"), dir.filePath("2424.txt"), dir.filePath("88.txt")});
        // Leaves the test on failure, before problem is dereferenced below.
        QVERIFY(problem);
        QCOMPARE(problem->text, QStringLiteral("没有找到文件！"));
        QCOMPARE(problem->kind, core::ProblemKind::Input);  // a plain box of the text page
        QCOMPARE(problem->detail, dir.filePath("2424.txt"));
        QCOMPARE(names(f.fonts.fonts()), QStringList{"1212.txt"});
    }
};

PANELTOOL_TEST_GUILESS_MAIN(FontListTest)
#include "tst_font_list.moc"
