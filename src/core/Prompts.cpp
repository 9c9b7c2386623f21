#include "core/Prompts.h"

#include <QMetaObject>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace core {

// What a waiting worker and the window's thread share: the shut-down flag
// and the wake-up of waiting workers.
struct GuiThreadPrompts::Shared {
    std::mutex mutex;
    std::condition_variable cv;
    bool shutDown = false;
};

GuiThreadPrompts::GuiThreadPrompts(Prompts& inner, QObject* guiContext)
    : inner_(inner), gui_(guiContext), shared_(std::make_shared<Shared>())
{
}

GuiThreadPrompts::~GuiThreadPrompts()
{
    ShutDown();
}

void GuiThreadPrompts::ShutDown()
{
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->shutDown = true;
    }
    shared_->cv.notify_all();
}

template <class R>
R GuiThreadPrompts::Ask(R fallback, std::function<R()> fn)
{
    if (!gui_ || gui_->thread() == QThread::currentThread())
        return fn();
    // The answer lives apart from the worker's stack: a worker that gives up
    // at shut-down must not leave the window's thread writing into it.
    struct Call {
        R answer;
        bool done = false;
    };
    auto call = std::make_shared<Call>(Call{fallback});
    QMetaObject::invokeMethod(
        gui_,
        [call, fn, shared = shared_] {
            // A call that comes after the shut-down has nobody waiting for it
            // and may find these prompts gone: it shows nothing.
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                if (shared->shutDown)
                    return;
            }
            R answer = fn();
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                call->answer = answer;
                call->done = true;
            }
            shared->cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(shared_->mutex);
    shared_->cv.wait(lock, [&] { return call->done || shared_->shutDown; });
    return call->done ? call->answer : fallback;
}

void GuiThreadPrompts::Message(BoxKind kind, QObject* owner, const QString& text)
{
    Ask<bool>(false, [this, kind, owner, text] {
        inner_.Message(kind, owner, text);
        return true;
    });
}

Answer GuiThreadPrompts::Question(QuestionKind kind, QObject* owner, const QString& text)
{
    return Ask<Answer>(Answer::Cancel, [this, kind, owner, text] { return inner_.Question(kind, owner, text); });
}

std::optional<protocol::ColorRef> GuiThreadPrompts::PickColor(QObject* owner, protocol::ColorRef initial)
{
    return Ask<std::optional<protocol::ColorRef>>(std::nullopt, [this, owner, initial] { return inner_.PickColor(owner, initial); });
}

QStringList GuiThreadPrompts::OpenFiles(QObject* owner, const QString& filter)
{
    return Ask<QStringList>({}, [this, owner, filter] { return inner_.OpenFiles(owner, filter); });
}

QString GuiThreadPrompts::OpenFile(QObject* owner, const QString& filter)
{
    return Ask<QString>({}, [this, owner, filter] { return inner_.OpenFile(owner, filter); });
}

QString GuiThreadPrompts::SaveFile(QObject* owner, const QString& filter)
{
    return Ask<QString>({}, [this, owner, filter] { return inner_.SaveFile(owner, filter); });
}

QString GuiThreadPrompts::Folder(QObject* owner, const QString& title)
{
    return Ask<QString>({}, [this, owner, title] { return inner_.Folder(owner, title); });
}

std::optional<int> GuiThreadPrompts::SlotNumber(QObject* owner)
{
    return Ask<std::optional<int>>(std::nullopt, [this, owner] { return inner_.SlotNumber(owner); });
}

QString CommErrorText(const QString& operation, const QString& systemText, int portNumber)
{
    return QStringLiteral("WARNING:  %1 Failed with the following error: \n%2\nPort: %3\n")
        .arg(operation, systemText)
        .arg(portNumber);
}

}  // namespace core
