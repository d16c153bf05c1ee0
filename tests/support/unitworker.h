#pragma once

#include <QByteArray>
#include <QObject>
#include <QRandomGenerator>

#include <deque>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;
class QTimer;
class SimulatedUnit;
struct UnitFaults;

// The simulated unit's input and output, in the unit's own thread: it reads the
// pseudo-terminal master or the TCP connection, cuts the byte stream into greeting
// requests and frames, asks SimulatedUnit for the answer and writes it with the
// faults applied, at once or, in line mode, at the pace of the unit's serial line.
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
    void answer(const QByteArray &reply, bool greeting, qint64 receivedNs);
    void deliver(const QByteArray &reply, bool greeting);
    QByteArray dressed(const QByteArray &reply, bool greeting, const UnitFaults &faults);
    void putOnLine(const QByteArray &bytes, qint64 startNs, int pieceBytes);
    void writeDuePieces();
    void clearLine();
    int answersOnLine() const;
    QByteArray noise(int size);

    // One write of line mode: due when its last byte has crossed the line.
    struct LinePiece
    {
        qint64 dueNs;
        QByteArray bytes;
        bool endsAnswer;
    };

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
    QTimer *lineTimer = nullptr;
    std::deque<LinePiece> line;
    // When the last byte taken onto the line will have crossed it.
    qint64 lineFreeNs = 0;
    QRandomGenerator random { 0x5EED };
};
