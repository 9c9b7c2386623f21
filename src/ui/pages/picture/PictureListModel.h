// The picture list of the picture page: the one list the page shows and the
// downloads read. Columns: slot, file name, the picture's size in pixels,
// fit, dither and what the last download did with the row (stored or
// failed); a row's tooltip is its full path. Rows are changed only here, on
// the window's thread, under a lock that the download workers' reads take
// too (they read row i when they reach it).
#pragma once

#include "app/PictureList.h"

#include <QAbstractTableModel>
#include <QMutex>
#include <QSize>
#include <QVector>

namespace ui {

// How the choices are named in the lists and the columns, in the order of
// imaging's tables (context "ui::PicturePage").
QList<const char*> fitSources();
QList<const char*> ditherSources();
int fitIndex(imaging::Fit fit);
int ditherIndex(imaging::Dither dither);

class PictureListModel : public QAbstractTableModel, public app::PictureRowSource {
    Q_OBJECT
public:
    enum Column { SlotColumn, NameColumn, SizeColumn, FitColumn, DitherColumn, StateColumn, ColumnCount };
    // What the last download did with a row.
    enum class State { None, Stored, Failed };

    explicit PictureListModel(QObject* parent = nullptr);

    // For the workers (any thread).
    int rowCount() const override;
    int selectedRow() const override;
    app::PictureRow row(int index) const override;
    NumberedRow numberedRow(int index) const override;
    QVector<app::PictureRow> rows() const;

    // The window's thread.
    void insert(int at, const QVector<app::PictureRow>& rows);
    void clear();
    void setSlotText(int row, const QString& slotText);
    void setChoices(int row, imaging::Fit fit, imaging::Dither dither);
    void setState(int row, State state);
    // The row that carries `number` now (numberedRow), or -1 when it has gone.
    int rowOfNumber(quint64 number) const;
    State state(int row) const;
    // The view's selection, as the downloads read it.
    void setSelectedRow(int row);
    // Header and choice names again, in the language chosen now.
    void retranslate();

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count, const QModelIndex& destinationParent,
                  int destinationChild) override;

private:
    struct Entry {
        app::PictureRow row;
        QSize size;  // of the file, read once when the row is added; empty when unreadable
        State state = State::None;
        quint64 number = 0;
    };
    void changed(int row, int column);

    mutable QMutex m_mutex;
    QVector<Entry> m_entries;
    int m_selected = -1;
    quint64 m_lastNumber = 0;  // window's thread
};

}  // namespace ui
