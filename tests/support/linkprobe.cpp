#include "linkprobe.h"

#include "simulatedunit.h"

#include "data/alldata.h"

#include <QElapsedTimer>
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
    auto count = [this] { ++emittedCount; };
    connect(l, &CommunicationThread::ReadyRead, this, count, Qt::DirectConnection);
    connect(l, &CommunicationThread::CommunicationCheckout, this, count, Qt::DirectConnection);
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
    const int before = reportLog.size();
    start(1);
    return waitForReports(before + 1) && reportLog.last().code == 2;
}

bool LinkProbe::openNetwork(quint16 port)
{
    useLoopback(port);
    const int before = reportLog.size();
    start(2);
    return waitForReports(before + 1) && reportLog.last().code == 1;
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
