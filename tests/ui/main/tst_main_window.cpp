// The tool's window as a user meets it: its start-up state, what each device
// button checks and sends, the palette, the logs and the keys.
#include "../UiFixture.h"
#include "support/TestMain.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QSerialPort>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QThread>
#include <QWindow>
#include <QAbstractItemView>
#include <QtTest>

#include "BuildConfig.h"
#include "core/Logging.h"
#include "protocol/Models.h"

using testing::UiFixture;

namespace {
const QString kPortClosed = QStringLiteral("串口没有打开，请打开串口！");
const QString kBusy = QStringLiteral("串口忙！");

// The 32 x 32 library going out through the window (107 s at 115200); the
// module has taken its command and the first 4 KiB and reads no more for
// now. The clock moves only when the test says so.
struct LibraryDownload {
    LibraryDownload()
    {
        QFile file(folder.filePath(QStringLiteral("3232.txt")));
        if (!file.open(QIODevice::WriteOnly) || file.write(library) != library.size())
            qFatal("cannot write the library");
        file.close();
        f->clock.setPeerGraceMs(30000);  // the module answers in real time
        f->openPort();
        f->find<QTabWidget>("tab")->setCurrentIndex(2);
        f->prompts.queueFolder(folder.path());
        f->click("addFontsButton");
        f->click("downloadFontsButton");
        head = f->module.take(3 + 4096);
        // The module reads no further. Once the line is full, the job has
        // nothing to do but wait on the clock. Only then may a test move the
        // clock on: a job still handing over pieces would rightly take a
        // clock moved by seconds for this computer having stalled.
        waiting = testing::waitFor([this] {
            const QString text = f->find<QLineEdit>("progressText")->text();
            return text.startsWith(QStringLiteral("1/1 ")) && text.endsWith(QStringLiteral("/1105KB 剩%1秒").arg(kEstimate)) &&
                   f->clock.waitingPauses() > 0;
        });
    }
    static constexpr int kEstimate = 107;  // whole seconds of 1,131,008 bytes at 11 bits each
    QTemporaryDir folder;
    const QByteArray library = QByteArray(1131008, char(0x3C));
    std::unique_ptr<UiFixture> f = std::make_unique<UiFixture>();
    QByteArray head;
    bool waiting = false;  // for the module's report, the seconds counting
};

// Whether the edit shows `text` whole: QLineEdit draws its text inside its
// frame's contents, less its text margins and 2 px on either side.
bool showsWhole(QLineEdit* edit, const QString& text)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const int room = contents.marginsRemoved(edit->textMargins()).width() - 2 * 2;
    return edit->fontMetrics().horizontalAdvance(text) <= room;
}

