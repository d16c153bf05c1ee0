#include "data/alldata.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    initData();
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(1090, 666);
    window.setWindowTitle(QStringLiteral("Vorlune"));
    window.setStyleSheet(QStringLiteral("background:#1E1E1E;"));
    window.show();
    return app.exec();
}
