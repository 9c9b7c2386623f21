/*
 * Joins the module engine, its flash store and the simulated line behind one mutex. Received bytes
 * wait in the line until Service() passes them to the module, collects the module's replies and
 * returns the output that is due. Touches and control commands reach the same module from their
 * callers, so each entry point that uses it takes the lock itself. The clock is read once per
 * operation and handed down, so all steps of one call agree on the time.
 */
#include "sim/Device.h"

#include <QJsonDocument>
#include <QSaveFile>
#include <QFileInfo>

#include <ctime>

namespace sim {

// A monotonic clock does not jump when the wall time is set, so deadlines worked out from it stay
// comparable.
int64_t MonotonicNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // The cast comes before the product to make it 64 bits wide: 2 s and 5 ns give 2000000005.
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Members are initialised in the order of their declaration. The module receives a reference to
// flash_, so flash_ must stay declared before module_.
Device::Device(const Model& model, int baud, Pace pace, Module::Log log, Clock clock)
    : model_(model), clock_(std::move(clock)), log_(std::move(log)),
      module_(std::make_unique<Module>(model, baud, flash_, log_)), line_(pace)
{
}

bool Device::OpenFlash(const QString& dir, QString* error)
{
    QMutexLocker l(&mutex_);
    return flash_.Open(dir, error);
}

int Device::InputRoom() const
{
    QMutexLocker l(&mutex_);
    return line_.InputRoom();
}

void Device::Arrive(const QByteArray& bytes, const std::optional<LineFormat>& seenNow,
                    const std::optional<LineFormat>& seenBefore)
{
    QMutexLocker l(&mutex_);
    line_.Arrive(bytes, clock_(), seenNow, seenBefore);
}

// The caller must hold mutex_. TakeReplies() empties the module's queue, so what is skipped here
// is gone and is not sent when a tool connects later.
void Device::PushReplies(int64_t now)
{
    for (Reply& r : module_->TakeReplies()) {
        if (!toolConnected_)
            continue;  // nobody listens: the bytes are lost on the wire
        // A reply whose time has already passed is timed from now, which keeps it from claiming
        // wire time in the past.
        if (!line_.Send(r.bytes, std::max(r.notBefore, now)) && log_)
            log_(QStringLiteral("output queue full: a report was lost"));
    }
}

QByteArray Device::Service()
{
    QMutexLocker l(&mutex_);
    const int64_t now = clock_();
    for (;;) {
        // One segment at a time: a baud-rate command changes how the next is judged.
        const QByteArray bytes = line_.Receive(now, module_->line());
        if (bytes.isEmpty())
            break;
        module_->Receive(bytes, now);
    }
    // Tick() runs after the input, so bytes that have just arrived count before a timeout is
    // judged. It can itself make reports, for instance when a short font download ends, so the
    // replies are collected after it.
    module_->Tick(now);
    PushReplies(now);
    return line_.TakeDueOutput(now, module_->baud());
}

// Both values are absolute times on the same clock, so the smaller one is the next moment at which
// anything can happen.
int64_t Device::NextDeadline() const
{
    QMutexLocker l(&mutex_);
    return std::min(line_.NextDeadline(module_->baud()), module_->NextDeadline());
}

void Device::SetTool(bool connected, const std::optional<LineFormat>& line)
{
    QMutexLocker l(&mutex_);
    toolConnected_ = connected;
    toolLine_ = line;
}

// Only output is dropped. Bytes that the tool sent before closing stay queued and are still
// served.
void Device::ToolGone()
{
    QMutexLocker l(&mutex_);
    toolConnected_ = false;
    line_.DropOutput();
}

QImage Device::Shown() const
{
    QMutexLocker l(&mutex_);
    return module_->Shown();
}

Module::Status Device::status() const
{
    QMutexLocker l(&mutex_);
    return module_->status(clock_());
}

uint64_t Device::generation() const
{
    QMutexLocker l(&mutex_);
    return module_->generation();
}

QString Device::Touch(int x, int y, bool* ok)
{
    QString note;
    {
        QMutexLocker l(&mutex_);
        const int64_t now = clock_();
        *ok = module_->Touch(x, y, now, &note);
        PushReplies(now);
    }
    // The lock is released by now. QMutex is not recursive by default, so a callback that entered
    // Service() while it was still held would deadlock.
    if (wake_)
        wake_();
    return note;
}

// The caller must hold mutex_. The module's own state is taken first and the facts it cannot know,
// about the line and the tool, are added to it.
QJsonObject Device::StateLocked(int64_t now) const
{
    QJsonObject s = module_->State(now);
    s.insert(QStringLiteral("pace"), line_.pace() == Pace::Real ? QStringLiteral("real") : QStringLiteral("fast"));
    s.insert(QStringLiteral("flash"), flash_.dir());
    s.insert(QStringLiteral("toolConnected"), toolConnected_);
    s.insert(QStringLiteral("toolLine"), toolLine_ ? toolLine_->Text() : QString());
    // JSON numbers are doubles, so a counter is exact up to 2^53.
    s.insert(QStringLiteral("garbledReads"), double(line_.garbledSegments()));
    s.insert(QStringLiteral("framingErrors"), double(line_.framingErrors()));
    return s;
}

// There is no lock around the whole command, because Shown() and Touch() take it themselves. The
// branches that use module_ directly lock on their own.
Device::Answer Device::Command(const QString& text)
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
        QMutexLocker l(&mutex_);
        a.text = QStringLiteral("ok ") +
                 QString::fromUtf8(QJsonDocument(StateLocked(clock_())).toJson(QJsonDocument::Compact));
    } else if (word == QLatin1String("snapshot") && !rest.isEmpty()) {
        // The picture is copied under the lock, but encoding and disk writing happen outside it
        // and do not hold up the pty loop.
        const QImage img = Shown();
        // Written whole under its name; a symbolic link there is replaced.
        if (QFileInfo(rest).isSymLink())
            QFile::remove(rest);
        QSaveFile f(rest);
        if (f.open(QIODevice::WriteOnly) && img.save(&f, "PNG") && f.commit())
            a.text = QStringLiteral("ok ") + rest;
        else
            a.text = QStringLiteral("error cannot write %1: %2").arg(rest, f.errorString());
    } else if (word == QLatin1String("touch") && args.size() == 2) {
        bool okX = false, okY = false;
        const int x = args[0].toInt(&okX), y = args[1].toInt(&okY);
        bool ok = false;
        const QString note = okX && okY ? Touch(x, y, &ok) : QStringLiteral("expected touch X Y");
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
        QMutexLocker l(&mutex_);
        a.text = module_->Fault(args, &note) ? QStringLiteral("ok ") + note : QStringLiteral("error ") + note;
    } else {
        a.text = QStringLiteral("error unknown command '%1' (snapshot FILE, state, touch X Y, fault NAME, quit)")
                     .arg(line.left(40));
    }
    return a;
}

}  // namespace sim
