// Start-up. Before main runs, static initialisation builds the program's global objects:
// the compiled-in resources register themselves, and the parameter store's objects and
// the chart's colours are constructed. C++ orders these only within one source file;
// none of them depends on another or on the application object, so their order across
// files does not matter. The link object starts a thread with an event loop, which
// needs the application object: it is made in main, before any window.

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "mainwindow.h"
#include "qsingleapplication.h"

#include <QTranslator>

int main(int argc, char **argv)
{
    QSingleApplication app(argc, argv);
    if (app.isRunning())
        return 0;

    CommunicationThread::instance();
    MainWindow w;
    QTranslator *translator = MainWindow::installStartLanguage(&app);
    w.setWindowTitle(QStringLiteral("Vorlune"));
    w.setTranslator(translator);
    w.show();
    return app.exec();
}