// What the window shows of the bar now, against the bar drawn afresh at its
// value (along its middle, inside the frame): equal when the screen is up to
// date.
bool barShownAsItIs(ui::MainWindow& dlg)
{
    const QRect r = dlg.findChild<QProgressBar*>(QStringLiteral("progressBar"))->geometry();
    const QImage shown = dlg.windowHandle()->screen()->grabWindow(dlg.winId(), r.x(), r.y(), r.width(), r.height()).toImage();
    const QImage fresh = dlg.findChild<QProgressBar*>(QStringLiteral("progressBar"))->grab().toImage();
    const int y = r.height() / 2;
    for (int x = 2; x < r.width() - 2; ++x)
        if (shown.pixel(x, y) != fresh.pixel(x, y))
            return false;
    return true;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startsClosedOnCom1At115200WithTheLastModel()
    {
        UiFixture f;
        QCOMPARE(f.dlg.windowTitle(), QStringLiteral("PanelTool ") + QLatin1String(build::kVersion));
        QCOMPARE(f.find<QTabWidget>("tab")->currentIndex(), 0);
        QCOMPARE(f.find<QTabWidget>("tab")->count(), 3);
        QCOMPARE(f.find<QTabWidget>("tab")->tabText(0), QStringLiteral("图形操作"));
        QCOMPARE(f.find<QTabWidget>("tab")->tabText(1), QStringLiteral("图片操作"));
        QCOMPARE(f.find<QTabWidget>("tab")->tabText(2), QStringLiteral("文本操作"));
        QVERIFY(f.find<QTabWidget>("tab")->currentWidget()->isVisible());
        QCOMPARE(f.find<QComboBox>("portBox")->currentText(), QStringLiteral("COM1"));
        QCOMPARE(f.find<QComboBox>("portBox")->count(), 20);  // COM1-COM19 and the built-in module
        QCOMPARE(f.find<QComboBox>("baudBox")->currentText(), QStringLiteral("115200"));
        QCOMPARE(f.find<QComboBox>("modelBox")->currentText(), QStringLiteral("VK-480B 480×272"));
        QCOMPARE(f.link.model(), int(protocol::ModelVK480B));
        QCOMPARE(f.find<QLineEdit>("statusLine")->text(), QStringLiteral("当前状态：串口关闭！"));
        QCOMPARE(f.find<QPushButton>("portButton")->text(), QStringLiteral("打开串口"));
        QCOMPARE(f.find<QPushButton>("backlightButton")->text(), QStringLiteral("打开背光"));
        QCOMPARE(f.commandLog(), QString());
        QCOMPARE(f.receiveLog(), QString());
        QVERIFY(!f.find<QCheckBox>("showCommandsCheck")->isChecked());
        QVERIFY(!f.find<QCheckBox>("showDataCheck")->isChecked());
        QVERIFY(f.find<QComboBox>("portBox")->toolTip().contains(f.module.device()));
        QCOMPARE(f.find<ui::ColorSwatch>("foreSwatch")->color(), protocol::makeColorRef(0, 0, 0));
        QCOMPARE(f.find<ui::ColorSwatch>("backSwatch")->color(), protocol::makeColorRef(0, 0, 255));
        QCOMPARE(f.find<QProgressBar>("progressBar")->value(), 0);
    }

    // The bar's range is a download's estimate in seconds; one under a
    // second must not turn it into a full busy bar.
    void theProgressBarSpansTheEstimate_data()
    {
        QTest::addColumn<int>("estimate");
        QTest::addColumn<int>("maximum");
        QTest::newRow("under a second") << 0 << 1;
        QTest::newRow("a picture") << 25 << 25;
        QTest::newRow("beyond the bar") << 70000 << 65535;
    }
    void theProgressBarSpansTheEstimate()
    {
        QFETCH(int, estimate);
        QFETCH(int, maximum);
        UiFixture f;
        f.link.setProgressRange(estimate);
        f.link.setProgressPosition(0);
        QCoreApplication::processEvents();
        QCOMPARE(f.find<QProgressBar>("progressBar")->maximum(), maximum);
        QCOMPARE(f.find<QProgressBar>("progressBar")->value(), 0);
    }

    // The bottom row holds every text whole, side by side: the status of an
    // open port whatever its number, the seconds of the longest download,
    // "进度：", "取消"; nothing overlaps and all is inside the window, also
    // beside the mirror pane.
    void theBottomRowShowsEveryTextWholeWithoutOverlaps_data()
    {
        QTest::addColumn<bool>("mirror");
        QTest::newRow("mirror hidden") << false;
        QTest::newRow("mirror shown") << true;
    }
    void theBottomRowShowsEveryTextWholeWithoutOverlaps()
    {
        QFETCH(bool, mirror);
        UiFixture f;
        if (mirror)
            f.click("mirrorButton");
        QCoreApplication::processEvents();  // laid out beside the pane
        QCOMPARE(f.find("mirrorPane")->isVisible(), mirror);
        QStringList statuses{QStringLiteral("当前状态：串口关闭！")};
        for (int port = 1; port <= 19; ++port)
            statuses << QStringLiteral("当前状态：COM%1打开,波特率：115200,无校验位，8数据位，2停止位").arg(port);
        for (const QString& text : statuses)
            QVERIFY2(showsWhole(f.find<QLineEdit>("statusLine"), text), qPrintable(text));
        for (const QString& text : {QStringLiteral("1/3 99/99KB 剩9秒"), QStringLiteral("1/2 20/20KB 剩1秒")})
            QVERIFY2(showsWhole(f.find<QLineEdit>("progressText"), text), qPrintable(text));

        QLabel* label = nullptr;
        for (QLabel* l : f.dlg.findChildren<QLabel*>())
            if (l->text() == QStringLiteral("进度："))
                label = l;
        QVERIFY(label);
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
        QPushButton* cancel = f.find<QPushButton>("cancelDownloadButton");
        // Its text whole (beside the pane the row gives up the button's spare room first).
        QVERIFY(cancel->minimumSizeHint().width() <= cancel->width());
        const QList<QWidget*> row{f.find<QLineEdit>("statusLine"), label, f.find<QLineEdit>("progressText"), f.find<QProgressBar>("progressBar"), cancel};
        for (int i = 0; i < row.size(); ++i) {
            QVERIFY2(f.dlg.rect().contains(QRect(row[i]->mapTo(&f.dlg, QPoint(0, 0)), row[i]->size())), qPrintable(row[i]->objectName()));
            for (int j = i + 1; j < row.size(); ++j)
                QVERIFY2(!row[i]->geometry().intersects(row[j]->geometry()),
                         qPrintable(QStringLiteral("%1 / %2").arg(i).arg(j)));
        }
        // Beside the pane on this small screen (800 × 600) the controls have
        // their least width, and the bar what is left of it.
        QVERIFY(f.find<QProgressBar>("progressBar")->width() >= (mirror ? 80 : 100));
    }

    void openingThroughTheWindowShowsTheOpenState()
    {
        UiFixture f;
        f.choose("baudBox", 3);  // refused while closed: the list returns to the rate in use
        QCOMPARE(f.find<QComboBox>("baudBox")->currentText(), QStringLiteral("115200"));
        QCOMPARE(f.prompts.texts(), QStringList{kPortClosed});
        f.openPort();
        QCOMPARE(f.find<QPushButton>("portButton")->text(), QStringLiteral("关闭串口"));
        QCOMPARE(f.find<QLineEdit>("statusLine")->text(), QStringLiteral("当前状态：COM1打开,波特率：115200,无校验位，8数据位，2停止位"));
        f.choose("baudBox", 3);
        QCOMPARE(f.module.take(13), QByteArray::fromHex("aae05aa56996000600cc33c33c"));
        QCOMPARE(f.find<QLineEdit>("statusLine")->text(), QStringLiteral("当前状态：COM1打开,波特率：57600,无校验位，8数据位，2停止位"));
        // the tooltip holds it with the device
        QVERIFY(f.find<QLineEdit>("statusLine")->toolTip().startsWith(f.find<QLineEdit>("statusLine")->text() + QLatin1Char('\n')));
        QVERIFY(f.find<QLineEdit>("statusLine")->toolTip().contains(f.module.device()));
        f.choose("portBox", 5);
        QCOMPARE(f.find<QComboBox>("portBox")->currentText(), QStringLiteral("COM1"));
        QCOMPARE(f.prompts.lastText(), QStringLiteral("请先关闭串口！"));
    }

    // What paneltool --debug --log-file FILE holds of the window's link: the
    // port opened with its settings, the frames both ways, the rate changed
    // and the port opened again at it, the port closed.
    void theTraceHoldsThePortItsSettingsAndTheFrames()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("trace.txt"));
        {
            core::LogOutput log;
            QVERIFY(log.start({true, file}).ok());
            UiFixture f;
            f.shakeHands();
            f.choose("baudBox", 3);
            QCOMPARE(f.module.take(13), QByteArray::fromHex("aae05aa56996000600cc33c33c"));
            QVERIFY(testing::waitFor([&] { return f.link.isPortOpen(); }));
            f.click("portButton");
            QVERIFY(testing::waitFor([&] { return !f.link.isPortOpen(); }));
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString trace = QString::fromUtf8(f.readAll());
        QStringList lines;
        for (const QString& line : trace.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (line.contains(QLatin1String(" paneltool.")))
                lines << line.section(QLatin1Char(' '), 2);  // without the time stamp
        const QStringList expected{
            QStringLiteral("paneltool.link debug: open %1 at 115200 8N2, no flow control"),
            QStringLiteral("paneltool.link debug: out AA 00 CC 33 C3 3C"),
            QStringLiteral("paneltool.link debug: in AA 00 CC 33 C3 3C"),
            QStringLiteral("paneltool.report debug: in AA 00"),
            QStringLiteral("paneltool.link debug: rate change to 57600"),
            QStringLiteral("paneltool.link debug: out AA E0 5A A5 69 96 00 06 00 CC 33 C3 3C"),
            QStringLiteral("paneltool.link debug: close %1"),
            QStringLiteral("paneltool.link debug: open %1 at 57600 8N2, no flow control"),
            QStringLiteral("paneltool.link debug: close %1")};
        QStringList seen = lines;  // the pty's name in place of %1
        seen.replaceInStrings(QRegularExpression(QStringLiteral("/\\S+")), QStringLiteral("%1"));
        seen.removeAll(QStringLiteral("paneltool.link debug: port chosen: COM1"));
        QCOMPARE(seen, expected);
    }

    // With the reopening switched off, a lost port is still said to be lost,
    // and the button opens it again rather than waiting.
    void aLostPortNotAwaitedIsShownLost()
    {
        UiFixture f;
        f.dlg.findChild<QAction*>(QStringLiteral("reopenWhenBackAction"))->setChecked(false);
        f.openPort();
        f.module.hangUp();  // the adapter is pulled
        QVERIFY(testing::waitFor([&] {
            testing::drain();
            return f.find<QLineEdit>("statusLine")->text() == QStringLiteral("当前状态：COM1 已断开！");
        }));
        QCOMPARE(f.find<QPushButton>("portButton")->text(), QStringLiteral("打开串口"));
        QCOMPARE(f.prompts.count(), 0);
    }

    // The button and the status line say what the link is, whichever way it
    // got there: lost, reopened by a download's worker, failed to reopen.
    void thePortButtonAndTheStatusLineFollowTheLinkThroughLossAndReopening()
    {
        UiFixture f;
        const QString open = QStringLiteral("当前状态：COM1打开,波特率：115200,无校验位，8数据位，2停止位");
        const QString closed = QStringLiteral("当前状态：串口关闭！");
        const QString lost = QStringLiteral("当前状态：COM1 已断开，等待它重新接入…");
        enum State { Closed, Open, Lost };
        auto shows = [&](State state) {
            testing::drain();
            const bool isOpen = state == Open;
            const QString caption = isOpen ? QStringLiteral("关闭串口") : state == Lost ? QStringLiteral("停止等待") : QStringLiteral("打开串口");
            return f.link.isPortOpen() == (isOpen ? 1 : 0) && f.link.serialLink().isOpen() == isOpen
                   && f.find<QPushButton>("portButton")->text() == caption
                   && f.find<QLineEdit>("statusLine")->text() == (isOpen ? open : state == Lost ? lost : closed);
        };
        auto reopenFromAWorker = [&] {
            std::unique_ptr<QThread> worker(QThread::create([&] { f.link.reopenPort(); }));
            worker->start();
            QVERIFY(testing::waitFor([&] { return worker->isFinished(); }));
        };
        f.openPort();
        QVERIFY(shows(Open));
        f.module.hangUp();  // the adapter is pulled
        QVERIFY(testing::waitFor([&] { return shows(Lost); }));
        testing::ModulePeer back;  // and plugged in again
        f.ports.bind(1, back.device());
        reopenFromAWorker();
        QVERIFY(testing::waitFor([&] { return shows(Open); }));
        f.ports.bind(1, QStringLiteral("/nonexistent/tty"));
        reopenFromAWorker();
        QVERIFY(testing::waitFor([&] { return shows(Closed); }));
        f.ports.bind(1, back.device());
        f.click("portButton");  // one click opens it
        QVERIFY(testing::waitFor([&] { return shows(Open); }));
    }

    // Closing the window while a library goes out: the question first; closed
    // anyway, the download stops at once, the device is free for another
    // program and the rest of the program's end does not wait for the
    // download; kept open, the download goes on to its end.
    void closingDuringADownloadAsksFirst_data()
    {
        QTest::addColumn<bool>("closeAnyway");
        QTest::newRow("close anyway") << true;
        QTest::newRow("keep downloading") << false;
    }
    void closingDuringADownloadAsksFirst()
    {
        QFETCH(bool, closeAnyway);
        LibraryDownload run;
        std::unique_ptr<UiFixture>& f = run.f;
        const QByteArray& library = run.library;
        QCOMPARE(run.head, QByteArray::fromHex("552033") + library.left(4096));
        QVERIFY(f->link.isDownloadRunning());

        f->prompts.queueAnswer(closeAnyway ? core::Answer::Yes : core::Answer::No);
        f->dlg.close();
        QCOMPARE(f->prompts.questions().size(), 1);
        QCOMPARE(f->prompts.questions().first().kind, core::QuestionKind::YesNoWarning);
        QCOMPARE(f->prompts.questions().first().owner, QStringLiteral("mainWindow"));
        QCOMPARE(f->prompts.questions().first().text, QStringLiteral("正在下载，关闭窗口将中断下载。\r\n\r\n确定要关闭吗？"));
        if (!closeAnyway) {
            QVERIFY(f->dlg.isVisible());
            QVERIFY(f->link.isDownloadRunning());
            QCOMPARE(f->module.take(library.size() - 4096, 20000).size(), library.size() - 4096);
            f->module.write(QByteArray::fromHex("5573"));
            QVERIFY(testing::waitFor([&] { return f->receiveLog().contains(QStringLiteral("  字库下载完成！\r\n")); }));
            QCOMPARE(f->module.take(4), QByteArray::fromHex("cc33c33c"));
            return;
        }
        QVERIFY(!f->dlg.isVisible());
        QSerialPort other;
        other.setPortName(f->module.device());
        QVERIFY(testing::waitFor([&] { return other.open(QIODevice::ReadWrite); }, 1000));
        other.close();
        // At most what the line held already; not the rest of the library.
        const qsizetype after = f->module.takeUntilQuiet(50).size();
        QVERIFY2(after < 65536, qPrintable(QString::number(after)));
        QCOMPARE(f->prompts.count(), 0);
        QElapsedTimer end;
        end.start();
        f.reset();  // what the program does once its window has closed
        QVERIFY2(end.elapsed() < 1000, qPrintable(QString::number(end.elapsed())));
    }

    // The bar follows the seconds for the whole of a long library (it used
    // to stay empty past ~30 s), the text beside it counts the time left
    // down to 0, and both end empty.
    void theProgressBarFollowsTheSecondsOfALongLibrary()
    {
        LibraryDownload run;
        QVERIFY(run.waiting);
        UiFixture& f = *run.f;
        QCOMPARE(f.module.take(int(run.library.size()) - 4096, 30000).size(), run.library.size() - 4096);
        for (int second = 1; second <= LibraryDownload::kEstimate; ++second) {
            f.clock.advance(1000);
            const QString text = QStringLiteral("1/1 1105/1105KB 剩%1秒").arg(LibraryDownload::kEstimate - second);
            QVERIFY2(testing::waitFor([&] { return f.find<QLineEdit>("progressText")->text() == text && f.find<QProgressBar>("progressBar")->value() == second; }),
                     qPrintable(text));
            testing::drain();
            QCOMPARE(f.find<QProgressBar>("progressBar")->maximum(), LibraryDownload::kEstimate);
            QVERIFY2(barShownAsItIs(f.dlg), qPrintable(text));
        }
        f.module.write(QByteArray::fromHex("5573"));
        QVERIFY(testing::waitFor([&] { return f.receiveLog().contains(QStringLiteral("  字库下载完成！\r\n")); }));
        QVERIFY(testing::waitFor([&] { return f.find<QProgressBar>("progressBar")->value() == 0 && f.find<QLineEdit>("progressText")->text().isEmpty(); }));
        testing::drain();
        QVERIFY(barShownAsItIs(f.dlg));
    }

    // "取消" is there only while a download runs; it ends the download like
    // a failed one: the rest of the data dropped, the port open again.
    void cancelEndsADownloadLikeAFailureWithThePortBack()
    {
        UiFixture idle;
        QVERIFY(!idle.find<QPushButton>("cancelDownloadButton")->isEnabled());
        LibraryDownload run;
        UiFixture& f = *run.f;
        QPushButton* cancel = f.find<QPushButton>("cancelDownloadButton");
        QCOMPARE(cancel->text(), QStringLiteral("取消"));
        QVERIFY(run.waiting);
        QVERIFY(cancel->isEnabled());
        f.clock.advance(3000);
        QVERIFY(testing::waitFor([&] { return f.find<QProgressBar>("progressBar")->value() == 3; }));

        cancel->click();
        // The job's end reaches the window in queued pieces from its thread:
        // the link free again, the log line, the button and the bar.
        QVERIFY(testing::waitFor([&] {
            return !f.link.isDownloadRunning() && f.receiveLog().endsWith(QStringLiteral("          下载已取消！\r\n")) &&
                   !cancel->isEnabled() && f.find<QProgressBar>("progressBar")->value() == 0 &&
                   f.find<QLineEdit>("progressText")->text().isEmpty();
        }));
        testing::drain();
        QCOMPARE(f.prompts.count(), 0);
        QCOMPARE(f.link.isPortOpen(), 1);
        QVERIFY(f.link.serialLink().isOpen());
        QCOMPARE(f.link.isIdle(), 1);
        QCOMPARE(f.find<QPushButton>("portButton")->text(), QStringLiteral("关闭串口"));
        QCOMPARE(f.find<QLineEdit>("statusLine")->text(), QStringLiteral("当前状态：COM1打开,波特率：115200,无校验位，8数据位，2停止位"));
        // At most what the line held already; then the port serves again.
        QVERIFY(f.module.takeUntilQuiet(50).size() < 65536);
        f.click("handshakeButton");
        QCOMPARE(f.module.take(6), QByteArray::fromHex("aa00cc33c33c"));
    }

    // Each device button: which check speaks first when the port is closed
    // and the link is busy, and what it sends when both pass.
    void deviceButtonsCheckInTheirOrderThenSend_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("firstCheck");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("handshake") << "handshakeButton" << kPortClosed << QByteArray::fromHex("aa00cc33c33c");
        QTest::newRow("backlight") << "backlightButton" << kPortClosed << QByteArray::fromHex("aa5fcc33c33c");
        QTest::newRow("touch on") << "touchOnButton" << kBusy << QByteArray::fromHex("aae496695affcc33c33c");
        QTest::newRow("touch off") << "touchOffButton" << kBusy << QByteArray::fromHex("aae496695a00cc33c33c");
        QTest::newRow("buzzer") << "buzzerButton" << kBusy << QByteArray::fromHex("aa790acc33c33c");
        QTest::newRow("palette") << "setPaletteButton" << kBusy << QByteArray::fromHex("aa400000001fcc33c33c");
    }
    void deviceButtonsCheckInTheirOrderThenSend()
    {
        QFETCH(QString, button);
        QFETCH(QString, firstCheck);
        QFETCH(QByteArray, sent);
        UiFixture f;
        f.find<ui::LogView>("commandLog")->setPlainText(QStringLiteral("aa52cc33c33c"));
        comm::LinkHold hold = f.link.holdLink();
        f.click(button.toLatin1());
        QCOMPARE(f.prompts.texts(), QStringList{firstCheck});
        const bool plain = firstCheck == kBusy;
        QCOMPARE(f.prompts.boxes().first().kind, plain ? core::BoxKind::Plain : core::BoxKind::Warning);
        if (plain)
            QCOMPARE(f.prompts.boxes().first().owner, QStringLiteral("mainWindow"));

        hold.release();
        f.openPort();
        hold = f.link.holdLink();
        f.prompts.clear();
        f.click(button.toLatin1());
        QCOMPARE(f.prompts.texts(), QStringList{kBusy});
        hold.release();
        f.click(button.toLatin1());
        QCOMPARE(f.module.take(int(sent.size())), sent);
        QCOMPARE(f.module.takeNow(), QByteArray());
    }

    void backlightAlternatesAndItsCaptionNamesTheNextPress()
    {
        UiFixture f;
        f.openPort();
        for (int i = 0; i < 3; ++i)
            f.click("backlightButton");
        QCOMPARE(f.module.take(18), QByteArray::fromHex("aa5fcc33c33c" "aa5ecc33c33c" "aa5fcc33c33c"));
        QCOMPARE(f.find<QPushButton>("backlightButton")->text(), QStringLiteral("关闭背光"));
    }

    void handshakeWithoutAnswerReportsTheFailureAfter200ms()
    {
        UiFixture f;
        f.openPort();
        f.click("handshakeButton");
        QCOMPARE(f.module.take(6), QByteArray::fromHex("aa00cc33c33c"));
        f.clock.advance(200);
        QCOMPARE(f.receiveLog(), QStringLiteral("  09:05:03  握手失败！\r\n\t    请检查模组是否正常供电，与PC机相连的串口连接是否正常，波特率设置是否正确。\r\n"));
    }

    void handshakeAnsweredByTheModuleIsLogged()
    {
        UiFixture f;
        f.shakeHands();
        QCOMPARE(f.receiveLog(), QStringLiteral("  09:05:03  握手成功！\r\n"));
    }

    void calibrationNeedsTheTouchPanelOnEvenWithThePortClosed()
    {
        UiFixture f;
        f.click("touchCalibrateButton");
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("触摸屏没有打开！")});
        QCOMPARE(f.prompts.boxes().first().kind, core::BoxKind::Warning);
        f.openPort();
        f.click("touchOnButton");
        f.click("touchCalibrateButton");
        QCOMPARE(f.module.take(20), QByteArray::fromHex("aae496695affcc33c33c" "aae45aa56996cc33c33c"));
        QCOMPARE(f.receiveLog(), QStringLiteral("  09:05:03  校准程序已启动，系统正在等待校准坐标，请依次点击屏上光标……\r\n"));
        f.click("touchOffButton");
        f.prompts.clear();
        f.click("touchCalibrateButton");
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("触摸屏没有打开！")});
    }

    // What was typed goes out as often as it is sent; the echoes, a line
    // each, join the module's reports and never the send box (where each
    // press used to add the whole box again and double it).
    void sendDataSendsTheLeadingPairsOfTheSendBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("showCommands");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("one command, echoed") << "aa52cc33c33c" << true << QByteArray::fromHex("aa52cc33c33c");
        QTest::newRow("one command, not echoed") << "aa52cc33c33c" << false << QByteArray::fromHex("aa52cc33c33c");
        QTest::newRow("a second line, echoed") << "aa5fcc33c33c\r\naa5e" << true << QByteArray::fromHex("aa5fcc33c33c");
    }
    void sendDataSendsTheLeadingPairsOfTheSendBox()
    {
        QFETCH(QString, typed);
        QFETCH(bool, showCommands);
        QFETCH(QByteArray, frame);
        UiFixture f;
        f.openPort();
        f.find<QCheckBox>("showCommandsCheck")->setChecked(showCommands);
        QTest::keyClicks(f.find<ui::LogView>("commandLog"), typed.section(QStringLiteral("\r\n"), 0, 0));
        if (typed.contains(QLatin1Char('\n'))) {
            QTest::keyClick(f.find<ui::LogView>("commandLog"), Qt::Key_Return);
            QTest::keyClicks(f.find<ui::LogView>("commandLog"), typed.section(QStringLiteral("\r\n"), 1));
        }
        QCOMPARE(f.commandLog(), typed);
        QString echoes;
        for (int press = 0; press < 5; ++press) {
            f.click("sendDataButton");
            QCOMPARE(f.module.take(int(frame.size())), frame);
            if (showCommands)
                echoes += QStringLiteral("  09:05:03  指令：")
                          + QString(typed).replace(QStringLiteral("\r\n"), QStringLiteral("\r\n  09:05:03  ")) + QStringLiteral("\r\n");
        }
        QCOMPARE(f.module.takeNow(), QByteArray());
        QCOMPARE(f.commandLog(), typed);
        QVERIFY(testing::waitFor([&] { return f.receiveLog() == echoes; }));
    }

    // An echo is a line of its own between what the module sends, shown
    // as text or as bytes; the handshake's answer is said in words in both.
    void echoesAreLinesOfTheirOwnAmongTheReports_data()
    {
        QTest::addColumn<bool>("showData");
        QTest::addColumn<QString>("log");
        QTest::newRow("text") << false
                              << "  09:05:03  指令：aa00cc33c33c\r\n  09:05:03  握手成功！\r\n"
                                 "  09:05:03  指令：aa52cc33c33c\r\n";
        QTest::newRow("bytes") << true
                               << "  09:05:03  指令：aa00cc33c33c\r\n  09:05:03  AA 00 CC 33 C3 3C \r\n"
                                  "  09:05:03  握手成功！\r\n  09:05:03  指令：aa52cc33c33c\r\n";
    }
    void echoesAreLinesOfTheirOwnAmongTheReports()
    {
        QFETCH(bool, showData);
        QFETCH(QString, log);
        UiFixture f;
        f.find<QCheckBox>("showCommandsCheck")->setChecked(true);
        f.find<QCheckBox>("showDataCheck")->setChecked(showData);
        f.shakeHands();
        QTest::keyClicks(f.find<ui::LogView>("commandLog"), QStringLiteral("aa52cc33c33c"));
        f.click("sendDataButton");
        QCOMPARE(f.module.take(6), QByteArray::fromHex("aa52cc33c33c"));
        testing::waitFor([&] { return f.receiveLog() == log; });
        QCOMPARE(f.receiveLog(), log);
        QCOMPARE(f.commandLog(), QStringLiteral("aa52cc33c33c"));
    }

    // In hexadecimal the log shows only the bytes: the end of a calibration
    // gets a box of the window; the plain log says it in words instead.
    // The end of a calibration is routine: a timed line in the log and a
    // note in the status line for a while, in either display, and no box.
    void theEndOfACalibrationIsALogLineAndANoteInTheStatus_data()
    {
        QTest::addColumn<bool>("showData");
        QTest::addColumn<QString>("log");
        QTest::newRow("hexadecimal") << true << QStringLiteral("  09:05:03  AA F0 CC 33 C3 3C \r\n  09:05:03  触摸屏校准完毕！\r\n");
        QTest::newRow("plain") << false << QStringLiteral("  09:05:03  触摸屏校准完毕！\r\n");
    }
    void theEndOfACalibrationIsALogLineAndANoteInTheStatus()
    {
        QFETCH(bool, showData);
        QFETCH(QString, log);
        UiFixture f;
        f.find<QCheckBox>("showDataCheck")->setChecked(showData);
        f.openPort();
        auto* status = f.find<QLineEdit>("statusLine");
        const QString portState = status->text();
        f.module.write(QByteArray::fromHex("aaf0cc33c33c"));
        QVERIFY2(testing::waitFor([&] { return f.receiveLog() == log; }), qPrintable(f.receiveLog()));
        QCOMPARE(status->text(), QStringLiteral("触摸屏校准完毕！"));
        QCOMPARE(f.prompts.count(), 0);
        f.clock.advance(ui::MainWindow::kNoteMs);
        QCOMPARE(status->text(), portState);
        QCOMPARE(f.prompts.count(), 0);
    }

    // A problem of an operation nobody waits for (the reopening after a
    // download's recovery) still reaches the user, in the warning box.
    void aPortThatDoesNotReopenAfterARecoveryIsABox()
    {
        UiFixture f;
        f.openPort();
        f.ports.bind(1, QStringLiteral("/dev/no-such-port"));
        f.link.recoverFromTimeout();
        QVERIFY(testing::waitFor([&] { return f.prompts.count() == 1; }));
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("没有发现串口或串口被占用")});
        QCOMPARE(f.prompts.boxes().first().kind, core::BoxKind::Warning);
        QCOMPARE(f.find<QAbstractButton>("portButton")->text(), QStringLiteral("打开串口"));
    }

    // The receive log is read, copied and saved, never typed into; each of
    // its lines starts with the time, and the module's bytes are lines of
    // their own, 16 to a line, apart from the messages.
    void theReceiveLogIsReadOnlyWithEveryLineTimedAndBytesOnTheirOwnLines()
    {
        UiFixture f;
        auto* log = f.find<ui::LogView>("receiveLog");
        QVERIFY(log->isReadOnly());
        log->setFocus();
        QTest::keyClicks(log, QStringLiteral("typed"));
        QTest::keyClick(log, Qt::Key_Return);
        QCOMPARE(f.receiveLog(), QString());

        f.find<QCheckBox>("showDataCheck")->setChecked(true);
        f.openPort();
        f.link.appendToLog(comm::Log::Receive, QStringLiteral("下载"));  // a message in pieces
        f.link.appendToLog(comm::Log::Receive, QStringLiteral("已取消！\r\n"));
        QByteArray bytes;
        for (int i = 0; i < 20; ++i)
            bytes += char(0x10 + i);
        f.module.write(bytes);
        QVERIFY(testing::waitFor([&] { return f.receiveLog().count(QLatin1Char(' ')) >= 20 + 8; }));
        f.link.appendToLog(comm::Log::Receive, QStringLiteral("下载超时！！！请重启串口模组！！！\r\n"));
        f.link.appendToLog(comm::Log::Receive, f.link.stampNow() + QStringLiteral("握手成功！\r\n"));
        QCOMPARE(f.receiveLog(), QStringLiteral("  09:05:03  下载已取消！\r\n"
                                                "  09:05:03  10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F \r\n"
                                                "  09:05:03  20 21 22 23 \r\n"
                                                "  09:05:03  下载超时！！！请重启串口模组！！！\r\n"
                                                "  09:05:03  握手成功！\r\n"));
    }

    // Focus starts on the port list; Tab walks the settings in the order
    // they are shown and leaves the lists; Ctrl+Enter sends the send box.
    void theKeyboardFollowsTheWindow()
    {
        UiFixture f;
        f.dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.dlg));
        QCOMPARE(QApplication::focusWidget(), f.find("portBox"));
        QStringList visited;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, (QStringList{"baudBox", "modelBox", "portButton", "handshakeButton"}));
        // Alt and a letter reach the lists and logs by their labels.
        const std::pair<Qt::Key, const char*> mnemonics[] = {
            {Qt::Key_E, "commandLog"}, {Qt::Key_R, "receiveLog"}, {Qt::Key_B, "baudBox"}, {Qt::Key_P, "portBox"}};
        for (const auto& [key, name] : mnemonics) {
            QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(name));
        }

        auto* rects = f.find<QAbstractItemView>("rectList");
        rects->setFocus();
        QTest::keyClick(rects, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != rects);
        QCOMPARE(rects->model()->rowCount(), 0);

        f.openPort();
        auto* send = f.find<ui::LogView>("commandLog");
        send->setFocus();
        QTest::keyClicks(send, QStringLiteral("aa52cc33c33c"));
        QTest::keyClick(send, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(f.module.take(6), QByteArray::fromHex("aa52cc33c33c"));
        QCOMPARE(f.commandLog(), QStringLiteral("aa52cc33c33c"));
    }

    void clearButtonsEmptyTheirOwnLogOnly()
    {
        UiFixture f;
        f.find<ui::LogView>("commandLog")->setPlainText(QStringLiteral("aa00"));
        f.link.appendToLog(comm::Log::Receive, QStringLiteral("x\r\n"));
        f.click("clearSendButton");
        QCOMPARE(f.commandLog(), QString());
        QCOMPARE(f.receiveLog(), QStringLiteral("  09:05:03  x\r\n"));
        f.find<ui::LogView>("commandLog")->setPlainText(QStringLiteral("aa00"));
        f.click("clearReceiveButton");
        QCOMPARE(f.receiveLog(), QString());
        QCOMPARE(f.commandLog(), QStringLiteral("aa00"));
    }

    void enterAndEscapeDoNotEndTheWindow()
    {
        UiFixture f;
        f.find<ui::LogView>("commandLog")->setFocus();
        QTest::keyClicks(f.find<ui::LogView>("commandLog"), QStringLiteral("aa00"));
        QTest::keyClick(f.find<ui::LogView>("commandLog"), Qt::Key_Return);
        QTest::keyClicks(f.find<ui::LogView>("commandLog"), QStringLiteral("cc"));
        QTest::keyClick(&f.dlg, Qt::Key_Escape);
        QTest::keyClick(&f.dlg, Qt::Key_Return);
        QVERIFY(f.dlg.isVisible());
        QCOMPARE(f.dlg.result(), 0);
        QCOMPARE(f.commandLog(), QStringLiteral("aa00\r\ncc"));
    }

    void paletteSendsThePickedColoursAndUnlocksDrawing()
    {
        UiFixture f;
        emit f.find<ui::ColorSwatch>("foreSwatch")->clicked();
        QCOMPARE(f.prompts.texts(), QStringList{kPortClosed});
        QVERIFY(f.prompts.colorInitials.isEmpty());
        f.openPort();
        f.prompts.queueColor(protocol::makeColorRef(255, 0, 0));
        emit f.find<ui::ColorSwatch>("foreSwatch")->clicked();
        QCOMPARE(f.prompts.colorInitials, QList<protocol::ColorRef>{protocol::makeColorRef(1, 0, 0)});
        QCOMPARE(f.module.take(10), QByteArray::fromHex("aa40f800001fcc33c33c"));
        QCOMPARE(f.palette.foreColorText(), QStringLiteral("F800"));
        QCOMPARE(f.find<ui::ColorSwatch>("foreSwatch")->color(), protocol::makeColorRef(255, 0, 0));
        QCOMPARE(f.link.isPaletteSet(), 1);
        f.prompts.queueColor(protocol::makeColorRef(0, 255, 0));
        emit f.find<ui::ColorSwatch>("backSwatch")->clicked();
        QCOMPARE(f.module.take(10), QByteArray::fromHex("aa40f80007e0cc33c33c"));
        // Cancelling changes nothing and sends nothing.
        emit f.find<ui::ColorSwatch>("backSwatch")->clicked();
        QCOMPARE(f.module.takeNow(), QByteArray());
        QCOMPARE(f.palette.backColorText(), QStringLiteral("07E0"));
        QCOMPARE(f.find<ui::ColorSwatch>("backSwatch")->color(), protocol::makeColorRef(0, 255, 0));
    }

    void swatchesCheckThePortFirstAndThePaletteButtonTheBusyFlag()
    {
        UiFixture f;
        comm::LinkHold hold = f.link.holdLink();
        emit f.find<ui::ColorSwatch>("backSwatch")->clicked();
        f.click("setPaletteButton");
        QCOMPARE(f.prompts.texts(), (QStringList{kPortClosed, kBusy}));
        QCOMPARE(f.link.isPaletteSet(), 0);
    }

    void receiveLogCountsLinesAsTheEditShowsThem()
    {
        UiFixture f;
        ui::LogView* log = f.find<ui::LogView>("receiveLog");
        for (int i = 0; i < 700; ++i)
            log->append(QString::asprintf("%02X ", i & 0xFF));
        log->append(QStringLiteral("\r\n  09:05:03  触摸屏被按下，坐标为：(300,240)\r\n"));
        log->append(QStringLiteral("  09:05:03  握手失败！\r\n\t    请检查模组是否正常供电，与PC机相连的串口连接是否正常，波特率设置是否正确。\r\n"));
        for (int i = 0; i < 90; ++i)
            log->append(QStringLiteral("成功"));
        log->flush();
        int shown = 0;
        for (QTextBlock b = log->document()->begin(); b.isValid(); b = b.next()) {
            log->document()->documentLayout()->blockBoundingRect(b);  // lays the block out
            shown += b.layout()->lineCount();
        }
        QVERIFY(shown > 20);
        QCOMPARE(log->lineCount(), shown);
    }

    void theAboutBoxOpensAndClosesWithItsButton()
    {
        UiFixture f;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("关于 PanelTool"));
            QCOMPARE(box->findChild<QLabel*>(QStringLiteral("nameLabel"))->text(), QStringLiteral("PanelTool ") + QLatin1String(build::kVersion));
            seen = box->findChild<QLabel*>() != nullptr;
            box->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
        f.dlg.onAbout();
        QVERIFY(seen);
    }

    void demonstrationNeedsAnIdleOpenPortAndAModel()
    {
        UiFixture f;
        comm::LinkHold hold = f.link.holdLink();
        f.click("autoDemoButton");
        hold.release();
        f.click("autoDemoButton");
        f.choose("modelBox", 1);
        f.click("portButton");
        f.choose("modelBox", 0);
        f.click("autoDemoButton");
        QCOMPARE(f.prompts.texts(), (QStringList{kBusy, kPortClosed, QStringLiteral("请先选择模组型号！")}));
    }
};

PANELTOOL_TEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
