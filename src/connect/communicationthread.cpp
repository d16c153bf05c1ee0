#include "communicationthread.h"

#include "unitgreeting.h"

#include "data/alldata.h"
#include "data/frames.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSerialPortInfo>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <poll.h>

namespace {
// Read tick, and the longer tick for answers too long to arrive within it.
constexpr int shortReadInterval = 80;
constexpr int longReadInterval = 200;
constexpr int longAnswerThreshold = 200;
// Pacing of serial writes: normal, after 20 and after 50 unanswered read ticks.
constexpr int normalSendDelay = 50;
constexpr int slowSendDelay = 70;
constexpr int slowestSendDelay = 100;
constexpr int slowTick = 20;
constexpr int slowestTick = 50;
// A frame still unanswered when it is due again after this many ticks is given up.
constexpr int giveUpTick = 50;
// From the first send to the give-up: the tick that finds giveUpTick passed, and the
// pacing delay before that first send.
constexpr int giveUpTime = (giveUpTick + 1) * shortReadInterval + normalSendDelay;

// Greeting tries and waits.
constexpr int greetingTries = 5;
constexpr int serialGreetingWait = 200;
constexpr int networkConnectTries = 3;
constexpr int networkConnectWait = 500;
constexpr int networkGreetingWait = 300;

// Byte offsets in a frame: length, module, parameter and, for an equaliser band, the band.
constexpr int lengthOffset = 6;
constexpr int parameterOffset = 8;
constexpr int bandOffset = 9;
constexpr char eqBandLength = 8;
constexpr char eqBandParameter = 1;

// The parameter the fixed service frame sets.
constexpr int rpParameter = 1;


QMutex &listerMutex()
{
    static QMutex mutex;
    return mutex;
}

CommunicationThread::SerialPortLister &currentLister()
{
    static CommunicationThread::SerialPortLister lister;
    return lister;
}

QList<SerialPortListing> listSerialPorts()
{
    CommunicationThread::SerialPortLister lister;
    {
        QMutexLocker locker(&listerMutex());
        lister = currentLister();
    }
    return lister ? lister() : CommunicationThread::systemSerialPorts();
}

// The bytes that name a pending write's parameter: length, module and parameter,
// compared up to the first zero byte. An equaliser band frame adds its band, so
// that an edit of one band never replaces a pending edit of another.
bool sameParameter(const QByteArray &a, const QByteArray &b)
{
    int last = parameterOffset;
    if (a.size() > bandOffset && a.at(lengthOffset) == eqBandLength
        && a.at(parameterOffset) == eqBandParameter)
        last = bandOffset;
    for (int i = lengthOffset; i <= last; ++i) {
        if (i >= a.size() || i >= b.size())
            return i >= a.size() && i >= b.size();
        if (a.at(i) != b.at(i))
            return false;
        if (a.at(i) == 0 && i <= parameterOffset)
            return true;
    }
    return true;
}

bool isGreeting(const QByteArray &reply, const char (&answer)[2])
{
    return reply.size() >= 2 && reply.at(0) == answer[0] && reply.at(1) == answer[1];
}
} // namespace

const int CommunicationThread::giveUpMs = giveUpTime;

// Made on first use, which main makes right after the application object: the
// link thread's event loop needs the application to exist already.
CommunicationThread *CommunicationThread::instance()
{
    static CommunicationThread *const link = new CommunicationThread;
    return link;
}

void CommunicationThread::setSerialPortLister(SerialPortLister lister)
{
    QMutexLocker locker(&listerMutex());
    currentLister() = std::move(lister);
}

QList<SerialPortListing> CommunicationThread::systemSerialPorts()
{
    QList<SerialPortListing> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const bool identified = info.hasVendorIdentifier() && info.hasProductIdentifier();
        ports.append({ info.portName(), info.description(), identified,
                       info.vendorIdentifier(), info.productIdentifier() });
    }
    return ports;
}

