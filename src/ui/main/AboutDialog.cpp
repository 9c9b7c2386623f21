#include "ui/main/AboutDialog.h"

#include "ui/main/Form.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace ui {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于 TAVRIN_PC"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Form form(this);
    form.resize(235, 55);
    QLabel* icon = form.label(QString(), 11, 17, 21, 20);
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    form.label(QStringLiteral("TAVRIN_PC A II 版"), 40, 10, 119, 8);
    form.label(QStringLiteral("串口液晶模组控制与下载工具"), 40, 25, 119, 8);
    QPushButton* ok = form.button("okButton", QStringLiteral("确定"), 178, 7, 50, 14);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace ui
