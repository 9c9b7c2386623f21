// The window in both of its languages: every text fits its control in Chinese
// and in English, a switch from the window's menu retranslates what is shown
// at once and survives a restart, and texts made at run time (boxes, logs,
// the status line) come out in English too.
#include "../UiFixture.h"
#include "support/TestMain.h"

#include "core/Language.h"
#include "ui/demo/DemoDialog.h"
#include "ui/main/AboutDialog.h"
#include "ui/main/PortBox.h"
#include "ui/main/QtPrompts.h"
#include "ui/pages/picture/SlotNumberDialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using testing::UiFixture;

namespace {

// The macro has to expand to a string literal, since QStringLiteral accepts nothing else.
QString builtTranslations()
{
    return QStringLiteral(PANELTOOL_BUILT_TRANSLATIONS);
}

// A text as shown: a mnemonic's "&" is not drawn.
QString shown(QString text)
{
    // A pair keeps its second character: "&Open" becomes "Open" and "&&" a single "&". The
    // expression is static, so it is compiled only once although this runs for a great many texts.
    static const QRegularExpression mnemonic(QStringLiteral("&(.)"));
    return text.replace(mnemonic, QStringLiteral("\\1"));
}

// Gives for example: QPushButton portButton "Open port". The three texts go in with one arg()
// call, so a "%1" inside a control's text is not taken for a place to fill.
QString named(const QWidget* w, const QString& text)
{
    return QStringLiteral("%1 %2 \"%3\"").arg(QLatin1String(w->metaObject()->className()), w->objectName(), text);
}

// The room of a text against the room the control's style gives it, in the
// control's own font; the controls' names where a text does not fit.
QStringList textsThatDoNotFit(QWidget* root)
{
    QStringList wrong;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren() leaves out the widget it starts from, so the root is added by hand.
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        // A page is laid out when its tab is shown, and checked then.
        if (!w->isVisible())
            continue;
        const QFontMetrics fm = w->fontMetrics();
        QStyle* style = w->style();
        // Each miss is recorded with the control's size and the search goes on, so one run reports
        // all of them.
        auto check = [&](bool fits, const QString& text) {
            if (!fits)
                wrong << named(w, text) + QStringLiteral(" (%1 × %2)").arg(w->width()).arg(w->height());
        };
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // An empty label has nothing to cut off, whatever its size.
            if (label->text().isEmpty())
                continue;
            const QRect room = label->contentsRect();
            // A line's ink, not its advance: a full-width colon ends in blank.
            QSize needed = label->wordWrap()
                               ? fm.boundingRect(room, Qt::TextWordWrap | label->alignment(), label->text()).size()
                               : fm.size(Qt::TextShowMnemonic, label->text());
            // right() is the last column with ink counted from 0, hence the + 1: ink starting at 1
            // and 40 wide ends at 40 and needs 41. Labels with line breaks or wrapping keep the
            // size measured above, because the ink is measured as one line.
            if (!label->wordWrap() && !label->text().contains(QLatin1Char('\n')))
                needed.setWidth(fm.tightBoundingRect(shown(label->text())).right() + 1);
            check(needed.width() <= room.width() && needed.height() <= room.height(),
                  label->text() + QStringLiteral(" needs %1 × %2").arg(needed.width()).arg(needed.height()));
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            // The contents rectangle leaves out the tick mark's square, so only the room for the
            // text is compared.
            const QRect room = style->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
            // horizontalAdvance() would count a mnemonic's "&" as a letter, so the text is
            // measured as shown.
            check(fm.horizontalAdvance(shown(box->text())) <= room.width() && fm.height() <= room.height(), box->text());
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            QStyleOptionButton option;
            option.initFrom(radio);
            option.text = radio->text();
            // As for the check box: what the style leaves beside the round mark.
            const QRect room = style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
            check(fm.horizontalAdvance(shown(radio->text())) <= room.width() && fm.height() <= room.height(), radio->text());
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            if (button->text().isEmpty())
                continue;
            QStyleOptionButton option;
            option.initFrom(button);
            const QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            // size() measures each line of the caption and adds the heights, so a button with a
            // two-line caption must be tall enough for both.
            const QSize needed = fm.size(Qt::TextShowMnemonic, button->text());
            check(needed.width() <= room.width() && needed.height() <= room.height(), button->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            // The label's place depends on the text and on the parts the option names, so both are
            // filled in before the style is asked.
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            const QRect title = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
            // For a group box the title's rectangle is compared with the whole box, as the title
            // stands on its frame and not inside the contents.
            check(group->rect().contains(title), group->title());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.subControls = QStyle::SC_All;
            // The room is the edit field alone, without the arrow beside it.
            const QRect room = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            // The machine's ports (below COM19, above the built-in module)
            // are named in full in the open list, made as wide as they need;
            // the box's own rows fit the closed box.
            auto* ports = qobject_cast<ui::PortBox*>(combo);
            // Every row is measured, not only the current one, since any of them can be chosen
            // later.
            for (int i = 0; i < combo->count(); ++i) {
                // In a box that is not a PortBox no row counts as listed, so each of its texts is
                // held against the closed box.
                const bool listed = ports && ui::PortBox::isListedRow(i) && !ports->isBuiltinRow(i);
                const QString shown = ports && !listed ? ports->shownText(i) : combo->itemText(i);
                // A listed port needs room only in the open list; another row of the port box is
                // measured with the shorter text the closed box shows for it.
                check(fm.horizontalAdvance(shown) <= (listed ? combo->view()->minimumWidth() : room.width()), shown);
                // The open list names every row in full.
                if (ports)
                    check(fm.horizontalAdvance(combo->itemText(i)) <= combo->view()->minimumWidth(), combo->itemText(i));
            }
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            // The style's padding around a tab's text belongs to the tab's width and has to fit as
            // well.
            const int space = style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
            for (int i = 0; i < tabs->count(); ++i)
                check(fm.horizontalAdvance(tabs->tabText(i)) + space <= tabs->tabRect(i).width(), tabs->tabText(i));
        } else if (auto* table = qobject_cast<QTableView*>(w); table && table->model()) {
            // The header has a font of its own, which may differ from the table's.
            const QFontMetrics header = table->horizontalHeader()->fontMetrics();
            for (int i = 0; i < table->model()->columnCount(); ++i) {
                const QString title = table->model()->headerData(i, Qt::Horizontal).toString();
                // Blanks around a title are only padding and do not count, but 8 pixels beside it
                // must stay free. A title of 60 pixels needs a column of at least 68.
                check(header.horizontalAdvance(title.trimmed()) + 8 <= table->columnWidth(i), title);
            }
        } else if (auto* list = qobject_cast<QListView*>(w); list && list->model()) {
            // A row as the list draws it: its text beside the item's margins.
            const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
            // The viewport is the area rows are drawn in, so a visible vertical scroll bar already
            // reduces the room.
            for (int i = 0; i < list->model()->rowCount(); ++i) {
                const QString row = list->model()->index(i, 0).data().toString();
                check(fm.horizontalAdvance(row) + margins <= list->viewport()->width(), row);
            }
        }
    }
    return wrong;
}

