#include "communicationthread.h"

#include "unitgreeting.h"

#include "data/alldata.h"
#include "data/uploadlayouts.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSerialPortInfo>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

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

constexpr char uploadBlockMark = 0x10;
// An empty read this long after the last bytes came finds the line silent: the unit's
// answers never pause that long. Three quarters of a read tick, as a timer may fire early.
constexpr int silentMs = shortReadInterval * 3 / 4;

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
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports.append({ info.portName(), info.description() });
    return ports;
}

CommunicationThread::CommunicationThread()
{
    // The thread runs until the process ends; it is never stored or stopped.
    auto *thread = new QThread;
    moveToThread(thread);
    readTimer = new QTimer;
    sendTimer = new QTimer;
    readTimer->moveToThread(thread);
    sendTimer->moveToThread(thread);
    thread->start(QThread::TimeCriticalPriority);

    connect(readTimer, &QTimer::timeout, this, &CommunicationThread::timerRead);
    connect(sendTimer, &QTimer::timeout, this, &CommunicationThread::timeSend);

    quiet.start();
    rpFrame = QByteArray::fromHex("A55235393238" "04" "07010008");
    rpExpected = QByteArray::fromHex("35820701");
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
        if (!port.description.contains(QLatin1String("CH341"), Qt::CaseSensitive))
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
    for (int i = 0; i < greetingTries; ++i) {
        serialPort->write(QByteArray(1, serialGreetingRequest));
        serialPort->waitForReadyRead(serialGreetingWait);
        if (isGreeting(serialPort->readAll(), serialGreetingAnswer))
            return true;
    }
    return false;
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
    for (int i = 0; i < greetingTries; ++i) {
        tcpSocket->write(QByteArray(1, networkGreetingRequest));
        tcpSocket->waitForReadyRead(networkGreetingWait);
        if (isGreeting(tcpSocket->readAll(), networkGreetingAnswer)) {
            linkType = LinkNetwork;
            return true;
        }
    }
    return false;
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
    if (tick == slowTick)
        sendDelay = slowSendDelay;
    else if (tick == slowestTick)
        sendDelay = slowestSendDelay;

    const bool repeat = frameQueue.first() == frameInFlight;
    if (!repeat) {
        frameInFlight = frameQueue.first();
        inFlightWritten = false;
    } else if (tick > giveUpTick) {
        giveUp();
        return;
    }

    if (serialPort && serialPort->isOpen()) {
        // Whatever arrived while nothing was asked is stale by now. While a frame is
        // in flight nothing is dropped unread: its answer may be among it.
        if (!repeat)
            walkRead(serialPort->readAll());
        if (!sendTimer->isActive())
            sendTimer->start(sendDelay);
    } else if (tcpSocket && tcpSocket->state() == QAbstractSocket::ConnectedState) {
        tcpSocket->write(frameInFlight);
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
    if (frameInFlight.isEmpty() || !serialPort || !serialPort->isOpen())
        return;
    // A repetition was asked for on the last read tick; the answer to an earlier copy
    // may have come in since, and then the frame is done, not sent again. Bytes that do
    // not hold it stay unread for the read tick, which may find the rest of it.
    if (inFlightWritten && serialPort->bytesAvailable() > 0) {
        const QByteArray seen = serialPort->peek(serialPort->bytesAvailable());
        AnswerWalk ahead = walk;
        ahead.read(seen);
        if (!awaitedAnswer(ahead, seen).isEmpty()) {
            // The port's buffer grows only when this thread reads the port (its event
            // loop or a wait), so these are the bytes just walked.
            const QByteArray data = serialPort->readAll();
            if (data == seen) {
                walk = ahead;
                quiet.restart();
            } else {
                walkRead(data);
            }
            takeAnswer(data);
            return;
        }
    }
    serialPort->write(frameInFlight);
    inFlightWritten = true;
}

void CommunicationThread::newLine()
{
    walk.reset();
    quiet.restart();
}

void CommunicationThread::walkRead(const QByteArray &bytes)
{
    if (!bytes.isEmpty()) {
        walk.read(bytes);
        quiet.restart();
    } else if (quiet.hasExpired(silentMs)) {
        walk.lineSilent();
    }
}

QByteArray CommunicationThread::readAvailable()
{
    QByteArray data;
    if (serialPort && serialPort->isOpen() && linkType == LinkSerial)
        data = serialPort->readAll();
    else if (linkType == LinkNetwork && tcpSocket && tcpSocket->state() == QAbstractSocket::ConnectedState)
        data = tcpSocket->readAll();
    else
        return data;
    walkRead(data);
    return data;
}

void CommunicationThread::timerRead()
{
    const QByteArray data = readAvailable();
    if (!frameInFlight.isEmpty())
        ++tick;
    if (takeAnswer(data))
        return;
    if (tick % 2 == 0)
        sendNext();
}

// Accepts data, a read already walked, when it holds the answer to the frame in
// flight; data that does not is dropped.
bool CommunicationThread::takeAnswer(const QByteArray &data)
{
    if (data.isEmpty())
        return false;
    LINKDEBUG << "机器：" << debugHex(data);
    const QByteArray answer = awaitedAnswer(walk, data);
    if (answer.isEmpty())
        return false;
    acceptAnswer(answer);
    return true;
}

// The answer to the frame in flight in data, a read that walk has walked: an upload
// block whole, where the walk knows it begins (it may begin in bytes carried from the
// read before); any other answer from where its expected acknowledgement begins in
// data, whatever came in front of it. Empty when data holds none.
QByteArray CommunicationThread::awaitedAnswer(const AnswerWalk &walk, const QByteArray &data) const
{
    if (expectedQueue.isEmpty() || data.isEmpty())
        return QByteArray();
    const QByteArray &expected = expectedQueue.first();
    // An upload block is known by its first two bytes and its length; the filler
    // of its expected acknowledgement is never compared, not even to find it.
    for (int k = 1; k <= UploadBlockCount; ++k) {
        if (expected.size() == uploadBlockLength(k) && expected.at(0) == uploadBlockMark && expected.at(1) == k)
            return walk.block(k);
    }
    const int at = data.indexOf(expected);
    return at < 0 ? QByteArray() : data.mid(at);
}

void CommunicationThread::acceptAnswer(const QByteArray &data)
{
    frameInFlight.clear();
    tick = 1;
    expectedQueue.removeFirst();
    if (!frameQueue.isEmpty())
        frameQueue.removeFirst();
    readTimer->stop();
    sendDelay = normalSendDelay;
    sendNext();
    emit ReadyRead(data);
}

void CommunicationThread::timer_RP_slot()
{
    Write(rpExpected, rpFrame);
}
