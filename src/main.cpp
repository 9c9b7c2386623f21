// paneltool: the tool's window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("QOR-Z UART  TOOLS V1.06"));
    w.show();
    return app.exec();
}
