// The text page as a user meets it: its controls at start, the two commands
// of "发送>>" on the wire, edits without a whole number, and the font list
// filled from a folder.
#include "../../UiFixture.h"
#include "support/TestMain.h"
#include "ui/main/RowTableView.h"
#include "ui/pages/text/TextPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using testing::UiFixture;

// Runs the text page inside a whole window built by UiFixture, which supplies a scripted module on
// the wire, a test clock and prompts answered from queues. A test queues its answers first, acts
// on the page's widgets, then compares the bytes the module received, the boxes raised and the
// log. Pauses pass only when a test advances the clock, while background work such as a download
// is polled with waitFor. The metatype declaration lets core::Answer travel as a column of Qt test
// data.
Q_DECLARE_METATYPE(core::Answer)

namespace {

// The order matters twice: the rows of the sending test list their numbers as x, y, horizontal and
// vertical spacing and are paired with these names by index.
const QStringList kTextNumberEdits{"textXEdit", "textYEdit", "spacingHEdit", "spacingVEdit"};

// Searches below the text page only, so a control of the same name elsewhere in the window cannot
// be picked up. A missing name or a wrong T ends the run through qFatal with the name in the
// message, so callers use the result without a null check.
template <class T = QWidget>
T* control(UiFixture& f, const QString& name)
{
    T* w = f.find<ui::TextPage>("textPage")->findChild<T*>(name);
    if (!w)
        qFatal("no control named %s on the text page", qPrintable(name));
    return w;
}

// Model VK-320A, port open, the foreground ticked, palette F800 on 07E0
// picked on the swatches (and its two frames taken off the wire).
void readyTextPage(UiFixture& f)
{
    // The port is opened before the colours are picked because the picks are expected to put
    // palette frames on the wire.
    f.openPort();
    control<QCheckBox>(f, "foreCheck")->setChecked(true);
    // The colour has to be queued before the click is emitted, since the click's handler asks the
    // prompts for it at once.
    f.prompts.queueColor(protocol::makeColorRef(255, 0, 0));
    emit f.find<ui::ColorSwatch>("foreSwatch")->clicked();
    f.prompts.queueColor(protocol::makeColorRef(0, 255, 0));
    emit f.find<ui::ColorSwatch>("backSwatch")->clicked();
    // Two frames of 10 bytes: the first pick sends F800 with the background still at 001F, the
    // second sends F800 with 07E0. Taking both here leaves the wire empty for the caller's own
    // checks. A failed QCOMPARE returns from this helper only, so the calling test would still run
    // on, already marked as failed.
    QCOMPARE(f.module.take(20), QByteArray::fromHex("aa40f800001fcc33c33c" "aa40f80007e0cc33c33c"));
}

// Reads the rows through the model's display data, size name then path, so that a test compares
// what the user sees, including the order of the rows.
QList<QStringList> textRows(ui::RowTableView* list)
{
    QList<QStringList> rows;
    const QAbstractItemModel* m = list->model();
    for (int i = 0; i < m->rowCount(); ++i)
        rows << QStringList{m->index(i, 0).data().toString(), m->index(i, 1).data().toString()};
    return rows;
}

}  // namespace

