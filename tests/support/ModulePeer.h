// The module's end of a pseudo-terminal, played by a test; the tool opens
// device(). Step by step, the test takes what the tool wrote and answers
// (take…, write). After play(), a thread of the peer's own takes everything
// instead: it answers each picture download (55 23, slot, then the picture
// data its size header announces) as scripted, runs what at() asked for when
// the line reaches a length, and can stop reading for a while, as a module
// busy with what it has. Either way line() is everything the module took.
#pragma once

#include "comm/PseudoTerminal.h"

#include <QByteArray>
#include <QMutex>
#include <QVector>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <thread>

namespace testing {

struct ReceivedPicture {
    int slot = -1;
    QByteArray data;
};

class ModulePeer {
public:
    ModulePeer();
    ~ModulePeer();
    ModulePeer(const ModulePeer&) = delete;
    ModulePeer& operator=(const ModulePeer&) = delete;

    QString device() const { return m_pty.slavePath(); }
    // The line settings the tool last set.
    comm::PseudoTerminal::LineSettings settings() const { return m_pty.slaveSettings(); }
    bool write(const QByteArray& bytes) { return m_pty.write(bytes); }
    // The adapter is pulled: the tool's side sees the line hang up.
    void hangUp() { m_pty.close(); }

    // Step by step, while not playing.
    QByteArray take(int n, int timeoutMs = 2000);                // until n bytes have come
    QByteArray takeAvailable(int maxBytes = 65536, int timeoutMs = 0);
    QByteArray takeNow() { return takeAvailable(65536, 50); }    // to show that nothing was sent
    QByteArray takeUntilQuiet(int quietMs);

    // In the background, from play() to stop() (or the end).
    enum class Pictures { Answer, Ignore };
    void play(Pictures pictures = Pictures::Answer);
    void stop();
    // One answer per picture, in order ("5574", "5575", "" for none); 55 74
    // once the script has run out.
    void answerPictures(const QList<QByteArray>& hexAnswers);
    // `fn` is called on the peer's thread when picture `index` has come, before it answers.
    void onPicture(std::function<void(int index)> fn);
    // `fn` is called on the peer's thread once the line holds exactly `bytes`
    // (reading stops there first), before anything more is read.
    void at(qsizetype bytes, std::function<void()> fn);
    // Reads no further than `bytes` (the tool's writes wait meanwhile) until release().
    void holdAt(qsizetype bytes) { m_holdAt = bytes; }
    void release() { m_holdAt = -1; }

    QByteArray line() const;
    QVector<ReceivedPicture> pictures() const;
    bool waitForLineEnding(const QByteArray& tail, int ms = 5000) const;

private:
    void run();
    qsizetype room() const;
    void keep(const QByteArray& part);
    void runMarks();
    void takePictures();

    comm::PseudoTerminal m_pty;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    bool m_answerPictures = true;
    std::atomic<qsizetype> m_holdAt{-1};
    mutable QMutex m_mutex;
    QByteArray m_line;
    qsizetype m_parsed = 0;
    QVector<ReceivedPicture> m_pictures;
    std::deque<QByteArray> m_answers;
    std::function<void(int)> m_onPicture;
    std::multimap<qsizetype, std::function<void()>> m_marks;
};

}  // namespace testing
