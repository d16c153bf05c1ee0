// Link pacing benchmark against the simulated unit on a pseudo-terminal.
//
// 1. N distinct frames to a unit that answers at once: the protocol paces one frame
//    per 80 ms read tick, so wall time / (N x 80 ms) - 1 is what the link itself
//    adds (goal: at most 5 %). Measured with all N queued at once, and with each
//    frame written only after the previous answer arrived (as the upload sequence does).
// 2. A burst of 1,000 writes of one parameter: how many frames reach the wire
//    (goal: at most 2, the first and the last value).
// 3. A steady stream of writes, as a slider turned by the wheel or dragged for a long
//    while, at 5, 20 and 50 ms between writes: needless resends (a frame sent again
//    after the link had taken its answer) and give-ups per minute of streaming (goal: 0
//    and 0), and whether the unit ends with the last value written. Resends while an
//    answer was late are counted apart: they are correct, and depend on the machine.
//    Each value differs from the one before, so two frames in a row on the wire are
//    equal only when one is a resend.
// 4. What an exchange takes against a unit that answers as a 115200-baud line delivers,
//    at latencies of 0 and 50 ms: a connection from the greeting to block 5 taken (the
//    host-online frame, then blocks 1 to 5, each asked for once the one before arrived),
//    and a mode recall from its request to its upload taken, with block 3 behind a
//    160-byte upload. A data answer is taken once the line has been silent behind it.
//
// Usage: bench_link [N] [stream seconds]   (defaults 100 and 60)

#include "data/alldata.h"
#include "data/uploadlayouts.h"
#include "support/linkprobe.h"
#include "support/simulatedunit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTest>

#include <cstdio>

namespace {
constexpr double readTickMs = 80.0;

QByteArray paramFrame(int module, int parameter, int value)
{
    return buildFrame(FrameParam, module, parameter, value, -1, -1, -1, -1, -1);
}

QByteArray ackOf(const QByteArray &frame)
{
    return buildExpected(1, AckParam, quint8(frame.at(7)), quint8(frame.at(8)));
}

// Frame i: music and microphone volume by turns, so no write replaces another.
QByteArray distinctFrame(int i)
{
    return i % 2 ? paramFrame(ModuleMic, 7, i / 2) : paramFrame(ModuleMusic, 6, i / 2);
}

double queuedRun(LinkProbe &probe, int n)
{
    probe.clear();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < n; ++i)
        probe.write(ackOf(distinctFrame(i)), distinctFrame(i));
    if (!probe.waitForAnswers(n, int(n * readTickMs * 3) + 5000))
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

// Each frame is written from the slot that receives the previous answer, the way the
// central view requests the upload blocks one after another.
double sequentialRun(LinkProbe &probe, int n)
{
    QEventLoop loop;
    int answered = 0;
    const auto next = [&] {
        if (answered == n) {
            loop.quit();
            return;
        }
        emit probe.CommunicationWrite(ackOf(distinctFrame(answered)), distinctFrame(answered));
    };
    const QMetaObject::Connection connection =
        QObject::connect(LinkProbe::link(), &CommunicationThread::ReadyRead, &loop, [&] {
            ++answered;
            next();
        });
    QTimer::singleShot(int(n * readTickMs * 3) + 5000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    next();
    loop.exec();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(connection);
    return answered == n ? ms : -1;
}

// The n-th step of a band gain swept over its range again and again, each pass with
// another Q, so a frame repeats an earlier one only after 50 passes.
QByteArray bandGainFrame(int n)
{
    return buildFrame(FrameEqBand, ModuleMusic, 1, float(10 + n / 241 % 50), float(n % 241 - 120), 1000,
                      -1, -1, -1);
}

// Streams writes of one band gain every intervalMs for seconds, reopening the link
// whenever it gives up, and reports what went wrong per minute of streaming.
void streamRun(SimulatedUnit &unit, LinkProbe &probe, const QString &path, int intervalMs,
               int seconds)
{
    unit.clearLog();
    probe.clear();
    int written = 0;
    int giveUps = 0;
    QByteArray last;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (clock.elapsed() >= seconds * 1000) {
            loop.quit();
            return;
        }
        if (!LinkProbe::link()->connected) {
            ++giveUps;
            probe.openSerial(path);
        }
        last = bandGainFrame(written);
        probe.write(buildExpected(1, AckParam, ModuleMusic, 1), last);
        ++written;
    });
    timer.start(intervalMs);
    loop.exec();
    const bool drained = probe.waitForIdle(10000);
    const QList<QByteArray> wire = unit.frames();
    const int needless = int(probe.resendsAfterAnswer(unit).size());
    const int resends = int(wire.size() - unit.distinctFrames().size()) - needless;
    const double minutes = seconds / 60.0;
    std::printf("stream every %2d ms for %d s: %d writes, %d frames on the wire, "
                "%.1f needless resends/min, %.1f resends of late answers/min, %.1f give-ups/min, "
                "unit ends on last value: %s%s\n",
                intervalMs, seconds, written, int(wire.size()), needless / minutes, resends / minutes,
                giveUps / minutes, !wire.isEmpty() && wire.last() == last ? "yes" : "no",
                drained ? "" : " (queue not drained)");
}

