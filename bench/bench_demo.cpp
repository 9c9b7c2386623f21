// The colour demonstration with the real clock: from the click on "单次演示"
// until the buttons come back, against a reader at the module's end of a pty.
// Its pauses add up to 9.8 s; the run should take within 2 % of that.
//   bench_demo [runs=3]
#include "app/DemoScript.h"
#include "app/ToolCore.h"
#include "comm/PortMap.h"
#include "comm/PseudoTerminal.h"
#include "core/Clock.h"
#include "protocol/CommandText.h"
#include "ui/demo/DemoDialog.h"
#include "ui/main/MainWindow.h"
#include "ui/main/QtPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <atomic>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 3;

    comm::PseudoTerminal pty;
    pty.open();
    comm::PortMap ports;
    ports.bind(1, pty.slavePath());
    ui::QtPrompts screen;
    core::GuiThreadPrompts prompts(screen, &app);
    core::SystemClock clock(&app);
    app::ToolCore core(prompts, clock, &ports);
    ui::UiContext ctx = ui::makeContext(core, prompts, clock);
    ui::MainWindow window(ctx);
    window.show();
    window.findChild<QCheckBox*>(QStringLiteral("showCommandsCheck"))->setChecked(true);  // the echo too, as a user would watch it
    core.link.selectModel(1);
    (void)core.link.open(core.link.baud());

    // The module's end: reads everything, as fast as it comes.
    std::atomic<qint64> received{0};
    std::atomic<bool> stop{false};
    QThread* reader = QThread::create([&] {
        while (!stop)
            received += pty.read(65536, 20).size();
    });
    reader->start();

    qint64 expected = 6;
    for (const app::DemoStep& s : app::colorDemo({protocol::ModelVK320A, 320, 240}))
        expected += protocol::convertCommandText(s.command).bytes.size();

    const double target = 9.8;
    double worst = 0;
    for (int i = 0; i < runs; ++i) {
        ui::DemoDialog demo(ctx, &window);
        demo.show();
        demo.findChild<QCheckBox*>(QStringLiteral("colorCheck"))->setChecked(true);
        auto* single = demo.findChild<QPushButton*>(QStringLiteral("singleButton"));
        received = 0;
        QElapsedTimer t;
        t.start();
        single->click();
        // The buttons come back through an event posted by the worker.
        while (!single->isEnabled())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const double s = t.nsecsElapsed() / 1e9;
        QDeadlineTimer drained(2000);
        while (received < expected && !drained.hasExpired())
            QThread::msleep(5);
        const double off = (s - target) / target * 100;
        worst = qMax(worst, qAbs(off));
        std::printf("run %d: %.3f s vs %.1f s of pauses (%+.2f %%; target within 2 %%); %lld of %lld bytes at the module\n",
                    i + 1, s, target, off, qint64(received), expected);
        demo.onCloseDemo();
    }
    std::printf("worst deviation %.2f %% over %d runs\n", worst, runs);

    stop = true;
    reader->wait();
    delete reader;
    return 0;
}
