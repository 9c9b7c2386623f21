// The boxes the tool shows: messages, questions, the colour, file and folder
// choosers and the slot-number dialog. Windows, controllers and jobs ask
// through this interface; the tool's window supplies boxes on screen, tests
// supply scripted answers and read what was shown.
#pragma once

#include "core/Problem.h"
#include "protocol/Rgb565.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace core {

enum class BoxKind {
    Warning,  // the application's box: exclamation icon, OK, application title
    Plain,    // owned by the window whose handler shows it: no icon, OK
    Error,    // the application's box with the stop icon: OK, no owner
};

enum class QuestionKind {
    YesNoWarning,          // Yes/No with the exclamation icon
    YesNoCancelQuestion,   // Yes/No/Cancel with the question icon
};

enum class Answer { Yes, No, Cancel };

class Prompts {
public:
    virtual ~Prompts() = default;

    // owner: the window a plain box belongs to (nullptr: the application).
    virtual void message(BoxKind kind, QObject* owner, const QString& text) = 0;
    virtual Answer question(QuestionKind kind, QObject* owner, const QString& text) = 0;
    // The colour dialog, starting at the given colour; nullopt when cancelled.
    virtual std::optional<protocol::ColorRef> pickColor(QObject* owner, protocol::ColorRef initial) = 0;
    // filter: a Qt name filter such as "bmp图片文件(*.bmp)". Empty on cancel.
    // The chooser of several files is titled `title` (what to choose, how).
    virtual QStringList openFiles(QObject* owner, const QString& title, const QString& filter) = 0;
    virtual QString openFile(QObject* owner, const QString& filter) = 0;
    virtual QString saveFile(QObject* owner, const QString& filter) = 0;
    virtual QString folder(QObject* owner, const QString& title) = 0;
    // The slot-number dialog, opening at `current`. OK with a slot that
    // `refusal` answers with a text shows that text and keeps the dialog
    // open; nullopt when closed without OK.
    using SlotRefusal = std::function<QString(int slot)>;
    virtual std::optional<int> slotNumber(QObject* owner, int current, const SlotRefusal& refusal) = 0;
};

// Prompts with nobody to ask (command line, benchmarks): boxes go nowhere,
// questions get "no", and no file, folder, colour or slot is chosen.
class NoDialogPrompts : public Prompts {
public:
    void message(BoxKind, QObject*, const QString&) override {}
    Answer question(QuestionKind, QObject*, const QString&) override { return Answer::No; }
    std::optional<protocol::ColorRef> pickColor(QObject*, protocol::ColorRef) override { return std::nullopt; }
    QStringList openFiles(QObject*, const QString&, const QString&) override { return {}; }
    QString openFile(QObject*, const QString&) override { return {}; }
    QString saveFile(QObject*, const QString&) override { return {}; }
    QString folder(QObject*, const QString&) override { return {}; }
    std::optional<int> slotNumber(QObject*, int, const SlotRefusal&) override { return std::nullopt; }
};

// Wraps prompts so that every call, from any thread, runs on the thread of
// `guiContext` (the window's thread) and the caller waits for the answer.
// Once the window's thread has stopped serving boxes (ShutDown), a worker
// that asks gets "cancel" at once instead of waiting for ever.
class GuiThreadPrompts : public Prompts {
public:
    GuiThreadPrompts(Prompts& inner, QObject* guiContext);
    ~GuiThreadPrompts() override;

    // The window's event loop has ended: no box will be shown any more.
    void shutDown();

    void message(BoxKind kind, QObject* owner, const QString& text) override;
    Answer question(QuestionKind kind, QObject* owner, const QString& text) override;
    std::optional<protocol::ColorRef> pickColor(QObject* owner, protocol::ColorRef initial) override;
    QStringList openFiles(QObject* owner, const QString& title, const QString& filter) override;
    QString openFile(QObject* owner, const QString& filter) override;
    QString saveFile(QObject* owner, const QString& filter) override;
    QString folder(QObject* owner, const QString& title) override;
    std::optional<int> slotNumber(QObject* owner, int current, const SlotRefusal& refusal) override;

private:
    template <class R>
    R ask(R fallback, std::function<R()> fn);

    struct Shared;
    Prompts& m_inner;
    QObject* m_gui;
    // Shared with the calls still queued for the window's thread, which
    // may outlive these prompts.
    std::shared_ptr<Shared> m_shared;
};

// Shows a problem as its box: a busy link or an entry to correct in a plain
// box of the window that asked (`asker`), anything else in the
// application's warning box. False when there was one.
bool showProblem(Prompts& prompts, QObject* asker, const std::optional<Problem>& problem);

}  // namespace core
