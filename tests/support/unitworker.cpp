#include "unitworker.h"

#include "simulatedunit.h"

#include "connect/unitgreeting.h"
#include "data/frames.h"

#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
constexpr int headerSize = 6;
constexpr int lengthOffset = 6;
constexpr int fullDownloadMark = 0xFE;
constexpr int fullDownloadPayload = 255;
constexpr int writeWaitMs = 1000;
// Bytes noise must never hold: the start of an acknowledgement, of an upload block, a leading FF.
constexpr quint8 forbiddenNoise[] = { 0x35, 0x10, 0xFF };
const QByteArray acknowledgementStart = QByteArray::fromHex("3582");
const QByteArray uploadBlockStart = QByteArray::fromHex("10");
// 115200 baud, 10 bits a byte (start, 8 data, stop).
constexpr qint64 lineBitsPerByte = 10;
constexpr qint64 lineBaud = 115200;
constexpr qint64 nsPerMs = 1000000;

// Steady, so the line's pace is measured from when an answer began, not from timer to timer.
qint64 clockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

qint64 lineTimeNs(qint64 bytes)
{
    return bytes * lineBitsPerByte * 1000 * nsPerMs / lineBaud;
}
} // namespace

UnitWorker::UnitWorker(SimulatedUnit *unit)
    : unit(unit)
    , lineTimer(new QTimer(this))
{
    lineTimer->setSingleShot(true);
    lineTimer->setTimerType(Qt::PreciseTimer);
    connect(lineTimer, &QTimer::timeout, this, &UnitWorker::writeDuePieces);
}

UnitWorker::~UnitWorker()
{
    shutdown();
}

QString UnitWorker::openSerial()
{
    char name[256] = {};
    termios raw {};
    cfmakeraw(&raw);
    if (openpty(&masterFd, &slaveFd, name, &raw, nullptr) != 0)
        return QString();
    // The unit keeps a slave descriptor of its own, so the master never reads a
    // hang-up while the link has its port closed.
    fcntl(masterFd, F_SETFL, fcntl(masterFd, F_GETFL) | O_NONBLOCK);
    greetingRequest = serialGreetingRequest;
    greetingAnswer = QByteArray(serialGreetingAnswer, 2);
    notifier = new QSocketNotifier(masterFd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &UnitWorker::readSerial);
    return QString::fromLocal8Bit(name);
}

quint16 UnitWorker::listen()
{
    server = new QTcpServer(this);
    if (!server->listen(QHostAddress::LocalHost, 0))
        return 0;
    greetingRequest = networkGreetingRequest;
    greetingAnswer = QByteArray(networkGreetingAnswer, 2);
    connect(server, &QTcpServer::newConnection, this, &UnitWorker::acceptClient);
    return server->serverPort();
}

void UnitWorker::shutdown()
{
    clearLine();
    delete notifier;
    notifier = nullptr;
    if (masterFd >= 0)
        ::close(masterFd);
    if (slaveFd >= 0)
        ::close(slaveFd);
    masterFd = slaveFd = -1;
    delete client;
    client = nullptr;
    delete server;
    server = nullptr;
}

void UnitWorker::readSerial()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(masterFd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        receive(QByteArray(buffer, int(n)));
    }
}

void UnitWorker::acceptClient()
{
    while (QTcpSocket *next = server->nextPendingConnection()) {
        // One link at a time, as on the unit: a new connection replaces the old one.
        if (client)
            client->deleteLater();
        client = next;
        inbox.clear();
        connect(client, &QTcpSocket::readyRead, this, [this, next] {
            if (next == client)
                receive(client->readAll());
        });
    }
}

void UnitWorker::receive(const QByteArray &bytes)
{
    inbox.append(bytes);
    while (takeNext()) { }
}

// Takes one greeting request or one whole frame off the input; false when what is
// left is empty or an incomplete frame. Bytes that start neither are line noise.
bool UnitWorker::takeNext()
{
    if (inbox.isEmpty())
        return false;
    if (inbox.at(0) == greetingRequest) {
        inbox.remove(0, 1);
        unit->record({ SimulatedUnit::now(), QByteArray(1, greetingRequest), true });
        const qint64 receivedNs = clockNs();
        if (unit->faults().hangUpOnGreeting && !client) {
            // Not from inside the notifier's own signal, which shutdown deletes.
            QMetaObject::invokeMethod(this, &UnitWorker::shutdown, Qt::QueuedConnection);
            inbox.clear();
            return false;
        }
        answer(greetingAnswer, true, receivedNs);
        return true;
    }
    const int known = qMin(int(inbox.size()), headerSize);
    if (inbox.left(known) != frameHeader.left(known)) {
        inbox.remove(0, 1);
        return true;
    }
    if (inbox.size() <= lengthOffset)
        return false;
    const int length = quint8(inbox.at(lengthOffset));
    const int total = lengthOffset + 1 + (length == fullDownloadMark ? fullDownloadPayload : length);
    if (inbox.size() < total)
        return false;
    const QByteArray frame = inbox.left(total);
    inbox.remove(0, total);
    const qint64 received = SimulatedUnit::now();
    const qint64 receivedNs = clockNs();
    const QByteArray reply = unit->answerFrame(frame);
    // Logged once the parameters hold it: whoever waits for the frame finds them so.
    unit->record({ received, frame, false });
    const UnitFaults faults = unit->faults();
    if (!faults.answerRepeats && frame == lastAnswered)
        return true;
    if (!faults.silent && !splitPending && !reply.isEmpty())
        lastAnswered = frame;
    answer(reply, false, receivedNs);
    return true;
}

