/*
 * Keeps the ordered list of library files that the page edits and the download worker reads. Paths
 * enter through insert() or append(), which both take only names that labelFor() can label. Each
 * change is made under m_mutex and announced by rowsChanged() once the lock is released.
 */
#include "app/FontList.h"

#include "core/Files.h"
#include "imaging/FontLibrary.h"
#include "protocol/Frames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace app {


QString FontList::folderTitle()
{
    return tr("选择字库文件（*.txt）所在的文件夹");
}

QList<const char*> FontList::columnTitles()
{
    return {QT_TR_NOOP("字体大小"), QT_TR_NOOP("字库路径")};
}

QList<int> FontList::columnWidths()
{
    return {100, 350};
}

QString FontList::labelFor(const QString& fileName)
{
    const imaging::FontSpec* spec = imaging::fontForFileName(fileName);
    if (!spec)
        return QString();
    if (spec->fontCode == protocol::FontAscii8)
        return tr("8*8 Asc II码");
    // Both places of %1 take the one width: 32 gives 32*32国标汉字.
    return tr("%1*%1国标汉字").arg(spec->width);
}

QStringList FontList::textFilesIn(const QString& folder)
{
    const QDir dir(folder);
    QStringList paths;
    // The filter ignores case, so 88.TXT is listed too; the exact match in labelFor() then passes
    // it over.
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        paths << QDir::toNativeSeparators(dir.absoluteFilePath(name));
    return paths;
}

std::optional<core::Problem> FontList::addFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        QFile file;
        // The opening comes before the name is judged, so an unreadable file ends the adding even
        // when it is no library.
        if (!core::openInputFile(file, path).ok())
            return core::Problem{core::ProblemKind::Input, tr("没有找到文件！"), path};
        file.close();
        insert(path);
    }
    return std::nullopt;
}

std::optional<core::Problem> FontList::addFolder(const QString& folder)
{
    return addFiles(textFilesIn(folder));
}

bool FontList::insert(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    const QString label = labelFor(fileName);
    if (label.isEmpty())
        return false;
    {
        QMutexLocker lock(&m_mutex);
        // Emptiness is tested under the same lock as the insertion, so index 1 cannot lie past the
        // end. Adding 3232.txt and then 88.txt to an empty list gives 88.txt, 3232.txt; a second
        // 3232.txt goes between them.
        const int at = fileName == QLatin1String("3232.txt") && !m_rows.isEmpty() ? 1 : 0;
        m_rows.insert(at, Row{label, path});
    }
    // Emitted after the lock's scope: the mutex is not recursive, so a directly connected slot
    // calling rows() would otherwise deadlock.
    emit rowsChanged();
    return true;
}

bool FontList::append(const QString& path)
{
    const QString label = labelFor(QFileInfo(path).fileName());
    if (label.isEmpty())
        return false;
    {
        QMutexLocker lock(&m_mutex);
        m_rows.append(Row{label, path});
    }
    emit rowsChanged();
    return true;
}

void FontList::clear()
{
    {
        QMutexLocker lock(&m_mutex);
        m_rows.clear();
    }
    emit rowsChanged();
}

bool FontList::removeAt(int row)
{
    {
        QMutexLocker lock(&m_mutex);
        if (row < 0 || row >= m_rows.size())
            return false;
        m_rows.removeAt(row);
    }
    emit rowsChanged();
    return true;
}

int FontList::count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_rows.size());
}

QString FontList::pathAt(int row) const
{
    // The range is checked under the lock because rows may have gone since the caller asked
    // count().
    QMutexLocker lock(&m_mutex);
    return row >= 0 && row < m_rows.size() ? m_rows[row].path : QString();
}

QList<FontList::Row> FontList::rows() const
{
    QMutexLocker lock(&m_mutex);
    return m_rows;
}

}  // namespace app
