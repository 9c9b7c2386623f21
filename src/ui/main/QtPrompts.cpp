/*
 * Answers the program's requests for messages, questions, colours, files and slot numbers with
 * modal Qt dialogs, so each call blocks until the user has finished. Every dialog gets its parent
 * window from parent(), and dismissal is turned into a plain result: No or Cancel, nullopt, or an
 * empty path or list. The file and folder pickers share startFolder and remember, which keep a
 * last folder for each kind of picker when settings are present.
 */
#include "ui/main/QtPrompts.h"

#include "app/Palette.h"
#include "app/Settings.h"
#include "ui/main/AboutDialog.h"
#include "ui/pages/picture/SlotNumberDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

// The owner may be any QObject. One that is not a widget, or is null, fails the cast and the main
// window is used instead.
QWidget* QtPrompts::parent(QObject* owner) const
{
    if (auto* w = qobject_cast<QWidget*>(owner))
        return w;
    return m_main;
}

void QtPrompts::message(core::BoxKind kind, QObject* owner, const QString& text)
{
    QMessageBox box(parent(owner));
    box.setWindowTitle(toolName());
    // Texts may carry "\r\n" line ends; dropping the "\r" leaves "\n". The work is done on a copy
    // because text is const.
    box.setText(QString(text).remove(QLatin1Char('\r')));
    box.setIcon(kind == core::BoxKind::Warning ? QMessageBox::Warning
                : kind == core::BoxKind::Error ? QMessageBox::Critical
                                              : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    // The button exists only after setStandardButtons, so the caption must be set afterwards.
    box.button(QMessageBox::Ok)->setText(QCoreApplication::translate("ui::QtPrompts", "确定"));
    box.exec();
}

core::Answer QtPrompts::question(core::QuestionKind kind, QObject* owner, const QString& text)
{
    QMessageBox box(parent(owner));
    box.setWindowTitle(toolName());
    box.setText(QString(text).remove(QLatin1Char('\r')));
    // This one flag settles the icon, the buttons, the Esc result and the fallback answer, which
    // must agree with each other.
    const bool cancel = kind == core::QuestionKind::YesNoCancelQuestion;
    box.setIcon(cancel ? QMessageBox::Question : QMessageBox::Warning);
    box.setStandardButtons(cancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                  : QMessageBox::Yes | QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("ui::QtPrompts", "是(&Y)"));
    box.button(QMessageBox::No)->setText(QCoreApplication::translate("ui::QtPrompts", "否(&N)"));
    if (cancel)
        box.button(QMessageBox::Cancel)->setText(QCoreApplication::translate("ui::QtPrompts", "取消"));
    // Esc and the close box count as this button, so dismissing a question never means Yes.
    box.setEscapeButton(cancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes: return core::Answer::Yes;
    case QMessageBox::No: return core::Answer::No;
    default: return cancel ? core::Answer::Cancel : core::Answer::No;
    }
}

std::optional<protocol::ColorRef> QtPrompts::pickColor(QObject* owner, protocol::ColorRef initial)
{
    const QColor c = QColorDialog::getColor(QColor(app::rgbOf(initial)),
                                            parent(owner), QCoreApplication::translate("ui::QtPrompts", "颜色"));
    // QColorDialog returns an invalid colour when cancelled, which keeps a cancel distinct from
    // choosing black.
    if (!c.isValid())
        return std::nullopt;
    return protocol::makeColorRef(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

QString QtPrompts::startFolder(const char* kind) const
{
    return m_settings ? m_settings->lastFolder(QLatin1String(kind)) : QString();
}

void QtPrompts::remember(const char* kind, const QString& path, bool isFolder)
{
    // The path can be empty here, because openFile, saveFile and folder pass on a cancelled choice
    // unchanged.
    if (m_settings)
        m_settings->rememberFolder(QLatin1String(kind), path, isFolder);
}

QStringList QtPrompts::openFiles(QObject* owner, const QString& title, const QString& filter)
{
    // Files picked together come from one folder, so the first stands for them all. The check
    // below is needed because constFirst requires a non-empty list.
    const QStringList files = QFileDialog::getOpenFileNames(parent(owner), title, startFolder("open"), filter);
    if (!files.isEmpty())
        remember("open", files.constFirst());
    return files;
}

QString QtPrompts::openFile(QObject* owner, const QString& filter)
{
    const QString file = QFileDialog::getOpenFileName(parent(owner), QCoreApplication::translate("ui::QtPrompts", "打开"), startFolder("open"), filter);
    remember("open", file);
    return file;
}

QString QtPrompts::saveFile(QObject* owner, const QString& filter)
{
    const QString file = QFileDialog::getSaveFileName(parent(owner), QCoreApplication::translate("ui::QtPrompts", "另存为"), startFolder("save"), filter);
    remember("save", file);
    return file;
}

QString QtPrompts::folder(QObject* owner, const QString& title)
{
    const QString chosen = QFileDialog::getExistingDirectory(parent(owner), title, startFolder("folder"));
    // The true marks the path as the folder itself, not as a file inside it.
    remember("folder", chosen, true);
    return chosen;
}

std::optional<int> QtPrompts::slotNumber(QObject* owner, int current, const SlotRefusal& refusal)
{
    SlotNumberDialog dlg(*this, current, refusal, parent(owner));
    // A cancel gives nullopt, so any number, including 0, remains usable as a slot.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.slot();
}

}  // namespace ui
