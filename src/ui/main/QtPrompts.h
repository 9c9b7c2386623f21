// The tool's boxes on screen. Titles are the application's name; warning
// boxes carry the exclamation icon, plain boxes none and belong to the
// window that raised them.
#pragma once

#include "core/Prompts.h"

class QWidget;

namespace app {
class Settings;
}

namespace ui {

class QtPrompts : public core::Prompts {
public:
    // `mainWindow` parents the application's own boxes (may be set later).
    void setMainWindow(QWidget* w) { m_main = w; }
    // The file and folder choosers start where the last one of their kind
    // (open, save, folder) left off, kept in `settings` (none: Qt's choice).
    void setSettings(app::Settings* settings) { m_settings = settings; }

    void message(core::BoxKind kind, QObject* owner, const QString& text) override;
    core::Answer question(core::QuestionKind kind, QObject* owner, const QString& text) override;
    std::optional<protocol::ColorRef> pickColor(QObject* owner, protocol::ColorRef initial) override;
    QStringList openFiles(QObject* owner, const QString& title, const QString& filter) override;
    QString openFile(QObject* owner, const QString& filter) override;
    QString saveFile(QObject* owner, const QString& filter) override;
    QString folder(QObject* owner, const QString& title) override;
    std::optional<int> slotNumber(QObject* owner, int current, const SlotRefusal& refusal) override;

private:
    QWidget* parent(QObject* owner) const;
    QString startFolder(const char* kind) const;
    void remember(const char* kind, const QString& path, bool isFolder = false);

    QWidget* m_main = nullptr;
    app::Settings* m_settings = nullptr;
};

}  // namespace ui