CommunicationThread::CommunicationThread()
{
    // The thread runs until the process ends; it is never stored or stopped.
    auto *thread = new QThread;
    moveToThread(thread);
    readTimer = new QTimer;
    sendTimer = new QTimer;
    silenceTimer = new QTimer;
    silenceTimer->setSingleShot(true);
    silenceTimer->setTimerType(Qt::PreciseTimer);
    readTimer->moveToThread(thread);
    sendTimer->moveToThread(thread);
    silenceTimer->moveToThread(thread);
    thread->start(QThread::TimeCriticalPriority);

    connect(readTimer, &QTimer::timeout, this, &CommunicationThread::timerRead);
    connect(sendTimer, &QTimer::timeout, this, &CommunicationThread::timeSend);
    connect(silenceTimer, &QTimer::timeout, this, &CommunicationThread::checkSilence);

    sinceWrite.start();
    rpFrame = QByteArray::fromHex("A55235393238" "04" "07010008");
    rpExpected = buildExpected(1, AckParam, ModuleSub, rpParameter);
}

CommunicationThread::~CommunicationThread()
{
    if (serialPort && serialPort->isOpen())
        serialPort->close();
}

void CommunicationThread::init(int tyle)
{
    switch (tyle) {
    case 100:
        forcedReopen = true;
        Q_FALLTHROUGH();
    case 1:
        if (SerialPortInit()) {
            emit CommunicationCheckout(2);
            connect(serialPort, &QSerialPort::errorOccurred, this,
                    &CommunicationThread::SerialError, Qt::UniqueConnection);
            connect(serialPort, &QSerialPort::readyRead, this, &CommunicationThread::readLine,
                    Qt::UniqueConnection);
            connected = true;
        } else {
            emit CommunicationCheckout(-2);
        }
        break;
    case 200:
        forcedReopen = true;
        Q_FALLTHROUGH();
    case 2:
        if (NetworkInit()) {
            connect(tcpSocket, &QTcpSocket::readyRead, this, &CommunicationThread::readLine,
                    Qt::UniqueConnection);
            emit CommunicationCheckout(1);
            connected = true;
        } else {
            emit CommunicationCheckout(-3);
        }
        break;
    default:
        break;
    }
}

bool CommunicationThread::SerialPortInit()
{
    if (serialPort && serialPort->isOpen() && !forcedReopen) {
        linkType = LinkSerial;
        return true;
    }
    forcedReopen = false;
    findCh341Ports();
    if (candidatePorts.isEmpty())
        return false;
    while (!candidatePorts.isEmpty()) {
        if (openNextPort() && greetSerialPort()) {
            linkType = LinkSerial;
            return true;
        }
    }
    if (serialPort && serialPort->isOpen())
        serialPort->close();
    return false;
}

void CommunicationThread::findCh341Ports()
{
    candidatePorts.clear();
    for (const SerialPortListing &port : listSerialPorts()) {
        if (!isCh341Port(port))
            continue;
        LINKDEBUG << "portName:" << port.name;
        candidatePorts.append(port.name);
    }
}