// Tests share no state: each builds its own UiFixture, per data row where there are rows. A slot
// ending in _data fills the table for the slot of the same name without the suffix.
class TextPageTest : public QObject {
    Q_OBJECT
private slots:
    // Below the model's top rate the window asks, in a box of the page,
    // whether to raise it; the download's end shows in the log, not a box.
    void theRateQuestionIsABoxOfThePage_data()
    {
        QTest::addColumn<core::Answer>("answer");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<int>("rate");
        // Only Yes puts a frame on the wire and moves the link to 115200. No and Cancel both leave
        // the wire empty and the rate at 38400; they differ in whether the download is then
        // started, which the log shows.
        QTest::newRow("yes") << core::Answer::Yes << QByteArray::fromHex("aae05aa56996000700cc33c33c") << 115200;
        QTest::newRow("no") << core::Answer::No << QByteArray() << 38400;
        QTest::newRow("cancel") << core::Answer::Cancel << QByteArray() << 38400;
    }
    void theRateQuestionIsABoxOfThePage()
    {
        // QFETCH looks a column up by the variable's name and checks its type, so both must match
        // the addColumn calls above.
        QFETCH(core::Answer, answer);
        QFETCH(QByteArray, wire);
        QFETCH(int, rate);
        UiFixture f;
        f.open(38400, 1);  // VK-320A, whose top rate is 115200
        f.prompts.queueAnswer(answer);

        f.click("downloadFontsButton");
        QCOMPARE(f.prompts.questions().size(), 1);
        QCOMPARE(f.prompts.questions().first().kind, core::QuestionKind::YesNoCancelQuestion);
        QCOMPARE(f.prompts.questions().first().owner, QStringLiteral("textPage"));
        QCOMPARE(f.prompts.questions().first().text,
                 QStringLiteral("是否要将波特率设置为最大 ?\r\n点击“是”波特率设置为115200开始下载；"
                                "点击“否”保持现波特率开始下载；点击“取消” 取消下载"));
        // No library was added, so a download that starts ends at once with the request to add
        // files. That makes Yes and No observable without a module that answers. Cancel starts
        // nothing, so there is no log line to wait for.
        if (answer != core::Answer::Cancel)
            QVERIFY(testing::waitFor([&] { return f.receiveLog().endsWith(QStringLiteral("  请添加字库文件！\r\n")); }));
        // Both conditions must hold before the wire and the rate are read; otherwise a worker
        // still running could send bytes or change the rate after the comparison.
        QVERIFY(testing::waitFor([&] { return f.link.isIdle() && !f.link.isDownloadRunning(); }));
        QCOMPARE(f.prompts.texts(), QStringList());
        QCOMPARE(f.module.takeNow(), wire);
        QCOMPARE(f.link.baud(), rate);
    }

