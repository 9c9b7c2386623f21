#include "app/FontList.h"

#include "core/Prompts.h"
#include "imaging/FontLibrary.h"
#include "protocol/Frames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace app {


QString FontList::FolderTitle()
{
    return QStringLiteral("字库文件 (*.txt)");
}

QStringList FontList::ColumnTitles()
{
    return {QStringLiteral("字体大小"), QStringLiteral("字库路径")};
}

QList<int> FontList::ColumnWidths()
{
    return {100, 350};
}

QString FontList::LabelFor(const QString& fileName)
{
    const imaging::FontSpec* spec = imaging::FontForFileName(fileName);
    if (!spec)
        return QString();
    if (spec->fontCode == protocol::FontAscii8)
        return QStringLiteral("8*8 Asc II码");
    return QStringLiteral("%1*%1国标汉字").arg(spec->width);
}

QStringList FontList::TextFilesIn(const QString& folder)
{
    const QDir dir(folder);
    QStringList paths;
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        paths << QDir::toNativeSeparators(dir.absoluteFilePath(name));
    return paths;
}

void FontList::AddFiles(const QStringList& paths, core::Prompts& prompts, QObject* owner)
{
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            prompts.Message(core::BoxKind::Plain, owner, QStringLiteral("没有找到文件！"));
            return;
        }
        file.close();
        Insert(path);
    }
}

void FontList::AddFolder(const QString& folder, core::Prompts& prompts, QObject* owner)
{
    AddFiles(TextFilesIn(folder), prompts, owner);
}

bool FontList::Insert(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    const QString label = LabelFor(fileName);
    if (label.isEmpty())
        return false;
    {
        QMutexLocker lock(&mutex_);
        const int at = fileName == QLatin1String("3232.txt") && !rows_.isEmpty() ? 1 : 0;
        rows_.insert(at, Row{label, path});
    }
    emit RowsChanged();
    return true;
}

bool FontList::Append(const QString& path)
{
    const QString label = LabelFor(QFileInfo(path).fileName());
    if (label.isEmpty())
        return false;
    {
        QMutexLocker lock(&mutex_);
        rows_.append(Row{label, path});
    }
    emit RowsChanged();
    return true;
}

void FontList::Clear()
{
    {
        QMutexLocker lock(&mutex_);
        rows_.clear();
    }
    emit RowsChanged();
}

int FontList::Count() const
{
    QMutexLocker lock(&mutex_);
    return int(rows_.size());
}

QString FontList::PathAt(int row) const
{
    QMutexLocker lock(&mutex_);
    return row >= 0 && row < rows_.size() ? rows_[row].path : QString();
}

QList<FontList::Row> FontList::Rows() const
{
    QMutexLocker lock(&mutex_);
    return rows_;
}

}  // namespace app