// A text that grew into a neighbour: a visible label, check box or radio
// button overlapping another control of its window or page. (Fields and
// buttons of the layout share their borders on purpose.)
QStringList overlaps(QWidget* parent)
{
    auto isText = [](const QWidget* w) {
        return qobject_cast<const QLabel*>(w) || qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
    };
    // Only direct children are gathered: their geometries are relative to the same parent and can
    // be compared as they are.
    QList<QWidget*> controls;
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A group box or a tab widget may lie around its siblings on purpose, so overlapping one
        // of them says nothing.
        if (!w->isVisible() || qobject_cast<QGroupBox*>(w) || qobject_cast<QTabWidget*>(w))
            continue;
        if (isText(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
            controls << w;
    }
    QStringList wrong;
    // Starting at i + 1 takes each pair once and no control with itself: four controls make six
    // pairs. Rectangles that only touch do not intersect, so x 0 to 9 beside 10 to 19 passes. At
    // least one of the two must be a text.
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j)
            if ((isText(controls[i]) || isText(controls[j])) && controls[i]->geometry().intersects(controls[j]->geometry()))
                wrong << named(controls[i], QString()) + QStringLiteral(" / ") + named(controls[j], QString());
    return wrong;
}

// The text check walks the whole tree by itself, while the overlap check sees one level at a time
// and is therefore called for the root and each widget below it. An empty list means that nothing
// is wrong.
QStringList everyProblem(QWidget* root)
{
    QStringList wrong = textsThatDoNotFit(root);
    QList<QWidget*> parents = root->findChildren<QWidget*>();
    parents.prepend(root);
    for (QWidget* parent : parents)
        wrong += overlaps(parent);
    return wrong;
}

