// The tool's boxes on screen. Titles are the application's name; warning
// boxes carry the exclamation icon, plain boxes none and belong to the
// window that raised them.
#pragma once

#include "core/Prompts.h"

class QWidget;

namespace ui {

class QtPrompts : public core::Prompts {
public:
    // `mainWindow` parents the application's own boxes (may be set later).
    void SetMainWindow(QWidget* w) { main_ = w; }

    void Message(core::BoxKind kind, QObject* owner, const QString& text) override;
    core::Answer Question(core::QuestionKind kind, QObject* owner, const QString& text) override;
    std::optional<protocol::ColorRef> PickColor(QObject* owner, protocol::ColorRef initial) override;
    QStringList OpenFiles(QObject* owner, const QString& filter) override;
    QString OpenFile(QObject* owner, const QString& filter) override;
    QString SaveFile(QObject* owner, const QString& filter) override;
    QString Folder(QObject* owner, const QString& title) override;
    std::optional<int> SlotNumber(QObject* owner) override;

private:
    QWidget* Parent(QObject* owner) const;
    QWidget* main_ = nullptr;
};

}  // namespace ui