void UnitWorker::answer(const QByteArray &reply, bool greeting, qint64 receivedNs)
{
    const UnitFaults faults = unit->faults();
    if (reply.isEmpty() || faults.silent || splitPending)
        return;
    if (faults.lineLatencyMs >= 0) {
        const qint64 latencyMs = qint64(faults.lineLatencyMs) + qMax(0, faults.lateMs);
        const qint64 dueNs = receivedNs + latencyMs * nsPerMs;
        const bool queued = faults.queuedBackToBack && !line.empty();
        putOnLine(dressed(reply, greeting, faults), queued ? lineFreeNs : dueNs, faults.linePieceBytes);
        return;
    }
    if (faults.lateMs > 0)
        QTimer::singleShot(faults.lateMs, this, [this, reply, greeting] { deliver(reply, greeting); });
    else
        deliver(reply, greeting);
}

void UnitWorker::deliver(const QByteArray &reply, bool greeting)
{
    const UnitFaults faults = unit->faults();
    const QByteArray bytes = dressed(reply, greeting, faults);
    if (greeting || faults.splitAt <= 0 || faults.splitAt >= bytes.size()) {
        writeOut(bytes);
        return;
    }
    writeOut(bytes.left(faults.splitAt));
    splitPending = true;
    QTimer::singleShot(faults.splitGapMs, this, [this, rest = bytes.mid(faults.splitAt)] {
        splitPending = false;
        writeOut(rest);
    });
}

// The answer's bytes as the faults have them leave the unit; greetings are never changed.
QByteArray UnitWorker::dressed(const QByteArray &reply, bool greeting, const UnitFaults &faults)
{
    if (greeting)
        return reply;
    QByteArray bytes = faults.garbage ? noise(reply.size()) : reply;
    if (reply.startsWith(acknowledgementStart))
        bytes.prepend(faults.prefix);
    else if (reply.startsWith(uploadBlockStart))
        bytes.prepend(faults.blockPrefix);
    bytes.prepend(QByteArray(qMax(0, faults.leadingFF), char(0xFF)));
    return bytes;
}

// Every piece's time is fixed here, from the answer's start, so timers that fire late
// delay a piece but never the ones after it.
void UnitWorker::putOnLine(const QByteArray &bytes, qint64 startNs, int pieceBytes)
{
    const qint64 start = qMax(startNs, lineFreeNs);
    const int step = qMax(1, pieceBytes);
    for (int done = 0; done < bytes.size();) {
        const int size = qMin(step, int(bytes.size()) - done);
        done += size;
        line.push_back({ start + lineTimeNs(done), bytes.mid(done - size, size), done == bytes.size() });
    }
    lineFreeNs = start + lineTimeNs(bytes.size());
    unit->setAnswersOnLine(answersOnLine());
    writeDuePieces();
}

// A late turn writes every overdue piece at once: the line does not wait for the unit's thread.
void UnitWorker::writeDuePieces()
{
    const qint64 now = clockNs();
    while (!line.empty() && line.front().dueNs <= now) {
        const LinePiece piece = line.front();
        line.pop_front();
        writeOut(piece.bytes);
        if (piece.endsAnswer)
            unit->setAnswersOnLine(answersOnLine());
    }
    if (!line.empty())
        lineTimer->start(int((line.front().dueNs - now + nsPerMs - 1) / nsPerMs));
}

void UnitWorker::clearLine()
{
    lineTimer->stop();
    line.clear();
    lineFreeNs = 0;
    unit->setAnswersOnLine(0);
}

// Answers with a piece still waiting: each ends in exactly one piece.
int UnitWorker::answersOnLine() const
{
    return int(std::count_if(line.cbegin(), line.cend(), [](const LinePiece &piece) { return piece.endsAnswer; }));
}

QByteArray UnitWorker::noise(int size)
{
    QByteArray bytes;
    while (bytes.size() < size) {
        const quint8 b = quint8(random.bounded(256));
        if (std::find(std::begin(forbiddenNoise), std::end(forbiddenNoise), b) == std::end(forbiddenNoise))
            bytes.append(char(b));
    }
    return bytes;
}

void UnitWorker::writeOut(const QByteArray &bytes)
{
    if (client || masterFd >= 0)
        unit->recordWrite(bytes);
    if (client) {
        client->write(bytes);
        client->flush();
        return;
    }
    int done = 0;
    while (masterFd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(masterFd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += int(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd out { masterFd, POLLOUT, 0 };
            if (::poll(&out, 1, writeWaitMs) <= 0)
                return;
        } else if (n < 0 && errno != EINTR) {
            return;
        }
    }
}
