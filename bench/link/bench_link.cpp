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
//
// Usage: bench_link [N] [stream seconds]   (defaults 100 and 60)

#include "data/alldata.h"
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
    return 0;
}
