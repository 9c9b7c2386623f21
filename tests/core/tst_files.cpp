// The one way files are read and the one writer of output files: what each
// kind of path becomes, and what is left on the disk.
#include "core/Files.h"
#include "support/Files.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace core;
using testing::readFile;
using testing::writeFile;

// Exercises the reader and the writer on real entries in a temporary directory: plain files,
// links, FIFOs, folders and devices. Each table slot supplies a kind of path and the fault
// expected for it, and the slot of the same name builds that path afresh for every row. The checks
// look at the returned fault and also at the disk afterwards, through typeOf and entriesOf.
// Declaring FileFault as a metatype lets the tables carry it as a column.
Q_DECLARE_METATYPE(core::FileFault)

namespace {

// Uses lstat, so a link is reported as a link and not as what it points to. A path that can't be
// examined gives 0, which equals none of the types compared here.
mode_t typeOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// System is needed for FIFOs to be listed and Hidden for dot files, so a stray temporary file
// would show up too. Sorting by name makes two listings comparable.
QStringList entriesOf(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class FilesTest : public QObject {
    Q_OBJECT
private slots:
    void onlyARegularFileIsRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<FileFault>("fault");
        QTest::newRow("a file") << "file" << FileFault::None;
        // A plain blocking open would wait here for a writer, so the reader has to return a fault
        // instead of hanging.
        QTest::newRow("a FIFO nobody writes to") << "fifo" << FileFault::Fifo;
        QTest::newRow("a device") << "device" << FileFault::Device;
        QTest::newRow("a link to a device") << "device link" << FileFault::Device;
        QTest::newRow("a folder") << "folder" << FileFault::Folder;
        QTest::newRow("nothing") << "missing" << FileFault::System;
        QTest::newRow("too large") << "large" << FileFault::TooLarge;
    }
    void onlyARegularFileIsRead()
    {
        QFETCH(QString, kind);
        QFETCH(FileFault, fault);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("in"));
        if (kind == QLatin1String("file") || kind == QLatin1String("large"))
            writeFile(path, "12345");
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("device"))
            path = QStringLiteral("/dev/zero");
        else if (kind == QLatin1String("device link"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("in")));
        QByteArray bytes;
        // The "large" row holds the same five bytes as the "file" row, but a limit of 4 turns them
        // into TooLarge.
        const FileError e = readInputFile(path, &bytes, kind == QLatin1String("large") ? 4 : -1);
        QCOMPARE(e.kind, fault);
        // On a fault the path comes back as the caller gave it: for the device link that is the
        // link, not /dev/zero.
        QCOMPARE(e.path, fault == FileFault::None ? QString() : path);
        QCOMPARE(e.text.isEmpty(), fault == FileFault::None);
        // A refused read hands over nothing, not even the first 4 bytes of the file that is too
        // large.
        QCOMPARE(bytes, fault == FileFault::None ? QByteArray("12345") : QByteArray());
    }

    // A regular file is replaced whole (its mode kept, a link to it
    // followed); anything else is written in place, never replaced.
    void theWriterReplacesAFileWholeAndWritesAnythingElseInPlace()
    {
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("old"));
        writeFile(old, "old bytes");
        QVERIFY(QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const QString link = dir.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(old, link));
        QVERIFY(writeOutputFile(link, "new").ok());
        QCOMPARE(readFile(old), QByteArray("new"));
        QCOMPARE(typeOf(link), mode_t(S_IFLNK));
        // Qt also reports what the current user may do, which depends on who runs the test, so
        // those bits are masked out.
        QCOMPARE(QFile::permissions(old) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The reading end must be open before the write, or the writer would find no reader.
        // O_NONBLOCK lets this open return although nobody is writing yet.
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        QVERIFY(writeOutputFile(fifo, "through").ok());
        char got[16] = {};
        // "through" is 7 bytes; the zeroed array leaves a terminator after them for the next
        // comparison.
        QCOMPARE(::read(reader, got, sizeof got), ssize_t(7));
        QCOMPARE(QByteArray(got), QByteArray("through"));
        ::close(reader);
        QCOMPARE(typeOf(fifo), mode_t(S_IFIFO));

        const QString full = dir.filePath(QStringLiteral("full"));
        // /dev/full can be opened but fails each write for lack of space, so the fault comes from
        // the writing itself.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), full));
        const FileError e = writeOutputFile(full, "x");
        QCOMPARE(e.kind, FileFault::System);
        QCOMPARE(typeOf(full), mode_t(S_IFLNK));
        QCOMPARE(typeOf(QStringLiteral("/dev/full")), mode_t(S_IFCHR));

        QCOMPARE(entriesOf(dir), QStringList({"fifo", "full", "link", "old"}));  // nothing of our own left
    }

    void theWriterRefusesBeforeWritingAnything_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<FileFault>("fault");
        QTest::newRow("an input") << "input" << FileFault::IsInput;
        // The two names differ but lead to the same file, so comparing paths would miss this; the
        // ids from fileIdsOf have to match.
        QTest::newRow("an input under another name") << "hard link" << FileFault::IsInput;
        QTest::newRow("a FIFO nobody reads") << "fifo" << FileFault::NoReader;
        QTest::newRow("a folder") << "folder" << FileFault::Folder;
        QTest::newRow("in a folder that is not there") << "nowhere" << FileFault::System;
    }
    void theWriterRefusesBeforeWritingAnything()
    {
        QFETCH(QString, kind);
        QFETCH(FileFault, fault);
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("input"));
        writeFile(input, "input");
        QString path = dir.filePath(QStringLiteral("out"));
        if (kind == QLatin1String("input"))
            path = input;
        else if (kind == QLatin1String("hard link"))
            QCOMPARE(::link(QFile::encodeName(input).constData(), QFile::encodeName(path).constData()), 0);
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")));
        else
            path = dir.filePath(QStringLiteral("none/out"));
        // Taken after the row's own set-up, so the later comparison shows only what prepare did to
        // the folder.
        const QStringList before = entriesOf(dir);
        OutputFile out(path);
        QCOMPARE(out.prepare(fileIdsOf({input})).kind, fault);
        QCOMPARE(readFile(input), QByteArray("input"));
        QCOMPARE(entriesOf(dir), before);
    }
};

PANELTOOL_TEST_GUILESS_MAIN(FilesTest)
#include "tst_files.moc"
