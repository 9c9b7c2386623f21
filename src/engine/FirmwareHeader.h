// A C header that hands a module's host firmware the bytes the tool would
// send: each write as a `static const uint8_t` array with a comment saying
// what the module makes of it, a table of them in order with the pause after
// each, and a function that sends the table. C99, free of warnings under
// gcc -std=c99 -Wall -Wextra -pedantic. Nothing outside the tool's own text
// reaches the code: names become C identifiers, notes stay in comments.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace engine {

struct FirmwareStep {
    QByteArray bytes;      // one write; empty for a pause before the first one
    int pauseAfterMs = 0;  // waited after the write
    QString where;         // the first line of its comment ("script.txt:3")
    QStringList remarks;   // lines of its comment after what the bytes do
};

// `wanted` as a C identifier: letters, digits and underscores, no leading
// digit or underscore, at most 48 characters; "frames" when nothing is left.
QString cIdentifier(const QString& wanted);

// The header; `name` (made an identifier) starts every name it defines, and
// `origin` says in its first comment where the steps came from, `maker` what
// made it. At least one step must hold bytes.
QByteArray firmwareHeader(const QString& name, const QString& origin, const QVector<FirmwareStep>& steps,
                          const QString& maker = QStringLiteral("panelctl export-c"));

}  // namespace engine
