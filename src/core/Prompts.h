// The boxes the tool shows: messages, questions, the colour, file and folder
// choosers and the slot-number dialog. Windows, controllers and jobs ask
// through this interface; the tool's window supplies boxes on screen, tests
// supply scripted answers and read what was shown.
#pragma once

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
    Error,    // "Application Error": stop icon, OK, no owner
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
    virtual void Message(BoxKind kind, QObject* owner, const QString& text) = 0;
    virtual Answer Question(QuestionKind kind, QObject* owner, const QString& text) = 0;
    // The colour dialog, starting at the given colour; nullopt when cancelled.
    virtual std::optional<protocol::ColorRef> PickColor(QObject* owner, protocol::ColorRef initial) = 0;
    // filter: a Qt name filter such as "bmp图片文件(*.bmp)". Empty on cancel.
    virtual QStringList OpenFiles(QObject* owner, const QString& filter) = 0;
    virtual QString OpenFile(QObject* owner, const QString& filter) = 0;
    virtual QString SaveFile(QObject* owner, const QString& filter) = 0;
    virtual QString Folder(QObject* owner, const QString& title) = 0;
    // The slot-number dialog; nullopt when closed without OK.
    virtual std::optional<int> SlotNumber(QObject* owner) = 0;
};

// Prompts with nobody to ask (command line, benchmarks): boxes go nowhere,
// questions get "no", and no file, folder, colour or slot is chosen.
class NoDialogPrompts : public Prompts {
public:
    void Message(BoxKind, QObject*, const QString&) override {}
    Answer Question(QuestionKind, QObject*, const QString&) override { return Answer::No; }
    std::optional<protocol::ColorRef> PickColor(QObject*, protocol::ColorRef) override { return std::nullopt; }
    QStringList OpenFiles(QObject*, const QString&) override { return {}; }
    QString OpenFile(QObject*, const QString&) override { return {}; }
    QString SaveFile(QObject*, const QString&) override { return {}; }
    QString Folder(QObject*, const QString&) override { return {}; }
    std::optional<int> SlotNumber(QObject*) override { return std::nullopt; }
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
    void ShutDown();

    void Message(BoxKind kind, QObject* owner, const QString& text) override;
    Answer Question(QuestionKind kind, QObject* owner, const QString& text) override;
    std::optional<protocol::ColorRef> PickColor(QObject* owner, protocol::ColorRef initial) override;
    QStringList OpenFiles(QObject* owner, const QString& filter) override;
    QString OpenFile(QObject* owner, const QString& filter) override;
    QString SaveFile(QObject* owner, const QString& filter) override;
    QString Folder(QObject* owner, const QString& title) override;
    std::optional<int> SlotNumber(QObject* owner) override;

private:
    template <class R>
    R Ask(R fallback, std::function<R()> fn);

    struct Shared;
    Prompts& inner_;
    QObject* gui_;
    // Shared with the calls still queued for the window's thread, which
    // may outlive these prompts.
    std::shared_ptr<Shared> shared_;
};

// Formats the "Application Error" text for a failed port operation.
QString CommErrorText(const QString& operation, const QString& systemText, int portNumber);

}  // namespace core
