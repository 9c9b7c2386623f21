// The picture page as a user meets it: its controls at start, the picture
// list with its slot numbers (a read-only table: Tab leaves it, Delete
// takes a row out, rows move by buttons and by dragging), the slot dialog, saving and loading the list,
// the show and crop frames on the wire, the help button, and "下载全部"
// reading the rows as it reaches them.
#include "PictureSteps.h"
#include "support/Files.h"
#include "app/PictureCommands.h"
#include "support/TestMain.h"
#include "ui/pages/picture/PicturePage.h"
#include "ui/pages/picture/SlotNumberDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using testing::add;
using testing::makeBmpFile;
using testing::cell;
using testing::clickRow;
using testing::listRows;
using testing::UiFixture;
using testing::waitFor;

namespace {

using Rows = testing::ListedRows;

// Title the file chooser gets when pictures are added. The adding test finds it once in the
// recorded titles for each press of the add button, while the list of message boxes stays empty.
const QString kHint = QStringLiteral("可以一次框选多个文件");
// Shown in two places: as a plain box when a slot change or a deletion finds no selected row, and
// as the preview's text when the preview button is pressed without one.
const QString kNoneSelected = QStringLiteral("没有文件被选中！");
// Object names of the edits that must read "0" on a fresh page. They also give the rows of the
// digits-only test, so a number edit added here is covered by both tests.
const QStringList kNumberEdits{"showSlotEdit", "cropLeftEdit", "cropTopEdit", "cropSlotEdit",
                               "placeXEdit",   "placeYEdit",   "cropRightEdit", "cropBottomEdit"};

// Every byte that comes within the deadline, until there are n.
QByteArray wireUntil(UiFixture& f, int n, int timeoutMs = 10000)
{
    // Polls the fake module and asks each time for what is still missing, so the request shrinks
    // as bytes arrive. The result of the wait is ignored: on a timeout the caller gets a short
    // array, and its own comparison of size or content has to fail.
    QByteArray got;
    waitFor([&] {
        got += f.module.takeAvailable(n - int(got.size()));
        return got.size() >= n;
    }, timeoutMs);
    // May hold fewer than n bytes. Callers that look at left(4) or mid(4, 4) rely on the frame's
    // opening bytes having come.
    return got;
}

// a.bmp, b.bmp and c.bmp added as slots 0, 1 and 2, the picture page shown.
QStringList threePictures(UiFixture& f, const QTemporaryDir& dir)
{
    // The returned paths are in slot order, so files[i] is the picture that got slot i, and tests
    // can name a row by its index even after rows have moved.
    QStringList files;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        files << makeBmpFile(dir, QLatin1String(name), 320, 240);
    // The port is opened before anything is added, because the page refuses to add while it is
    // closed. With no model given it opens as VK-320A, whose 320 × 240 screen the files match; BMP
    // files of another size would be turned away.
    f.openPort();
    f.find<QTabWidget>("tab")->setCurrentIndex(1);
    add(f, files);
    return files;
}

}  // namespace

