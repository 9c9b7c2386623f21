#include "ui/main/AboutDialog.h"

#include "ui/main/Form.h"
#include "ui/main/Translatable.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace ui {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setSourceText(this, metaObject()->className(), QT_TR_NOOP("关于 TAVRIN_PC"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Form form(this);
    form.resize(235, 55);
    QLabel* icon = form.label(QString(), 11, 17, 21, 20);
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    form.label(QT_TR_NOOP("TAVRIN_PC A II 版"), 40, 10, 119, 8);
    form.label(QT_TR_NOOP("串口液晶模组控制与下载工具"), 40, 25, 119, 8);
    QPushButton* ok = form.button("okButton", QT_TR_NOOP("确定"), 178, 7, 50, 14);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutDialog::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslate(this);
    QDialog::changeEvent(e);
}

}  // namespace ui
