// What the window shows of the link: the status line, the port button's
// caption and the rows of the rate list. All of it is read from the link's
// state when shown; the link itself knows no texts of the window and no rows.
#pragma once

#include <QString>
#include <QStringList>

namespace comm {
class LinkController;
}

namespace ui {

class LinkPresenter {
public:
    explicit LinkPresenter(const comm::LinkController& link);

    // The rate the list shows and the next opening uses: the link's since
    // it last opened or changed rate, the remembered one before that.
    int rate() const { return m_rate; }
    void setRate(int baud) { m_rate = baud; }

    QString statusText() const;
    QString portButtonCaption() const;

    static QString closedStatusText();
    static QString openStatusText(const QString& portName, int baud);

    // The rate list: one row per rate of the table, in its order.
    static QStringList rateRows();
    static int rowOfRate(int baud);  // -1 for a rate outside the table
    static int rateAtRow(int row);   // 0 for a row outside the list

private:
    const comm::LinkController& m_link;
    int m_rate;
};

}  // namespace ui
