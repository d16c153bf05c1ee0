#include "linkprobe.h"

#include "simulatedunit.h"
#include "unitlogentry.h"

#include "connect/unitgreeting.h"
#include "data/alldata.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <functional>

LinkProbe::LinkProbe()
{
    // No test ever reaches a real serial port or the unit's LAN address.
    setPorts({});
    useLoopback(0);
    CommunicationThread *l = link();
    connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)), l, SLOT(Write(QByteArray,QByteArray)));
    connect(this, SIGNAL(CommunicationStart(int)), l, SLOT(init(int)));
    connect(this, SIGNAL(CommunicationClose()), l, SLOT(Close()));
    connect(l, SIGNAL(CommunicationCheckout(int)), this, SLOT(CommunicationCheckout(int)));
    connect(l, SIGNAL(ReadyRead(QByteArray)), this, SLOT(CommunicationData(QByteArray)));
    connect(l, &CommunicationThread::ReadyRead, this, [this] {
        // The port reports a write when it is next flushed or can take more, which can be
        // after the link has read an answer that came meanwhile: have it report every
        // write it has made before the answer is handed over, so the events keep the
        // order in which the link wrote and answered. Nothing is left in its buffer to
        // write unless the link left it there.
        if (QSerialPort *port = link()->port(); port && port->isOpen())
            port->flush();
        recordEvent(LinkEvent::Answered);
        ++emittedCount;
    }, Qt::DirectConnection);
    connect(l, &CommunicationThread::CommunicationCheckout, this, [this] {
        greetingOpeningReported();
        // The link makes its port and its socket on their first openings, and reports
        // each opening before it sends any frame there.
        watchPort();
        recordEvent(LinkEvent::Reported);
        ++emittedCount;
    }, Qt::DirectConnection);
    watchPort();
}

LinkProbe::~LinkProbe()
{
    close();
    setPorts({});
}

CommunicationThread *LinkProbe::link()
{
    return CommunicationThread::instance();
}

void LinkProbe::setPorts(const QList<SerialPortListing> &ports)
{
    CommunicationThread::setSerialPortLister([ports] { return ports; });
}

void LinkProbe::setCh341Port(const QString &path)
{
    setPorts({ { path, QStringLiteral("USB-SERIAL CH341") } });
}

void LinkProbe::useLoopback(quint16 port)
{
    defaultHost = QStringLiteral("127.0.0.1");
    defaultPort = QString::number(port);
}

void LinkProbe::start(int request)
{
    {
        QMutexLocker locker(&eventMutex);
        openingStarted = true;
    }
    emit CommunicationStart(request);
}

void LinkProbe::write(const QByteArray &expected, const QByteArray &frame)
{
    emit CommunicationWrite(expected, frame);
}

void LinkProbe::close()
{
    emit CommunicationClose();
    sync();
}

void LinkProbe::sync()
{
    QMetaObject::invokeMethod(link(), [] { }, Qt::BlockingQueuedConnection);
}

bool LinkProbe::openSerial(const QString &path)
{
    setCh341Port(path);
    return open(1, 2, -2);
}

bool LinkProbe::openNetwork(quint16 port)
{
    useLoopback(port);
    return open(2, 1, -3);
}

bool LinkProbe::open(int request, int opened, int failed)
{
    const int before = reportLog.size();
    start(request);
    int code = 0;
    // On a timeout, code stays 0 and says so below.
    (void)QTest::qWaitFor([&] {
        for (int i = before; i < reportLog.size() && code == 0; ++i) {
            if (reportLog.at(i).code == opened || reportLog.at(i).code == failed)
                code = reportLog.at(i).code;
        }
        return code != 0;
    }, 15000);
    if (code != opened) {
        QList<int> came;
        for (int i = before; i < reportLog.size(); ++i)
            came.append(reportLog.at(i).code);
        qWarning() << "the opening was not reported as" << opened << "; reports since it began:" << came;
    }
    return code == opened;
}

