/*
 * Keeps each text's source and translation context as dynamic properties on the widget that shows
 * it. The setters store the source first and then show its translation; retranslate later walks
 * the widget tree and repeats the second step from the stored properties. A widget without such
 * properties is left alone.
 */
#include "ui/main/Translatable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

namespace ui {

namespace {
// Text and items share one context property, so the last of the two set on a widget decides it for
// both. Tooltips have their own and may come from another class.
const char kContext[] = "sourceContext";
const char kText[] = "sourceText";
const char kItems[] = "sourceItems";
const char kToolTip[] = "sourceToolTip";
const char kToolTipContext[] = "sourceToolTipContext";

QString translated(const QByteArray& context, const QByteArray& source)
{
    return QCoreApplication::translate(context.constData(), source.constData());
}

void remember(QWidget* w, const char* context, const char* property, const QVariant& value)
{
    w->setProperty(kContext, QByteArray(context));
    w->setProperty(property, value);
}

QVariant sourceList(const QList<const char*>& sources)
{
    QList<QByteArray> list;
    // A null source keeps its place as an empty entry, so that entry i still belongs to item i;
    // applyItems skips it.
    for (const char* s : sources)
        list << (s ? QByteArray(s) : QByteArray());
    return QVariant::fromValue(list);
}

// Check boxes and radio buttons are covered by QAbstractButton. Any widget of no listed kind gets
// its window title set.
void applyText(QWidget* w)
{
    const QString text = translated(w->property(kContext).toByteArray(), w->property(kText).toByteArray());
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(text);
    else
        w->setWindowTitle(text);
}

void applyItems(QWidget* w)
{
    const QByteArray context = w->property(kContext).toByteArray();
    const auto sources = w->property(kItems).value<QList<QByteArray>>();
    for (int i = 0; i < sources.size(); ++i) {
        if (sources[i].isEmpty())
            continue;
        const QString text = translated(context, sources[i]);
        // Items must exist before their texts are set: sources beyond the count are ignored, and
        // no item is added.
        if (auto* box = qobject_cast<QComboBox*>(w); box && i < box->count())
            box->setItemText(i, text);
        else if (auto* tabs = qobject_cast<QTabWidget*>(w); tabs && i < tabs->count())
            tabs->setTabText(i, text);
    }
}
}  // namespace

void setSourceText(QWidget* w, const char* context, const char* source)
{
    remember(w, context, kText, QByteArray(source));
    applyText(w);
}

void setSourceToolTip(QWidget* w, const char* context, const char* source)
{
    w->setProperty(kToolTip, QByteArray(source));
    w->setProperty(kToolTipContext, QByteArray(context));
    w->setToolTip(translated(context, source));
}

QString sourceToolTip(const QWidget* w)
{
    // A property that was never set reads as a null QVariant, which tells a plain tooltip from one
    // with a source.
    if (w->property(kToolTip).isNull())
        return w->toolTip();
    return translated(w->property(kToolTipContext).toByteArray(), w->property(kToolTip).toByteArray());
}

void setSourceItems(QComboBox* box, const char* context, const QList<const char*>& sources)
{
    remember(box, context, kItems, sourceList(sources));
    applyItems(box);
}

void setSourceTabs(QTabWidget* tabs, const char* context, const QList<const char*>& sources)
{
    remember(tabs, context, kItems, sourceList(sources));
    applyItems(tabs);
}

void retranslate(QWidget* root)
{
    // findChildren searches the whole tree below root but leaves out root itself, whose window
    // title may need setting too.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (!w->property(kText).isNull())
            applyText(w);
        if (!w->property(kItems).isNull())
            applyItems(w);
        if (!w->property(kToolTip).isNull())
            w->setToolTip(translated(w->property(kToolTipContext).toByteArray(), w->property(kToolTip).toByteArray()));
    }
}

}  // namespace ui
