// The font list of the text page as its view shows it: one row per library
// of app::FontList, in the order they are downloaded, with the size label
// and the path ("字体大小" | "字库路径"); a row's tooltip is its full path.
// The rows change through the list's own operations (adding a folder,
// clearing) and the view's Delete key; nothing else edits them.
#pragma once

#include <QAbstractTableModel>

namespace app {
class FontList;
}

namespace ui {

class FontListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    FontListModel(app::FontList& fonts, QObject* parent);

    // The size labels and titles again, in the language chosen now.
    void retranslate();
    // What the list's order means, for its tooltip.
    static QString orderText();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

private:
    app::FontList& m_fonts;
    bool m_removing = false;  // the list's own signal is answered by removeRows
};

}  // namespace ui
