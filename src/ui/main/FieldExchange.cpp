/*
 * Keeps a list of read and write closures, one pair per bound edit, and runs them in the order of
 * binding. The number and text calls fill the list; read() and write() then walk it. The closures
 * hold plain pointers, so the edits and members must outlive the use of this object.
 */
#include "ui/main/FieldExchange.h"

#include "core/Prompts.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ui {

std::optional<int> FieldExchange::parseInteger(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    auto blank = [&](int k) { return text[k] == QLatin1Char(' ') || text[k] == QLatin1Char('\t'); };
    while (i < n && blank(i))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    const int digitsFrom = i;
    qint64 value = 0;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        value = value * 10 + (text[i].unicode() - '0');
        // Stops before the 64-bit value can overflow on a long run of digits. One more than
        // INT_MAX still passes, because it is the magnitude of INT_MIN.
        if (value > qint64(INT_MAX) + 1)
            return std::nullopt;
        ++i;
    }
    // No digit was read: empty text, blanks alone or a lone sign.
    if (i == digitsFrom)
        return std::nullopt;
    while (i < n && blank(i))
        ++i;
    if (i != n)
        return std::nullopt;
    if (negative)
        value = -value;
    // The sign decides the last case: "-2147483648" is accepted, "2147483648" is refused.
    if (value > INT_MAX || value < INT_MIN)
        return std::nullopt;
    return int(value);
}

void FieldExchange::number(QLineEdit* edit, int* member)
{
    m_bindings.append({[this, edit, member] {
                          const std::optional<int> v = parseInteger(edit->text());
                          if (!v) {
                              m_prompts.message(core::BoxKind::Warning, nullptr, QCoreApplication::translate("ui::FieldExchange", "请键入一个整数。"));
                              edit->setFocus();
                              edit->selectAll();
                              return false;
                          }
                          *member = *v;
                          return true;
                      },
                      [edit, member] { edit->setText(QString::number(*member)); }});
}

void FieldExchange::text(QLineEdit* edit, QString* member)
{
    m_bindings.append({[edit, member] {
                          *member = edit->text();
                          return true;
                      },
                      [edit, member] { edit->setText(*member); }});
}

void FieldExchange::text(QPlainTextEdit* edit, QString* member)
{
    m_bindings.append({[edit, member] {
                          *member = edit->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
                          return true;
                      },
                      [edit, member] {
                          // Setting the text would reset the cursor and the undo history, so an
                          // edit that already shows the value is left alone.
                          if (edit->toPlainText() != QString(*member).remove(QLatin1Char('\r')))
                              edit->setPlainText(QString(*member).remove(QLatin1Char('\r')));
                      }});
}

bool FieldExchange::read()
{
    // Stops at the first refusal: members bound earlier already have their new values, later ones
    // keep the old.
    for (const Binding& b : m_bindings)
        if (!b.read())
            return false;
    return true;
}

void FieldExchange::write()
{
    for (const Binding& b : m_bindings)
        b.write();
}

}  // namespace ui
