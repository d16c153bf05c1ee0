#pragma once

#include <QApplication>
#include <QDir>
#include <QString>

class QLocalServer;

// The application object. Only one instance runs per user: a later start hands its last
// command-line argument to the running one over a local socket and reports isRunning().
class QSingleApplication : public QApplication
{
    Q_OBJECT
public:
    QSingleApplication(int &argc, char **argv);

    // Another instance answered on the local socket.
    bool isRunning() const;
    // The local socket's path: in tempDir, named after organisation, application and
    // the user, so that the instances of different users on one machine never meet.
    // Where that path is too long for a local socket, a short one in /tmp derived from it.
    static QString serverName(const QString &tempDir = QDir::tempPath());

signals:
    void activateWindow();

private slots:
    void newLocalConnection();

private:
    bool handOverToRunningInstance(const QString &name);
    void listenAsFirstInstance(const QString &name);

    bool running = false;
    QLocalServer *localServer = nullptr;
};
