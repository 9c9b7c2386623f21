// The send box's history: what went out, walked with Up and Down, the text
// being typed kept, and the whole kept across runs in the settings.
#include "app/CommandHistory.h"
#include "app/Settings.h"
#include "support/TestMain.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using app::CommandHistory;
using app::Settings;

namespace {
// Stands in for an empty optional, so that a missing recall can be compared as text and shows up
// readably in a failed QCOMPARE.
const QString kNothing = QStringLiteral("(nothing)");
QString s(const std::optional<QString>& recalled)
{
    return recalled.value_or(kNothing);
}
}  // namespace

class CommandHistoryTest : public QObject {
    Q_OBJECT
private slots:
    void upAndDownWalkThroughTheSentTextsAndBackToTheDraft()
    {
        Settings settings;
        CommandHistory h(settings);
        QCOMPARE(s(h.previous(QStringLiteral("draft"))), kNothing);
        // Five adds leave three entries: " aa52 " loses its spaces, of the two equal texts in a
        // row one stays, and the empty text is dropped.
        for (const char* text : {"aa00", " aa52 ", "aa52", "", "aa33"})
            h.add(QLatin1String(text));
        QCOMPARE(h.entries(), (QStringList{"aa00", "aa52", "aa33"}));

        QCOMPARE(s(h.next()), kNothing);  // no walk under way
        // The first step back hands over what is in the box. "aa7" has to be kept here, since the
        // last next() below must return it.
        QCOMPARE(s(h.previous(QStringLiteral("aa7"))), QStringLiteral("aa33"));
        // From here the box holds a recalled text, so that is what gets passed. It must not
        // replace "aa7" as the draft.
        QCOMPARE(s(h.previous(QStringLiteral("aa33"))), QStringLiteral("aa52"));
        QCOMPARE(s(h.previous(QStringLiteral("aa52"))), QStringLiteral("aa00"));
        // Reaching the end must not move the position either: the next() below gives "aa52", not
        // "aa00" again.
        QCOMPARE(s(h.previous(QStringLiteral("aa00"))), kNothing);  // the oldest stays
        QCOMPARE(s(h.next()), QStringLiteral("aa52"));
        QCOMPARE(s(h.next()), QStringLiteral("aa33"));
        QCOMPARE(s(h.next()), QStringLiteral("aa7"));  // what was being typed
        QCOMPARE(s(h.next()), kNothing);
    }

    void itKeepsTheNewestHundredAndSkipsOverlongTexts()
    {
        Settings settings;
        CommandHistory h(settings);
        // Adds "0" to kMaxEntries + 4, five more than fit, so "0" to "4" fall out and "5" becomes
        // the oldest.
        for (int i = 0; i < CommandHistory::kMaxEntries + 5; ++i)
            h.add(QString::number(i));
        // One character over the limit. The text is refused whole rather than cut, so the last
        // number stays the newest entry.
        h.add(QString(CommandHistory::kMaxLength + 1, QLatin1Char('a')));
        QCOMPARE(h.entries().size(), CommandHistory::kMaxEntries);
        QCOMPARE(h.entries().constFirst(), QStringLiteral("5"));
        QCOMPARE(h.entries().constLast(), QString::number(CommandHistory::kMaxEntries + 4));
    }

    void theHistorySurvivesARestart()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("paneltool.conf"));
        {
            // The inner scope destroys both objects before the file is opened again; QSettings
            // writes pending changes at the latest in its destructor.
            Settings settings(std::make_unique<QSettings>(file, QSettings::IniFormat));
            CommandHistory h(settings);
            h.add(QStringLiteral("aa52cc33c33c"));
            h.add(QStringLiteral("aa00cc33c33c"));
        }
        Settings settings(std::make_unique<QSettings>(file, QSettings::IniFormat));
        CommandHistory h(settings);
        QCOMPARE(s(h.previous(QString())), QStringLiteral("aa00cc33c33c"));
        QCOMPARE(s(h.previous(QString())), QStringLiteral("aa52cc33c33c"));
    }

    // An in-memory store (every test's and benchmark's) never reaches a file.
    void aStoreWithoutFileForgetsWithTheRun()
    {
        {
            Settings settings;
            CommandHistory(settings).add(QStringLiteral("aa00"));
        }
        Settings settings;
        QCOMPARE(CommandHistory(settings).entries(), QStringList());
    }
};

PANELTOOL_TEST_GUILESS_MAIN(CommandHistoryTest)
#include "tst_command_history.moc"
