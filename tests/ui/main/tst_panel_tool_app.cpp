// Qt's own dialogs speak the tool's language: the colour, file and folder
// dialogs and the boxes' standard buttons, from the translations Qt installs.
#include "core/Language.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>


// Switches one translator between English and Chinese and compares what Qt then returns for its
// own dialog texts, first by direct lookup and then in a real colour dialog. The translator is
// shared by the test slots, and Qt Test runs these in the order declared, so a language chosen in
// one is still in force in the next. Tests that need Chinese therefore select it themselves
// through the helper.
class PanelToolAppTest : public QObject {
    Q_OBJECT
    core::Translations m_translations{QStringLiteral(PANELTOOL_BUILT_TRANSLATIONS)};

    // Changes the language as well as answering: Chinese stays selected after the call.
    bool chineseInstalled()
    {
        m_translations.use(core::Language::Chinese);
        return m_translations.qtTranslated();
    }

private slots:
    // First: nothing is installed yet.
    void englishNeedsNoTranslation()
    {
        QVERIFY(m_translations.use(core::Language::English));
        // True for English even with no translation loaded, since Qt's source texts are already
        // English.
        QVERIFY(m_translations.qtTranslated());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }

    void qtsOwnTextsAreInTheToolsLanguage_data()
    {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("shown");
        QTest::newRow("box button OK") << QByteArray("QPlatformTheme") << QByteArray("OK") << "确定";
        QTest::newRow("box button Cancel") << QByteArray("QPlatformTheme") << QByteArray("Cancel") << "取消";
        QTest::newRow("colour dialog title") << QByteArray("QColorDialog") << QByteArray("Select Color") << "选择颜色";
        QTest::newRow("colour dialog basic colours")
            << QByteArray("QColorDialog") << QByteArray("&Basic colors") << "基本颜色(&B)";
        // The match is exact, so the mnemonic and the full-width colon count as part of the text.
        QTest::newRow("file dialog file name") << QByteArray("QFileDialog") << QByteArray("File &name:") << "文件名称(&N)：";
        QTest::newRow("file dialog look in") << QByteArray("QFileDialog") << QByteArray("Look in:") << "查找范围：";
    }
    void qtsOwnTextsAreInTheToolsLanguage()
    {
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, source);
        QFETCH(QString, shown);
        QVERIFY2(chineseInstalled(), "qtbase_zh_CN.qm is missing (qt6-translations-l10n)");
        // A text with no translation comes back as its source, so a missing entry fails here
        // showing English.
        QCOMPARE(QCoreApplication::translate(context.constData(), source.constData()), shown);
    }

    // Switching back to English takes Qt's Chinese away again.
    void qtsOwnTextsFollowASwitch()
    {
        QVERIFY(chineseInstalled());
        QVERIFY(m_translations.use(core::Language::English));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        // Chinese must also load a second time, after having been removed.
        QVERIFY(chineseInstalled());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }

    void theColourDialogShowsChinese()
    {
        QVERIFY(chineseInstalled());
        QColorDialog dialog;
        dialog.show();
        QStringList texts;
        for (QLabel* l : dialog.findChildren<QLabel*>())
            texts << l->text();
        // The search is recursive, so it reaches buttons nested inside the dialog's button box.
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            texts << b->text();
        // Each entry must equal a whole label or button text; a failure lists all those collected.
        for (const QString& t : {QStringLiteral("基本颜色(&B)"), QStringLiteral("确定"), QStringLiteral("取消")})
            QVERIFY2(texts.contains(t), qPrintable(texts.join(QLatin1Char('|'))));
    }
};

PANELTOOL_TEST_MAIN(PanelToolAppTest)
#include "tst_panel_tool_app.moc"
