// A log saved from its right-click menu goes where every output goes: a
// file is replaced whole, a device is written in place, a FIFO nobody
// reads is refused with a box, and neither is ever replaced.
#include "support/Files.h"
#include "support/TestMain.h"
#include "ui/UiFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace testing;

namespace {

mode_t typeOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

}  // namespace

class LogSaveTest : public QObject {
    Q_OBJECT
private slots:
    void aSavedLogIsWrittenByTheOneWriter_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("saved");
        QTest::newRow("a file there already") << "file" << true;
        QTest::newRow("a device") << "device" << true;
        QTest::newRow("a FIFO nobody reads") << "fifo" << false;
        QTest::newRow("a folder") << "folder" << false;
    }
    void aSavedLogIsWrittenByTheOneWriter()
    {
        QFETCH(QString, kind);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        const QByteArray name = QFile::encodeName(path);
        if (kind == QLatin1String("file"))
            writeFile(path, "old text that is longer than the log");
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("log.txt")));
        else if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)  // a /dev/null of our own
            QSKIP("no device node can be made here (mknod needs the right to)");
        const mode_t typeBefore = typeOf(path);

        UiFixture f;
        auto* log = f.find<ui::LogView>("receiveLog");
        log->append(QStringLiteral("one line"));
        f.prompts.queueFile(path);
        emit log->saveRequested();
        QCOMPARE(typeOf(path), typeBefore);
        QCOMPARE(f.prompts.texts().isEmpty(), saved);
        if (kind == QLatin1String("file"))
            QCOMPARE(readFile(path), QByteArray("  09:05:03  one line\n"));  // timed as every line of it
        if (!saved)
            QVERIFY2(f.prompts.texts().first().startsWith(QStringLiteral("无法保存到 %1：").arg(path)), qPrintable(f.prompts.texts().first()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("log.txt")});
    }
};

PANELTOOL_TEST_MAIN(LogSaveTest)
#include "tst_log_save.moc"