// The tool's settings of one test, in a file of its own.
struct Settings {
    // The directory is deleted with this object, so it must outlive each QSettings that writes
    // into it.
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("paneltool.conf")); }
};

}  // namespace

// QTest's columns and QFETCH pass values through QVariant, which needs these types declared. The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(core::Language)
Q_DECLARE_METATYPE(core::BoxKind)

class LanguagesTest : public QObject {
    Q_OBJECT
    core::Translations m_translations{builtTranslations()};

private slots:
    // QtTest calls this by its name after each test and each data row, a failed one too. The
    // translations are shared by the whole class, so a row that ended in English would otherwise
    // colour the next test.
    void cleanup() { m_translations.use(core::Language::Chinese); }

    // A pulled adapter is said in the window's language, and what the button
    // and the status line say then fits them.
    void aLostPortIsSaidInTheWindowsLanguage_data()
    {
        QTest::addColumn<core::Language>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("logged");
        // The "%1" stays in the expected log text until the test knows the device's name. The text
        // ends at the colon, because the reason behind it depends on the system.
        QTest::newRow("Chinese") << core::Language::Chinese << QStringLiteral("停止等待")
                                 << QStringLiteral("当前状态：COM1 已断开，等待它重新接入…") << QStringLiteral("COM1（%1）已断开：");
        QTest::newRow("English") << core::Language::English << QStringLiteral("Stop waiting")
                                 << QStringLiteral("Status: COM1 lost, waiting for it to come back…")
                                 << QStringLiteral("COM1 (%1) was lost: ");
    }
    void aLostPortIsSaidInTheWindowsLanguage()
    {
        QFETCH(core::Language, language);
        QFETCH(QString, caption);
        QFETCH(QString, status);
        QFETCH(QString, logged);
        // Chosen before the window is made, so its texts are in this language from the start and
        // no switch is involved.
        QVERIFY(m_translations.use(language));
        UiFixture f;
        f.openPort();
        f.module.hangUp();
        // The link notices the loss on its own time; after that the events still waiting are
        // worked off before the controls are read.
        QVERIFY(testing::waitFor([&] { return f.link.isPortLost(); }));
        testing::drain();
        QCOMPARE(f.find<QPushButton>("portButton")->text(), caption);
        QCOMPARE(f.find<QLineEdit>("statusLine")->text(), status);
        QVERIFY2(f.receiveLog().contains(logged.arg(f.module.device())), qPrintable(f.receiveLog()));
        // The loss is told in the status line and the log, without a box that the user would have
        // to close.
        QCOMPARE(f.prompts.count(), 0);
        // The waiting texts are longer than the usual ones, so the fit is checked again in this
        // state.
        const QStringList wrong = everyProblem(&f.dlg);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    void everyTextFitsItsControl_data()
    {
        QTest::addColumn<core::Language>("language");
        QTest::newRow("Chinese") << core::Language::Chinese;
        QTest::newRow("English") << core::Language::English;
    }
    void everyTextFitsItsControl()
    {
        QFETCH(core::Language, language);
        // The language comes first here too: what is measured are the texts the window was built
        // with.
        QVERIFY(m_translations.use(language));
        UiFixture f;
        // Each page as it shows on its tab, and the mirror pane beside them.
        auto* tabs = f.find<QTabWidget>("tab");
        // Controls on hidden pages are skipped by the check, so each page has to be brought to the
        // front once.
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QStringList wrong = everyProblem(&f.dlg);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        }
        f.click("mirrorButton");
        // The pane gets its size from the layout, which needs the event loop before anything can
        // be measured.
        QCoreApplication::processEvents();
        QVERIFY(f.find("mirrorView")->isVisible());
        QStringList wrong = everyProblem(&f.dlg);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        // A second click hides the pane again before the dialogs are looked at.
        f.click("mirrorButton");
        // The dialogs are shown without a modal loop, so all three can stand open and be measured
        // in turn. Made after the fixture, they are destroyed before the window that is their
        // parent.
        ui::DemoDialog demo(f.ctx, &f.dlg);
        demo.show();
        ui::AboutDialog about(&f.dlg);
        about.show();
        ui::SlotNumberDialog slot(f.prompts, 0, {}, &f.dlg);
        slot.show();
        // The list's type is spelt out because the three pointers are of different classes and
        // none could be deduced.
        for (QWidget* dialog : std::initializer_list<QWidget*>{&demo, &about, &slot}) {
            const QStringList wrong = everyProblem(dialog);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        }
        // A title bar shows the title beside the window's icon and at least a
        // close button: the slot dialog's long title is not cut off.
        QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        // Measured in bold, the wider case.
        titleFont.setBold(true);
        const int title = QFontMetrics(titleFont).horizontalAdvance(slot.windowTitle());
        // 100 pixels are kept free beside the title: a title of 220 needs a dialog at least 320
        // wide.
        QVERIFY2(slot.width() >= title + 100, qPrintable(QStringLiteral("%1 wide for a title of %2").arg(slot.width()).arg(title)));
    }

