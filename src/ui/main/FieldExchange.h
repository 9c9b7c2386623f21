// Moves a window's values between its edits and its members, in a fixed
// order: read() takes every edit into its member, write() puts every member
// into its edit. An integer edit that holds no whole number stops a reading
// with "请键入一个整数。", with that edit focused and its text selected; the
// caller then ends the operation, so nothing is sent from stale values.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace core {
class Prompts;
}

namespace ui {

class FieldExchange {
public:
    explicit FieldExchange(core::Prompts& prompts) : m_prompts(prompts) {}

    void number(QLineEdit* edit, int* member);
    void text(QLineEdit* edit, QString* member);
    // Multi-line: line breaks are "\r\n" in the member, as the module gets them.
    void text(QPlainTextEdit* edit, QString* member);

    bool read();
    void write();

    // A whole number: optional spaces or tabs, an optional sign, digits,
    // optional spaces or tabs; nothing else, and within the int range.
    static std::optional<int> parseInteger(const QString& text);

private:
    struct Binding {
        std::function<bool()> read;
        std::function<void()> write;
    };
    core::Prompts& m_prompts;
    QList<Binding> m_bindings;
};

}  // namespace ui
