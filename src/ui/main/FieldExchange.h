// Moves a window's values between its edits and its members, in a fixed
// order: Read() takes every edit into its member, Write() puts every member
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
    explicit FieldExchange(core::Prompts& prompts) : prompts_(prompts) {}

    void Int(QLineEdit* edit, int* member);
    void Text(QLineEdit* edit, QString* member);
    // Multi-line: line breaks are "\r\n" in the member, as the module gets them.
    void Text(QPlainTextEdit* edit, QString* member);

    bool Read();
    void Write();

    // A whole number: optional spaces or tabs, an optional sign, digits,
    // optional spaces or tabs; nothing else, and within the int range.
    static std::optional<int> ParseInteger(const QString& text);

private:
    struct Binding {
        std::function<bool()> read;
        std::function<void()> write;
    };
    core::Prompts& prompts_;
    QList<Binding> bindings_;
};

}  // namespace ui