// Writes each request from the slot that receives the answer to the one before, as the
// central view does; returns the time from the first request to the last answer taken
// on the unit's clock, or -1 when an answer is missing.
qint64 chainRun(LinkProbe &probe, const QList<QPair<QByteArray, QByteArray>> &requests)
{
    QEventLoop loop;
    int answered = 0;
    const auto next = [&] {
        if (answered == requests.size()) {
            loop.quit();
            return;
        }
        emit probe.CommunicationWrite(requests.at(answered).first, requests.at(answered).second);
    };
    const QMetaObject::Connection connection =
        QObject::connect(LinkProbe::link(), &CommunicationThread::ReadyRead, &loop, [&] {
            ++answered;
            next();
        });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    probe.clear();
    const qint64 start = SimulatedUnit::now();
    next();
    loop.exec();
    QObject::disconnect(connection);
    if (answered != requests.size() || !probe.waitForAnswers(answered))
        return -1;
    return probe.answers().constLast().time - start;
}

QPair<QByteArray, QByteArray> blockRequest(int k)
{
    return { buildExpected(k, AckBlock, -1, -1), buildBlockRequest(k) };
}

void exchangeTimes(SimulatedUnit &unit, LinkProbe &probe, const QString &path)
{
    for (const int latency : { 0, 50 }) {
        UnitFaults faults;
        faults.lineLatencyMs = latency;
        unit.setFaults(faults);
        probe.close();
        unit.clearLog();
        if (!probe.openSerial(path)) {
            std::printf("could not reopen the link\n");
            return;
        }
        const qint64 greeted = unit.log().isEmpty() ? 0 : unit.log().constLast().time;
        QList<QPair<QByteArray, QByteArray>> connection { { buildExpected(1, AckHostState, HostOnline, 255),
                                                            buildFrame(FrameHostState, 1, HostOnline, -1, -1, -1, -1, -1, -1) } };
        for (int k = 1; k <= UploadBlockCount; ++k)
            connection.append(blockRequest(k));
        const qint64 connectMs = chainRun(probe, connection);
        const qint64 fromGreeting = connectMs < 0 ? -1 : probe.answers().constLast().time - greeted;
        std::printf("latency %3d ms: connection %lld ms from host online, %lld ms from the greeting\n", latency,
                    qint64(connectMs), qint64(fromGreeting));
        for (const int size : { UserModeUploadSize, ShortUserModeUploadSize }) {
            faults.userModeSize = size;
            unit.setFaults(faults);
            QList<QPair<QByteArray, QByteArray>> recall {
                { buildExpected(1, AckModeRecall, ModuleModeRecall, 2),
                  buildFrame(FrameModeRecall, ModuleModeRecall, 2, 1, -1, -1, -1, -1, -1) }
            };
            if (size == ShortUserModeUploadSize)
                recall.append(blockRequest(3));
            std::printf("latency %3d ms: recall with the %d-byte upload %lld ms\n", latency, size,
                        qint64(chainRun(probe, recall)));
        }
    }
}

void reportPacing(const char *name, double ms, int n)
{
    if (ms < 0) {
        std::printf("%-26s FAILED (answers missing)\n", name);
        return;
    }
    const double paced = n * readTickMs;
    std::printf("%-26s %d frames in %.1f ms; pacing %.0f ms; overhead %.2f %% (goal <= 5 %%)\n",
                name, n, ms, paced, (ms / paced - 1.0) * 100.0);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? qMax(1, atoi(argv[1])) : 100;
    const int streamSeconds = argc > 2 ? qMax(1, atoi(argv[2])) : 60;

    SimulatedUnit unit;
    LinkProbe probe;
    const QString path = unit.startSerial();
    if (!probe.openSerial(path)) {
        std::printf("could not open the link to the simulated unit\n");
        return 1;
    }
    // The session's first exchange, as after every connection.
    probe.write(buildExpected(1, AckHostState, HostOnline, 255),
                buildFrame(FrameHostState, 1, HostOnline, -1, -1, -1, -1, -1, -1));
    probe.waitForAnswers(1);

    reportPacing("queued at once:", queuedRun(probe, n), n);
    reportPacing("one after another:", sequentialRun(probe, n), n);

    unit.clearLog();
    probe.clear();
    const int burst = 1000;
    for (int i = 0; i < burst; ++i)
        probe.write(ackOf(paramFrame(ModuleMusic, 6, i % 81)), paramFrame(ModuleMusic, 6, i % 81));
    LinkProbe::sync();
    probe.waitForAnswers(2, 5000);
    QTest::qWait(500);
    const QList<QByteArray> wire = unit.frames();
    std::printf("burst of %d writes of one parameter: %d frames on the wire, %d distinct (goal <= 2)\n",
                burst, int(wire.size()), int(QSet<QByteArray>(wire.cbegin(), wire.cend()).size()));

    for (const int intervalMs : { 5, 20, 50 })
        streamRun(unit, probe, path, intervalMs, streamSeconds);
    exchangeTimes(unit, probe, path);
    return 0;
}
