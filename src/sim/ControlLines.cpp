/*
 * Turns one line of text into calls on the device and a one-line reply that begins with "ok" or
 * "error". The first word picks a branch and the rest is split at spaces into arguments. A line
 * that fits no branch falls to the last one, whose reply lists the known commands. Quit and unplug
 * do nothing to the device here: they set an action that the caller has to carry out.
 */
#include "sim/ControlLines.h"

#include "core/Files.h"

#include <QBuffer>
#include <QJsonDocument>

namespace sim {

Answer answer(peer::Device& device, const QString& text)
{
    const QString line = text.trimmed();
    const QString word = line.section(QLatin1Char(' '), 0, 0);
    const QString rest = line.section(QLatin1Char(' '), 1).trimmed();
    const QStringList args = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Answer a;
    if (word == QLatin1String("quit") && args.isEmpty()) {
        a.text = QStringLiteral("ok bye");
        a.action = Answer::Quit;
    } else if (word == QLatin1String("state") && args.isEmpty()) {
        a.text = QStringLiteral("ok ") + QString::fromUtf8(QJsonDocument(device.state()).toJson(QJsonDocument::Compact));
    } else if (word == QLatin1String("snapshot") && !rest.isEmpty()) {
        // The PNG is built in memory first, so the writer gets the finished bytes in one call.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        device.shown().save(&buffer, "PNG");
        // Through the one output writer: whole under its name, never onto a device or FIFO.
        const core::FileError error = core::writeOutputFile(rest, png);
        a.text = error.ok() ? QStringLiteral("ok ") + rest : QStringLiteral("error cannot write %1: %2").arg(rest, error.text);
    } else if (word == QLatin1String("touch") && args.size() == 2) {
        bool okX = false, okY = false;
        const int x = args[0].toInt(&okX), y = args[1].toInt(&okY);
        bool ok = false;
        // With a word that is no number, as in "touch 5 x", ok stays false and the device is not
        // touched.
        const QString note = okX && okY ? device.touch(x, y, &ok) : QStringLiteral("expected touch X Y");
        a.text = (ok ? QStringLiteral("ok ") : QStringLiteral("error ")) + note;
    } else if (word == QLatin1String("fault") && args.value(0) == QLatin1String("unplug") && args.size() <= 2) {
        bool ok = true;
        a.unplugMs = args.size() == 2 ? args[1].toInt(&ok) : kDefaultUnplugMs;
        if (!ok || a.unplugMs < 0 || a.unplugMs > 600000) {
            a.text = QStringLiteral("error expected fault unplug [MS], MS from 0 to 600000");
        } else {
            a.text = QStringLiteral("ok unplug %1").arg(a.unplugMs);
            a.action = Answer::Unplug;
        }
    } else if (word == QLatin1String("fault") && !args.isEmpty()) {
        QString note;
        a.text = device.fault(args, &note) ? QStringLiteral("ok ") + note : QStringLiteral("error ") + note;
    } else {
        a.text = QStringLiteral("error unknown command '%1' (snapshot FILE, state, touch X Y, fault NAME, quit)")
                     .arg(line.left(40));
    }
    return a;
}

}  // namespace sim