bool CommunicationThread::openNextPort()
{
    if (candidatePorts.isEmpty())
        return false;
    if (!serialPort)
        serialPort = new QSerialPort;
    if (serialPort->isOpen())
        serialPort->close();
    portName = candidatePorts.takeFirst();
    // A new line: nothing read from it can be the rest of an answer read before.
    newLine();
    serialPort->setPortName(portName);
    if (!serialPort->open(QIODevice::ReadWrite))
        return false;
    serialPort->setBaudRate(QSerialPort::Baud115200, QSerialPort::AllDirections);
    serialPort->setDataBits(QSerialPort::Data8);
    serialPort->setParity(QSerialPort::NoParity);
    serialPort->setStopBits(QSerialPort::OneStop);
    serialPort->setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

bool CommunicationThread::greetSerialPort()
{
    return greet(serialPort, serialGreetingRequest, serialGreetingAnswer, serialGreetingWait);
}

// Sends the greeting request until the unit answers it; what the port brings meanwhile
// is the greeting's, not the walk's.
bool CommunicationThread::greet(QIODevice *device, char request, const char (&answer)[2], int waitMs)
{
    greeting = true;
    bool answered = false;
    for (int i = 0; i < greetingTries && !answered; ++i) {
        device->write(QByteArray(1, request));
        device->waitForReadyRead(waitMs);
        answered = isGreeting(device->readAll(), answer);
    }
    greeting = false;
    return answered;
}

bool CommunicationThread::NetworkInit()
{
    if (!tcpSocket)
        tcpSocket = new QTcpSocket;
    else if (tcpSocket->state() != QAbstractSocket::UnconnectedState)
        tcpSocket->abort();
    newLine();
    tcpSocket->connectToHost(defaultHost, defaultPort.toUShort(), QIODevice::ReadWrite,
                             QAbstractSocket::AnyIPProtocol);
    bool up = false;
    for (int i = 0; i < networkConnectTries && !up; ++i)
        up = tcpSocket->waitForConnected(networkConnectWait);
    if (!up)
        return false;
    const bool answered = greet(tcpSocket, networkGreetingRequest, networkGreetingAnswer, networkGreetingWait);
    if (answered)
        linkType = LinkNetwork;
    return answered;
}

void CommunicationThread::SerialError(QSerialPort::SerialPortError error)
{
    // A lost adapter reports a resource error. A port that can no longer be read
    // reports a read error on every notification for as long as it stays open,
    // which would keep this thread busy for ever: both end the link, reported once.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    // While a port is still being greeted, a failed read only fails the greeting,
    // and the opening reports its own result.
    if (error == QSerialPort::ReadError && !connected)
        return;
    if (!serialPort || !serialPort->isOpen())
        return;
    LINKDEBUG << "串口错误：" << int(error);
    Close();
    emit CommunicationCheckout(404);
}

void CommunicationThread::Close()
{
    readTimer->stop();
    sendTimer->stop();
    expectedQueue.clear();
    frameQueue.clear();
    frameInFlight.clear();
    repeatOwed = false;
    if (serialPort && serialPort->isOpen())
        serialPort->close();
    if (tcpSocket && tcpSocket->state() != QAbstractSocket::UnconnectedState)
        tcpSocket->abort();
    linkType = LinkNone;
    tick = 1;
    newLine();
    connected = false;
}

void CommunicationThread::Write(QByteArray flag, QByteArray data)
{
    LINKDEBUG << "发送的数据：" << debugHex(data);
    readInterval = flag.size() > longAnswerThreshold ? longReadInterval : shortReadInterval;
    if (!connected)
        return;
    // An empty frame at the head would hold up every frame behind it for good.
    if (data.isEmpty())
        return;
    // The head may already be on the wire; only a later, still pending write of
    // the same parameter is replaced, so a fast slider sends its last value only.
    if (frameQueue.size() >= 2 && frameQueue.last().size() == data.size()
        && sameParameter(frameQueue.last(), data)) {
        frameQueue.removeLast();
        expectedQueue.removeLast();
    }
    expectedQueue.append(flag);
    frameQueue.append(data);
    // A frame in flight is repeated by the read tick alone: starting it again here
    // would send it once more for every write of a moving slider.
    if (frameInFlight.isEmpty())
        sendNext();
}

void CommunicationThread::sendNext()
{
    if (frameQueue.isEmpty() || frameQueue.first().isEmpty())
        return;
    // A repetition that waited for the line to fall silent may fall on an odd tick.
    if (tick >= slowestTick)
        sendDelay = slowestSendDelay;
    else if (tick >= slowTick)
        sendDelay = slowSendDelay;

    const bool repeat = frameQueue.first() == frameInFlight;
    if (!repeat) {
        frameInFlight = frameQueue.first();
        inFlightWritten = false;
    } else if (tick > giveUpTick) {
        giveUp();
        return;
    }

    repeatOwed = false;
    if (serialPort && serialPort->isOpen()) {
        if (!sendTimer->isActive())
            sendTimer->start(sendDelay);
    } else if (tcpSocket && tcpSocket->state() == QAbstractSocket::ConnectedState) {
        writeInFlight();
    }
    if (!readTimer->isActive())
        readTimer->start(readInterval);
}

// Closed before it is told: whoever handles the report finds the link closed already.
void CommunicationThread::giveUp()
{
    const int type = linkType;
    Close();
    if (type == LinkSerial)
        emit CommunicationCheckout(-1);
    else if (type == LinkNetwork)
        emit CommunicationCheckout(-11);
    LINKDEBUG << "error error error error error error error error error error error error error error error !";
}

void CommunicationThread::reportPending(int token)
{
    const PendingState state = !connected ? LinkClosed : !frameQueue.isEmpty() ? FrameAwaited : LinkIdle;
    emit Pending(token, state);
}

void CommunicationThread::giveUpIfIdle()
{
    if (connected && frameQueue.isEmpty())
        giveUp();
}

void CommunicationThread::timeSend()
{
    sendTimer->stop();
    if (!frameInFlight.isEmpty())
        writeInFlight();
}

// A copy goes out only while the line is silent: whatever the unit is sending may be
// the answer awaited, and the answer to this copy must begin a run of its own (see
// AnswerWalk). A first copy waits a pacing delay more; a repetition waits for a read
// tick, and never leaves sooner than a read interval after the copy before it.
void CommunicationThread::writeInFlight()
{
    QIODevice *line = openLine();
    if (!line)
        return;
    fetchUnread();
    if (readLine())
        return;
    if (walk.inProgress()) {
        if (inFlightWritten)
            repeatOwed = true;
        else
            sendTimer->start(sendDelay);
        return;
    }
    if (inFlightWritten && sinceWrite.elapsed() < readInterval) {
        sendTimer->start(int(readInterval - sinceWrite.elapsed()));
        return;
    }
    line->write(frameInFlight);
    // On the wire now, not at the next turn of the event loop: a copy held back could
    // leave after its answer has been taken.
    if (line == serialPort)
        serialPort->flush();
    else
        tcpSocket->flush();
    inFlightWritten = true;
    sinceWrite.restart();
}

void CommunicationThread::newLine()
{
    walk.reset();
    silenceTimer->stop();
}

// The port or socket of the open link; null when none is open.
QIODevice *CommunicationThread::openLine() const
{
    if (serialPort && serialPort->isOpen() && linkType == LinkSerial)
        return serialPort;
    if (linkType == LinkNetwork && tcpSocket && tcpSocket->state() == QAbstractSocket::ConnectedState)
        return tcpSocket;
    return nullptr;
}

QByteArray CommunicationThread::readAvailable()
{
    QIODevice *line = openLine();
    return line && !greeting ? line->readAll() : QByteArray();
}

// Bytes the system holds for the open link that its port or socket has not fetched yet.
// poll() on the handle ties the link to POSIX systems.
bool CommunicationThread::lineHoldsUnread() const
{
    QIODevice *line = openLine();
    if (!line)
        return false;
    const int fd = line == serialPort ? serialPort->handle() : int(tcpSocket->socketDescriptor());
    pollfd unread { fd, POLLIN, 0 };
    return ::poll(&unread, 1, 0) > 0 && (unread.revents & POLLIN);
}

// A timer may fire before the port has fetched what the system holds for it.
void CommunicationThread::fetchUnread()
{
    if (lineHoldsUnread())
        openLine()->waitForReadyRead(0);
}

// The frame in flight has left at least once, so the line may carry its answer. Every
// copy leaves while the line is silent, so a run that is open now began behind it.
bool CommunicationThread::awaiting() const
{
    return !frameInFlight.isEmpty() && inFlightWritten && !expectedQueue.isEmpty();
}

bool CommunicationThread::readLine()
{
    const QByteArray bytes = readAvailable();
    if (bytes.isEmpty())
        return false;
    LINKDEBUG << "机器：" << debugHex(bytes);
    silenceTimer->start(AnswerPauseBoundMs);
    if (!awaiting()) {
        walk.read(bytes, QByteArray());
        return false;
    }
    const QByteArray answer = walk.read(bytes, expectedQueue.first());
    if (answer.isEmpty())
        return false;
    acceptAnswer(answer);
    return true;
}

// The silence timer ran out: unless bytes have come since (they set it going again), the
// run is over, and the awaited answer is taken if the run leaves no doubt of it.
void CommunicationThread::checkSilence()
{
    fetchUnread();
    if (readLine() || silenceTimer->isActive())
        return;
    if (!awaiting()) {
        walk.dropRun();
        return;
    }
    const QByteArray answer = walk.lineSilent(expectedQueue.first());
    if (!answer.isEmpty())
        acceptAnswer(answer);
}

void CommunicationThread::timerRead()
{
    if (readLine())
        return;
    if (!frameInFlight.isEmpty())
        ++tick;
    if (tick % 2 == 0 || repeatOwed)
        sendNext();
}

// The answer taken ends the frame: no copy of it leaves any more, and the next frame
// waits a whole pacing delay.
void CommunicationThread::acceptAnswer(const QByteArray &data)
{
    frameInFlight.clear();
    tick = 1;
    expectedQueue.removeFirst();
    if (!frameQueue.isEmpty())
        frameQueue.removeFirst();
    readTimer->stop();
    sendTimer->stop();
    sendDelay = normalSendDelay;
    sendNext();
    emit ReadyRead(data);
}

void CommunicationThread::timer_RP_slot()
{
    Write(rpExpected, rpFrame);
}
