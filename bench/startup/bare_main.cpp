// The reference for the start-up benchmark: an empty main window of the panel's size,
// shown the same way the panel's main shows its window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.resize(1090, 666);
    w.setWindowTitle(QStringLiteral("Vorlune"));
    w.show();
    return app.exec();
}