void LinkProbe::watchPort()
{
    QMutexLocker locker(&eventMutex);
    QTcpSocket *socket = link()->socket();
    if (socket && watchedSocket != socket) {
        watchedSocket = socket;
        watchGreetings(socket, networkGreetingAnswer);
    }
    QSerialPort *port = link()->port();
    if (!port || watchedPort == port)
        return;
    watchedPort = port;
    watchGreetings(port, serialGreetingAnswer);
    // Closing drops what the port has not written yet.
    connect(port, &QIODevice::aboutToClose, this, [this, port] {
        QMutexLocker locker(&eventMutex);
        unsentAtLastClose = port->bytesToWrite();
    }, Qt::DirectConnection);
    // Emitted in the link thread once bytes have left for the line, each write told
    // before the next one leaves. The link greets one byte at a time and every frame is
    // longer: a greeting starts a new session, whose frames are counted from there on,
    // as the unit counts them.
    connect(port, &QSerialPort::bytesWritten, this, [this](qint64 bytes) {
        if (bytes > 1) {
            recordEvent(LinkEvent::Wrote, bytes);
            return;
        }
        QMutexLocker locker(&eventMutex);
        events.clear();
        writtenFrameBytes = 0;
    }, Qt::DirectConnection);
}

// The link greets with write, waitForReadyRead and readAll. The device puts bytes in its
// buffer only in its read notification, which emits readyRead: when the buffer then
// starts with the greeting answer, readAll follows at once and takes it. From there to
// the report, a greeting written shows as the device's bytes to write growing, or as a
// bytesWritten emission when a wait sends it; nothing else is written meanwhile.
void LinkProbe::watchGreetings(QIODevice *device, const char (&answer)[2])
{
    const QByteArray expected(answer, 2);
    connect(device, &QIODevice::readyRead, this, [this, device, expected] {
        QMutexLocker locker(&eventMutex);
        if (!openingStarted || greetingAnsweredOn || device->peek(expected.size()) != expected)
            return;
        greetingAnsweredOn = device;
        unwrittenAtAnswer = device->bytesToWrite();
        ++answersRead;
    }, Qt::DirectConnection);
    connect(device, &QIODevice::bytesWritten, this, [this, device](qint64 bytes) {
        QMutexLocker locker(&eventMutex);
        if (greetingAnsweredOn == device)
            lateGreetings.append(QStringLiteral("%1 bytes written after the greeting answer was read").arg(bytes));
    }, Qt::DirectConnection);
}

void LinkProbe::greetingOpeningReported()
{
    QMutexLocker locker(&eventMutex);
    if (greetingAnsweredOn && greetingAnsweredOn->bytesToWrite() > unwrittenAtAnswer) {
        lateGreetings.append(QStringLiteral("%1 bytes queued after the greeting answer was read")
                                 .arg(greetingAnsweredOn->bytesToWrite() - unwrittenAtAnswer));
    }
    greetingAnsweredOn = nullptr;
    openingStarted = false;
}

int LinkProbe::greetingAnswersRead() const
{
    QMutexLocker locker(&eventMutex);
    return answersRead;
}

QStringList LinkProbe::greetingsAfterAnswer() const
{
    QMutexLocker locker(&eventMutex);
    return lateGreetings;
}

qint64 LinkProbe::unsentAtClose() const
{
    QMutexLocker locker(&eventMutex);
    return unsentAtLastClose;
}

void LinkProbe::recordEvent(LinkEvent::Kind kind, qint64 written)
{
    QMutexLocker locker(&eventMutex);
    writtenFrameBytes += written;
    events.append({ kind, SimulatedUnit::now(), writtenFrameBytes });
}

QList<LinkProbe::LinkEvent> LinkProbe::linkEvents() const
{
    QMutexLocker locker(&eventMutex);
    return events;
}

qint64 LinkProbe::frameBytesWritten() const
{
    QMutexLocker locker(&eventMutex);
    return writtenFrameBytes;
}

bool LinkProbe::waitForDelivery(const SimulatedUnit &unit, int timeoutMs)
{
    return !unit.serial() || QTest::qWaitFor([&] { return unit.frameBytes() >= frameBytesWritten(); }, timeoutMs);
}

