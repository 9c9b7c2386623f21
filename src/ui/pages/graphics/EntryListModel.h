// The entries a page has listed to be drawn, in their order: the one list
// the page draws from and the one its view shows. Row n reads as the
// caption of entry n, numbered from 1; the caption is made when a row is
// shown, so it follows a change of language.
#pragma once

#include <QAbstractListModel>
#include <QVector>

#include <functional>
#include <utility>

namespace ui {

template <class Entry>
class EntryListModel : public QAbstractListModel {
public:
    using Caption = std::function<QString(int number, const Entry& entry)>;

    EntryListModel(Caption caption, QObject* parent) : QAbstractListModel(parent), m_caption(std::move(caption)) {}

    const QVector<Entry>& entries() const { return m_entries; }

    void append(const Entry& entry)
    {
        beginInsertRows({}, m_entries.size(), m_entries.size());
        m_entries.append(entry);
        endInsertRows();
    }

    void clear()
    {
        beginResetModel();
        m_entries.clear();
        endResetModel();
    }

    // Every caption again, in the language now chosen.
    void retranslate()
    {
        if (!m_entries.isEmpty())
            emit dataChanged(index(0), index(int(m_entries.size()) - 1), {Qt::DisplayRole});
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_entries.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        return m_caption(index.row() + 1, m_entries.at(index.row()));
    }

    // Later rows move up and take the numbers of the rows removed.
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override
    {
        if (parent.isValid() || row < 0 || count < 1 || row + count > m_entries.size())
            return false;
        beginRemoveRows(parent, row, row + count - 1);
        m_entries.remove(row, count);
        endRemoveRows();
        if (row < m_entries.size())
            emit dataChanged(index(row), index(int(m_entries.size()) - 1), {Qt::DisplayRole});
        return true;
    }

private:
    Caption m_caption;
    QVector<Entry> m_entries;
};

}  // namespace ui
