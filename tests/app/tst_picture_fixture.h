// The tool's link on one end of a pseudo-terminal and a module on the other,
// for the picture tests. The module records every byte the tool writes,
// takes each picture download (55 23, slot, then the picture data its size
// header announces) and answers it as scripted: 55 74, 55 75, or nothing.
#pragma once

#include "app/PictureList.h"
#include "app/ToolCore.h"
#include "comm/PortMap.h"
#include "comm/PseudoTerminal.h"
#include "core/LogSink.h"
#include "support/BmpFixture.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/Files.h"
#include "support/Wait.h"

#include <QMutex>
#include <QThread>
#include <QTemporaryDir>
#include <QtEndian>
#include <atomic>
#include <deque>
#include <functional>
#include <thread>
#include <unistd.h>

namespace testing {

struct ReceivedPicture {
    int slot = -1;
    QByteArray data;
};

class ModuleOnPty {
public:
    ModuleOnPty()
    {
        if (!pty_.Open())
            qFatal("no pseudo-terminal");
        reader_ = std::thread([this] { Run(); });
    }
    ~ModuleOnPty()
    {
        stop_ = true;
        reader_.join();
    }

    QString Device() const { return pty_.SlavePath(); }
    comm::PseudoTerminal& Pty() { return pty_; }

    // One answer per picture, in order ("5574", "5575", "" for none); 55 74
    // once the script has run out.
    void Answer(const QList<QByteArray>& hexAnswers)
    {
        QMutexLocker l(&mutex_);
        for (const QByteArray& a : hexAnswers)
            answers_.push_back(QByteArray::fromHex(a));
    }
    // `fn` is called on the module's thread when picture `index` has come, before it answers.
    void OnPicture(std::function<void(int index)> fn)
    {
        QMutexLocker l(&mutex_);
        onPicture_ = std::move(fn);
    }
    // Stops reading once the line holds `bytes` (as a module busy with what
    // it has; the tool's write waits meanwhile), until Release().
    void HoldAt(qsizetype bytes) { holdAt_ = bytes; }
    void Release() { holdAt_ = -1; }

    QByteArray Line() const
    {
        QMutexLocker l(&mutex_);
        return line_;
    }
    QVector<ReceivedPicture> Pictures() const
    {
        QMutexLocker l(&mutex_);
        return pictures_;
    }
    bool WaitForLineEnding(const QByteArray& tail, int ms = 5000) const
    {
        return WaitFor([&] { return Line().endsWith(tail); }, ms);
    }

private:
    void Run()
    {
        while (!stop_) {
            const qsizetype hold = holdAt_;
            const qsizetype room = hold < 0 ? 65536 : qMin<qsizetype>(65536, hold - Line().size());
            if (room <= 0) {
                ::usleep(1000);
                continue;
            }
            const QByteArray part = pty_.Read(int(room), 10);
            if (part.isEmpty()) {
                if (!pty_.SlaveIsOpen())
                    ::usleep(1000);  // the tool is reopening the port
                continue;
            }
            QMutexLocker l(&mutex_);
            line_ += part;
            TakePictures(l);
        }
    }

    void TakePictures(QMutexLocker<QMutex>& l)
    {
        for (;;) {
            const qsizetype at = line_.indexOf(QByteArray("\x55\x23", 2), parsed_);
            if (at < 0 || line_.size() < at + 8)
                return;
            const auto* p = reinterpret_cast<const uchar*>(line_.constData()) + at;
            const qsizetype length = 4 + 2 * qsizetype(qFromBigEndian<quint16>(p + 4)) * qFromBigEndian<quint16>(p + 6);
            if (line_.size() < at + 4 + length)
                return;
            pictures_.append({qFromBigEndian<quint16>(p + 2), line_.mid(at + 4, length)});
            parsed_ = at + 4 + length;
            const int index = int(pictures_.size()) - 1;
            QByteArray answer = QByteArray::fromHex("5574");
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
            const std::function<void(int)> onPicture = onPicture_;
            l.unlock();
            if (onPicture)
                onPicture(index);
            if (!answer.isEmpty())
                pty_.Write(answer);
            l.relock();
        }
    }

