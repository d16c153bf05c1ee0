#pragma once

#include "connect/communicationthread.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSerialPort>

#include <atomic>
#include <memory>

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

    LinkProbe();
    ~LinkProbe() override;

    // The link object.
    static CommunicationThread *link();
    // Makes the link see these serial ports (name, description) instead of the machine's.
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

    // Opens the serial link on this path and waits for the report; true when it reported 2.
    bool openSerial(const QString &path);
    // Opens the network link to 127.0.0.1:port and waits for the report; true when it reported 1.
    bool openNetwork(quint16 port);

    // Waits until n status reports arrived; false on timeout.
    bool waitForReports(int n, int timeoutMs = 5000);
    // Waits until n answers arrived; false on timeout.
    bool waitForAnswers(int n, int timeoutMs = 5000);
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
    QList<Report> reportLog;
    QList<Answer> answerLog;
    std::atomic<int> emittedCount { 0 };
};
