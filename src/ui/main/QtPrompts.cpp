#include "ui/main/QtPrompts.h"

#include "ui/pages/picture/SlotNumberDlg.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

QWidget* QtPrompts::Parent(QObject* owner) const
{
    if (auto* w = qobject_cast<QWidget*>(owner))
        return w;
    return main_;
}

static QString Title()
{
    return QCoreApplication::applicationName();
}

void QtPrompts::Message(core::BoxKind kind, QObject* owner, const QString& text)
{
    QMessageBox box(Parent(owner));
    box.setWindowTitle(kind == core::BoxKind::Error ? QStringLiteral("Application Error") : Title());
    box.setText(QString(text).remove(QLatin1Char('\r')));
    box.setIcon(kind == core::BoxKind::Warning ? QMessageBox::Warning
                : kind == core::BoxKind::Error ? QMessageBox::Critical
                                              : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

core::Answer QtPrompts::Question(core::QuestionKind kind, QObject* owner, const QString& text)
{
    QMessageBox box(Parent(owner));
    box.setWindowTitle(Title());
    box.setText(QString(text).remove(QLatin1Char('\r')));
    const bool cancel = kind == core::QuestionKind::YesNoCancelQuestion;
    box.setIcon(cancel ? QMessageBox::Question : QMessageBox::Warning);
    box.setStandardButtons(cancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                  : QMessageBox::Yes | QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    if (cancel)
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setEscapeButton(cancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes: return core::Answer::Yes;
    case QMessageBox::No: return core::Answer::No;
    default: return cancel ? core::Answer::Cancel : core::Answer::No;
    }
}

std::optional<protocol::ColorRef> QtPrompts::PickColor(QObject* owner, protocol::ColorRef initial)
{
    const QColor c = QColorDialog::getColor(QColor(protocol::RedOf(initial), protocol::GreenOf(initial), protocol::BlueOf(initial)),
                                            Parent(owner), QStringLiteral("颜色"));
    if (!c.isValid())
        return std::nullopt;
    return protocol::MakeColorRef(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

QStringList QtPrompts::OpenFiles(QObject* owner, const QString& filter)
{
    return QFileDialog::getOpenFileNames(Parent(owner), QStringLiteral("打开"), QString(), filter);
}

QString QtPrompts::OpenFile(QObject* owner, const QString& filter)
{
    return QFileDialog::getOpenFileName(Parent(owner), QStringLiteral("打开"), QString(), filter);
}

QString QtPrompts::SaveFile(QObject* owner, const QString& filter)
{
    return QFileDialog::getSaveFileName(Parent(owner), QStringLiteral("另存为"), QString(), filter);
}

QString QtPrompts::Folder(QObject* owner, const QString& title)
{
    return QFileDialog::getExistingDirectory(Parent(owner), title);
}

std::optional<int> QtPrompts::SlotNumber(QObject* owner)
{
    CSlotNumberDlg dlg(*this, Parent(owner));
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.m_nSlot;
}

}  // namespace ui
