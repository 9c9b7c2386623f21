// Boxes raised by workers: shown on the window's thread while the worker
// waits, and never a wait without end once the window has gone.
#include "support/FakePrompts.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QThread>
#include <QtTest>
#include <atomic>

class RecordingPrompts : public testing::FakePrompts {
public:
    core::Answer question(core::QuestionKind kind, QObject* owner, const QString& text) override
    {
        askedOn = QThread::currentThread();
        return testing::FakePrompts::question(kind, owner, text);
    }
    QThread* askedOn = nullptr;
};

// A window that takes the boxes handed to it and never shows them.
class DeafWindow : public QObject {
public:
    DeafWindow() { installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::MetaCall)
            return false;
        ++swallowed;
        return true;
    }
    std::atomic<int> swallowed{0};
};

class GuiThreadPromptsTest : public QObject {
    Q_OBJECT
private slots:
    void aWorkersQuestionIsAnsweredOnTheWindowsThread()
    {
        RecordingPrompts inner;
        inner.queueAnswer(core::Answer::No);
        core::GuiThreadPrompts prompts(inner, QCoreApplication::instance());
        std::atomic<int> answer{-1};
        QThread* worker = QThread::create([&] {
            answer = int(prompts.question(core::QuestionKind::YesNoWarning, nullptr, QStringLiteral("?")));
        });
        worker->start();
        QVERIFY(testing::waitFor([&] { return answer != -1; }));
        worker->wait();
        delete worker;
        QCOMPARE(answer.load(), int(core::Answer::No));
        QCOMPARE(inner.askedOn, QThread::currentThread());
    }

    void afterShutDownAWorkerGetsCancelInsteadOfWaiting()
    {
        testing::FakePrompts inner;
        core::GuiThreadPrompts prompts(inner, QCoreApplication::instance());
        prompts.shutDown();
        core::Answer answer = core::Answer::Yes;
        // The window's thread serves no events here: only the shut-down can end the wait.
        QThread* worker = QThread::create([&] {
            answer = prompts.question(core::QuestionKind::YesNoCancelQuestion, nullptr, QStringLiteral("?"));
            prompts.message(core::BoxKind::Plain, nullptr, QStringLiteral("x"));
        });
        worker->start();
        QVERIFY(worker->wait(5000));
        delete worker;
        QCOMPARE(answer, core::Answer::Cancel);
        // The calls queued for the window come to nothing when it serves them late.
        QCoreApplication::processEvents();
        QCOMPARE(inner.count(), 0);
    }

    void aWorkerWaitingWhenTheWindowGoesIsReleased()
    {
        testing::FakePrompts inner;
        DeafWindow window;
        core::GuiThreadPrompts prompts(inner, &window);
        std::atomic<bool> returned{false};
        QThread* worker = QThread::create([&] {
            prompts.message(core::BoxKind::Plain, nullptr, QStringLiteral("下载完成！"));
            returned = true;
        });
        worker->start();
        // The box has reached the window, which will never show it: the worker waits.
        QVERIFY(testing::waitFor([&] { return window.swallowed > 0; }));
        QVERIFY(!returned);
        prompts.shutDown();
        QVERIFY(worker->wait(5000));
        delete worker;
        QVERIFY(returned);
    }
};

PANELTOOL_TEST_GUILESS_MAIN(GuiThreadPromptsTest)
#include "tst_gui_thread_prompts.moc"
