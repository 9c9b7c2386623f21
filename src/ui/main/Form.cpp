#include "ui/main/Form.h"

#include "ui/main/Translatable.h"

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
QFont dialogFontAt(int pointSize)
{
    QFont f = dialogFont();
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

Form::Form(QWidget* parent, int pointSize) : m_parent(parent), m_units(dialogFontAt(pointSize))
{
    parent->setFont(dialogFontAt(pointSize));
}

void Form::resize(int w, int h)
{
    m_parent->setFixedSize(m_units.pixelsX(w), m_units.pixelsY(h));
}

void Form::place(QWidget* w, int x, int y, int width, int height)
{
    const QSize hint = w->sizeHint();
    w->setGeometry(m_units.pixelsX(x), m_units.pixelsY(y), width > 0 ? m_units.pixelsX(width) : hint.width(),
                   height > 0 ? m_units.pixelsY(height) : hint.height());
}

const char* Form::context() const
{
    return m_parent->metaObject()->className();
}

QLabel* Form::label(const char* source, int x, int y, int w, int h)
{
    auto* l = new QLabel(m_parent);
    // A label without a width keeps the width of its text in every language.
    l->setProperty(kFitsTextProperty, w == 0);
    setSourceText(l, context(), source);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(l, x, y, w, h);
    return l;
}

QLabel* Form::label(const QString& text, int x, int y, int w, int h)
{
    auto* l = new QLabel(text, m_parent);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(l, x, y, w, h);
    return l;
}

QLineEdit* Form::edit(const char* name, int x, int y, int w, int h, Qt::Alignment align)
{
    auto* e = new QLineEdit(m_parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(align | Qt::AlignVCenter);
    place(e, x, y, w, h);
    return e;
}

QPlainTextEdit* Form::multiEdit(const char* name, int x, int y, int w, int h)
{
    auto* e = new QPlainTextEdit(m_parent);
    e->setObjectName(QLatin1String(name));
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    e->setTabChangesFocus(false);
    place(e, x, y, w, h);
    return e;
}

QPushButton* Form::button(const char* name, const char* source, int x, int y, int w, int h)
{
    auto* b = new QPushButton(m_parent);
    if (source)
        setSourceText(b, context(), source);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    place(b, x, y, w, h);
    return b;
}

QComboBox* Form::combo(const char* name, const QList<const char*>& sources, int x, int y, int w)
{
    QStringList items;
    for (const char* s : sources)
        items << QString::fromUtf8(s);
    QComboBox* c = combo(name, items, x, y, w);
    setSourceItems(c, context(), sources);
    return c;
}

QComboBox* Form::combo(const char* name, const QStringList& items, int x, int y, int w)
{
    auto* c = new QComboBox(m_parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setMaxVisibleItems(10);
    place(c, x, y, w, 0);
    c->resize(c->width(), qMax(c->sizeHint().height(), m_units.pixelsY(12)));
    return c;
}

QGroupBox* Form::group(const char* source, int x, int y, int w, int h)
{
    auto* g = new QGroupBox(m_parent);
    setSourceText(g, context(), source);
    place(g, x, y, w, h);
    g->lower();  // behind the controls placed over it
    return g;
}

QCheckBox* Form::check(const char* name, const char* source, int x, int y, int w, int h)
{
    auto* c = new QCheckBox(m_parent);
    setSourceText(c, context(), source);
    c->setObjectName(QLatin1String(name));
    place(c, x, y, w, h);
    return c;
}

QRadioButton* Form::radio(const char* name, const char* source, int x, int y, int w, int h)
{
    auto* r = new QRadioButton(m_parent);
    r->setProperty(kFitsTextProperty, w == 0);
    setSourceText(r, context(), source);
    r->setObjectName(QLatin1String(name));
    place(r, x, y, w, h);
    return r;
}

QTreeWidget* Form::list(const char* name, const QList<QPair<const char*, int>>& columns, int x, int y, int w, int h)
{
    auto* t = new RowList(m_parent);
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
    QList<const char*> sources;
    for (const auto& c : columns) {
        titles << QString();
        sources << c.first;
    }
    t->setHeaderLabels(titles);
    setSourceColumns(t, context(), sources);
    for (int i = 0; i < columns.size(); ++i)
        t->setColumnWidth(i, columns[i].second);
    place(t, x, y, w, h);
    return t;
}

}  // namespace ui
