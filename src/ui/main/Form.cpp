#include "ui/main/Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

namespace ui {

namespace {
QFont DialogFontAt(int pointSize)
{
    QFont f = DialogFont();
    f.setPointSize(pointSize);
    return f;
}

// The lists' last column is far wider than the view (a whole path): going to
// a row scrolls to it vertically only, so the first columns stay in view.
class RowList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    void scrollTo(const QModelIndex& index, ScrollHint hint) override
    {
        const int x = horizontalScrollBar()->value();
        QTreeWidget::scrollTo(index, hint);
        horizontalScrollBar()->setValue(x);
    }
};
}  // namespace

Form::Form(QWidget* parent, int pointSize) : parent_(parent), units_(DialogFontAt(pointSize))
{
    parent->setFont(DialogFontAt(pointSize));
}

void Form::Resize(int w, int h)
{
    parent_->setFixedSize(units_.X(w), units_.Y(h));
}

void Form::Place(QWidget* w, int x, int y, int width, int height)
{
    const QSize hint = w->sizeHint();
    w->setGeometry(units_.X(x), units_.Y(y), width > 0 ? units_.X(width) : hint.width(),
                   height > 0 ? units_.Y(height) : hint.height());
}

QLabel* Form::Label(const QString& text, int x, int y, int w, int h)
{
    auto* l = new QLabel(text, parent_);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(l, x, y, w, h);
    return l;
}

QLineEdit* Form::Edit(const char* name, int x, int y, int w, int h, Qt::Alignment align)
{
    auto* e = new QLineEdit(parent_);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(align | Qt::AlignVCenter);
    Place(e, x, y, w, h);
    return e;
}

QPlainTextEdit* Form::MultiEdit(const char* name, int x, int y, int w, int h)
{
    auto* e = new QPlainTextEdit(parent_);
    e->setObjectName(QLatin1String(name));
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    e->setTabChangesFocus(false);
    Place(e, x, y, w, h);
    return e;
}

QPushButton* Form::Button(const char* name, const QString& text, int x, int y, int w, int h)
{
    auto* b = new QPushButton(text, parent_);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    Place(b, x, y, w, h);
    return b;
}

QComboBox* Form::Combo(const char* name, const QStringList& items, int x, int y, int w)
{
    auto* c = new QComboBox(parent_);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setMaxVisibleItems(10);
    Place(c, x, y, w, 0);
    c->resize(c->width(), qMax(c->sizeHint().height(), units_.Y(12)));
    return c;
}

QGroupBox* Form::Group(const QString& text, int x, int y, int w, int h)
{
    auto* g = new QGroupBox(text, parent_);
    Place(g, x, y, w, h);
    g->lower();  // behind the controls placed over it
    return g;
}

QCheckBox* Form::Check(const char* name, const QString& text, int x, int y, int w, int h)
{
    auto* c = new QCheckBox(text, parent_);
    c->setObjectName(QLatin1String(name));
    Place(c, x, y, w, h);
    return c;
}

QRadioButton* Form::Radio(const char* name, const QString& text, int x, int y, int w, int h)
{
    auto* r = new QRadioButton(text, parent_);
    r->setObjectName(QLatin1String(name));
    Place(r, x, y, w, h);
    return r;
}

QTreeWidget* Form::List(const char* name, const QList<QPair<QString, int>>& columns, int x, int y, int w, int h)
{
    auto* t = new RowList(parent_);
    t->setObjectName(QLatin1String(name));
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->setAllColumnsShowFocus(true);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    // Styling the items takes their selected look away: give it back, or the
    // selected row's text is drawn in the highlight text colour on white.
    t->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }"
                                    "QTreeView::item:selected { background: palette(highlight); color: palette(highlighted-text); }"));
    t->header()->setSectionsMovable(true);
    t->header()->setStretchLastSection(false);
    QStringList titles;
    for (const auto& c : columns)
        titles << c.first;
    t->setHeaderLabels(titles);
    for (int i = 0; i < columns.size(); ++i)
        t->setColumnWidth(i, columns[i].second);
    Place(t, x, y, w, h);
    return t;
}

}  // namespace ui