// Each test builds its own UiFixture, so no list, log or recorded prompt carries over from one
// test to the next. Qt Test calls the private slots by name, and a slot ending in _data fills the
// table for the test whose name comes before that ending; renaming one of the two without the
// other breaks the pair.
class PicturePageTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithAnEmptyListItsHelpTextHiddenAndZeroes()
    {
        // The port stays closed here: what is checked is the page before the user has done
        // anything.
        UiFixture f;
        ui::PicturePage* page = f.find<ui::PicturePage>("picturePage");
        QCOMPARE(page->objectName(), QStringLiteral("picturePage"));
        QCOMPARE(f.find<QTabWidget>("tab")->tabText(1), QStringLiteral("图片操作"));
        QCOMPARE(f.find<QTabWidget>("tab")->widget(1), page);
        // The page has to be the current tab before isVisible() is asked further down, since
        // widgets on a tab page that is not shown count as hidden.
        f.find<QTabWidget>("tab")->setCurrentIndex(1);

        ui::RowTableView* list = testing::pictureList(f);
        QStringList titles;
        for (int c = 0; c < list->model()->columnCount(); ++c)
            titles << list->model()->headerData(c, Qt::Horizontal).toString();
        // The columns are compared in order, and other tests read cells by these indexes: 0 is the
        // slot, 2 the size, 5 the download result.
        QCOMPARE(titles, (QStringList{"位号", "名称", "尺寸", "缩放", "抖动", "下载结果"}));
        QCOMPARE(list->model()->rowCount(), 0);
        QVERIFY(list->isVisible());

        for (const QString& edit : kNumberEdits)
            QCOMPARE(f.find<QLineEdit>(qPrintable(edit))->text(), QStringLiteral("0"));
        // Flat pairs of object name and caption, which the loop walks two at a time. An entry
        // added without its partner would shift all pairs after it.
        const QStringList captions{"addPicturesButton", "添加图片", "changeSlotButton", "修改位号", "deleteSelectedButton",
                                   "删除选中", "moveUpButton", "上移", "moveDownButton", "下移", "clearListButton", "清空列表", "saveListButton", "保存列表", "loadListButton",
                                   "加载列表", "erasePicturesButton", "擦除图片区", "downloadSelectedButton", "下载选中",
                                   "downloadAllButton", "下载全部", "showPictureButton", "显示图片", "cropShowButton",
                                   "裁切显示", "helpButton", "打开帮助"};
        for (int i = 0; i < captions.size(); i += 2)
            QCOMPARE(f.find<QPushButton>(qPrintable(captions[i]))->text(), captions[i + 1]);
        // Gathers group titles and label texts into one list, so a group or label that is added,
        // dropped or reworded shows up as a difference.
        QStringList texts;
        for (const QGroupBox* g : page->findChildren<QGroupBox*>())
            texts << g->title();
        // Takes labels placed straight on the page or in a group box that is itself a direct child
        // of the page. Labels nested deeper, inside other widgets, are passed over.
        for (const QLabel* l : page->findChildren<QLabel*>())
            if (l->parentWidget() == page || (qobject_cast<QGroupBox*>(l->parentWidget()) && l->parentWidget()->parentWidget() == page))
                texts << l->text();
        // Sorted so that the order in which the widgets were created does not matter. Duplicates
        // stay, which is why "位号：" is expected twice. A new text must be put at its sorted place
        // in the expected list, not at the end.
        texts.sort();
        QCOMPARE(texts, (QStringList{"位号：", "位号：", "右下角：", "图片裁切", "左上角：", "抖动：", "放置点：", "满图显示", "缩放：", "裁切区域"}));
        // Direct children need an object name because the tests look widgets up by name; the
        // failure message gives the class of the one without.
        for (const QWidget* w : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY2(!w->objectName().isEmpty(), qPrintable(w->metaObject()->className()));
        // The show group sits above the crop group, both right of the list's buttons.
        auto onPage = [&](const char* name) {
            // Positions are mapped into the page's coordinates, because the widgets may sit in
            // different parents and their own geometry would then not be comparable.
            QWidget* w = f.find(name);
            return QRect(w->mapTo(page, QPoint(0, 0)), w->size());
        };
        // Both comparisons are strict, so the two rectangles may not overlap in the tested
        // direction.
        QVERIFY(onPage("showSlotEdit").bottom() < onPage("cropSlotEdit").top());
        QVERIFY(onPage("addPicturesButton").right() < onPage("showSlotEdit").left());
    }

    // One row for each number edit, all typed the same text: "-1a2" must come out as "12" in the
    // two slot edits, with the sign and the letter dropped, and unchanged in the coordinate edits.
    void onlyTheSlotEditsAreDigitsOnly_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("shown");
        for (const QString& edit : kNumberEdits) {
            const bool digits = edit == QLatin1String("showSlotEdit") || edit == QLatin1String("cropSlotEdit");
            QTest::newRow(qPrintable(edit)) << edit << (digits ? QStringLiteral("12") : QStringLiteral("-1a2"));
        }
    }
    void onlyTheSlotEditsAreDigitsOnly()
    {
        QFETCH(QString, edit);
        QFETCH(QString, shown);
        UiFixture f;
        f.find<QTabWidget>("tab")->setCurrentIndex(1);
        QLineEdit* e = f.find<QLineEdit>(qPrintable(edit));
        // The edit starts at "0", which would otherwise stay in front of the typed text and spoil
        // the comparison.
        e->clear();
        // Typed key by key and not put in with setText(), because a QLineEdit applies its
        // validator to what is typed and not to text set by the program.
        QTest::keyClicks(e, QStringLiteral("-1a2"));
        QCOMPARE(e->text(), shown);
    }

    // The screen size is known once the port is open: no hint, no chooser before.
    void addingNeedsAnOpenPort()
    {
        // A model is chosen but the port is left closed, which shows that the choice of a model
        // alone does not make adding possible.
        UiFixture f;
        f.choose("modelBox", 1);
        f.click("addPicturesButton");
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("串口没有打开，请打开串口！")});
        QCOMPARE(f.prompts.boxes().first().kind, core::BoxKind::Warning);
        // The empty filters stand for a chooser that was not asked for: the warning comes in its
        // place, not after it.
        QVERIFY(f.prompts.filters.isEmpty());
        QCOMPARE(listRows(f), Rows());
    }

    void addedPicturesNumberOnAfterADeletionAndFromZeroAfterClearing()
    {
        // Five files for three rounds of adding: three at once, one after a deletion, one after
        // the list was cleared.
        QTemporaryDir dir;
        QStringList files;
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"})
            files << makeBmpFile(dir, QLatin1String(name), 320, 240);
        UiFixture f;
        f.openPort();  // VK-320A: 320 × 240
        f.find<QTabWidget>("tab")->setCurrentIndex(1);

        // Several files chosen at once are numbered in the order they were chosen.
        add(f, files.mid(0, 3));
        QCOMPARE(listRows(f), (Rows{{"0", files[0]}, {"1", files[1]}, {"2", files[2]}}));
        // The hint titles the chooser; no box stops the user before it.
        QCOMPARE(f.prompts.texts(), QStringList());
        QCOMPARE(f.prompts.titles, QStringList{kHint});

        clickRow(f, 1);
        f.click("deleteSelectedButton");
        add(f, {files[3]});
        // The new picture gets 3. The freed slot 1 is not given out again, and the number does not
        // come from the row count, which was 2 at that moment and would have repeated slot 2.
        QCOMPARE(listRows(f), (Rows{{"0", files[0]}, {"2", files[2]}, {"3", files[3]}}));

        f.click("clearListButton");
        QCOMPARE(listRows(f), Rows());
        add(f, {files[4]});
        // Clearing the list sets the numbering back, unlike deleting a row.
        QCOMPARE(listRows(f), (Rows{{"0", files[4]}}));
        QCOMPARE(f.prompts.texts(), QStringList());
        // Three presses of the add button give three titles.
        QCOMPARE(f.prompts.titles, (QStringList{kHint, kHint, kHint}));
    }

    // Each row gives a model index, the sizes of the files to add, the slots expected in the list
    // and the whole message. Files are named after their index, so the second size belongs to
    // 1.bmp.
    void picturesOfAnotherSizeAreCountedAndNamedInTheNotAddedMessage_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<QStringList>("slotTexts");
        QTest::addColumn<QString>("message");
        // Neither file has the 480 × 272 of this model, so the list stays empty and the message
        // names both.
        QTest::newRow("VK-480B, two pictures of 320 × 240")
            << 2 << QList<QSize>{{320, 240}, {320, 240}} << QStringList()
            << QStringLiteral("  有2个文件未添加成功！  请添加分辨率为480*272的图片\r\n"
                              "0.bmp：320 * 240 像素\r\n1.bmp：320 * 240 像素");
        // One pixel too wide is enough to be refused. The refused file uses up no slot: 0.bmp gets
        // 0 and 2.bmp gets 1, without a gap.
        QTest::newRow("VK-320A, one of three too wide")
            << 1 << QList<QSize>{{320, 240}, {321, 240}, {320, 240}} << QStringList{"0", "1"}
            << QStringLiteral("  有1个文件未添加成功！  请添加分辨率为320*240的图片\r\n1.bmp：321 * 240 像素");
    }
    void picturesOfAnotherSizeAreCountedAndNamedInTheNotAddedMessage()
    {
        QFETCH(int, model);
        QFETCH(QList<QSize>, sizes);
        QFETCH(QStringList, slotTexts);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QStringList files;
        for (int i = 0; i < sizes.size(); ++i)
            files << makeBmpFile(dir, QStringLiteral("%1.bmp").arg(i), sizes[i].width(), sizes[i].height());
        UiFixture f;
        // The model has to be set when the port opens, as it decides the screen size the pictures
        // are measured against.
        f.openPort(model);
        add(f, files);
        // Just the slot text of each row is compared; the paths are left aside.
        QStringList shown;
        for (const QStringList& row : listRows(f))
            shown << row[0];
        QCOMPARE(shown, slotTexts);
        // One box for the whole batch, however many files were refused.
        QCOMPARE(f.prompts.texts(), QStringList{message});
        QCOMPARE(f.prompts.boxes().last().kind, core::BoxKind::Plain);
        QCOMPARE(f.prompts.boxes().last().owner, QStringLiteral("picturePage"));
    }

    void theSelectedRowIsHighlightedWithItsTextReadable()
    {
        QTemporaryDir dir;
        // The same file may be added twice. Two rows are needed so that the click selects a row
        // that is not the first.
        const QString file = makeBmpFile(dir, "a.bmp", 320, 240);
        UiFixture f;
        f.openPort();
        f.find<QTabWidget>("tab")->setCurrentIndex(1);
        add(f, {file, file});
        clickRow(f, 1);

        ui::RowTableView* list = testing::pictureList(f);
        // The test looks at rendered pixels, since a selection can be right in the model and still
        // be drawn with text that cannot be told from its background.
        const QImage shot = list->viewport()->grab().toImage();
        // The rectangle spans the slot and name cells of the clicked row and is cut to the grabbed
        // image, so that the loop below reads no pixel outside it.
        const QRect row = (list->visualRect(list->model()->index(1, 0)) | list->visualRect(list->model()->index(1, 1))) & shot.rect();
        const QRgb highlight = list->palette().color(QPalette::Highlight).rgb();
        // Counts of pixels exactly in the highlight colour and of near-white ones; each comparison
        // adds 0 or 1.
        int background = 0, text = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                background += c.rgb() == highlight;
                text += c.lightness() > 230;  // white-ish: lighter than the grid lines
            }
        // More than half of the area must be pure highlight. The rest is left for glyphs, their
        // smoothed edges and grid lines, so the check does not hang on a particular font.
        QVERIFY2(background > row.width() * row.height() / 2, "the row is not highlighted");
        QVERIFY2(text > 20, "the row's text does not show");
    }

    // A row shows the slot, the file's name, the picture's size and the
    // choices; the whole path is its tooltip. Nothing in it can be edited.
    void aRowShowsItsPictureAndCannotBeEdited()
    {
        // The PNG has a size that would be refused for a BMP, 800 × 100 on a 320 × 240 screen. It
        // is accepted because images of other formats start with a fit that scales them.
        QTemporaryDir dir;
        const QString bmp = makeBmpFile(dir, "a.bmp", 320, 240);
        const QString png = dir.filePath("wide.png");
        QImage wide(800, 100, QImage::Format_RGB32);
        wide.fill(Qt::darkCyan);
        QVERIFY(wide.save(png, "PNG"));
        UiFixture f;
        f.openPort();
        f.find<QTabWidget>("tab")->setCurrentIndex(1);
        add(f, {bmp, png});
        // The size column gives the file's own pixels, not the scaled result, and the last column
        // is empty until a download has marked the row.
        QCOMPARE((QStringList{cell(f, 1, 0), cell(f, 1, 1), cell(f, 1, 2), cell(f, 1, 3), cell(f, 1, 4), cell(f, 1, 5)}),
                 (QStringList{"1", "wide.png", "800 * 100", "完整缩放", "误差扩散", ""}));
        QCOMPARE(cell(f, 0, 2), QStringLiteral("320 * 240"));
        // The path is the tooltip of all six cells, so it shows wherever the pointer rests in the
        // row.
        for (int c = 0; c < 6; ++c)
            QCOMPARE(cell(f, 1, c, Qt::ToolTipRole), png);

        ui::RowTableView* list = testing::pictureList(f);
        // The usual ways into an item editor are tried in turn: double click, F2 and plain typing.
        // Had one opened, "77" would have replaced the slot.
        clickRow(f, 0);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        QTest::keyClick(list, Qt::Key_F2);
        QTest::keyClicks(list, QStringLiteral("77"));
        QVERIFY(!list->isPersistentEditorOpen(list->model()->index(0, 0)));
        // The flag is checked too, as the attempts above show just that these triggers do nothing.
        QVERIFY(!(list->model()->flags(list->model()->index(0, 0)) & Qt::ItemIsEditable));
        QCOMPARE(listRows(f), (Rows{{"0", bmp}, {"1", png}}));
    }

    // Tab goes on to the buttons beside the list, Shift+Tab back to it.
    void tabLeavesTheList()
    {
        QTemporaryDir dir;
        UiFixture f;
        f.openPort();
        f.find<QTabWidget>("tab")->setCurrentIndex(1);
        add(f, {makeBmpFile(dir, "a.bmp", 320, 240), makeBmpFile(dir, "b.bmp", 320, 240)});
        ui::RowTableView* list = testing::pictureList(f);
        // A widget gets the keyboard focus only in an active window, and activation may arrive
        // later from the window system; hence the wait for hasFocus() before any key is sent.
        f.dlg.activateWindow();
        list->setFocus();
        QVERIFY(waitFor([&] { return list->hasFocus(); }));
        clickRow(f, 0);
        QTest::keyClick(list, Qt::Key_Tab);
        // In an item view Tab can also step from cell to cell. Here it has to leave the list at
        // once, and the row stays selected although the focus is gone.
        QVERIFY(!list->hasFocus());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("addPicturesButton"));
        QCOMPARE(list->selectedRow(), 0);
    }

    // Delete takes the selected row out, as "删除选中" does, and the next
    // row takes the selection; an added picture still goes after the rows.
    void deleteRemovesTheSelectedRow()
    {
        // Covers the Delete key; the button is used by other tests.
        QTemporaryDir dir;
        UiFixture f;
        const QStringList files = threePictures(f, dir);
        ui::RowTableView* list = testing::pictureList(f);
        clickRow(f, 1);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(listRows(f), (Rows{{"0", files[0]}, {"2", files[2]}}));
        // The selection stays at index 1, which now holds the picture of slot 2. That is why the
        // second Delete below needs no click first and takes out that row.
        QCOMPARE(list->selectedRow(), 1);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(listRows(f), (Rows{{"0", files[0]}}));
        add(f, {files[1]});
        // Slots 1 and 2 are free by now, yet the picture gets 3: the key leaves the numbering as
        // it was, like the button.
        QCOMPARE(listRows(f), (Rows{{"0", files[0]}, {"3", files[1]}}));
        // No box at all, so the key deletes without asking.
        QCOMPARE(f.prompts.count(), 0);
    }

    // "上移" and "下移" move the selected row, which stays selected; at an
    // end nothing moves. A row dragged lands where it is dropped.
    void rowsMoveByTheButtonsAndByDragging()
    {
        // Slots travel with their pictures: a move changes the order of the rows, not where a
        // picture will be stored.
        QTemporaryDir dir;
        UiFixture f;
        const QStringList files = threePictures(f, dir);
        ui::RowTableView* list = testing::pictureList(f);
        // Traced by slots: 0 1 2 becomes 0 2 1 after the first move up, 2 0 1 after the second,
        // and stays so at the third. One move down gives 0 2 1 again.
        clickRow(f, 2);
        f.click("moveUpButton");
        QCOMPARE(listRows(f), (Rows{{"0", files[0]}, {"2", files[2]}, {"1", files[1]}}));
        QCOMPARE(list->selectedRow(), 1);
        f.click("moveUpButton");
        f.click("moveUpButton");  // already first
        QCOMPARE(listRows(f), (Rows{{"2", files[2]}, {"0", files[0]}, {"1", files[1]}}));
        QCOMPARE(list->selectedRow(), 0);
        f.click("moveDownButton");
        QCOMPARE(listRows(f), (Rows{{"0", files[0]}, {"2", files[2]}, {"1", files[1]}}));
        QCOMPARE(list->selectedRow(), 1);

        // Row 0 dropped on the lower half of the last row: it goes last.
        clickRow(f, 0);
        // The rectangle is taken after the moves above. Dropping two pixels inside its lower edge
        // is meant as "after this row", two pixels inside the upper edge as "before it".
        const QRect last = list->visualRect(list->model()->index(2, 1));
        QVERIFY(list->dragEnabled());
        QCOMPARE(list->dragDropMode(), QAbstractItemView::InternalMove);
        // The drop is handed to the list directly, without a simulated mouse drag. The two checks
        // before it make sure that dragging is switched on for a real user as well.
        QVERIFY(list->dropSelectedRowAt(QPoint(last.center().x(), last.bottom() - 2)));
        QCOMPARE(listRows(f), (Rows{{"2", files[2]}, {"1", files[1]}, {"0", files[0]}}));
        // The dropped row stays selected at its new index, so the next drop can move it back
        // without another click.
        QCOMPARE(list->selectedRow(), 2);
        // On the upper half of the first row: it goes first.
        const QRect first = list->visualRect(list->model()->index(0, 1));
        QVERIFY(list->dropSelectedRowAt(QPoint(first.center().x(), first.top() + 2)));
        QCOMPARE(listRows(f), (Rows{{"0", files[0]}, {"2", files[2]}, {"1", files[1]}}));
        QCOMPARE(list->selectedRow(), 0);
        QCOMPARE(f.prompts.count(), 0);
    }

    // What the user answers in the slot dialog, one answer after the other
    // while it stays open; a slot another row carries is refused, naming
    // that row (two rows with one slot: "下载全部" would store the later
    // picture over the earlier).
    void changingTheSlotRetitlesTheSelectedRowAndShowsTheFieldsAgain_data()
    {
        using Answers = QList<std::optional<int>>;
        // An answer without a value stands for a dialog left without a slot, by Cancel or by
        // closing it.
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QStringList>("slotTexts");
        QTest::addColumn<QStringList>("boxes");
        // The messages count rows from 1 and slots from 0, so slot 0 is in row 1 and slot 2 in row
        // 3.
        const QString takenByRow1 = QStringLiteral("位号 0 已被第 1 行（a.bmp）使用，请另选一个位号。");
        const QString takenByRow3 = QStringLiteral("位号 2 已被第 3 行（c.bmp）使用，请另选一个位号。");
        QTest::newRow("42 given") << Answers{42} << QStringList{"0", "42", "2"} << QStringList();
        // The row's own slot is no clash: the search for a holder has to leave out the row being
        // changed.
        QTest::newRow("its own slot again") << Answers{1} << QStringList{"0", "1", "2"} << QStringList();
        QTest::newRow("a slot another row carries, then cancelled")
            << Answers{0, std::nullopt} << QStringList{"0", "1", "2"} << QStringList{takenByRow1};
        // 2 is refused because of row 3, then 0 because of row 1, and 7 is taken. The boxes come
        // in the order of the answers.
        QTest::newRow("two taken slots, then a free one")
            << Answers{2, 0, 7} << QStringList{"0", "7", "2"} << QStringList{takenByRow3, takenByRow1};
        QTest::newRow("dialog closed") << Answers{std::nullopt} << QStringList{"0", "1", "2"} << QStringList();
    }
    void changingTheSlotRetitlesTheSelectedRowAndShowsTheFieldsAgain()
    {
        // The type is written out in full because the alias above is local to the _data function;
        // QFETCH needs the very type the column was added with.
        QFETCH(QList<std::optional<int>>, answers);
        QFETCH(QStringList, slotTexts);
        QFETCH(QStringList, boxes);
        QTemporaryDir dir;
        UiFixture f;
        f.openPort();
        f.find<QTabWidget>("tab")->setCurrentIndex(1);
        add(f, {makeBmpFile(dir, "a.bmp", 320, 240), makeBmpFile(dir, "b.bmp", 320, 240),
                makeBmpFile(dir, "c.bmp", 320, 240)});
        // Clears what adding has recorded, so that the boxes and dialogs compared below come from
        // the slot change alone.
        f.prompts.clear();
        f.find<QLineEdit>("showSlotEdit")->setText(QStringLiteral("7"));  // typed, never read

        clickRow(f, 1);
        for (const std::optional<int>& answer : answers)
            f.prompts.queueSlot(answer);
        // All answers are queued before this click, since the dialog asks for them while the click
        // is being handled.
        f.click("changeSlotButton");
        QStringList shown;
        for (const QStringList& row : listRows(f))
            shown << row[0];
        QCOMPARE(shown, slotTexts);
        // A single entry even where several answers were given: a refusal keeps the dialog open
        // and does not start a new one.
        QCOMPARE(f.prompts.slotInitials, QList<int>{1});  // the dialog opened at the row's slot
        QCOMPARE(f.prompts.texts(), boxes);
        // The typed 7 is overwritten with the value the page holds. This happens in all rows of
        // the table, also when the dialog was cancelled.
        QCOMPARE(f.find<QLineEdit>("showSlotEdit")->text(), QStringLiteral("0"));
        // The next picture goes on with the numbering.
        add(f, {makeBmpFile(dir, "d.bmp", 320, 240)});
        // The count goes on from the three pictures added. A slot of 42 or 7 given by hand does
        // not move it.
        QCOMPARE(listRows(f).last().first(), QStringLiteral("3"));
    }

    // The dialog itself: it opens at the slot given, OK takes a whole number
    // the page does not refuse, Cancel and the close box keep the row's slot.
    void theSlotDialogOpensAtTheRowsSlotAndOffersCancel_data()
    {
        // The slot column is what dialog.slot() returns at the end, whether or not the dialog was
        // accepted.
        QTest::addColumn<QString>("typed");   // empty: the text it opened with
        QTest::addColumn<QString>("button");  // okButton, cancelButton, or "close" for the close box
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("OK at once") << "" << "okButton" << true << 5 << QStringList();
        QTest::newRow("a free slot") << "12" << "okButton" << true << 12 << QStringList();
        // The refused number is already in slot() while the dialog stays open, so a caller has to
        // look at the dialog's result before using the slot.
        QTest::newRow("a taken slot stays open") << "3" << "okButton" << false << 3 << QStringList{"taken by row 2"};
        // Text that is no number leaves the slot at 5, with the message about a whole number
        // instead of the page's refusal.
        QTest::newRow("no number stays open") << "x" << "okButton" << false << 5 << QStringList{"请键入一个整数。"};
        QTest::newRow("Cancel") << "12" << "cancelButton" << false << 5 << QStringList();
        QTest::newRow("close box") << "12" << "close" << false << 5 << QStringList();
    }
    void theSlotDialogOpensAtTheRowsSlotAndOffersCancel()
    {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(bool, accepted);
        QFETCH(int, slot);
        QFETCH(QStringList, boxes);
        // The prompts and the owner are declared before the dialog and so outlive it. The dialog
        // is a child of an owner on the stack and has to be destroyed first, or the owner would
        // delete it as well.
        testing::FakePrompts prompts;
        QWidget owner;
        // The callback returns the reason for refusing a slot, or an empty string to let it pass.
        // Here it refuses 3 alone.
        ui::SlotNumberDialog dialog(prompts, 5, [](int s) { return s == 3 ? QStringLiteral("taken by row 2") : QString(); }, &owner);
        // show() and not exec(), which would block the test before it could type or click.
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("修改选中文件的存放位号"));
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("slotEdit"));
        QCOMPARE(edit->text(), QStringLiteral("5"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        if (!typed.isEmpty()) {
            // Selecting first makes the typed text replace the "5"; without it, 12 would be typed
            // next to the old digit.
            edit->selectAll();
            QTest::keyClicks(edit, typed);
        }
        if (button == "close")
            dialog.close();
        else
            dialog.findChild<QPushButton*>(button)->click();
        // After these actions the dialog is still open in one case: OK was pressed and the number
        // refused. Cancel and the close box shut it too, but without accepting.
        QCOMPARE(dialog.isVisible(), !accepted && button == "okButton");
        // A dialog that is still open reads as Rejected too, as that is a QDialog's result until
        // it is accepted.
        QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(prompts.texts(), boxes);
        QCOMPARE(dialog.slot(), slot);
    }

    // The same steps for both buttons, since both work on the selected row and report its absence
    // in the same words.
    void changingOrDeletingWithoutASelectedRowSaysSo_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("修改位号") << "changeSlotButton";
        QTest::newRow("删除选中") << "deleteSelectedButton";
    }
    void changingOrDeletingWithoutASelectedRowSaysSo()
    {
        QFETCH(QString, button);
        QTemporaryDir dir;
        UiFixture f;
        f.openPort();
        f.find<QTabWidget>("tab")->setCurrentIndex(1);
        add(f, {makeBmpFile(dir, "a.bmp", 320, 240)});
        f.prompts.clear();
        const Rows before = listRows(f);

        // An answer is ready in case the slot dialog should open: the row would then turn to 9 and
        // the comparison of the lists would fail.
        f.prompts.queueSlot(9);
        f.find<QPushButton>(qPrintable(button))->click();
        QCOMPARE(f.prompts.texts(), QStringList{kNoneSelected});
        QCOMPARE(f.prompts.boxes().first().kind, core::BoxKind::Plain);
        QCOMPARE(f.prompts.boxes().first().owner, QStringLiteral("picturePage"));
        QCOMPARE(listRows(f), before);

        // A row deleted takes the selection with it.
        clickRow(f, 0);
        // The deleted row was the last one left, so there is no next row to take over the
        // selection, and the second press of the button under test reports again.
        f.click("deleteSelectedButton");
        QCOMPARE(listRows(f), Rows());
        f.find<QPushButton>(qPrintable(button))->click();
        // Two entries: one from the press before any row was clicked, one from the press after the
        // deletion.
        QCOMPARE(f.prompts.texts(), (QStringList{kNoneSelected, kNoneSelected}));
    }

    void aSavedListLoadsBackAndTheNumberingStartsAgain()
    {
        QTemporaryDir dir;
        const QString a = makeBmpFile(dir, "a.bmp", 320, 240), b = makeBmpFile(dir, "b.bmp", 320, 240);
        UiFixture f;
        f.openPort();
        f.find<QTabWidget>("tab")->setCurrentIndex(1);
        add(f, {a, b});
        clickRow(f, 1);
        // A slot that does not follow from the row's position, so a list that was numbered anew on
        // loading would be noticed.
        f.prompts.queueSlot(300);
        f.click("changeSlotButton");

        // The name is given without an extension; saving makes pics.kin and pics.txt from it.
        f.prompts.queueFile(dir.filePath("pics"));
        f.click("saveListButton");
        // The list file has two lines for each row, slot and then path, each ended by CR LF, the
        // last one included.
        QCOMPARE(testing::readFile(dir.filePath("pics.kin")), QByteArray("0\r\n" + a.toLatin1() + "\r\n300\r\n" + b.toLatin1() + "\r\n"));
        // The table beside it is compared byte by byte. Its first column is 16 bytes wide: "0" is
        // followed by 15 spaces, "300" by 13, and the 8 heading bytes by 8.
        QCOMPARE(testing::readFile(dir.filePath("pics.txt")),
                 QByteArray::fromHex("cdbcc6accebbbac5") + "        " + QByteArray::fromHex("c2b7beb6") + "\r\n"
                     + "0               " + a.toLatin1() + "\r\n" + "300             " + b.toLatin1() + "\r\n");
        QVERIFY(!QFileInfo::exists(dir.filePath("pics.kin.json")));  // BMP rows as they always were

        f.click("clearListButton");
        f.prompts.queueFile(dir.filePath("pics.kin"));
        f.click("loadListButton");
        QCOMPARE(listRows(f), (Rows{{"0", a}, {"300", b}}));
        add(f, {a});
        // Loading sets the numbering back to 0 whatever slots the file holds, so the added picture
        // gets 0 here although the first row carries it too. Slots are compared when the user
        // changes one, not when a picture is added.
        QCOMPARE(listRows(f), (Rows{{"0", a}, {"300", b}, {"0", a}}));

        // Cancelling the chooser leaves the list as it was.
        f.prompts.clear();
        // No file is queued this time, which the page sees as a cancelled chooser.
        f.click("loadListButton");
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("加载文件失败！")});
        QCOMPARE(f.prompts.boxes().first().kind, core::BoxKind::Warning);
        QCOMPARE(listRows(f).size(), 3);
    }

    // Each row keeps its fit and dither: BMP files start as they are, other
    // images fitted and diffused; the preview tells the size and slot, or
    // that the picture will not fit the chosen model. Saved and loaded, the
    // choices come back; the list and table stay as an older tool reads them.
    void eachRowKeepsItsChoicesThroughThePreviewAndTheListFile()
    {
        // Two rows with different starting choices, so that a choice wrongly shared between rows
        // would show when the selection changes.
        QTemporaryDir dir;
        const QString bmp = makeBmpFile(dir, "a.bmp", 320, 240);
        const QString png = dir.filePath("wide.png");
        QImage wide(800, 100, QImage::Format_RGB32);
        wide.fill(Qt::darkCyan);
        QVERIFY(wide.save(png, "PNG"));
        UiFixture f;
        f.openPort();  // VK-320A
        f.find<QTabWidget>("tab")->setCurrentIndex(1);
        add(f, {bmp, png});
        auto* fit = f.find<QComboBox>("fitBox");
        auto* dither = f.find<QComboBox>("ditherBox");
        auto* text = f.find<QLabel>("previewTextLabel");
        auto* image = f.find<QLabel>("previewImageLabel");
        // The choices belong to a row, so without a selected one the box is disabled and the
        // preview reports that nothing is selected.
        QVERIFY(!fit->isEnabled());
        f.click("previewButton");
        QCOMPARE(text->text(), kNoneSelected);

        clickRow(f, 0);
        QCOMPARE(fit->currentText(), QStringLiteral("原样"));
        QCOMPARE(dither->currentText(), QStringLiteral("不抖动"));
        // The text follows the click on the row; the preview button is not pressed again.
        QCOMPARE(text->text(), QStringLiteral("位号 0：320 * 240 像素"));
        QCOMPARE(image->pixmap().size(), QSize(320, 240));
        clickRow(f, 1);
        QCOMPARE(fit->currentText(), QStringLiteral("完整缩放"));
        QCOMPARE(dither->currentText(), QStringLiteral("误差扩散"));
        // Fitting takes the smaller of 320/800 = 0.4 and 240/100 = 2.4, so 800 × 100 becomes 320 ×
        // 40. The text adds the original size when it differs from the result.
        QCOMPARE(text->text(), QStringLiteral("位号 1：320 * 40 像素（原图 800 * 100 像素）"));
        QCOMPARE(image->pixmap().size(), QSize(320, 40));

        f.choose("fitBox", 0);  // as it is: wider than the screen
        QCOMPARE(text->text(), QStringLiteral("位号 1：无法在所选模组上显示：图片大于屏幕：800 * 100 像素，屏幕为 320 * 240 像素，请选择缩放方式。"));
        // The earlier preview is taken away along with the message, so no picture stays beside a
        // text that says it cannot be shown.
        QVERIFY(image->pixmap().isNull());
        f.choose("fitBox", 2);
        f.choose("ditherBox", 2);
        // Filling takes the larger factor instead, 2.4: the picture becomes 1920 × 240 and is cut
        // to the screen's 320 × 240.
        QCOMPARE(text->text(), QStringLiteral("位号 1：320 * 240 像素（原图 800 * 100 像素）"));
        // Going to the other row and back shows that the changes were kept with row 1 and did not
        // reach row 0.
        clickRow(f, 0);
        QCOMPARE(fit->currentText(), QStringLiteral("原样"));
        clickRow(f, 1);
        QCOMPARE(fit->currentText(), QStringLiteral("填满裁切"));
        QCOMPARE(dither->currentText(), QStringLiteral("有序抖动"));

        f.prompts.queueFile(dir.filePath("pics"));
        f.click("saveListButton");
        // Neither choice appears in the list file, which has the same two lines a row as a list of
        // BMP files.
        QCOMPARE(testing::readFile(dir.filePath("pics.kin")), QByteArray("0\r\n" + bmp.toLatin1() + "\r\n1\r\n" + png.toLatin1() + "\r\n"));
        // The choices go into this extra file. A list of BMP rows left as they start does without
        // it, as the test before this one checks.
        QVERIFY(QFileInfo::exists(dir.filePath("pics.kin.json")));
        f.click("clearListButton");
        f.prompts.queueFile(dir.filePath("pics.kin"));
        f.click("loadListButton");
        // Loading is checked by selecting each row again, as the boxes show the choices of the
        // selected row.
        clickRow(f, 1);
        QCOMPARE(fit->currentText(), QStringLiteral("填满裁切"));
        QCOMPARE(dither->currentText(), QStringLiteral("有序抖动"));
        clickRow(f, 0);
        QCOMPARE(fit->currentText(), QStringLiteral("原样"));
    }

    // The file ends with a slot line that has no path line after it.
    void aListWithASlotLineLeftOverTakesTheNextPictureBeforeIt()
    {
        QTemporaryDir dir;
        const QString a = makeBmpFile(dir, "a.bmp", 320, 240);
        QFile list(dir.filePath("odd.kin"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        // The path in this list is not a file the test makes: loading takes the lines as text and
        // shows the row all the same.
        list.write("5\r\n/p/x.bmp\r\n6\r\n");
        // Closed before loading, so that the buffered lines are on disk when the page reads them.
        list.close();
        UiFixture f;
        f.openPort();
        f.prompts.queueFile(list.fileName());
        f.click("loadListButton");
        // The leftover slot becomes a row of its own with an empty path.
        QCOMPARE(listRows(f), (Rows{{"5", "/p/x.bmp"}, {"6", ""}}));
        add(f, {a});
        // The new picture goes in front of the row without a path, at index 1, and gets slot 0
        // because loading has restarted the numbering.
        QCOMPARE(listRows(f), (Rows{{"5", "/p/x.bmp"}, {"0", a}, {"6", ""}}));
    }

    void showAndCropSendTheirFrames_data()
    {
        // Edits are set in this order, and a later entry for the same edit wins. The rows below
        // use this to change a single field of the common crop.
        QTest::addColumn<QStringList>("typed");  // edit=text, in order
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QStringList>("boxes");
        const QStringList crop{"cropSlotEdit=0",   "cropLeftEdit=100",   "cropTopEdit=100", "cropRightEdit=200",
                               "cropBottomEdit=200", "placeXEdit=15", "placeYEdit=15"};
        QTest::newRow("show 5") << QStringList{"showSlotEdit=5"} << "showPictureButton"
                                << QByteArray::fromHex("aa700005cc33c33c") << QStringList();
        // Numbers go out as two bytes, high byte first: 300 is 012c. A slot above 255 shows that
        // both bytes are used.
        QTest::newRow("show 300") << QStringList{"showSlotEdit=300"} << "showPictureButton"
                                  << QByteArray::fromHex("aa70012ccc33c33c") << QStringList();
        // After the two opening bytes come slot 0, then the corners and the place: 100 is 0064,
        // 200 is 00c8 and 15 is 000f. The same four closing bytes as in the show frame follow.
        QTest::newRow("crop 100..200 placed at 15,15")
            << crop << "cropShowButton" << QByteArray::fromHex("aa7100000064006400c800c8000f000fcc33c33c") << QStringList();
        // 321 is one more than the width of 320. The crop is refused as a whole: one box and not a
        // byte on the wire.
        QTest::newRow("crop beyond the screen")
            << (crop + QStringList{"cropRightEdit=321"}) << "cropShowButton" << QByteArray()
            << QStringList{QStringLiteral("输入的坐标有误！")};
        // The reading stops at the emptied slot edit, before any crop field:
        // the crop goes out with the values the members held.
        QTest::newRow("crop with the show slot emptied")
            << (crop + QStringList{"showSlotEdit="}) << "cropShowButton"
            << QByteArray::fromHex("aa710000000000000000000000000000cc33c33c")
            << QStringList{QStringLiteral("请键入一个整数。")};
    }
    void showAndCropSendTheirFrames()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, button);
        QFETCH(QByteArray, sent);
        QFETCH(QStringList, boxes);
        UiFixture f;
        f.openPort();
        f.find<QTabWidget>("tab")->setCurrentIndex(1);
        // Each entry is split at "="; an entry with nothing after the sign empties the edit.
        for (const QString& t : typed)
            f.find<QLineEdit>(qPrintable(t.section(QLatin1Char('='), 0, 0)))->setText(t.section(QLatin1Char('='), 1));
        f.find<QPushButton>(qPrintable(button))->click();
        if (!sent.isEmpty())
            QCOMPARE(f.module.take(int(sent.size())), sent);
        // Nothing may follow the expected frame. For the refused crop this is the check that
        // nothing was sent at all.
        QCOMPARE(f.module.takeNow(), QByteArray());
        QCOMPARE(f.prompts.texts(), boxes);
    }

    void helpShowsTheFieldsAgainAndKeepsTheListInView()
    {
        // Showing slot 5 first makes the page take over the 5, which gives the help button a value
        // other than 0 to write back.
        UiFixture f;
        f.openPort();
        f.find<QTabWidget>("tab")->setCurrentIndex(1);
        QLineEdit* slot = f.find<QLineEdit>("showSlotEdit");
        slot->setText(QStringLiteral("5"));
        f.click("showPictureButton");
        // The frame is taken off the wire here, so that the last check sees what the help button
        // alone would send.
        QCOMPARE(f.module.take(8), QByteArray::fromHex("aa700005cc33c33c"));
        slot->setText(QStringLiteral("77"));  // typed, never used

        f.click("helpButton");
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("此版本无帮助信息，请参考相关说明文档。")});
        QCOMPARE(f.prompts.boxes().first().owner, QStringLiteral("picturePage"));
        // The typed 77 is replaced by the 5 last used, as the page shows the values it holds and
        // does not read the edits for help.
        QCOMPARE(slot->text(), QStringLiteral("5"));
        QVERIFY(testing::pictureList(f)->isVisible());
        QCOMPARE(f.module.takeNow(), QByteArray());
    }

    void downloadingAllReadsEachRowWhenItsTurnComes()
    {
        QTemporaryDir dir;
        const QString a = makeBmpFile(dir, "a.bmp", 320, 240), b = makeBmpFile(dir, "b.bmp", 320, 240), c = makeBmpFile(dir, "c.bmp", 320, 240);
        UiFixture f;
        f.clock.setPeerGraceMs(10000);  // the test answers for the module
        f.openPort();
        f.find<QTabWidget>("tab")->setCurrentIndex(1);
        add(f, {a, b, c});
        f.prompts.clear();
        // Two bytes a pixel and four more: 4 + 153600 = 153604. With the four opening bytes the
        // first wait is for 153608.
        const int picture = 4 + 2 * 320 * 240;

        f.click("downloadAllButton");
        const QByteArray first = wireUntil(f, 4 + picture);
        // The opening bytes end in the slot, here 0 for the first row.
        QCOMPARE(first.left(4), QByteArray::fromHex("55230000"));
        QCOMPARE(first.size(), 4 + picture);
        // The second row goes while the first picture is being stored.
        clickRow(f, 1);
        // The list can be changed during the run. Deleting the second row moves the third, with
        // slot 2, up to index 1.
        f.click("deleteSelectedButton");
        // This is the module's answer that the picture is stored. Until it comes the run does not
        // go on to the next row, which gives the test time to delete one.
        f.module.write(QByteArray::fromHex("5574"));
        // Four bytes more than before, because the acknowledgement of the first answer comes ahead
        // of the second picture.
        const QByteArray second = wireUntil(f, 4 + 4 + picture);
        QCOMPARE(second.left(4), QByteArray::fromHex("cc33c33c"));  // the acknowledgement
        // Slot 2 and not 1: the run takes whatever stands at index 1 when its turn comes, not a
        // copy of the list made at the start.
        QCOMPARE(second.mid(4, 4), QByteArray::fromHex("55230002"));
        f.module.write(QByteArray::fromHex("5574"));

        // Three rows were counted at the start; the third is past the end now.
        QVERIFY(waitFor([&] { return f.receiveLog().contains(QStringLiteral("  请选择文件！\r\n")); }));
        // Running past the end is noted in the log and opens no box.
        QCOMPARE(f.prompts.count(), 0);
        QVERIFY(waitFor([&] { return f.link.isIdle(); }));
    }

    // "下载全部" sends the rows in the order the list shows them, and each
    // row then says whether the module stored it.
    void downloadingAllFollowsTheRowsAndMarksEachRow()
    {
        QTemporaryDir dir;
        UiFixture f;
        f.clock.setPeerGraceMs(10000);  // the test answers for the module
        const QStringList files = threePictures(f, dir);
        const QString &a = files[0], &b = files[1], &c = files[2];
        // The picture of slot 2 is moved to the top, so that the order of the rows and the order
        // of the slots differ and the run shows which one it follows.
        clickRow(f, 2);
        f.click("moveUpButton");
        f.click("moveUpButton");
        QCOMPARE(listRows(f), (Rows{{"2", c}, {"0", a}, {"1", b}}));
        f.prompts.clear();
        const int picture = 4 + 2 * 320 * 240;

        f.click("downloadAllButton");
        // The first to go out is slot 2, from the top row.
        QCOMPARE(wireUntil(f, 4 + picture).left(4), QByteArray::fromHex("55230002"));
        // Removed while the first picture is still unanswered. A row's file is read when its turn
        // comes, so the last row finds none, although the file was there when the run began.
        QVERIFY(QFile::remove(b));  // the last row will give no data
        f.module.write(QByteArray::fromHex("5574"));
        const QByteArray second = wireUntil(f, 4 + 4 + picture);
        // Slot 0 is next, from the second row; the acknowledgement in front of it is skipped by
        // mid(4, 4).
        QCOMPARE(second.mid(4, 4), QByteArray::fromHex("55230000"));
        f.module.write(QByteArray::fromHex("5574"));
        QVERIFY(waitFor([&] { return f.receiveLog().contains(QStringLiteral("  请选择文件！\r\n")); }));
        // Waited for separately from the log line, as the mark may reach the row later than the
        // line reaches the log.
        QVERIFY(waitFor([&] { return cell(f, 2, 5) == QStringLiteral("失败"); }));
        // A failure marks its own row and leaves the marks of the stored ones in place.
        QCOMPARE(cell(f, 0, 5), QStringLiteral("已存入"));
        QCOMPARE(cell(f, 1, 5), QStringLiteral("已存入"));
        QVERIFY(waitFor([&] { return f.link.isIdle(); }));
    }

    // The mark of a picture goes to its row, wherever the user has moved it
    // while the picture went out, not to the place it went out from.
    void theMarkFollowsARowMovedDuringItsDownload()
    {
        QTemporaryDir dir;
        UiFixture f;
        f.clock.setPeerGraceMs(10000);  // the test answers for the module
        const QStringList files = threePictures(f, dir);  // a, b, c
        const int picture = 4 + 2 * 320 * 240;
        // The last row is used so that there is room to move it up during its download.
        clickRow(f, 2);

        f.click("downloadSelectedButton");
        QCOMPARE(wireUntil(f, 4 + picture).left(4), QByteArray::fromHex("55230002"));
        // Moved before the module has answered, so the mark is still to come when the row changes
        // its index from 2 to 1.
        f.click("moveUpButton");
        QCOMPARE(listRows(f), (Rows{{"0", files[0]}, {"2", files[2]}, {"1", files[1]}}));
        f.module.write(QByteArray::fromHex("5574"));
        QVERIFY(waitFor([&] { return cell(f, 1, 5) == QStringLiteral("已存入"); }));
        // The download buttons act again once the run has ended.
        QVERIFY(waitFor([&] { return f.find<QPushButton>("downloadSelectedButton")->isEnabled(); }));
        // Index 2, where the picture was when it went out, now holds b.bmp and must stay unmarked.
        QCOMPARE(cell(f, 0, 5), QString());
        QCOMPARE(cell(f, 2, 5), QString());

        // A row taken out while its picture went out is marked nowhere.
        clickRow(f, 2);
        f.click("downloadSelectedButton");
        // The first four bytes are the acknowledgement of the first download, which has not been
        // read until now; the second picture's opening bytes start at offset 4.
        const QByteArray wire = wireUntil(f, 4 + 4 + picture);
        QVERIFY2(wire.mid(4, 4) == QByteArray::fromHex("55230001"),
                 qPrintable(wire.left(16).toHex() + f.prompts.texts().join(QLatin1Char('|')) + f.receiveLog()));
        // Taken out after the picture has gone and before the answer, so the mark has no row to go
        // to when it is made.
        f.click("deleteSelectedButton");
        QCOMPARE(listRows(f), (Rows{{"0", files[0]}, {"2", files[2]}}));
        f.module.write(QByteArray::fromHex("5574"));
        QVERIFY(waitFor([&] { return f.link.isIdle(); }));
        QCoreApplication::processEvents();  // the mark's queued call
        QCOMPARE(cell(f, 0, 5), QString());
        // The mark from the first download is still there: losing a row does not disturb the marks
        // of the others.
        QCOMPARE(cell(f, 1, 5), QStringLiteral("已存入"));
        QCOMPARE(f.prompts.count(), 0);
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so moc's output has
// to be included below, after the class definition it refers to.
PANELTOOL_TEST_MAIN(PicturePageTest)
#include "tst_picture_page.moc"
