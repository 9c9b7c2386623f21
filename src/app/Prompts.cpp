/*
 * Lets code on another thread ask the user through prompts that run on the thread of gui_. Each
 * method passes a lambda to RunOn, which returns after it has run there, so the answer can be
 * written into a local of the waiting caller.
 */
#include "app/Prompts.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace app {

void RunOn(QObject* context, const std::function<void()>& fn)
{
    // A blocking queued call to the current thread would wait for itself for ever, so that case
    // runs directly, as does a null context.
    if (!context || context->thread() == QThread::currentThread()) {
        fn();
        return;
    }
    // Waiting here keeps the caller's locals alive while `fn` writes to them by reference. The
    // target thread needs a running event loop and must not itself be waiting for the caller.
    QMetaObject::invokeMethod(context, fn, Qt::BlockingQueuedConnection);
}

void GuiThreadPrompts::Message(BoxKind kind, QObject* owner, const QString& text)
{
    RunOn(gui_, [&] { inner_.Message(kind, owner, text); });
}

Answer GuiThreadPrompts::Question(QuestionKind kind, QObject* owner, const QString& text)
{
    // Cancel is the answer that remains if the lambda never runs.
    Answer a = Answer::Cancel;
    RunOn(gui_, [&] { a = inner_.Question(kind, owner, text); });
    return a;
}

std::optional<proto::ColorRef> GuiThreadPrompts::PickColor(QObject* owner, proto::ColorRef initial)
{
    std::optional<proto::ColorRef> c;
    RunOn(gui_, [&] { c = inner_.PickColor(owner, initial); });
    return c;
}

QStringList GuiThreadPrompts::OpenFiles(QObject* owner, const QString& filter)
{
    QStringList r;
    RunOn(gui_, [&] { r = inner_.OpenFiles(owner, filter); });
    return r;
}

QString GuiThreadPrompts::OpenFile(QObject* owner, const QString& filter)
{
    QString r;
    RunOn(gui_, [&] { r = inner_.OpenFile(owner, filter); });
    return r;
}

QString GuiThreadPrompts::SaveFile(QObject* owner, const QString& filter)
{
    QString r;
    RunOn(gui_, [&] { r = inner_.SaveFile(owner, filter); });
    return r;
}

QString GuiThreadPrompts::Folder(QObject* owner, const QString& title)
{
    QString r;
    RunOn(gui_, [&] { r = inner_.Folder(owner, title); });
    return r;
}

std::optional<int> GuiThreadPrompts::SlotNumber(QObject* owner)
{
    std::optional<int> r;
    RunOn(gui_, [&] { r = inner_.SlotNumber(owner); });
    return r;
}

QString CommErrorText(const QString& operation, const QString& systemText, int portNumber)
{
    return QStringLiteral("WARNING:  %1 Failed with the following error: \n%2\nPort: %3\n")
        .arg(operation, systemText)
        .arg(portNumber);
}

}  // namespace app
