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
        if (!m_pty.open())
            qFatal("no pseudo-terminal");
        m_reader = std::thread([this] { run(); });
    }
    ~ModuleOnPty()
    {
        m_stop = true;
        m_reader.join();
    }

    QString device() const { return m_pty.slavePath(); }
    comm::PseudoTerminal& pty() { return m_pty; }

    // One answer per picture, in order ("5574", "5575", "" for none); 55 74
    // once the script has run out.
    void answer(const QList<QByteArray>& hexAnswers)
    {
        QMutexLocker l(&m_mutex);
        for (const QByteArray& a : hexAnswers)
            m_answers.push_back(QByteArray::fromHex(a));
    }
    // `fn` is called on the module's thread when picture `index` has come, before it answers.
    void onPicture(std::function<void(int index)> fn)
    {
        QMutexLocker l(&m_mutex);
        m_onPicture = std::move(fn);
    }
    // Stops reading once the line holds `bytes` (as a module busy with what
    // it has; the tool's write waits meanwhile), until release().
    void holdAt(qsizetype bytes) { m_holdAt = bytes; }
    void release() { m_holdAt = -1; }

    QByteArray line() const
    {
        QMutexLocker l(&m_mutex);
        return m_line;
    }
    QVector<ReceivedPicture> pictures() const
    {
        QMutexLocker l(&m_mutex);
        return m_pictures;
    }
    bool waitForLineEnding(const QByteArray& tail, int ms = 5000) const
    {
        return waitFor([&] { return line().endsWith(tail); }, ms);
    }

private:
    void run()
    {
        while (!m_stop) {
            const qsizetype hold = m_holdAt;
            const qsizetype room = hold < 0 ? 65536 : qMin<qsizetype>(65536, hold - line().size());
            if (room <= 0) {
                ::usleep(1000);
                continue;
            }
            const QByteArray part = m_pty.read(int(room), 10);
            if (part.isEmpty()) {
                if (!m_pty.slaveIsOpen())
                    ::usleep(1000);  // the tool is reopening the port
                continue;
            }
            QMutexLocker l(&m_mutex);
            m_line += part;
            takePictures(l);
        }
    }

    void takePictures(QMutexLocker<QMutex>& l)
    {
        for (;;) {
            const qsizetype at = m_line.indexOf(QByteArray("\x55\x23", 2), m_parsed);
            if (at < 0 || m_line.size() < at + 8)
                return;
            const auto* p = reinterpret_cast<const uchar*>(m_line.constData()) + at;
            const qsizetype length = 4 + 2 * qsizetype(qFromBigEndian<quint16>(p + 4)) * qFromBigEndian<quint16>(p + 6);
            if (m_line.size() < at + 4 + length)
                return;
            m_pictures.append({qFromBigEndian<quint16>(p + 2), m_line.mid(at + 4, length)});
            m_parsed = at + 4 + length;
            const int index = int(m_pictures.size()) - 1;
            QByteArray answer = QByteArray::fromHex("5574");
            if (!m_answers.empty()) {
                answer = m_answers.front();
                m_answers.pop_front();
            }
            const std::function<void(int)> onPicture = m_onPicture;
            l.unlock();
            if (onPicture)
                onPicture(index);
            if (!answer.isEmpty())
                m_pty.write(answer);
            l.relock();
        }
    }

    comm::PseudoTerminal m_pty;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    std::atomic<qsizetype> m_holdAt{-1};
    mutable QMutex m_mutex;
    QByteArray m_line;
    qsizetype m_parsed = 0;
    QVector<ReceivedPicture> m_pictures;
    std::deque<QByteArray> m_answers;
    std::function<void(int)> m_onPicture;
};

// A FakeClock that also keeps the plain pauses (no condition) the workers
// make, apart from the window's thread's and from waits for the module.
class WorkerPauseClock : public FakeClock {
public:
    bool pause(int ms, const std::function<bool()>& until = {}) override
    {
        if (!until && QThread::currentThread() != m_main) {
            QMutexLocker l(&m_mutex);
            m_workerPauses << ms;
        }
        return FakeClock::pause(ms, until);
    }
    QVector<int> workerPauses() const
    {
        QMutexLocker l(&m_mutex);
        return m_workerPauses;
    }

private:
    QThread* m_main = QThread::currentThread();
    mutable QMutex m_mutex;
    QVector<int> m_workerPauses;
};

// The tool's non-widget half as the window assembles it: link controller,
// report handling, logs, prompts and a clock that moves only when told.
struct ToolOnLink {
    explicit ToolOnLink(const QString& device, int modelIndex = 2)
        : core(prompts, clock, &ports), link(core.link)
    {
        mainWindow.setObjectName(QStringLiteral("main"));
        page.setObjectName(QStringLiteral("page"));
        ports.bind(1, device);
        link.setLogs(&commandLog, &receiveLog);
        link.setBoxOwner(&mainWindow);
        link.onModelChanged(modelIndex);
        QObject::connect(&link, &comm::LinkController::progressRangeChanged, &link,
                         [this](int max) { record(progressRanges, max); }, Qt::DirectConnection);
        QObject::connect(&link, &comm::LinkController::progressPositionChanged, &link,
                         [this](int pos) { record(progressPositions, pos); }, Qt::DirectConnection);
        QObject::connect(&link, &comm::LinkController::baudSelectionChanged, &link,
                         [this](int index) { record(baudSelections, index); }, Qt::DirectConnection);
    }

    // Opens the port at `baud` as button 1002 does.
    void open(int baud)
    {
        link.setRate(baud);
        link.onOpenClosePort();
        if (!link.isPortOpen())
            qFatal("the port did not open");
    }

    QList<int> recorded(const QList<int>& list) const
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
    void record(QList<int>& list, int v)
    {
        QMutexLocker l(&mutex);
        list << v;
    }
};

// A pseudo-terminal no module answers on.
struct SilentLine {
    SilentLine()
    {
        if (!pty.open())
            qFatal("no pseudo-terminal");
    }
    comm::PseudoTerminal pty;
};

// The tool with no module behind its port, in a given link state.
struct OfflineTool : SilentLine, ToolOnLink {
    OfflineTool(bool busy, bool open) : ToolOnLink(pty.slavePath())
    {
        if (open)
            link.reopenPort();
        if (busy)
            link.holdBusy();
    }
};

// A BMP file of w × h pixels at `depth` bits, each pixel a colour of its own.
inline QByteArray testBmp(int w, int h, int depth = 24, int seed = 0)
{
    const int bpp = depth / 8;
    const int stride = bmpStride(w, depth);
    QByteArray pixels(stride * h, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * (bpp > 2 ? bpp : 1); ++x)
            pixels[y * stride + x] = char((x * 7 + y * 13 + seed * 29) & 0xFF);
    return bmpFile(w, h, quint32(depth), pixels);
}

inline QString writeTestFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    writeFile(path, bytes);
    return path;
}

}  // namespace testing