    comm::PseudoTerminal pty_;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<qsizetype> holdAt_{-1};
    mutable QMutex mutex_;
    QByteArray line_;
    qsizetype parsed_ = 0;
    QVector<ReceivedPicture> pictures_;
    std::deque<QByteArray> answers_;
    std::function<void(int)> onPicture_;
};

// A FakeClock that also keeps the plain pauses (no condition) the workers
// make, apart from the window's thread's and from waits for the module.
class WorkerPauseClock : public FakeClock {
public:
    bool Pause(int ms, const std::function<bool()>& until = {}) override
    {
        if (!until && QThread::currentThread() != main_) {
            QMutexLocker l(&mutex_);
            workerPauses_ << ms;
        }
        return FakeClock::Pause(ms, until);
    }
    QVector<int> WorkerPauses() const
    {
        QMutexLocker l(&mutex_);
        return workerPauses_;
    }

private:
    QThread* main_ = QThread::currentThread();
    mutable QMutex mutex_;
    QVector<int> workerPauses_;
};

// The tool's non-widget half as the window assembles it: link controller,
// report handling, logs, prompts and a clock that moves only when told.
struct ToolOnLink {
    explicit ToolOnLink(const QString& device, int modelIndex = 2)
        : core(prompts, clock, &ports), link(core.link)
    {
        mainWindow.setObjectName(QStringLiteral("main"));
        page.setObjectName(QStringLiteral("page"));
        ports.Bind(1, device);
        link.SetLogs(&commandLog, &receiveLog);
        link.SetBoxOwner(&mainWindow);
        link.OnModelChanged(modelIndex);
        QObject::connect(&link, &comm::LinkController::ProgressRangeChanged, &link,
                         [this](int max) { Record(progressRanges, max); }, Qt::DirectConnection);
        QObject::connect(&link, &comm::LinkController::ProgressPositionChanged, &link,
                         [this](int pos) { Record(progressPositions, pos); }, Qt::DirectConnection);
        QObject::connect(&link, &comm::LinkController::BaudSelectionChanged, &link,
                         [this](int index) { Record(baudSelections, index); }, Qt::DirectConnection);
    }

    // Opens the port at `baud` as button 1002 does.
    void Open(int baud)
    {
        link.m_nBaud = baud;
        link.OnOpenClosePort();
        if (!link.m_bPortOpen)
            qFatal("the port did not open");
    }

    QList<int> Recorded(const QList<int>& list) const
    {
        QMutexLocker l(&mutex);
        return list;
    }

    FakePrompts prompts;
    WorkerPauseClock clock;
    comm::PortMap ports;
    QObject mainWindow;
    QObject page;
    core::TextLogSink commandLog;
    core::TextLogSink receiveLog;
    app::ToolCore core;
    comm::LinkController& link;
    mutable QMutex mutex;
    QList<int> progressRanges, progressPositions, baudSelections;

private:
    void Record(QList<int>& list, int v)
    {
        QMutexLocker l(&mutex);
        list << v;
    }
};

// The tool with no port behind it, in a given link state.
struct OfflineTool : ToolOnLink {
    OfflineTool(bool busy, bool open) : ToolOnLink(QStringLiteral("/nonexistent/tty"))
    {
        link.m_bLinkIdle = busy ? 0 : 1;
        link.m_bPortOpen = open ? 1 : 0;
    }
};

// A BMP file of w × h pixels at `depth` bits, each pixel a colour of its own.
inline QByteArray TestBmp(int w, int h, int depth = 24, int seed = 0)
{
    const int bpp = depth / 8;
    const int stride = BmpStride(w, depth);
    QByteArray pixels(stride * h, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * (bpp > 2 ? bpp : 1); ++x)
            pixels[y * stride + x] = char((x * 7 + y * 13 + seed * 29) & 0xFF);
    return BmpFile(w, h, quint32(depth), pixels);
}

inline QString WriteTestFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    WriteFile(path, bytes);
    return path;
}

}  // namespace testing