    void startsWithAnEmptyFontListNoSizeAndUntickedBoxes()
    {
        UiFixture f;
        ui::TextPage* page = f.find<ui::TextPage>("textPage");
        QCOMPARE(page->objectName(), QStringLiteral("textPage"));
        QCOMPARE(f.find<QTabWidget>("tab")->tabText(2), QStringLiteral("文本操作"));
        QCOMPARE(f.find<QTabWidget>("tab")->widget(2), page);

        f.find<QTabWidget>("tab")->setCurrentIndex(2);  // laid out as it is shown
        auto* size = control<QComboBox>(f, "sizeBox");
        QStringList items;
        for (int i = 0; i < size->count(); ++i)
            items << size->itemText(i);
        // The first item is empty and is the one selected at start, so index 0 stands for "no size
        // chosen" and the real sizes run from 1 to 4.
        QCOMPARE(items, (QStringList{"", "12*12国标字符", "16*16国标字符", "24*24国标字符", "32*32国标字符"}));
        QCOMPARE(size->currentIndex(), 0);
        // Its longest item shows whole, and it stays clear of the check boxes.
        QVERIFY(size->width() >= size->sizeHint().width());
        QVERIFY(size->geometry().right() < control<QCheckBox>(f, "foreCheck")->geometry().left());
        QCOMPARE(control<QCheckBox>(f, "foreCheck")->text(), QStringLiteral("文本前景色显示"));
        QCOMPARE(control<QCheckBox>(f, "backCheck")->text(), QStringLiteral("文本背景色显示"));
        QVERIFY(!control<QCheckBox>(f, "foreCheck")->isChecked());
        QVERIFY(!control<QCheckBox>(f, "backCheck")->isChecked());
        for (const QString& edit : kTextNumberEdits)
            QCOMPARE(control<QLineEdit>(f, edit)->text(), QStringLiteral("0"));
        QCOMPARE(control<QPlainTextEdit>(f, "textEdit")->toPlainText(), QString());

        auto* list = control<ui::RowTableView>(f, "fontsList");
        QCOMPARE(list->model()->columnCount(), 2);
        QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("字体大小"));
        QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("字库路径"));
        QCOMPARE(list->horizontalHeader()->sectionSize(0), 100);
        QCOMPARE(list->model()->rowCount(), 0);
        QVERIFY(list->toolTip().startsWith(QStringLiteral("字库按列表顺序自上而下下载。")));

        // A flat list of pairs, object name then caption, which is why the loop below steps by
        // two. An entry added without its partner would shift the pairs after it.
        const QStringList captions{"addFontsButton",      "添加字库", "clearFontsButton", "清除列表", "eraseFontsButton",
                                   "擦除字库区",       "downloadFontsButton", "下载字库", "sendTextButton", "发送>>"};
        for (int i = 0; i < captions.size(); i += 2)
            QCOMPARE(control<QPushButton>(f, captions[i])->text(), captions[i + 1]);
        QStringList texts;
        for (const QGroupBox* g : page->findChildren<QGroupBox*>())
            texts << g->title();
        for (const QLabel* l : page->findChildren<QLabel*>())
            texts << l->text();
        // Group titles and labels are gathered in the order of the widget tree, so they are sorted
        // to keep the test independent of it. The expected list is therefore in QString's code
        // unit order, and one more label or group on the page makes the comparison fail.
        texts.sort();
        QCOMPARE(texts, (QStringList{"位置：", "字库下载", "字符\n间距", "字符大小：", "字符显示", "横向：", "纵向："}));
    }

    // With neither colour box ticked the module would draw nothing of the
    // text: "发送>>" is disabled and its tooltip says why.
    void sendingWantsAColourTicked_data()
    {
        QTest::addColumn<bool>("fore");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("neither") << false << false << false;
        QTest::newRow("foreground") << true << false << true;
        QTest::newRow("background") << false << true << true;
        QTest::newRow("both") << true << true << true;
    }
    void sendingWantsAColourTicked()
    {
        QFETCH(bool, fore);
        QFETCH(bool, back);
        QFETCH(bool, enabled);
        UiFixture f;
        f.openPort();
        auto* send = control<QPushButton>(f, "sendTextButton");
        // The port is already open, so the button is disabled here because of the unticked boxes.
        QVERIFY(!send->isEnabled());
        control<QCheckBox>(f, "foreCheck")->setChecked(fore);
        control<QCheckBox>(f, "backCheck")->setChecked(back);
        QCOMPARE(send->isEnabled(), enabled);
        const QString own = QStringLiteral("在模组上显示输入的文本");
        QCOMPARE(send->toolTip(), enabled ? own : own + QStringLiteral("\n未勾选“文本前景色显示”或“文本背景色显示”：发送的文本不会显示。"));
        f.click("sendTextButton");
        QCOMPARE(f.prompts.texts(), QStringList());
        // The clock is not advanced, so this sees just what leaves before the pause. Which frames
        // they are is left to the sending test; here it matters only that something goes out when
        // a box is ticked and nothing when neither is.
        QCOMPARE(f.module.takeNow().isEmpty(), !enabled);
    }

    void numberEditsTakeDigitsOnly()
    {
        UiFixture f;
        for (const QString& name : kTextNumberEdits) {
            QLineEdit* edit = control<QLineEdit>(f, name);
            // The edit starts with "0"; without clearing it the typed digits would be joined to
            // that zero.
            edit->clear();
            // Real key events are needed because setText bypasses a QLineEdit's validator. The
            // refused keys drop out one by one: "-", "a", the space and "." vanish and 1, 2 and 3
            // stay.
            QTest::keyClicks(edit, QStringLiteral("-1a2 .3"));
            QCOMPARE(edit->text(), QStringLiteral("123"));
        }
    }

    void sendingGivesTheSpacingThenTheTextAfterTheChosenPause_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("numbers");  // x, y, horizontal and vertical spacing
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("fore");
        QTest::addColumn<bool>("back");
        QTest::addColumn<QByteArray>("spacing");
        QTest::addColumn<QByteArray>("textFrame");  // empty: none follows
        QTest::addColumn<QStringList>("boxes");
        // Traced: spacings 2 and 4 give aa41 02 04. In the text frame x 10 is 000a, y 20 is 0014,
        // size item 3 gives 22, and c1 has both colour bits set, 80 for the foreground and 40 for
        // the background. Then come the palette's F800 and 07E0 and the text in its GB bytes, 41
        // for "A" and d6d0 for "中".
        QTest::newRow("A中 at 10,20, 24 dots, both colours")
            << "A中" << QStringList{"10", "20", "2", "4"} << 3 << true << true
            << QByteArray::fromHex("aa410204cc33c33c")
            << QByteArray::fromHex("aa98000a001422c100f80007e041d6d0cc33c33c") << QStringList();
        // Covers two-byte coordinates, 320 as 0140 and 240 as 00f0, and the largest value a
        // spacing byte holds, 255 as ff. The line break typed as "\n" goes out as 0d0a, and 81
        // carries the foreground bit alone.
        QTest::newRow("two lines, 32 dots, foreground only")
            << "A\nB" << QStringList{"320", "240", "255", "0"} << 4 << true << false
            << QByteArray::fromHex("aa41ff00cc33c33c")
            << QByteArray::fromHex("aa98014000f0238100f80007e0410d0a42cc33c33c") << QStringList();
        QTest::newRow("12 dots, background only")
            << "中" << QStringList{"0", "0", "0", "0"} << 1 << false << true
            << QByteArray::fromHex("aa410000cc33c33c")
            << QByteArray::fromHex("aa9800000000204100f80007e0d6d0cc33c33c") << QStringList();
        // The spacing frame has already gone out when the missing size is reported, so this row
        // expects both a frame and a box.
        QTest::newRow("the empty size item sends the spacing only")
            << "A中" << QStringList{"10", "20", "2", "4"} << 0 << true << true
            << QByteArray::fromHex("aa410204cc33c33c") << QByteArray() << QStringList{"请选择字符大小！"};
    }
    void sendingGivesTheSpacingThenTheTextAfterTheChosenPause()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, numbers);
        QFETCH(int, size);
        QFETCH(bool, fore);
        QFETCH(bool, back);
        QFETCH(QByteArray, spacing);
        QFETCH(QByteArray, textFrame);
        QFETCH(QStringList, boxes);
        UiFixture f;
        // Must come first: it consumes the palette frames, and its palette supplies the F800 and
        // 07E0 expected in the text frames.
        readyTextPage(f);
        control<QPlainTextEdit>(f, "textEdit")->setPlainText(text);
        for (int i = 0; i < kTextNumberEdits.size(); ++i)
            control<QLineEdit>(f, kTextNumberEdits[i])->setText(numbers[i]);
        control<QComboBox>(f, "sizeBox")->setCurrentIndex(size);
        control<QCheckBox>(f, "foreCheck")->setChecked(fore);
        control<QCheckBox>(f, "backCheck")->setChecked(back);

        f.click("sendTextButton");
        QCOMPARE(f.module.take(int(spacing.size())), spacing);
        // The window goes on while the text waits for its pause.
        f.clock.advance(99);
        // At 99 ms the text must still be held back; the one further millisecond completes the
        // pause of 100 and releases it.
        QCOMPARE(f.module.takeNow(), QByteArray());
        f.clock.advance(1);
        if (!textFrame.isEmpty())
            QCOMPARE(f.module.take(int(textFrame.size())), textFrame);
        // Nothing may follow the text frame, and for the empty size item nothing may follow the
        // spacing.
        QCOMPARE(f.module.takeNow(), QByteArray());
        QCOMPARE(f.prompts.texts(), boxes);
        for (const auto& box : f.prompts.boxes()) {
            QCOMPARE(box.kind, core::BoxKind::Plain);
            QCOMPARE(box.owner, QStringLiteral("textPage"));
        }
    }

    void anEmptiedNumberEditEndsTheSendWithNothingSent_data()
    {
        QTest::addColumn<QStringList>("emptied");
        QTest::addColumn<QString>("focused");
        for (const QString& edit : kTextNumberEdits)
            QTest::newRow(qPrintable(edit)) << QStringList{edit} << edit;
        // Two edits are empty but a single box is expected, with the focus on y. This pins the
        // order in which the numbers are checked: y comes before the horizontal spacing, and the
        // first failure ends the send.
        QTest::newRow("y before the horizontal spacing") << QStringList{"spacingHEdit", "textYEdit"} << "textYEdit";
    }
    void anEmptiedNumberEditEndsTheSendWithNothingSent()
    {
        QFETCH(QStringList, emptied);
        QFETCH(QString, focused);
        UiFixture f;
        readyTextPage(f);
        // A size and a text are set, so the emptied edit is the only thing that can stop the send.
        control<QComboBox>(f, "sizeBox")->setCurrentIndex(3);
        control<QPlainTextEdit>(f, "textEdit")->setPlainText(QStringLiteral("A"));
        for (const QString& edit : emptied)
            control<QLineEdit>(f, edit)->clear();

        f.click("sendTextButton");
        // Passing the whole pause proves that no text was left waiting for it.
        f.clock.advance(100);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("请键入一个整数。")});
        QCOMPARE(f.prompts.boxes().first().kind, core::BoxKind::Warning);
        // Asks the window for its focus widget instead of calling hasFocus, which would also
        // require the window to be active.
        QCOMPARE(f.dlg.focusWidget(), control<QLineEdit>(f, focused));
        // Even the spacing frame is withheld, so the numbers are checked before the first byte is
        // sent.
        QCOMPARE(f.module.takeNow(), QByteArray());
    }

    void addingAFolderListsItsLibrariesInPlacementOrder()
    {
        QTemporaryDir dir;
        // The files stay empty, since listing goes by name. "font.txt" matches no library name and
        // must be left out. "88.txt" and "88.TXT" are two files where names are case sensitive and
        // one where they are not; either way a single row is expected.
        for (const char* name : {"1212.txt", "1616.txt", "2424.txt", "3232.txt", "88.txt", "88.TXT", "font.txt"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        auto path = [&](const char* name) { return QDir::toNativeSeparators(dir.filePath(QLatin1String(name))); };
        UiFixture f;
        auto* list = control<ui::RowTableView>(f, "fontsList");
        // What is typed in the text group stays as it is.
        control<QPlainTextEdit>(f, "textEdit")->setPlainText(QStringLiteral("未发送"));
        control<QLineEdit>(f, "textXEdit")->setText(QStringLiteral("12"));

        f.prompts.queueFolder(dir.path());
        f.click("addFontsButton");
        // The chooser asks for a folder, the one that holds the libraries.
        QCOMPARE(f.prompts.titles, QStringList{QStringLiteral("选择字库文件（*.txt）所在的文件夹")});
        // The order is neither alphabetical nor by size, so the rows are compared as a list and
        // not sorted first.
        QCOMPARE(textRows(list), (QList<QStringList>{{"8*8 Asc II码", path("88.txt")},
                                                 {"24*24国标汉字", path("2424.txt")},
                                                 {"32*32国标汉字", path("3232.txt")},
                                                 {"16*16国标汉字", path("1616.txt")},
                                                 {"12*12国标汉字", path("1212.txt")}}));
        QCOMPARE(f.prompts.texts(), QStringList());
        QCOMPARE(control<QPlainTextEdit>(f, "textEdit")->toPlainText(), QStringLiteral("未发送"));
        QCOMPARE(control<QLineEdit>(f, "textXEdit")->text(), QStringLiteral("12"));

        // Column 0 shows only the size, yet its tooltip gives the full path of the row's file.
        QCOMPARE(list->model()->index(1, 0).data(Qt::ToolTipRole).toString(), path("2424.txt"));

        f.click("addFontsButton");  // the folder chooser cancelled
        // No second folder was queued, and the cancelled chooser must leave the five rows as they
        // were.
        QCOMPARE(list->model()->rowCount(), 5);
        f.click("clearFontsButton");
        QCOMPARE(list->model()->rowCount(), 0);
    }

    // The font list cannot be edited, Tab leaves it, and Delete takes a
    // library out of what "下载字库" sends.
    void theFontListIsReadOnlyAndDeleteRemovesALibrary()
    {
        QTemporaryDir dir;
        for (const char* name : {"1616.txt", "88.txt"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The bytes are buffered until the QFile goes out of scope at the end of the pass,
            // which closes it, so the content is on disk before the folder is added.
            file.write("font");
        }
        auto path = [&](const char* name) { return QDir::toNativeSeparators(dir.filePath(QLatin1String(name))); };
        UiFixture f;
        f.find<QTabWidget>("tab")->setCurrentIndex(2);
        auto* list = control<ui::RowTableView>(f, "fontsList");
        f.prompts.queueFolder(dir.path());
        f.click("addFontsButton");
        // The chooser asks for a folder, the one that holds the libraries.
        QCOMPARE(f.prompts.titles, QStringList{QStringLiteral("选择字库文件（*.txt）所在的文件夹")});
        QCOMPARE(textRows(list), (QList<QStringList>{{"8*8 Asc II码", path("88.txt")}, {"16*16国标汉字", path("1616.txt")}}));
        QVERIFY(!(list->model()->flags(list->model()->index(0, 1)) & Qt::ItemIsEditable));

        f.dlg.activateWindow();
        list->setFocus();
        // Focus depends on the window becoming active, which the window system may do later, so it
        // is awaited before keys are sent.
        QVERIFY(testing::waitFor([&] { return list->hasFocus(); }));
        list->selectRow(0);
        QTest::keyClick(list, Qt::Key_F2);
        QTest::keyClicks(list, QStringLiteral("x"));
        QCOMPARE(textRows(list).size(), 2);
        // A Qt table view by default uses Tab to move between cells, which would trap a keyboard
        // user in the list; here the key has to move the focus on.
        QTest::keyClick(list, Qt::Key_Tab);
        QVERIFY(!list->hasFocus());

        list->setFocus();
        list->selectRow(0);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(textRows(list), (QList<QStringList>{{"16*16国标汉字", path("1616.txt")}}));
        QCOMPARE(f.prompts.texts(), QStringList());

        // What goes out is what the list shows: the one library left.
        f.clock.setPeerGraceMs(10000);  // the test answers for the module
        f.openPort();
        f.click("downloadFontsButton");
        // Seven bytes: the three of 552022 and the four of "font", the content written above. The
        // test then plays the module and answers 5573, which lets the download finish.
        QCOMPARE(f.module.take(7, 10000), QByteArray::fromHex("552022") + QByteArray("font"));
        f.module.write(QByteArray::fromHex("5573"));
        QVERIFY(testing::waitFor([&] { return f.receiveLog().contains(QStringLiteral("字库下载完成！")); }, 10000));
        // Only the closing cc33c33c may be left. Bytes of the deleted library would show up either
        // here or in the seven taken before.
        QCOMPARE(f.module.takeNow(), QByteArray::fromHex("cc33c33c"));
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output must be included after it; without
// that the meta-object code is missing and the test does not link.
PANELTOOL_TEST_MAIN(TextPageTest)
#include "tst_text_page.moc"