QStringList LinkProbe::resendsAfterAnswer(const SimulatedUnit &unit, int timeoutMs)
{
    QStringList faults;
    const bool serialSession = unit.serial();
    if (serialSession
        && !(QTest::qWaitFor([&] { return frameBytesWritten() >= unit.frameBytes(); }, timeoutMs)
             && waitForDelivery(unit, timeoutMs))) {
        faults.append(QStringLiteral("the probe saw the link write %1 frame bytes, the unit received %2")
                          .arg(frameBytesWritten()).arg(unit.frameBytes()));
        return faults;
    }
    const QList<LinkEvent> seen = linkEvents();
    // Where a frame entered the link's order of events: serial, the index of the write
    // that completed it; network, its receipt time at the unit.
    const auto position = [&](const UnitLogEntry &entry) -> qint64 {
        if (!serialSession)
            return entry.time;
        for (int i = 0; i < seen.size(); ++i) {
            if (seen.at(i).kind == LinkEvent::Wrote && seen.at(i).frameBytes >= entry.end)
                return i;
        }
        return seen.size();
    };
    const auto answeredBetween = [&](qint64 from, qint64 to) {
        for (int i = 0; i < seen.size(); ++i) {
            const LinkEvent &event = seen.at(i);
            const qint64 at = serialSession ? i : event.time;
            if (event.kind == LinkEvent::Answered && at > from && at < to)
                return true;
        }
        return false;
    };

    // Frames are counted from the link's last greeting, on both sides.
    const QList<UnitLogEntry> log = unit.log();
    const UnitLogEntry *first = nullptr;
    int copy = 0;
    for (const UnitLogEntry &entry : log) {
        if (entry.greeting) {
            faults.clear();
            first = nullptr;
            continue;
        }
        if (!first || first->bytes != entry.bytes) {
            first = &entry;
            copy = 1;
            continue;
        }
        ++copy;
        if (answeredBetween(position(*first), position(entry))) {
            faults.append(QStringLiteral("copy %1 of %2 reached the unit after the link had handed over its answer")
                              .arg(copy).arg(QString::fromLatin1(entry.bytes.toHex(' '))));
        }
    }
    return faults;
}

bool LinkProbe::waitForReports(int n, int timeoutMs)
{
    return QTest::qWaitFor([&] { return reportLog.size() >= n; }, timeoutMs);
}

bool LinkProbe::waitForAnswers(int n, int timeoutMs)
{
    return QTest::qWaitFor([&] { return answerLog.size() >= n; }, timeoutMs);
}

bool LinkProbe::waitForEmitted(int n, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    while (emittedCount < n) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}

bool LinkProbe::waitForIdle(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    int state = CommunicationThread::FrameAwaited;
    QObject context;
    connect(link(), &CommunicationThread::Pending, &context, [&state](int, int s) { state = s; });
    while (state == CommunicationThread::FrameAwaited) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QMetaObject::invokeMethod(link(), "reportPending", Qt::QueuedConnection, Q_ARG(int, 0));
        QTest::qWait(20);
    }
    return true;
}

QList<int> LinkProbe::codes() const
{
    QList<int> result;
    for (const Report &report : reportLog)
        result.append(report.code);
    return result;
}

void LinkProbe::clear()
{
    reportLog.clear();
    answerLog.clear();
}

std::shared_ptr<std::atomic<int>> LinkProbe::raisePortError(QSerialPort::SerialPortError error,
                                                            bool repeat, int limit)
{
    auto raised = std::make_shared<std::atomic<int>>(0);
    QSerialPort *port = link()->port();
    if (!port)
        return raised;
    auto step = std::make_shared<std::function<void()>>();
    *step = [port, error, repeat, limit, raised, weak = std::weak_ptr<std::function<void()>>(step)] {
        if (!port->isOpen())
            return;
        ++*raised;
        emit port->errorOccurred(error);
        auto next = weak.lock();
        if (repeat && next && port->isOpen() && *raised < limit)
            QMetaObject::invokeMethod(port, [next] { (*next)(); }, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(port, [step] { (*step)(); }, Qt::QueuedConnection);
    return raised;
}

void LinkProbe::CommunicationCheckout(int num)
{
    reportLog.append({ SimulatedUnit::now(), num });
}

void LinkProbe::CommunicationData(QByteArray data)
{
    answerLog.append({ SimulatedUnit::now(), data });
}
