// Prompts for tests: records every box and answers from a script.
#pragma once

#include "core/Prompts.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <deque>

namespace testing {

class FakePrompts : public core::Prompts {
public:
    struct Box {
        core::BoxKind kind;
        QString owner;  // objectName of the owner, empty for none
        QString text;
    };
    struct Asked {
        core::QuestionKind kind;
        QString owner;
        QString text;
    };

    // Scripts: each call takes the next answer; with none left the default
    // (Yes; cancel for choosers) is used.
    void QueueAnswer(core::Answer a) { locked([&] { answers_.push_back(a); }); }
    void QueueColor(std::optional<protocol::ColorRef> c) { locked([&] { colors_.push_back(c); }); }
    void QueueFiles(const QStringList& files) { locked([&] { files_.push_back(files); }); }
    void QueueFile(const QString& file) { locked([&] { file_.push_back(file); }); }
    void QueueFolder(const QString& folder) { locked([&] { folder_.push_back(folder); }); }
    void QueueSlot(std::optional<int> slot) { locked([&] { slots_.push_back(slot); }); }

    QList<Box> Boxes() const;
    QStringList Texts() const;      // texts of the boxes shown, in order
    QList<Asked> Questions() const;
    QString LastText() const;
    void Clear();
    int Count() const;
    // Called (on the showing thread) for each box, after it is recorded.
    std::function<void(const Box&)> onBox;

    void Message(core::BoxKind kind, QObject* owner, const QString& text) override;
    core::Answer Question(core::QuestionKind kind, QObject* owner, const QString& text) override;
    std::optional<protocol::ColorRef> PickColor(QObject* owner, protocol::ColorRef initial) override;
    QStringList OpenFiles(QObject* owner, const QString& filter) override;
    QString OpenFile(QObject* owner, const QString& filter) override;
    QString SaveFile(QObject* owner, const QString& filter) override;
    QString Folder(QObject* owner, const QString& title) override;
    std::optional<int> SlotNumber(QObject* owner) override;

    QList<protocol::ColorRef> colorInitials;  // initial colour of each colour dialog
    QStringList filters;                   // filter of each file dialog

private:
    template <class F>
    void locked(F f)
    {
        QMutexLocker l(&mutex_);
        f();
    }
    mutable QMutex mutex_;
    QList<Box> boxes_;
    QList<Asked> asked_;
    std::deque<core::Answer> answers_;
    std::deque<std::optional<protocol::ColorRef>> colors_;
    std::deque<QStringList> files_;
    std::deque<QString> file_;
    std::deque<QString> folder_;
    std::deque<std::optional<int>> slots_;
};

QString OwnerName(QObject* owner);

}  // namespace testing