    // The window at its default size and at twice that: every text whole,
    // nothing overlapping, and the extra room goes to the logs and lists.
    void theWindowGrowsAndKeepsEveryTextWhole_data()
    {
        QTest::addColumn<core::Language>("language");
        QTest::newRow("Chinese") << core::Language::Chinese;
        QTest::newRow("English") << core::Language::English;
    }
    void theWindowGrowsAndKeepsEveryTextWhole()
    {
        QFETCH(core::Language, language);
        QVERIFY(m_translations.use(language));
        UiFixture f;
        const QSize normal(716, 700);  // as it has always opened in Chinese
        f.dlg.resize(normal);
        f.dlg.show();
        // If the least size were larger, Qt would raise the window to it, and the first round
        // would not measure the size it claims to.
        QVERIFY2(f.dlg.minimumWidth() <= normal.width() && f.dlg.minimumHeight() <= normal.height(),
                 qPrintable(QStringLiteral("least size %1 × %2").arg(f.dlg.minimumWidth()).arg(f.dlg.minimumHeight())));
        // A row of each list with three-digit corners, as most of a screen gives.
        for (const auto& [edit, value] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"rectLeftEdit", "180"}, {"rectTopEdit", "20"}, {"rectRightEdit", "300"}, {"rectBottomEdit", "100"},
                 {"pointXEdit", "140"}, {"pointYEdit", "220"}})
            f.find<QLineEdit>(edit)->setText(QString::fromLatin1(value));
        f.click("addRectButton");
        f.click("addPointButton");
        auto* tabs = f.find<QTabWidget>("tab");
        // Filled in the round at normal size and read in the second, which is why the normal size
        // has to come first.
        QHash<QString, int> heights;
        for (const QSize& size : {normal, normal * 2}) {
            f.dlg.resize(size);
            // Lets the layouts take the new size before anything is measured.
            QCoreApplication::processEvents();
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                // A page that was hidden is laid out only now that it is shown.
                QCoreApplication::processEvents();
                const QStringList wrong = everyProblem(&f.dlg);
                QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 × %2:\n").arg(size.width()).arg(size.height())
                                                     + wrong.join(QLatin1Char('\n'))));
            }
            // Read after the loop over the tabs, when each page has been shown at this size and
            // its lists have their new heights.
            for (const char* name : {"commandLog", "receiveLog", "rectList", "pointList", "picturesList", "fontsList"}) {
                QWidget* w = f.dlg.findChild<QWidget*>(QLatin1String(name));
                if (size == normal)
                    heights[QLatin1String(name)] = w->height();
                else
                    QVERIFY2(w->height() > heights[QLatin1String(name)] * 3 / 2, name);
            }
        }
        // Resizable and maximisable.
        QVERIFY(f.dlg.maximumWidth() > normal.width() * 2);
        // Without this hint the title bar would offer no button to maximise, however large the
        // window may become.
        QVERIFY(f.dlg.windowFlags() & Qt::WindowMaximizeButtonHint);
    }

    void theWindowsTextsAreEnglishInEnglish()
    {
        // No switch happens in this test; it looks at texts that are in English from the
        // beginning.
        QVERIFY(m_translations.use(core::Language::English));
        UiFixture f;
        QCOMPARE(f.find<QPushButton>("portButton")->text(), QStringLiteral("Open port"));
        // The line break belongs to the translation, as the caption is written in two lines.
        QCOMPARE(f.find<QPushButton>("downloadSelectedButton")->text(), QStringLiteral("Download\nselected"));
        QCOMPARE(f.find<QTabWidget>("tab")->tabText(0), QStringLiteral("Graphics"));
        // Row 0 is the request to choose, so the models begin at 1, the same number openPort()
        // takes.
        QCOMPARE(f.find<QComboBox>("modelBox")->itemText(0), QStringLiteral("Choose model"));
        QCOMPARE(f.find<QComboBox>("modelBox")->itemText(1), QStringLiteral("VK-320A 320×240"));
    }

    // Picked from the window's menu: the shown texts change at once, and the
    // next start takes the choice from the settings.
    void aSwitchRetranslatesAtOnceAndIsRemembered()
    {
        // Declared outside the block, so the file is still there for the second start below.
        Settings settings;
        {
            // The block stands for one start of the tool: at its end the window, the language
            // setting and the QSettings go, and the last writes what it holds to the file.
            QSettings stored(settings.path(), QSettings::IniFormat);
            // Made before the window, which keeps only its address and must not outlive it.
            core::LanguageSetting language(stored, m_translations);
            QCOMPARE(language.start(core::Language::Chinese), core::Language::Chinese);
            UiFixture f;
            f.dlg.setLanguageSetting(&language);
            f.openPort();
            QCOMPARE(f.find<QPushButton>("portButton")->text(), QStringLiteral("关闭串口"));

            f.dlg.chooseLanguage(core::Language::English);
            // Qt posts the language change to the windows, so it is delivered here before the
            // texts are read. Other queued events wait for the next line.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
            QCoreApplication::processEvents();  // the layouts take the new texts' sizes
            QCOMPARE(f.find<QPushButton>("portButton")->text(), QStringLiteral("Close port"));
            QCOMPARE(f.find<QPushButton>("backlightButton")->text(), QStringLiteral("Backlight on"));
            QCOMPARE(f.find<QTabWidget>("tab")->tabText(1), QStringLiteral("Pictures"));
            // The rows of a box are retranslated too, not only captions.
            QCOMPARE(f.find<QComboBox>("rectModeBox")->itemText(2), QStringLiteral("Fill, fore"));
            QVERIFY(f.find<QLineEdit>("statusLine")->text().startsWith(QStringLiteral("Status: COM1 open, ")));
            // The header is read from the model, so the table's data has to follow the language as
            // well.
            QCOMPARE(f.find<QTableView>("fontsList")->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Character size"));
            // Qt's own texts are looked up apart from the tool's. In English the lookup must fall
            // back to the source text, so no Chinese translation may be left behind.
            QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
            QVERIFY2(everyProblem(&f.dlg).isEmpty(), qPrintable(everyProblem(&f.dlg).join(QLatin1Char('\n'))));

            // Back to Chinese, to show that a switch works in both directions and leaves no
            // English text.
            f.dlg.chooseLanguage(core::Language::Chinese);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
            QCOMPARE(f.find<QPushButton>("portButton")->text(), QStringLiteral("关闭串口"));
            QCOMPARE(f.find<QTabWidget>("tab")->tabText(1), QStringLiteral("图片操作"));
            // The last choice is the one that must be found in the file.
            f.dlg.chooseLanguage(core::Language::English);
        }
        QSettings stored(settings.path(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("language")).toString(), QStringLiteral("en"));
        core::LanguageSetting restarted(stored, m_translations);
        // With no language given from outside, the start takes the stored one.
        QCOMPARE(restarted.start(std::nullopt), core::Language::English);
        // The command line wins and is not remembered.
        QCOMPARE(restarted.start(core::Language::Chinese), core::Language::Chinese);
        // Still "en": the Chinese given for one start has not replaced the stored choice.
        QCOMPARE(stored.value(QStringLiteral("language")).toString(), QStringLiteral("en"));
    }

    void theLanguageArgument_data()
    {
        // "left" is what must remain of the arguments, since the language is taken out and the
        // others keep their order.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("chosen");  // "zh", "en", "" for none, "error"
        QTest::addColumn<QStringList>("left");
        QTest::newRow("none") << QStringList{"paneltool", "--com", "1=/dev/x"} << "" << QStringList{"paneltool", "--com", "1=/dev/x"};
        // Written apart, the option and its value both go, two arguments; joined with "=", it is a
        // single one.
        QTest::newRow("en") << QStringList{"paneltool", "--lang", "en"} << "en" << QStringList{"paneltool"};
        QTest::newRow("zh, joined") << QStringList{"paneltool", "--lang=zh", "x"} << "zh" << QStringList{"paneltool", "x"};
        // Both pairs are removed although only the second counts.
        QTest::newRow("last wins") << QStringList{"p", "--lang", "zh", "--lang", "en"} << "en" << QStringList{"p"};
        // An unknown language is reported as an error, and its arguments are removed all the same.
        QTest::newRow("unknown") << QStringList{"p", "--lang", "fr"} << "error" << QStringList{"p"};
    }
    void theLanguageArgument()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, chosen);
        QFETCH(QStringList, left);
        QString error;
        // Changes args in place, which is why the list itself is compared with "left" at the end.
        const std::optional<core::Language> language = core::takeLanguageArgument(args, &error);
        // An error text appears exactly in the row that expects one.
        QCOMPARE(error.isEmpty(), chosen != QLatin1String("error"));
        // No language gives an empty text here, matching the "" of the first row. In the error row
        // the returned value is left open.
        if (chosen != QLatin1String("error"))
            QCOMPARE(language ? core::languageCode(*language) : QString(), chosen);
        QCOMPARE(args, left);
    }

    // Texts made while the tool runs, in English.
    void aRefusalBoxIsInEnglish()
    {
        QVERIFY(m_translations.use(core::Language::English));
        UiFixture f;
        // The port is closed in this test, and both clicks are refused before anything is sent.
        f.click("touchCalibrateButton");
        // The whole list is compared, so a second box for the same click would fail.
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("The touch panel is not on.")});
        f.click("addPicturesButton");
        QCOMPARE(f.prompts.lastText(), QStringLiteral("The port is not open. Open the port first."));
    }

    // Every box on screen, the stop-icon one too, is titled with the tool's
    // name, and its button speaks the window's language.
    void everyBoxIsTitledWithTheToolsName_data()
    {
        QTest::addColumn<core::Language>("language");
        QTest::addColumn<core::BoxKind>("kind");
        QTest::addColumn<QString>("ok");
        // Two languages times three kinds of box give six rows, each named after both.
        for (const auto& [language, name, ok] : {std::tuple{core::Language::Chinese, "Chinese", "确定"},
                                                 std::tuple{core::Language::English, "English", "OK"}}) {
            QTest::addRow("%s, error", name) << language << core::BoxKind::Error << QString::fromUtf8(ok);
            QTest::addRow("%s, warning", name) << language << core::BoxKind::Warning << QString::fromUtf8(ok);
            QTest::addRow("%s, plain", name) << language << core::BoxKind::Plain << QString::fromUtf8(ok);
        }
    }
    void everyBoxIsTitledWithTheToolsName()
    {
        QFETCH(core::Language, language);
        QFETCH(core::BoxKind, kind);
        QFETCH(QString, ok);
        QVERIFY(m_translations.use(language));
        // A bare window is enough, as only the box itself is looked at.
        QWidget window;
        window.show();
        ui::QtPrompts prompts;
        prompts.setMainWindow(&window);
        QString title;
        QString button;
        // message() blocks until its box is closed, so the reading is queued first and runs while
        // the box is open.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            // Copied out at once, because the box is gone when message() returns; the comparisons
            // come after that.
            title = box->windowTitle();
            button = box->button(QMessageBox::Ok)->text();
            box->accept();
        });
        prompts.message(kind, nullptr, QStringLiteral("x"));
        // The name comes from the tool itself, so the title is compared in whatever form the
        // current language gives it.
        QCOMPARE(title, ui::toolName());
        QCOMPARE(button, ok);
    }

    void aLogLineIsInEnglish()
    {
        QVERIFY(m_translations.use(core::Language::English));
        UiFixture f;
        f.shakeHands();
        // The whole log is compared: one line with the fixture's fixed time and its line break,
        // and nothing else.
        QCOMPARE(f.receiveLog(), QStringLiteral("  09:05:03  Handshake succeeded.\r\n"));
    }
};

// A Q_OBJECT class declared in a .cpp needs its .moc included in the same file, after the class.
PANELTOOL_TEST_MAIN(LanguagesTest)
#include "tst_languages.moc"
