// The text page as a user meets it: its controls at start, the two commands
// of "发送>>" on the wire, edits without a whole number, and the font list
// filled from a folder.
#include "../../UiFixture.h"
#include "ui/pages/text/TextPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using testing::UiFixture;

namespace {

const QStringList kNumberEdits{"m_nTextX", "m_nTextY", "m_nSpacingH", "m_nSpacingV"};

template <class T = QWidget>
T* Control(UiFixture& f, const QString& name)
{
    T* w = f.dlg.m_textPage->findChild<T*>(name);
    if (!w)
        qFatal("no control named %s on the text page", qPrintable(name));
    return w;
}

// Model VK-320A, port open, palette F800 on 07E0 picked on the swatches (and
// its two frames taken off the wire).
void Ready(UiFixture& f)
{
    f.OpenPort();
    f.prompts.QueueColor(protocol::MakeColorRef(255, 0, 0));
    emit f.dlg.m_swatchFore->clicked();
    f.prompts.QueueColor(protocol::MakeColorRef(0, 255, 0));
    emit f.dlg.m_swatchBack->clicked();
    QCOMPARE(f.Wire(20), QByteArray::fromHex("aa40f800001fcc33c33c" "aa40f80007e0cc33c33c"));
}

QList<QStringList> Rows(QTreeWidget* list)
{
    QList<QStringList> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << QStringList{list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1)};
    return rows;
}

}  // namespace

class TextPageTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithAnEmptyFontListNoSizeAndUntickedBoxes()
    {
        UiFixture f;
        ui::CTextPage* page = f.dlg.m_textPage;
        QCOMPARE(page->objectName(), QStringLiteral("CTextPage"));
        QCOMPARE(f.dlg.m_tab->tabText(2), QStringLiteral("文本操作"));
        QCOMPARE(f.dlg.m_tab->widget(2), page);

        auto* size = Control<QComboBox>(f, "m_comboSize");
        QStringList items;
        for (int i = 0; i < size->count(); ++i)
            items << size->itemText(i);
        QCOMPARE(items, (QStringList{"", "12*12国标字符", "16*16国标字符", "24*24国标字符", "32*32国标字符"}));
        QCOMPARE(size->currentIndex(), 0);
        // Its longest item shows whole, and it stays clear of the check boxes.
        QVERIFY(size->width() >= size->sizeHint().width());
        QVERIFY(size->geometry().right() < Control<QCheckBox>(f, "chkFore")->geometry().left());
        QCOMPARE(Control<QCheckBox>(f, "chkFore")->text(), QStringLiteral("文本前景色显示"));
        QCOMPARE(Control<QCheckBox>(f, "chkBack")->text(), QStringLiteral("文本背景色显示"));
        QVERIFY(!Control<QCheckBox>(f, "chkFore")->isChecked());
        QVERIFY(!Control<QCheckBox>(f, "chkBack")->isChecked());
        for (const QString& edit : kNumberEdits)
            QCOMPARE(Control<QLineEdit>(f, edit)->text(), QStringLiteral("0"));
        QCOMPARE(Control<QPlainTextEdit>(f, "m_strText")->toPlainText(), QString());

        auto* list = Control<QTreeWidget>(f, "m_listFonts");
        QCOMPARE(list->columnCount(), 2);
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("字体大小"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("字库路径"));
        QCOMPARE(list->header()->sectionSize(0), 100);
        QCOMPARE(list->header()->sectionSize(1), 350);
        QCOMPARE(list->topLevelItemCount(), 0);

        const QStringList captions{"btnAddFonts",      "添加字库", "btnClearFonts", "清除列表", "btnEraseFonts",
                                   "擦除字库区",       "btnDownloadFonts", "下载字库", "btnSendText", "发送>>"};
        for (int i = 0; i < captions.size(); i += 2)
            QCOMPARE(Control<QPushButton>(f, captions[i])->text(), captions[i + 1]);
        QStringList texts;
        for (const QGroupBox* g : page->findChildren<QGroupBox*>())
            texts << g->title();
        for (const QLabel* l : page->findChildren<QLabel*>())
            texts << l->text();
        texts.sort();
        QCOMPARE(texts, (QStringList{"位置：", "字库下载", "字符\n间距", "字符大小：", "字符显示", "横向：", "纵向："}));
    }

    void numberEditsTakeDigitsOnly()
    {
        UiFixture f;
        for (const QString& name : kNumberEdits) {
            QLineEdit* edit = Control<QLineEdit>(f, name);
            edit->clear();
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
        QTest::newRow("A中 at 10,20, 24 dots, both colours")
            << "A中" << QStringList{"10", "20", "2", "4"} << 3 << true << true
            << QByteArray::fromHex("aa410204cc33c33c")
            << QByteArray::fromHex("aa98000a001422c100f80007e041d6d0cc33c33c") << QStringList();
        QTest::newRow("two lines, 32 dots, foreground only")
            << "A\nB" << QStringList{"320", "240", "255", "0"} << 4 << true << false
            << QByteArray::fromHex("aa41ff00cc33c33c")
            << QByteArray::fromHex("aa98014000f0238100f80007e0410d0a42cc33c33c") << QStringList();
        QTest::newRow("12 dots, background only")
            << "中" << QStringList{"0", "0", "0", "0"} << 1 << false << true
            << QByteArray::fromHex("aa410000cc33c33c")
            << QByteArray::fromHex("aa9800000000204100f80007e0d6d0cc33c33c") << QStringList();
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
        Ready(f);
        Control<QPlainTextEdit>(f, "m_strText")->setPlainText(text);
        for (int i = 0; i < kNumberEdits.size(); ++i)
            Control<QLineEdit>(f, kNumberEdits[i])->setText(numbers[i]);
        Control<QComboBox>(f, "m_comboSize")->setCurrentIndex(size);
        Control<QCheckBox>(f, "chkFore")->setChecked(fore);
        Control<QCheckBox>(f, "chkBack")->setChecked(back);

        f.Click("btnSendText");
        QCOMPARE(f.Wire(int(spacing.size())), spacing);
        // The window goes on while the text waits for its pause.
        f.clock.Advance(99);
        QCOMPARE(f.WireNow(), QByteArray());
        f.clock.Advance(1);
        if (!textFrame.isEmpty())
            QCOMPARE(f.Wire(int(textFrame.size())), textFrame);
        QCOMPARE(f.WireNow(), QByteArray());
        QCOMPARE(f.prompts.Texts(), boxes);
        for (const auto& box : f.prompts.Boxes()) {
            QCOMPARE(box.kind, core::BoxKind::Plain);
            QCOMPARE(box.owner, QStringLiteral("CTextPage"));
        }
    }

    void anEmptiedNumberEditEndsTheSendWithNothingSent_data()
    {
        QTest::addColumn<QStringList>("emptied");
        QTest::addColumn<QString>("focused");
        for (const QString& edit : kNumberEdits)
            QTest::newRow(qPrintable(edit)) << QStringList{edit} << edit;
        QTest::newRow("y before the horizontal spacing") << QStringList{"m_nSpacingH", "m_nTextY"} << "m_nTextY";
    }
    void anEmptiedNumberEditEndsTheSendWithNothingSent()
    {
        QFETCH(QStringList, emptied);
        QFETCH(QString, focused);
        UiFixture f;
        Ready(f);
        Control<QComboBox>(f, "m_comboSize")->setCurrentIndex(3);
        Control<QPlainTextEdit>(f, "m_strText")->setPlainText(QStringLiteral("A"));
        for (const QString& edit : emptied)
            Control<QLineEdit>(f, edit)->clear();

        f.Click("btnSendText");
        f.clock.Advance(100);
        QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("请键入一个整数。")});
        QCOMPARE(f.prompts.Boxes().first().kind, core::BoxKind::Warning);
        QCOMPARE(f.dlg.focusWidget(), Control<QLineEdit>(f, focused));
        QCOMPARE(f.WireNow(), QByteArray());
    }

    void addingAFolderListsItsLibrariesInPlacementOrder()
    {
        QTemporaryDir dir;
        for (const char* name : {"1212.txt", "1616.txt", "2424.txt", "3232.txt", "88.txt", "88.TXT", "font.txt"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        auto path = [&](const char* name) { return QDir::toNativeSeparators(dir.filePath(QLatin1String(name))); };
        UiFixture f;
        auto* list = Control<QTreeWidget>(f, "m_listFonts");
        // What is typed in the text group stays as it is.
        Control<QPlainTextEdit>(f, "m_strText")->setPlainText(QStringLiteral("未发送"));
        Control<QLineEdit>(f, "m_nTextX")->setText(QStringLiteral("12"));

        f.prompts.QueueFolder(dir.path());
        f.Click("btnAddFonts");
        QCOMPARE(Rows(list), (QList<QStringList>{{"8*8 Asc II码", path("88.txt")},
                                                 {"24*24国标汉字", path("2424.txt")},
                                                 {"32*32国标汉字", path("3232.txt")},
                                                 {"16*16国标汉字", path("1616.txt")},
                                                 {"12*12国标汉字", path("1212.txt")}}));
        QCOMPARE(f.prompts.Texts(), QStringList());
        QCOMPARE(Control<QPlainTextEdit>(f, "m_strText")->toPlainText(), QStringLiteral("未发送"));
        QCOMPARE(Control<QLineEdit>(f, "m_nTextX")->text(), QStringLiteral("12"));

        f.Click("btnAddFonts");  // the folder chooser cancelled
        QCOMPARE(list->topLevelItemCount(), 5);
        f.Click("btnClearFonts");
        QCOMPARE(list->topLevelItemCount(), 0);
    }
};

QTEST_MAIN(TextPageTest)
#include "tst_text_page.moc"
