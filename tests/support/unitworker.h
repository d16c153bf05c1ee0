#pragma once

#include <QByteArray>
#include <QObject>
#include <QRandomGenerator>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;
class SimulatedUnit;

// The simulated unit's input and output, in the unit's own thread: it reads the
// pseudo-terminal master or the TCP connection, cuts the byte stream into greeting
// requests and frames, asks SimulatedUnit for the answer and writes it with the
// faults applied.
class UnitWorker : public QObject
{
    Q_OBJECT
public:
    explicit UnitWorker(SimulatedUnit *unit);
    ~UnitWorker() override;

public slots:
    // Opens a pseudo-terminal pair; returns the slave's path, empty on failure.
    QString openSerial();
    // Listens on 127.0.0.1; returns the port, 0 on failure.
    quint16 listen();
    // Writes bytes to the link at once.
    void writeOut(const QByteArray &bytes);
    // Stops all input and output and hangs up.
    void shutdown();

private:
    void readSerial();
    void acceptClient();
    void receive(const QByteArray &bytes);
    bool takeNext();
    void answer(const QByteArray &reply, bool greeting);
    void deliver(const QByteArray &reply, bool greeting);
    QByteArray noise(int size);

    SimulatedUnit *unit;
    int masterFd = -1;
    int slaveFd = -1;
    QSocketNotifier *notifier = nullptr;
    QTcpServer *server = nullptr;
    QTcpSocket *client = nullptr;
    QByteArray inbox;
    char greetingRequest = 0;
    QByteArray greetingAnswer;
    bool splitPending = false;
    QByteArray lastAnswered;
    QRandomGenerator random { 0x5EED };
};
