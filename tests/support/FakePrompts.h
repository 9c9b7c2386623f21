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
    void queueAnswer(core::Answer a) { locked([&] { m_answers.push_back(a); }); }
    void queueColor(std::optional<protocol::ColorRef> c) { locked([&] { m_colors.push_back(c); }); }
    void queueFiles(const QStringList& files) { locked([&] { m_files.push_back(files); }); }
    void queueFile(const QString& file) { locked([&] { m_file.push_back(file); }); }
    void queueFolder(const QString& folder) { locked([&] { m_folder.push_back(folder); }); }
    void queueSlot(std::optional<int> slot) { locked([&] { m_slots.push_back(slot); }); }

    QList<Box> boxes() const;
    QStringList texts() const;      // texts of the boxes shown, in order
    QList<Asked> questions() const;
    QString lastText() const;
    void clear();
    int count() const;
    // Called (on the showing thread) for each box, after it is recorded.
    std::function<void(const Box&)> onBox;

    void message(core::BoxKind kind, QObject* owner, const QString& text) override;
    core::Answer question(core::QuestionKind kind, QObject* owner, const QString& text) override;
    std::optional<protocol::ColorRef> pickColor(QObject* owner, protocol::ColorRef initial) override;
    QStringList openFiles(QObject* owner, const QString& title, const QString& filter) override;
    QString openFile(QObject* owner, const QString& filter) override;
    QString saveFile(QObject* owner, const QString& filter) override;
    QString folder(QObject* owner, const QString& title) override;
    // Answers from the script; an answer the refusal refuses is shown as the
    // dialog shows it (a warning box) and the next one is taken.
    std::optional<int> slotNumber(QObject* owner, int current, const SlotRefusal& refusal) override;

    QList<protocol::ColorRef> colorInitials;  // initial colour of each colour dialog
    QStringList filters;                   // filter of each file dialog
    QStringList titles;                    // title of each chooser of several files and of each folder chooser
    QList<int> slotInitials;               // the number each slot dialog opened at

private:
    template <class F>
    void locked(F f)
    {
        QMutexLocker l(&m_mutex);
        f();
    }
    mutable QMutex m_mutex;
    QList<Box> m_boxes;
    QList<Asked> m_asked;
    std::deque<core::Answer> m_answers;
    std::deque<std::optional<protocol::ColorRef>> m_colors;
    std::deque<QStringList> m_files;
    std::deque<QString> m_file;
    std::deque<QString> m_folder;
    std::deque<std::optional<int>> m_slots;
};

QString ownerName(QObject* owner);

}  // namespace testing
