#pragma once

#include "answerwalk.h"
#include "serialportlisting.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QStringList>

#include <atomic>
#include <functional>

class QTcpSocket;
class QTimer;

// The device link: opens the serial bridge (or a TCP connection) to the unit, greets
// it, sends the frames the windows hand over one at a time, paces and resends them,
// and passes the accepted answers back. It lives in a thread of its own from its first
// use to the end of the process; everything else talks to it through queued signals
// and slots, except for the atomics the GUI thread reads.
class CommunicationThread : public QObject
{
    Q_OBJECT
public:
    enum LinkType { LinkNone = 0, LinkSerial = 1, LinkNetwork = 2 };
    // What the link tells when asked whether it still owes an answer (reportPending).
    enum PendingState { FrameAwaited = 0, LinkIdle = 1, LinkClosed = 2 };

    // Lists the machine's serial ports; the link picks its candidates from this list.
    using SerialPortLister = std::function<QList<SerialPortListing>()>;

    // The one link object, made on first use (main makes it right after the application).
    static CommunicationThread *instance();
    // Replaces the list of serial ports the link searches; an empty function restores the system's list.
    static void setSerialPortLister(SerialPortLister lister);
    // The serial ports the system reports, with their descriptions and USB identifiers.
    static QList<SerialPortListing> systemSerialPorts();

    // The serial port object (null before the first serial opening); it lives in the link thread.
    QSerialPort *port() const { return serialPort; }
    // The network socket (null before the first network opening); it lives in the link thread.
    QTcpSocket *socket() const { return tcpSocket; }

    // A link is open and frames are accepted. Written by the link thread only.
    std::atomic<bool> connected { false };
    // The LinkType of the open link. Written by the link thread only.
    std::atomic<int> linkType { LinkNone };
    // Longest time a frame stays in flight before the link gives up on it: the read
    // ticks up to the give-up after the first send, with its pacing delay.
    static const int giveUpMs;

signals:
    // Reports a link status: 2/1 serial/network open, -2/-3 opening failed,
    // -1/-11 serial/network frame given up, 404 serial port lost.
    void CommunicationCheckout(int num);
    // The unit's answer to the frame in flight, whole and alone, as AnswerWalk took it:
    // whatever came around it (line noise, a late answer to an earlier frame) is left
    // out; of a user-mode upload that could be either form, its first 160 bytes.
    void ReadyRead(QByteArray);
    // Answers reportPending with the caller's token and a PendingState.
    void Pending(int token, int state);

public slots:
    // Opens the link a LinkRequest asks for (1, 100 serial; 2, 200 network) and reports the status.
    void init(int tyle);
    // Opens and greets the network link; true when the unit answered.
    bool NetworkInit();
    // Finds, opens and greets a CH341 serial port; true when a unit answered.
    bool SerialPortInit();
    // Ends the link: stops the timers, drops every queued frame, closes port and socket.
    void Close();
    // Queues a frame (data) with the acknowledgement it expects (flag).
    void Write(QByteArray flag, QByteArray data);
    // Read tick: counts the ticks of the frame in flight and repeats it while unanswered.
    void timerRead();
    // Writes the frame in flight to the serial port after the pacing delay.
    void timeSend();
    // Walks what the line brought; takes an awaited acknowledgement as it comes, and
    // tells whether it did.
    bool readLine();
    // The line has been silent for AnswerPauseBoundMs: the run is over, and the awaited
    // answer is taken if the run leaves no doubt of it.
    void checkSilence();
    // Queues the fixed service frame.
    void timer_RP_slot();
    // Closes the link when the serial port is lost or can no longer be read.
    void SerialError(QSerialPort::SerialPortError error);
    // Tells whether a frame is still awaited (PendingState), behind every answer and
    // status already emitted, so the asker has seen them all when the answer arrives.
    void reportPending(int token);
    // Gives the open link up as unanswered, reported like any give-up, when it has no
    // frame queued or in flight; otherwise that frame ends the link's wait by itself.
    void giveUpIfIdle();

private:
    CommunicationThread();
    ~CommunicationThread() override;

    void sendNext();
    bool openNextPort();
    void findCh341Ports();
    bool greetSerialPort();
    bool greet(QIODevice *device, char request, const char (&answer)[2], int waitMs);
    void newLine();
    void writeInFlight();
    bool awaiting() const;
    void acceptAnswer(const QByteArray &data);
    void giveUp();
    QIODevice *openLine() const;
    QByteArray readAvailable();
    bool lineHoldsUnread() const;
    void fetchUnread();

    QSerialPort *serialPort = nullptr;
    QTcpSocket *tcpSocket = nullptr;
    int tick = 1;
    int readInterval = 80;
    int sendDelay = 50;
    bool forcedReopen = false;
    QByteArray frameInFlight;
    // The frame in flight has been on the wire at least once: the line may carry its answer.
    bool inFlightWritten = false;
    // A repetition fell due while a run was open; the next read tick sends it.
    bool repeatOwed = false;
    // The port is being greeted: what it sends is the greeting's, not the walk's.
    bool greeting = false;
    // The run the line is delivering; every byte read from the line goes through it.
    AnswerWalk walk;
    // Time since a copy of the frame in flight last went out.
    QElapsedTimer sinceWrite;
    QList<QByteArray> expectedQueue;
    QTimer *readTimer = nullptr;
    QTimer *sendTimer = nullptr;
    // Set going by every arrival: fires once the line has been silent for AnswerPauseBoundMs.
    QTimer *silenceTimer = nullptr;
    QList<QByteArray> frameQueue;
    QStringList candidatePorts;
    QByteArray rpFrame;
    QByteArray rpExpected;
    QString portName;
};
