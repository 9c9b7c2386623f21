// The picture page as a user meets it: its controls at start, the picture
// list with its slot numbers, the slot dialog, saving and loading the list,
// the show and crop frames on the wire, the help button, and "下载全部"
// reading the rows as it reaches them.
#include "PictureSteps.h"
#include "support/Files.h"
#include "app/PictureCommands.h"
#include "ui/pages/picture/PicturePage.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using testing::Add;
using testing::Bmp;
using testing::ClickRow;
using testing::ListRows;
using testing::UiFixture;
using testing::WaitFor;

namespace {

using Rows = testing::ListedRows;

const QString kHint = QStringLiteral("可以一次框选多个文件");
const QString kNoneSelected = QStringLiteral("没有文件被选中！");
const QStringList kNumberEdits{"m_nShowSlot", "m_nCropLeft", "m_nCropTop", "m_nCropSlot",
                               "m_nPlaceX",   "m_nPlaceY",   "m_nCropRight", "m_nCropBottom"};

// Every byte that comes within the deadline, until there are n.
QByteArray WireUntil(UiFixture& f, int n, int timeoutMs = 10000)
{
    QByteArray got;
    WaitFor([&] {
        got += f.wire.Read(n - int(got.size()), 0);
        return got.size() >= n;
    }, timeoutMs);
    return got;
}

}  // namespace

class PicturePageTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithAnEmptyListItsHelpTextHiddenAndZeroes()
    {
        UiFixture f;
        ui::CPicturePage* page = f.dlg.m_picturePage;
        QCOMPARE(page->objectName(), QStringLiteral("CPicturePage"));
        QCOMPARE(f.dlg.m_tab->tabText(1), QStringLiteral("图片操作"));
        QCOMPARE(f.dlg.m_tab->widget(1), page);
        f.dlg.m_tab->setCurrentIndex(1);

        QTreeWidget* list = testing::PictureList(f);
        QCOMPARE(list->columnCount(), 2);
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("位号"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("         文件路径"));
        QCOMPARE(list->header()->sectionSize(0), 40);
        QCOMPARE(list->header()->sectionSize(1), 900);
        QCOMPARE(list->topLevelItemCount(), 0);
        QVERIFY(list->isVisible());
        // The help edit, on the list's place, stays hidden; it holds the help text.
        auto* help = f.Find<QPlainTextEdit>("m_strHelp");
        QVERIFY(!help->isVisible());
        QCOMPARE(help->toPlainText(), app::PictureCommands::HelpText().remove(QLatin1Char('\r')));

        for (const QString& edit : kNumberEdits)
            QCOMPARE(f.Find<QLineEdit>(qPrintable(edit))->text(), QStringLiteral("0"));
        const QStringList captions{"btnAddPictures", "添加图片", "btnChangeSlot", "修改位号", "btnDeleteSelected",
                                   "删除选中", "btnClearList", "清空列表", "btnSaveList", "保存列表", "btnLoadList",
                                   "加载列表", "btnErasePictures", "擦除图片区", "btnDownloadSelected", "下载选中",
                                   "btnDownloadAll", "下载全部", "btnShowPicture", "显示图片", "btnCropShow",
                                   "裁切显示", "btnHelp", "打开帮助"};
        for (int i = 0; i < captions.size(); i += 2)
            QCOMPARE(f.Find<QPushButton>(qPrintable(captions[i]))->text(), captions[i + 1]);
        QStringList texts;
        for (const QGroupBox* g : page->findChildren<QGroupBox*>())
            texts << g->title();
        for (const QLabel* l : page->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            texts << l->text();
        texts.sort();
        QCOMPARE(texts, (QStringList{"位号：", "位号：", "右下角：", "图片裁切", "左上角：", "抖动：", "放置点：", "满图显示", "缩放：", "裁切区域"}));
        for (const QWidget* w : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY2(!w->objectName().isEmpty(), qPrintable(w->metaObject()->className()));
        // The show group sits above the crop group, both right of the list's buttons.
        QVERIFY(f.Find("m_nShowSlot")->geometry().bottom() < f.Find("m_nCropSlot")->geometry().top());
        QVERIFY(f.Find("btnAddPictures")->geometry().right() < f.Find("m_nShowSlot")->geometry().left());
    }

    void onlyTheSlotEditsAreDigitsOnly_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("shown");
        for (const QString& edit : kNumberEdits) {
            const bool digits = edit == QLatin1String("m_nShowSlot") || edit == QLatin1String("m_nCropSlot");
            QTest::newRow(qPrintable(edit)) << edit << (digits ? QStringLiteral("12") : QStringLiteral("-1a2"));
        }
    }
    void onlyTheSlotEditsAreDigitsOnly()
    {
        QFETCH(QString, edit);
        QFETCH(QString, shown);
        UiFixture f;
        f.dlg.m_tab->setCurrentIndex(1);
        QLineEdit* e = f.Find<QLineEdit>(qPrintable(edit));
        e->clear();
        QTest::keyClicks(e, QStringLiteral("-1a2"));
        QCOMPARE(e->text(), shown);
    }

    void addedPicturesNumberOnAfterADeletionAndFromZeroAfterClearing()
    {
        QTemporaryDir dir;
        QStringList files;
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"})
            files << Bmp(dir, QLatin1String(name), 320, 240);
        UiFixture f;
        f.OpenPort();  // VK-320A: 320 × 240
        f.dlg.m_tab->setCurrentIndex(1);

        Add(f, files.mid(0, 3));
        QCOMPARE(ListRows(f), (Rows{{"0", files[0]}, {"1", files[1]}, {"2", files[2]}}));
        QCOMPARE(f.prompts.Texts(), QStringList{kHint});

        ClickRow(f, 1);
        f.Click("btnDeleteSelected");
        Add(f, {files[3]});
        QCOMPARE(ListRows(f), (Rows{{"0", files[0]}, {"2", files[2]}, {"3", files[3]}}));

        f.Click("btnClearList");
        QCOMPARE(ListRows(f), Rows());
        Add(f, {files[4]});
        QCOMPARE(ListRows(f), (Rows{{"0", files[4]}}));
        QCOMPARE(f.prompts.Texts(), (QStringList{kHint, kHint, kHint}));
        for (const auto& box : f.prompts.Boxes())
            QCOMPARE(box.owner, QStringLiteral("CPicturePage"));
    }

    void picturesOfAnotherSizeAreCountedAndNamedInTheNotAddedMessage_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<QStringList>("slotTexts");
        QTest::addColumn<QString>("message");
        QTest::newRow("VK-480B, two pictures of 320 × 240")
            << 2 << QList<QSize>{{320, 240}, {320, 240}} << QStringList()
            << QStringLiteral("  有2个文件未添加成功！  请添加分辨率为480*272的图片\r\n"
                              "0.bmp：320 * 240 像素\r\n1.bmp：320 * 240 像素");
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
            files << Bmp(dir, QStringLiteral("%1.bmp").arg(i), sizes[i].width(), sizes[i].height());
        UiFixture f;
        f.OpenPort(model);
        Add(f, files);
        QStringList shown;
        for (const QStringList& row : ListRows(f))
            shown << row[0];
        QCOMPARE(shown, slotTexts);
        QCOMPARE(f.prompts.Texts(), (QStringList{kHint, message}));
        QCOMPARE(f.prompts.Boxes().last().kind, core::BoxKind::Plain);
        QCOMPARE(f.prompts.Boxes().last().owner, QStringLiteral("CPicturePage"));
    }

    void theSelectedRowIsHighlightedWithItsTextReadable()
    {
        QTemporaryDir dir;
        const QString file = Bmp(dir, "a.bmp", 320, 240);
        UiFixture f;
        f.OpenPort();
        f.dlg.m_tab->setCurrentIndex(1);
        Add(f, {file, file});
        ClickRow(f, 1);

        QTreeWidget* list = testing::PictureList(f);
        const QImage shot = list->viewport()->grab().toImage();
        const QRect row = list->visualItemRect(list->topLevelItem(1)) & shot.rect();
        const QRgb highlight = list->palette().color(QPalette::Highlight).rgb();
        int background = 0, text = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                background += c.rgb() == highlight;
                text += c.lightness() > 230;  // white-ish: lighter than the grid lines
            }
        QVERIFY2(background > row.width() * row.height() / 2, "the row is not highlighted");
        QVERIFY2(text > 20, "the row's text does not show");
    }

    // The path column is far wider than the view: a click on a row's path
    // or a move with the arrow keys keeps the slot column in view.
    void clickingARowKeepsTheSlotColumnInView()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QString(120, QLatin1Char('d'))));
        const QString file = Bmp(dir, QString(120, QLatin1Char('d')) + QStringLiteral("/a.bmp"), 320, 240);
        UiFixture f;
        f.OpenPort();
        f.dlg.m_tab->setCurrentIndex(1);
        Add(f, QStringList(30, file));
        QTreeWidget* list = testing::PictureList(f);
        QVERIFY(list->horizontalScrollBar()->maximum() > 0);

        const QRect path = list->visualItemRect(list->topLevelItem(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(list->header()->sectionViewportPosition(1) + 20, path.center().y()));
        QCOMPARE(list->currentIndex(), list->model()->index(1, 1));
        QCOMPARE(list->horizontalScrollBar()->value(), 0);
        // Still scrolled down to a row out of view.
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(list->currentIndex().row(), 29);
        QVERIFY(list->verticalScrollBar()->value() > 0);
        QCOMPARE(list->horizontalScrollBar()->value(), 0);
        QVERIFY(list->viewport()->rect().contains(list->visualRect(list->model()->index(29, 0))));
    }

    void changingTheSlotRetitlesTheSelectedRowAndShowsTheFieldsAgain_data()
    {
        QTest::addColumn<std::optional<int>>("answer");
        QTest::addColumn<QStringList>("slotTexts");
        QTest::newRow("42 given") << std::optional<int>(42) << QStringList{"0", "42", "2"};
        QTest::newRow("a slot another row carries") << std::optional<int>(0) << QStringList{"0", "0", "2"};
        QTest::newRow("dialog closed") << std::optional<int>() << QStringList{"0", "1", "2"};
    }
    void changingTheSlotRetitlesTheSelectedRowAndShowsTheFieldsAgain()
    {
        QFETCH(std::optional<int>, answer);
        QFETCH(QStringList, slotTexts);
        QTemporaryDir dir;
        const QString file = Bmp(dir, "a.bmp", 320, 240);
        UiFixture f;
        f.OpenPort();
        f.dlg.m_tab->setCurrentIndex(1);
        Add(f, {file, file, file});
        f.Find<QLineEdit>("m_nShowSlot")->setText(QStringLiteral("7"));  // typed, never read

        ClickRow(f, 1);
        f.prompts.QueueSlot(answer);
        f.Click("btnChangeSlot");
        QStringList shown;
        for (const QStringList& row : ListRows(f))
            shown << row[0];
        QCOMPARE(shown, slotTexts);
        QCOMPARE(f.Find<QLineEdit>("m_nShowSlot")->text(), QStringLiteral("0"));
        // The next picture goes on with the numbering.
        Add(f, {file});
        QCOMPARE(ListRows(f).last().first(), QStringLiteral("3"));
    }

    void changingOrDeletingWithoutASelectedRowSaysSo_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("修改位号") << "btnChangeSlot";
        QTest::newRow("删除选中") << "btnDeleteSelected";
    }
    void changingOrDeletingWithoutASelectedRowSaysSo()
    {
        QFETCH(QString, button);
        QTemporaryDir dir;
        UiFixture f;
        f.OpenPort();
        f.dlg.m_tab->setCurrentIndex(1);
        Add(f, {Bmp(dir, "a.bmp", 320, 240)});
        f.prompts.Clear();
        const Rows before = ListRows(f);

        f.prompts.QueueSlot(9);
        f.Find<QPushButton>(qPrintable(button))->click();
        QCOMPARE(f.prompts.Texts(), QStringList{kNoneSelected});
        QCOMPARE(f.prompts.Boxes().first().kind, core::BoxKind::Plain);
        QCOMPARE(f.prompts.Boxes().first().owner, QStringLiteral("CPicturePage"));
        QCOMPARE(ListRows(f), before);

        // A row deleted takes the selection with it.
        ClickRow(f, 0);
        f.Click("btnDeleteSelected");
        QCOMPARE(ListRows(f), Rows());
        f.Find<QPushButton>(qPrintable(button))->click();
        QCOMPARE(f.prompts.Texts(), (QStringList{kNoneSelected, kNoneSelected}));
    }

    void aSavedListLoadsBackAndTheNumberingStartsAgain()
    {
        QTemporaryDir dir;
        const QString a = Bmp(dir, "a.bmp", 320, 240), b = Bmp(dir, "b.bmp", 320, 240);
        UiFixture f;
        f.OpenPort();
        f.dlg.m_tab->setCurrentIndex(1);
        Add(f, {a, b});
        ClickRow(f, 1);
        f.prompts.QueueSlot(300);
        f.Click("btnChangeSlot");

        f.prompts.QueueFile(dir.filePath("pics"));
        f.Click("btnSaveList");
        QCOMPARE(testing::ReadFile(dir.filePath("pics.kin")), QByteArray("0\r\n" + a.toLatin1() + "\r\n300\r\n" + b.toLatin1() + "\r\n"));
        QCOMPARE(testing::ReadFile(dir.filePath("pics.txt")),
                 QByteArray::fromHex("cdbcc6accebbbac5") + "        " + QByteArray::fromHex("c2b7beb6") + "\r\n"
                     + "0               " + a.toLatin1() + "\r\n" + "300             " + b.toLatin1() + "\r\n");
        QVERIFY(!QFileInfo::exists(dir.filePath("pics.kin.json")));  // BMP rows as they always were

        f.Click("btnClearList");
        f.prompts.QueueFile(dir.filePath("pics.kin"));
        f.Click("btnLoadList");
        QCOMPARE(ListRows(f), (Rows{{"0", a}, {"300", b}}));
        Add(f, {a});
        QCOMPARE(ListRows(f), (Rows{{"0", a}, {"300", b}, {"0", a}}));

        // Cancelling the chooser leaves the list as it was.
        f.prompts.Clear();
        f.Click("btnLoadList");
        QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("加载文件失败！")});
        QCOMPARE(f.prompts.Boxes().first().kind, core::BoxKind::Warning);
        QCOMPARE(ListRows(f).size(), 3);
    }

    // Each row keeps its fit and dither: BMP files start as they are, other
    // images fitted and diffused; the preview tells the size and slot, or
    // that the picture will not fit the chosen model. Saved and loaded, the
    // choices come back; the list and table stay as an older tool reads them.
    void eachRowKeepsItsChoicesThroughThePreviewAndTheListFile()
    {
        QTemporaryDir dir;
        const QString bmp = Bmp(dir, "a.bmp", 320, 240);
        const QString png = dir.filePath("wide.png");
        QImage wide(800, 100, QImage::Format_RGB32);
        wide.fill(Qt::darkCyan);
        QVERIFY(wide.save(png, "PNG"));
        UiFixture f;
        f.OpenPort();  // VK-320A
        f.dlg.m_tab->setCurrentIndex(1);
        Add(f, {bmp, png});
        auto* fit = f.Find<QComboBox>("comboFit");
        auto* dither = f.Find<QComboBox>("comboDither");
        auto* text = f.Find<QLabel>("labelPreviewText");
        auto* image = f.Find<QLabel>("labelPreviewImage");
        QVERIFY(!fit->isEnabled());
        f.Click("btnPreview");
        QCOMPARE(text->text(), kNoneSelected);

        ClickRow(f, 0);
        QCOMPARE(fit->currentText(), QStringLiteral("原样"));
        QCOMPARE(dither->currentText(), QStringLiteral("不抖动"));
        QCOMPARE(text->text(), QStringLiteral("位号 0：320 * 240 像素"));
        QCOMPARE(image->pixmap().size(), QSize(320, 240));
        ClickRow(f, 1);
        QCOMPARE(fit->currentText(), QStringLiteral("完整缩放"));
        QCOMPARE(dither->currentText(), QStringLiteral("误差扩散"));
        QCOMPARE(text->text(), QStringLiteral("位号 1：320 * 40 像素（原图 800 * 100 像素）"));
        QCOMPARE(image->pixmap().size(), QSize(320, 40));

        f.Choose("comboFit", 0);  // as it is: wider than the screen
        QCOMPARE(text->text(), QStringLiteral("位号 1：无法在所选模组上显示：图片大于屏幕：800 * 100 像素，屏幕为 320 * 240 像素，请选择缩放方式。"));
        QVERIFY(image->pixmap().isNull());
        f.Choose("comboFit", 2);
        f.Choose("comboDither", 2);
        QCOMPARE(text->text(), QStringLiteral("位号 1：320 * 240 像素（原图 800 * 100 像素）"));
        ClickRow(f, 0);
        QCOMPARE(fit->currentText(), QStringLiteral("原样"));
        ClickRow(f, 1);
        QCOMPARE(fit->currentText(), QStringLiteral("填满裁切"));
        QCOMPARE(dither->currentText(), QStringLiteral("有序抖动"));

        f.prompts.QueueFile(dir.filePath("pics"));
        f.Click("btnSaveList");
        QCOMPARE(testing::ReadFile(dir.filePath("pics.kin")), QByteArray("0\r\n" + bmp.toLatin1() + "\r\n1\r\n" + png.toLatin1() + "\r\n"));
        QVERIFY(QFileInfo::exists(dir.filePath("pics.kin.json")));
        f.Click("btnClearList");
        f.prompts.QueueFile(dir.filePath("pics.kin"));
        f.Click("btnLoadList");
        ClickRow(f, 1);
        QCOMPARE(fit->currentText(), QStringLiteral("填满裁切"));
        QCOMPARE(dither->currentText(), QStringLiteral("有序抖动"));
        ClickRow(f, 0);
        QCOMPARE(fit->currentText(), QStringLiteral("原样"));
    }

    void aListWithASlotLineLeftOverTakesTheNextPictureBeforeIt()
    {
        QTemporaryDir dir;
        const QString a = Bmp(dir, "a.bmp", 320, 240);
        QFile list(dir.filePath("odd.kin"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("5\r\n/p/x.bmp\r\n6\r\n");
        list.close();
        UiFixture f;
        f.OpenPort();
        f.prompts.QueueFile(list.fileName());
        f.Click("btnLoadList");
        QCOMPARE(ListRows(f), (Rows{{"5", "/p/x.bmp"}, {"6", ""}}));
        Add(f, {a});
        QCOMPARE(ListRows(f), (Rows{{"5", "/p/x.bmp"}, {"0", a}, {"6", ""}}));
    }

    void showAndCropSendTheirFrames_data()
    {
        QTest::addColumn<QStringList>("typed");  // edit=text, in order
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QStringList>("boxes");
        const QStringList crop{"m_nCropSlot=0",   "m_nCropLeft=100",   "m_nCropTop=100", "m_nCropRight=200",
                               "m_nCropBottom=200", "m_nPlaceX=15", "m_nPlaceY=15"};
        QTest::newRow("show 5") << QStringList{"m_nShowSlot=5"} << "btnShowPicture"
                                << QByteArray::fromHex("aa700005cc33c33c") << QStringList();
        QTest::newRow("show 300") << QStringList{"m_nShowSlot=300"} << "btnShowPicture"
                                  << QByteArray::fromHex("aa70012ccc33c33c") << QStringList();
        QTest::newRow("crop 100..200 placed at 15,15")
            << crop << "btnCropShow" << QByteArray::fromHex("aa7100000064006400c800c8000f000fcc33c33c") << QStringList();
        QTest::newRow("crop beyond the screen")
            << (crop + QStringList{"m_nCropRight=321"}) << "btnCropShow" << QByteArray()
            << QStringList{QStringLiteral("输入的坐标有误！")};
        // The reading stops at the emptied slot edit, before any crop field:
        // the crop goes out with the values the members held.
        QTest::newRow("crop with the show slot emptied")
            << (crop + QStringList{"m_nShowSlot="}) << "btnCropShow"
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
        f.OpenPort();
        f.dlg.m_tab->setCurrentIndex(1);
        for (const QString& t : typed)
            f.Find<QLineEdit>(qPrintable(t.section(QLatin1Char('='), 0, 0)))->setText(t.section(QLatin1Char('='), 1));
        f.Find<QPushButton>(qPrintable(button))->click();
        if (!sent.isEmpty())
            QCOMPARE(f.Wire(int(sent.size())), sent);
        QCOMPARE(f.WireNow(), QByteArray());
        QCOMPARE(f.prompts.Texts(), boxes);
    }

    void helpShowsTheFieldsAgainAndKeepsTheListInView()
    {
        UiFixture f;
        f.OpenPort();
        f.dlg.m_tab->setCurrentIndex(1);
        QLineEdit* slot = f.Find<QLineEdit>("m_nShowSlot");
        slot->setText(QStringLiteral("5"));
        f.Click("btnShowPicture");
        QCOMPARE(f.Wire(8), QByteArray::fromHex("aa700005cc33c33c"));
        slot->setText(QStringLiteral("77"));  // typed, never used

        f.Click("btnHelp");
        QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("此版本无帮助信息，请参考相关说明文档。")});
        QCOMPARE(f.prompts.Boxes().first().owner, QStringLiteral("CPicturePage"));
        QCOMPARE(slot->text(), QStringLiteral("5"));
        QVERIFY(testing::PictureList(f)->isVisible());
        auto* help = f.Find<QPlainTextEdit>("m_strHelp");
        QVERIFY(!help->isVisible());
        QCOMPARE(help->toPlainText(), app::PictureCommands::HelpText().remove(QLatin1Char('\r')));
        QCOMPARE(f.WireNow(), QByteArray());
    }

    void downloadingAllReadsEachRowWhenItsTurnComes()
    {
        QTemporaryDir dir;
        const QString a = Bmp(dir, "a.bmp", 320, 240), b = Bmp(dir, "b.bmp", 320, 240), c = Bmp(dir, "c.bmp", 320, 240);
        UiFixture f;
        f.clock.SetPeerGraceMs(10000);  // the test answers for the module
        f.OpenPort();
        f.dlg.m_tab->setCurrentIndex(1);
        Add(f, {a, b, c});
        f.prompts.Clear();
        const int picture = 4 + 2 * 320 * 240;

        f.Click("btnDownloadAll");
        const QByteArray first = WireUntil(f, 4 + picture);
        QCOMPARE(first.left(4), QByteArray::fromHex("55230000"));
        QCOMPARE(first.size(), 4 + picture);
        // The second row goes while the first picture is being stored.
        ClickRow(f, 1);
        f.Click("btnDeleteSelected");
        f.wire.Write(QByteArray::fromHex("5574"));
        const QByteArray second = WireUntil(f, 4 + 4 + picture);
        QCOMPARE(second.left(4), QByteArray::fromHex("cc33c33c"));  // the acknowledgement
        QCOMPARE(second.mid(4, 4), QByteArray::fromHex("55230002"));
        f.wire.Write(QByteArray::fromHex("5574"));

        // Three rows were counted at the start; the third is past the end now.
        QVERIFY(WaitFor([&] { return f.prompts.Count() > 0; }));
        QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("请选择文件！")});
        QVERIFY(WaitFor([&] { return f.link.m_bLinkIdle == 1; }));
    }
};

QTEST_MAIN(PicturePageTest)
#include "tst_picture_page.moc"
