// The port list of the window: COM1-COM19, then the machine's ports (USB
// adapters first, panelsim's link when one runs), and last the built-in
// virtual module, always there. Its rows follow what is plugged in: they
// are made again when the list opens and whenever refresh() is called, and
// the chosen port stays chosen; a chosen port that has gone keeps its row,
// marked, until another is chosen. Closed, it is as wide as its own rows
// need.
#pragma once

#include <QComboBox>

namespace comm {
class PortList;
}

namespace ui {

class PortBox : public QComboBox {
    Q_OBJECT
public:
    // `ports` may be null: COM1-COM19 and the built-in module only.
    explicit PortBox(comm::PortList* ports, QWidget* parent = nullptr);

    // The rows again from the port list.
    void refresh();
    // Row `index` is one of the machine's ports or the built-in module (not
    // a COM number).
    static bool isListedRow(int index);
    // Row `index` is the built-in virtual module (the last row).
    bool isBuiltinRow(int index) const;
    QString pathAt(int index) const;
    // The text the closed box shows for row `index`: the built-in module by
    // its short name, any other row as listed.
    QString shownText(int index) const;
    QString nameAt(int index) const;
    // Shows COM<port>, or the listed port of `path`.
    void showCom(int port);
    void showListed(const QString& path, const QString& name);
    void showBuiltin();

    void showPopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void insertListed(int row, const QString& path, const QString& name, const QString& label, const QString& tip);
    void addBuiltin();
    int ownRowsWidth() const;
    void fitView();
    int builtinRow() const { return count() - 1; }

    comm::PortList* m_ports;
};

}  // namespace ui
