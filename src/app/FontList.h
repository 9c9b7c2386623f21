// The font list of the text page: one row per font library file, each with
// its size label and full path. Rows are downloaded from the top down, in
// the order the list shows, so
// the download worker reads them while the page may change them: every
// access is locked.
#pragma once

#include "core/Problem.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace app {

class FontList : public QObject {
    Q_OBJECT
public:
    struct Row {
        QString label;  // "字体大小"
        QString path;   // "字库路径"
    };

    // Title of the folder chooser of "添加字库": what it asks for.
    static QString folderTitle();
    // Column captions (in the context "app::FontList", for translation) and
    // widths of the list.
    static QList<const char*> columnTitles();
    static QList<int> columnWidths();

    // "8*8 Asc II码" ... "32*32国标汉字" for the five library names
    // (exact and case-sensitive); empty for any other name.
    static QString labelFor(const QString& fileName);

    // The *.txt files of a folder, full paths in name order (the file
    // system's own order is arbitrary).
    static QStringList textFilesIn(const QString& folder);

    // "添加字库" after the folder was chosen: each file is opened to make
    // sure it is there; one that cannot be opened ends the adding with
    // "没有找到文件！" (its path the detail), the rows added so far stay. Library files get a
    // row by the placement rule, other files are passed over. Duplicates
    // are kept: a file listed twice is downloaded twice.
    std::optional<core::Problem> addFiles(const QStringList& paths);
    std::optional<core::Problem> addFolder(const QString& folder);

    // Inserts a library by the placement rule: 3232.txt as the second row
    // (the first when the list is empty), the others as the first row.
    // False for a name that is not a library's.
    bool insert(const QString& path);
    // Adds a library as the last row (scripts keep the order they name).
    bool append(const QString& path);
    void clear();  // "清除列表"
    // Takes a row out (the list's Delete key); false past the end.
    bool removeAt(int row);

    int count() const;
    QString pathAt(int row) const;  // empty past the end
    QList<Row> rows() const;

signals:
    // Rows were added or removed; the page writes them into its list.
    void rowsChanged();

private:
    mutable QMutex m_mutex;
    QList<Row> m_rows;
};

}  // namespace app
