#include "ui/main/Form.h"

#include "ui/main/RowListView.h"
#include "ui/main/RowTableView.h"
#include "ui/main/Translatable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace ui {

namespace {
QFont dialogFontAt(int pointSize)
{
    QFont f = dialogFont();
    f.setPointSize(pointSize);
    return f;
}

// A push button that may shrink to its text and margins: the style's
// least width of a button (80 pixels) would make rows of short captions
// wider than the window.
class Button : public QPushButton {
public:
    using QPushButton::QPushButton;
    QSize minimumSizeHint() const override
    {
        QStyleOptionButton option;
        initStyleOption(&option);
        const QSize text = fontMetrics().size(Qt::TextShowMnemonic, QPushButton::text());
        const QSize least = style()->sizeFromContents(QStyle::CT_PushButton, &option, text, this);
        const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
        return {qMin(least.width(), text.width() + 2 * style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this) + 2 * frame),
                QPushButton::minimumSizeHint().height()};
    }
};
// A line edit for a few digits: it asks for the room of those digits, not
// for the room of a line of text, and grows only where a layout has room.
class ShortEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QSize sizeHint() const override { return {minimumWidth(), QLineEdit::sizeHint().height()}; }
};
}  // namespace

Form::Form(QWidget* parent, int pointSize) : m_parent(parent), m_units(dialogFontAt(pointSize))
{
    parent->setFont(dialogFontAt(pointSize));
}

Form::Form(QWidget* parent, const char* context) : Form(parent)
{
    m_context = context;
}

const char* Form::context() const
{
    return m_context ? m_context : m_parent->metaObject()->className();
}

QLabel* Form::label(const char* source)
{
    auto* l = new QLabel(m_parent);
    setSourceText(l, context(), source);
    return l;
}

QLabel* Form::label(const QString& text)
{
    return new QLabel(text, m_parent);
}

QLineEdit* Form::edit(const char* name, int chars, Qt::Alignment align)
{
    auto* e = new ShortEdit(m_parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(align | Qt::AlignVCenter);
    // Room for `chars` digits and the edit's frame; the layout may widen it.
    const int digits = e->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0')));
    e->setMinimumWidth(digits + 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 6);
    e->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return e;
}

QPlainTextEdit* Form::multiEdit(const char* name)
{
    auto* e = new QPlainTextEdit(m_parent);
    e->setObjectName(QLatin1String(name));
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    e->setTabChangesFocus(true);
    // Layouts give it the room left over; it asks for little of its own.
    e->setMinimumSize(m_units.pixelsX(40), m_units.pixelsY(24));
    e->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return e;
}

RowListView* Form::rowList(const char* name)
{
    auto* v = new RowListView(m_parent);
    v->setObjectName(QLatin1String(name));
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->setMinimumSize(m_units.pixelsX(40), m_units.pixelsY(24));
    v->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return v;
}

QPushButton* Form::button(const char* name, const char* source, const char* toolTip)
{
    auto* b = new Button(m_parent);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (source)
        setSourceText(b, context(), source);
    if (toolTip)
        setSourceToolTip(b, context(), toolTip);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QComboBox* Form::combo(const char* name, const QList<const char*>& sources)
{
    QStringList items;
    for (const char* s : sources)
        items << QString::fromUtf8(s);
    QComboBox* c = combo(name, items);
    setSourceItems(c, context(), sources);
    return c;
}

QComboBox* Form::combo(const char* name, const QStringList& items)
{
    auto* c = new QComboBox(m_parent);
    c->setObjectName(QLatin1String(name));
    // As wide as its longest item in the language shown (set while it is
    // empty: setting it measures every item).
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    c->addItems(items);
    c->setMaxVisibleItems(10);
    return c;
}

QGroupBox* Form::group(const char* source)
{
    auto* g = new QGroupBox(m_parent);
    setSourceText(g, context(), source);
    return g;
}

QCheckBox* Form::check(const char* name, const char* source)
{
    auto* c = new QCheckBox(m_parent);
    setSourceText(c, context(), source);
    c->setObjectName(QLatin1String(name));
    return c;
}

QRadioButton* Form::radio(const char* name, const char* source)
{
    auto* r = new QRadioButton(m_parent);
    setSourceText(r, context(), source);
    r->setObjectName(QLatin1String(name));
    return r;
}

RowTableView* Form::table(const char* name)
{
    auto* t = new RowTableView(m_parent);
    t->setObjectName(QLatin1String(name));
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    t->setMinimumSize(m_units.pixelsX(60), m_units.pixelsY(30));
    t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return t;
}

}  // namespace ui
