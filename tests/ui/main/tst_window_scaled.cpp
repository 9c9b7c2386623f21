// The window at twice the size (QT_SCALE_FACTOR=2) on a small screen (the
// offscreen screen, 800 × 600 pixels: 400 × 300 at that scale): it opens
// within the screen, every control is within reach of the scroll bars, and a
// remembered place is kept on the screen or not used at all. With the mirror
// pane shown as well, its screen lies inside the window.
#include "../ScrollReach.h"
#include "support/TestMain.h"
#include "support/ToolOnLine.h"
#include "ui/main/MainWindow.h"
#include "ui/mirror/MirrorView.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct ScaledWindow : testing::ToolOnLine {
    explicit ScaledWindow(const QString& settingsFile)
    {
        core.settings.setStore(std::make_unique<QSettings>(settingsFile, QSettings::IniFormat));
    }
    ui::UiContext ctx = ui::makeContext(core, prompts, clock);
};

}  // namespace

class WindowScaledTest : public QObject {
    Q_OBJECT
public:
    // Before the application exists: the scale is read as it starts.
    static void initMain()
    {
        qputenv("QT_SCALE_FACTOR", "2");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
    }

    void theWindowFitsTheScreenAndEveryControlIsWithinReach_data()
    {
        QTest::addColumn<QPoint>("remembered");  // none when null
        QTest::addColumn<bool>("mirror");
        QTest::newRow("nothing remembered") << QPoint() << false;
        QTest::newRow("on the screen") << QPoint(20, 10) << false;
        QTest::newRow("off every screen") << QPoint(3000, 2500) << false;
        QTest::newRow("at the screen's far corner") << QPoint(390, 290) << false;
        QTest::newRow("mirror shown") << QPoint() << true;
        QTest::newRow("mirror shown, at the far corner") << QPoint(390, 290) << true;
    }
    void theWindowFitsTheScreenAndEveryControlIsWithinReach()
    {
        QFETCH(QPoint, remembered);
        QFETCH(bool, mirror);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("paneltool.conf"));
        {
            QSettings stored(file, QSettings::IniFormat);
            if (!remembered.isNull())
                stored.setValue(QStringLiteral("window/position"), remembered);
            stored.setValue(QStringLiteral("mirror/shown"), mirror);
        }
        ScaledWindow w(file);
        ui::MainWindow dlg(w.ctx);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(screen.contains(dlg.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3 × %4 on %5 × %6")
                                .arg(dlg.x()).arg(dlg.y()).arg(dlg.width()).arg(dlg.height())
                                .arg(screen.width()).arg(screen.height())));

        // Every control lies within what the scroll bars can bring into view.
        auto* scroll = dlg.findChild<QScrollArea*>(QStringLiteral("scrollArea"));
        QWidget* content = scroll->widget();
        const QSize reach = testing::scrollReach(scroll);
        QVERIFY(reach.width() >= content->minimumSizeHint().width());
        QVERIFY(reach.height() >= content->minimumSizeHint().height());
        for (const char* name : {"portBox", "receiveLog", "statusLine", "cancelDownloadButton", "clearReceiveButton"}) {
            auto* control = dlg.findChild<QWidget*>(QLatin1String(name));
            const QRect at(control->mapTo(content, QPoint(0, 0)), control->size());
            QVERIFY2(QRect(QPoint(0, 0), reach).contains(at), name);
        }
        auto* view = dlg.findChild<ui::MirrorView*>(QStringLiteral("mirrorView"));
        QCOMPARE(view->isVisible(), mirror);
        if (mirror) {
            QWidget* canvas = view->findChild<QWidget*>(QStringLiteral("mirrorCanvas"));
            const QRect shown(canvas->mapTo(&dlg, view->screenRect().topLeft()), view->screenRect().size());
            QVERIFY(dlg.rect().contains(shown));
            QVERIFY(!shown.isEmpty());
        }
    }
};

PANELTOOL_TEST_MAIN(WindowScaledTest)

#include "tst_window_scaled.moc"
