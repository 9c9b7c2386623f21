/*
 * Shows a small dialog with the window icon, the tool's name and version, a one-line description
 * and an OK button. Form makes the labels and the button, and the nested layouts place them. The
 * window title joins a translated pattern with the tool's name, so retranslateUi composes it both
 * at construction and after a change of language.
 */
#include "ui/main/AboutDialog.h"

#include "BuildConfig.h"

#include "ui/main/Form.h"
#include "ui/main/Translatable.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {

QString toolName()
{
    return QStringLiteral("PanelTool");
}

QString toolTitle()
{
    return toolName() + QLatin1Char(' ') + QLatin1String(build::kVersion);
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Form form(this);
    QLabel* icon = form.label(QString());
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    m_name = form.label(toolTitle());
    m_name->setObjectName(QStringLiteral("nameLabel"));
    QLabel* what = form.label(QT_TR_NOOP("串口液晶模组控制与下载工具"));
    QPushButton* ok = form.button("okButton", QT_TR_NOOP("确定"));
    ok->setMinimumWidth(form.units().pixelsX(50));
    auto* texts = new QVBoxLayout;
    texts->addWidget(m_name);
    texts->addWidget(what);
    texts->addStretch(1);
    auto* row = new QHBoxLayout(this);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addSpacing(form.units().pixelsX(6));
    row->addLayout(texts, 1);
    row->addWidget(ok, 0, Qt::AlignTop);
    // Ties the dialog to the size its layout asks for: it cannot be dragged larger, and it adapts
    // when translated texts change length.
    row->setSizeConstraint(QLayout::SetFixedSize);
    // Form::button switches autoDefault off, so Enter reaches this button through an explicit
    // default.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    retranslateUi();
}

void AboutDialog::retranslateUi()
{
    setWindowTitle(tr("关于 %1").arg(toolName()));
}

void AboutDialog::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange) {
        retranslate(this);
        retranslateUi();
    }
    QDialog::changeEvent(e);
}

}  // namespace ui
