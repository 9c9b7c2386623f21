// Whole files in and out, for fixtures and for reading what the tool wrote.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testing {

// Writes `bytes` as the whole file at `path`; a fixture that cannot be made ends the test program.
inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The whole file at `path`, or "<missing>" when it cannot be read.
inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace testing
