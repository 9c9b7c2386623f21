/*
 * Carries each prompt from a worker thread to the window's thread and brings the answer back.
 * Every method of GuiThreadPrompts packs its call to the inner prompts into a function and passes
 * it to ask() with the answer to give if the window has stopped serving. ask() queues the function
 * and sleeps until the answer is in or shutDown() wakes it. showProblem() is a separate helper
 * that works with any Prompts.
 */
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
    // Guards shutDown and also the answer and done flag of each queued call.
    std::mutex mutex;
    std::condition_variable cv;
    bool shutDown = false;
};

GuiThreadPrompts::GuiThreadPrompts(Prompts& inner, QObject* guiContext)
    : m_inner(inner), m_gui(guiContext), m_shared(std::make_shared<Shared>())
{
}

GuiThreadPrompts::~GuiThreadPrompts()
{
    shutDown();
}

void GuiThreadPrompts::shutDown()
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        // Set under the lock, so a worker cannot test the flag, miss the change and then sleep
        // through the wake-up.
        m_shared->shutDown = true;
    }
    m_shared->cv.notify_all();
}

template <class R>
R GuiThreadPrompts::ask(R fallback, std::function<R()> fn)
{
    // On the window's own thread, queueing and waiting would block the very event loop that has to
    // run the call, so it runs directly.
    if (!m_gui || m_gui->thread() == QThread::currentThread())
        return fn();
    // The answer lives apart from the worker's stack: a worker that gives up
    // at shut-down must not leave the window's thread writing into it.
    struct Call {
        R answer;
        bool done = false;
    };
    auto call = std::make_shared<Call>(Call{fallback});
    QMetaObject::invokeMethod(
        m_gui,
        [call, fn, shared = m_shared] {
            // A call that comes after the shut-down has nobody waiting for it
            // and may find these prompts gone: it shows nothing.
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                if (shared->shutDown)
                    return;
            }
            // Runs without the lock: a box can stay open for long, and meanwhile shutDown() and
            // other workers must be able to take the mutex.
            R answer = fn();
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                call->answer = answer;
                call->done = true;
            }
            // Several workers may sleep on the one condition variable, so all are woken and each
            // tests its own call.
            shared->cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    m_shared->cv.wait(lock, [&] { return call->done || m_shared->shutDown; });
    // An answer that arrived before the worker woke is used even if the shut-down came too.
    return call->done ? call->answer : fallback;
}

void GuiThreadPrompts::message(BoxKind kind, QObject* owner, const QString& text)
{
    // The bool carries nothing; it only gives ask() a result to wait for, so the worker goes on
    // after the box is closed.
    ask<bool>(false, [this, kind, owner, text] {
        m_inner.message(kind, owner, text);
        return true;
    });
}

Answer GuiThreadPrompts::question(QuestionKind kind, QObject* owner, const QString& text)
{
    return ask<Answer>(Answer::Cancel, [this, kind, owner, text] { return m_inner.question(kind, owner, text); });
}

std::optional<protocol::ColorRef> GuiThreadPrompts::pickColor(QObject* owner, protocol::ColorRef initial)
{
    return ask<std::optional<protocol::ColorRef>>(std::nullopt, [this, owner, initial] { return m_inner.pickColor(owner, initial); });
}

QStringList GuiThreadPrompts::openFiles(QObject* owner, const QString& title, const QString& filter)
{
    return ask<QStringList>({}, [this, owner, title, filter] { return m_inner.openFiles(owner, title, filter); });
}

QString GuiThreadPrompts::openFile(QObject* owner, const QString& filter)
{
    return ask<QString>({}, [this, owner, filter] { return m_inner.openFile(owner, filter); });
}

QString GuiThreadPrompts::saveFile(QObject* owner, const QString& filter)
{
    return ask<QString>({}, [this, owner, filter] { return m_inner.saveFile(owner, filter); });
}

QString GuiThreadPrompts::folder(QObject* owner, const QString& title)
{
    return ask<QString>({}, [this, owner, title] { return m_inner.folder(owner, title); });
}

std::optional<int> GuiThreadPrompts::slotNumber(QObject* owner, int current, const SlotRefusal& refusal)
{
    // `refusal` is copied into the call and handed to the inner prompts on the window's thread, so
    // it must not rely on running on the worker's.
    return ask<std::optional<int>>(std::nullopt,
                                   [this, owner, current, refusal] { return m_inner.slotNumber(owner, current, refusal); });
}

bool showProblem(Prompts& prompts, QObject* asker, const std::optional<Problem>& problem)
{
    if (!problem)
        return true;
    // Only the plain box gets an owner; the warning box belongs to the application and is passed
    // nullptr.
    const bool plain = problem->kind == ProblemKind::Busy || problem->kind == ProblemKind::Input;
    prompts.message(plain ? BoxKind::Plain : BoxKind::Warning, plain ? asker : nullptr, problem->text);
    return false;
}

}  // namespace core
