#pragma once

#include "connect/communicationthread.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QStringList>

#include <atomic>
#include <memory>

class SimulatedUnit;

// The tests' end of the device link, wired to the link object the way the windows
// are: its signals are queued into the link thread, the link's reports are queued
// back and recorded with time stamps on SimulatedUnit's clock. Constructing it
// empties the list of serial ports the link searches and points the network link
// at 127.0.0.1, so no test can reach a real port or the unit's LAN address.
class LinkProbe : public QObject
{
    Q_OBJECT
public:
    struct Report
    {
        qint64 time;
        int code;
    };
    struct Answer
    {
        qint64 time;
        QByteArray bytes;
    };
    // Something the link did, recorded in the link thread as it happened.
    struct LinkEvent
    {
        enum Kind { Answered, Reported, Wrote };
        Kind kind;
        qint64 time;
        // Wrote: frame bytes the link has written to the serial port since it last
        // greeted a unit there, these included.
        qint64 frameBytes;
    };

    LinkProbe();
    ~LinkProbe() override;

    // The link object.
    static CommunicationThread *link();
    // Makes the link see these serial ports (name, description, USB identifiers) instead of the machine's.
    static void setPorts(const QList<SerialPortListing> &ports);
    // Makes the link see one CH341 bridge at this path.
    static void setCh341Port(const QString &path);
    // Points the network link at 127.0.0.1:port.
    static void useLoopback(quint16 port);

    // Asks the link to open (a LinkRequest).
    void start(int request);
    // Hands the link a frame and its expected acknowledgement.
    void write(const QByteArray &expected, const QByteArray &frame);
    // Closes the link and waits until it is closed.
    void close();
    // Waits until the link thread has handled everything sent to it so far.
    static void sync();

    // Opens the serial link on this path and waits for the opening's report (2 or -2);
    // true when it reported 2.
    bool openSerial(const QString &path);
    // Opens the network link to 127.0.0.1:port and waits for the opening's report (1 or
    // -3); true when it reported 1.
    bool openNetwork(quint16 port);

    // Waits until n status reports arrived; false on timeout.
    bool waitForReports(int n, int timeoutMs = 15000);
    // Waits until n answers arrived; false on timeout.
    bool waitForAnswers(int n, int timeoutMs = 15000);
    QList<Report> reports() const { return reportLog; }
    QList<int> codes() const;
    QList<Answer> answers() const { return answerLog; }
    void clear();

    // How many answers and status reports the link has emitted since the probe was made,
    // counted in the link thread as they leave: a test can wait for them while its own
    // thread handles no events, and so decide what is still queued for it.
    int emitted() const { return emittedCount; }
    // Waits until emitted() reaches n without handling this thread's events; false on timeout.
    bool waitForEmitted(int n, int timeoutMs = 15000) const;
    // Every answer and report the link emitted and every write of frames to its serial
    // port that completed, in the order the link thread saw them, since the probe was
    // made or the link last greeted a unit on the serial port (clear() leaves them alone).
    QList<LinkEvent> linkEvents() const;

    // Greetings, seen in the link thread on the serial port and the network socket once
    // the link has made them (a session before makes them): how many openings this probe
    // started read the unit's greeting answer; and, one line each, every greeting the
    // link wrote after it read that answer, before it reported the opening. A greeting
    // written while the answer was still unread (the answer was late) is a resend and
    // correct; one written after is a fault.
    int greetingAnswersRead() const;
    QStringList greetingsAfterAnswer() const;
    // Bytes the link's serial port still held unwritten when the link last closed it:
    // they never reach the unit.
    qint64 unsentAtClose() const;

    // Serial: waits until the unit has read every frame byte the probe saw the link write
    // to it, so that no copy of a frame sent before is still on its way; false on timeout.
    // On the network it returns true at once.
    bool waitForDelivery(const SimulatedUnit &unit, int timeoutMs = 15000);
    // The copies of a frame that reached the unit after the link had handed over that
    // frame's answer, one line each; empty when there are none. A frame sent again while
    // its answer is late is correct, however slow the machine; one sent again after its
    // answer was read is a fault. Consecutive equal frames at the unit are taken for
    // copies of one frame, so callers write each frame different from the one before.
    // Serial: the link's writes to the port are put in order with its answers in the
    // link thread, once the probe has seen the link write every frame byte the unit
    // received since its last greeting (waiting up to timeoutMs for that) and the unit
    // has read every one the probe saw written.
    // Network: the unit's receipt times are compared with the answers'; that can blame
    // a copy sent in time only if the unit's thread could not read for a whole read tick
    // (the link resends on one read tick and takes an answer on a later one).
    QStringList resendsAfterAnswer(const SimulatedUnit &unit, int timeoutMs = 15000);
    // Handles this thread's events until the link owes no answer (idle or closed), asking
    // it as the view does; everything it emitted before saying so has been delivered.
    bool waitForIdle(int timeoutMs = 15000);

    // Raises an error on the link's serial port in the link thread. With repeat set,
    // the error is raised again on every turn of the link's event loop for as long
    // as the port stays open (at most `limit` times), the way a port that can no
    // longer be read reports it. Returns the number of times it was raised so far.
    std::shared_ptr<std::atomic<int>> raisePortError(QSerialPort::SerialPortError error,
                                                     bool repeat = false, int limit = 100000);

signals:
    void CommunicationWrite(QByteArray, QByteArray);
    void CommunicationStart(int type);
    void CommunicationClose();

private slots:
    void CommunicationCheckout(int num);
    void CommunicationData(QByteArray data);

private:
    void watchPort();
    // Asks the link to open (a LinkRequest) and waits for the first report since then
    // that is opened or failed, past any other a port closed in an earlier case may
    // still bring; true when opened, and tells what came when not.
    bool open(int request, int opened, int failed);
    void watchGreetings(QIODevice *device, const char (&answer)[2]);
    void greetingOpeningReported();
    void recordEvent(LinkEvent::Kind kind, qint64 written = 0);
    qint64 frameBytesWritten() const;

    QList<Report> reportLog;
    QList<Answer> answerLog;
    std::atomic<int> emittedCount { 0 };
    mutable QMutex eventMutex;
    QList<LinkEvent> events;
    qint64 writtenFrameBytes = 0;
    QPointer<QSerialPort> watchedPort;
    QPointer<QIODevice> watchedSocket;
    // The greeting watch: set from start() until the link reports; where and when the
    // greeting answer was about to be read, and what the watch found.
    bool openingStarted = false;
    QIODevice *greetingAnsweredOn = nullptr;
    qint64 unwrittenAtAnswer = 0;
    int answersRead = 0;
    QStringList lateGreetings;
    qint64 unsentAtLastClose = 0;
};
