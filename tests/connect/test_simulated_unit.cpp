#include "connect/communicationthread.h"
#include "connect/unitgreeting.h"
#include "data/alldata.h"
#include "support/linkprobe.h"
#include "support/simulatedunit.h"

#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
constexpr qint64 nsPerMs = 1000000;

// When the last of this many bytes has crossed a 115200-baud line, 10 bits a byte.
qint64 lineTimeNs(qint64 bytes)
{
    return bytes * 10 * 1000 * nsPerMs / 115200;
}

QList<QByteArray> cut(const QByteArray &bytes, int pieceBytes)
{
    QList<QByteArray> pieces;
    for (int i = 0; i < bytes.size(); i += pieceBytes)
        pieces.append(bytes.mid(i, pieceBytes));
    return pieces;
}

// The link's end of the unit's serial line, read directly: what each read found, and when.
class LineEnd
{
public:
    struct Read
    {
        qint64 ns;
        QByteArray bytes;
    };

    explicit LineEnd(const QString &path)
        : fd(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        clock.start();
    }
    ~LineEnd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    LineEnd(const LineEnd &) = delete;
    LineEnd &operator=(const LineEnd &) = delete;

    bool isOpen() const { return fd >= 0; }
    qint64 now() const { return clock.nsecsElapsed(); }
    // Writes a request; returns the time just before, which is no later than the unit received it.
    qint64 send(const QByteArray &bytes)
    {
        const qint64 sent = now();
        return ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() ? sent : -1;
    }
    // Reads whatever the line holds, waiting up to waitMs for the first of it.
    void read(int waitMs)
    {
        pollfd in { fd, POLLIN, 0 };
        if (::poll(&in, 1, waitMs) <= 0)
            return;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            reads.append({ now(), QByteArray(buffer, int(n)) });
    }
    // Reads until total bytes came in all; false on timeout.
    bool readUntil(int total, int timeoutMs = 15000)
    {
        QElapsedTimer waited;
        waited.start();
        while (received().size() < total && !waited.hasExpired(timeoutMs))
            read(10);
        return received().size() >= total;
    }
    QByteArray received() const
    {
        QByteArray all;
        for (const Read &r : reads)
            all += r.bytes;
        return all;
    }
    // The first read that came before its bytes could have crossed the line, counting from
    // `start` (the bytes before `from` left out); empty when there is none.
    QString tooEarly(qint64 start, int latencyMs, int from = 0) const
    {
        int end = 0;
        for (const Read &r : reads) {
            end += r.bytes.size();
            const qint64 earliest = start + latencyMs * nsPerMs + lineTimeNs(end - from);
            if (end > from && r.ns < earliest)
                return QString("bytes up to %1 read %2 us before they could arrive").arg(end).arg((earliest - r.ns) / 1000);
        }
        return QString();
    }

    QList<Read> reads;

private:
    int fd;
    QElapsedTimer clock;
};
} // namespace

// The simulated unit answers as the unit does: later tests of the windows rely on it.
class TestSimulatedUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void parameterFramesReachTheUploads();
    void downloadRecallAndReset();
    void wrongSizeUserModeAndGarbage();
    void lineDeliversAnswer_data();
    void lineDeliversAnswer();
    void lineQueuesAnswersBackToBack();

private:
    QByteArray ask(const QByteArray &expected, const QByteArray &frame);

    SimulatedUnit *unit = nullptr;
    LinkProbe *probe = nullptr;
};

void TestSimulatedUnit::init()
{
    unit = new SimulatedUnit;
    probe = new LinkProbe;
    QVERIFY(probe->openNetwork(unit->startNetwork()));
}

void TestSimulatedUnit::cleanup()
{
    delete probe;
    delete unit;
}

// Sends one frame and returns the answer the link accepted (empty if none came).
QByteArray TestSimulatedUnit::ask(const QByteArray &expected, const QByteArray &frame)
{
    const int before = probe->answers().size();
    probe->write(expected, frame);
    if (!probe->waitForAnswers(before + 1))
        return QByteArray();
    return probe->answers().last().bytes;
}

void TestSimulatedUnit::answers_data()
{
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<int>("size");

    QTest::newRow("host online") << buildExpected(1, AckHostState, HostOnline, 255)
                                 << buildFrame(FrameHostState, 1, HostOnline, -1, -1, -1, -1, -1, -1)
                                 << QByteArray::fromHex("3582017F") << 4;
    QTest::newRow("host offline") << buildExpected(1, AckHostState, HostOffline, 255)
                                  << buildFrame(FrameHostState, 1, HostOffline, -1, -1, -1, -1, -1, -1)
                                  << QByteArray::fromHex("35820100") << 4;
    const int lengths[] = { 114, 44, 43, 42, 29 };
    for (int k = 1; k <= 5; ++k) {
        QTest::addRow("block %d", k) << buildExpected(k, AckBlock, -1, -1) << buildBlockRequest(k)
                                     << QByteArray::fromHex("10") + char(k) << lengths[k - 1];
    }
    QTest::newRow("user mode 2") << buildExpected(1, AckModeRecall, ModuleModeRecall, 2)
                                 << buildFrame(FrameModeRecall, -1, 2, 1, -1, -1, -1, -1, -1)
                                 << QByteArray::fromHex("35820902") << 199;
    QTest::newRow("effect mode") << buildExpected(1, AckEffectMode, ModuleEffect, EffectModeCommand)
                                 << buildFrame(FrameEffectMode, EffectModeCommand, 4, -1, -1, -1, -1, -1, -1)
                                 << QByteArray::fromHex("3582041B") << 14;
    QTest::newRow("factory reset") << buildExpected(8, AckFactoryReset, -1, -1)
                                   << buildFrame(FrameFactoryReset, 8, 0xFF, -1, -1, -1, -1, -1, -1)
                                   << QByteArray::fromHex("358208FF") << 4;
    QTest::newRow("band") << buildExpected(1, AckParam, ModuleSub, 1)
                          << buildFrame(FrameEqBand, ModuleSub, 2, 20, 30, 250, -1, -1, -1)
                          << QByteArray::fromHex("35820701") << 4;
}

void TestSimulatedUnit::answers()
{
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, start);
    QFETCH(int, size);
    const QByteArray answer = ask(expected, frame);
    QCOMPARE(answer.left(start.size()), start);
    QCOMPARE(answer.size(), size);
}

void TestSimulatedUnit::parameterFramesReachTheUploads()
{
    ask(buildExpected(1, AckParam, ModuleMusic, 6), buildFrame(FrameParam, ModuleMusic, 6, 40, -1, -1, -1, -1, -1));
    ask(buildExpected(1, AckParam, ModuleMic, 1), buildFrame(FrameEqBand, ModuleMic, 2, 10, 30, 1000, -1, -1, -1));
    ask(buildExpected(1, AckParam, ModuleEffect, 4), buildFrame(FrameParam16, ModuleEffect, 4, 255, -1, -1, -1, -1, -1));
    ask(buildExpected(1, AckParam, ModuleSystem, 10), buildFrame(FrameParam, ModuleSystem, 10, 7, -1, -1, -1, -1, -1));

    const QByteArray block2 = ask(buildExpected(2, AckBlock, -1, -1), buildBlockRequest(2));
    QCOMPARE(quint8(block2.at(2 + 2)), quint8(150));          // gain +3.0 dB
    QCOMPARE(quint8(block2.at(2 + 12)), quint8(10));          // Q 1.0
    QCOMPARE(block2.mid(2 + 24, 2), QByteArray::fromHex("01D7")); // 1000 Hz
    const QByteArray block3 = ask(buildExpected(3, AckBlock, -1, -1), buildBlockRequest(3));
    QCOMPARE(block3.mid(2 + 32, 2), QByteArray::fromHex("00FF"));
    const QByteArray block5 = ask(buildExpected(5, AckBlock, -1, -1), buildBlockRequest(5));
    QCOMPARE(int(block5.at(2)), 40);      // music volume
    QCOMPARE(int(block5.at(2 + 2)), 80);  // music maximum, factory value
    QCOMPARE(int(block5.at(2 + 18)), 1);  // music input
    QCOMPARE(int(block5.at(2 + 20)), 127); // equaliser mode word
    QCOMPARE(int(block5.at(2 + 21)), 7);  // key shift
}

void TestSimulatedUnit::downloadRecallAndReset()
{
    UnitParameterImage sent;
    sent.setByte(0, 0x44);
    sent.setByte(253, 0xFF);
    QByteArray download = frameHeader + QByteArray::fromHex("FE13") + sent.bytes();
    QCOMPARE(ask(buildExpected(0, AckFullDownload, -1, -1), download), QByteArray::fromHex("358213FE"));
    QCOMPARE(unit->image().bytes(), sent.bytes());

    UnitParameterImage mode3;
    mode3.setByte(1, 0x55);
    unit->setUserMode(3, mode3);
    const QByteArray upload = ask(buildExpected(1, AckModeRecall, ModuleModeRecall, 3),
                                  buildFrame(FrameModeRecall, -1, 3, 1, -1, -1, -1, -1, -1));
    QCOMPARE(upload.mid(4, 2), QByteArray::fromHex("7855"));
    QCOMPARE(unit->image().byte(UnitParameterImage::CurrentModeOffset), 3);
    QCOMPARE(unit->image().byte(253), 0xFF); // system values are not part of a user mode

    ask(buildExpected(8, AckFactoryReset, -1, -1), buildFrame(FrameFactoryReset, 8, 0xFF, -1, -1, -1, -1, -1, -1));
    QCOMPARE(unit->image().bytes(), UnitParameterImage().bytes());
}

void TestSimulatedUnit::wrongSizeUserModeAndGarbage()
{
    UnitFaults faults;
    faults.userModeSize = 4;
    unit->setFaults(faults);
    // An upload that short is an answer cut short to the link, which takes nothing from
    // it: what the unit wrote tells.
    unit->clearLog();
    probe->write(buildExpected(1, AckModeRecall, ModuleModeRecall, 1),
                 buildFrame(FrameModeRecall, -1, 1, 1, -1, -1, -1, -1, -1));
    QVERIFY(QTest::qWaitFor([&] { return !unit->writes().isEmpty(); }));
    QCOMPARE(unit->writes().first(), QByteArray::fromHex("35820901"));

    faults.garbage = true;
    unit->setFaults(faults);
    const int before = probe->answers().size();
    probe->write(buildExpected(1, AckParam, ModuleMusic, 6), buildFrame(FrameParam, ModuleMusic, 6, 1, -1, -1, -1, -1, -1));
    QVERIFY(unit->waitForFrames(3));
    QTest::qWait(300);
    QCOMPARE(probe->answers().size(), before);
}

void TestSimulatedUnit::lineDeliversAnswer_data()
{
    QTest::addColumn<int>("block"); // 0: the greeting
    QTest::addColumn<int>("latencyMs");
    QTest::addColumn<int>("pieceBytes");

    QTest::newRow("block 1 at once") << 1 << 0 << 32;
    QTest::newRow("block 1 after 60 ms") << 1 << 60 << 32;
    QTest::newRow("block 3 in pieces of 7") << 3 << 10 << 7;
    QTest::newRow("block 5 in one piece") << 5 << 10 << 32;
    QTest::newRow("greeting after 60 ms") << 0 << 60 << 32;
}

// The answer's bytes are the unit's own, cut at the piece size from its start, and none
// reaches the reader before the latency and the line time of the bytes up to it.
void TestSimulatedUnit::lineDeliversAnswer()
{
    QFETCH(int, block);
    QFETCH(int, latencyMs);
    QFETCH(int, pieceBytes);
    SimulatedUnit serialUnit;
    LineEnd end(serialUnit.startSerial());
    QVERIFY(end.isOpen());
    UnitFaults faults;
    faults.lineLatencyMs = latencyMs;
    faults.linePieceBytes = pieceBytes;
    serialUnit.setFaults(faults);
    const QByteArray expected = block > 0 ? serialUnit.image().uploadBlock(block)
                                          : QByteArray(serialGreetingAnswer, 2);

    const qint64 sent = end.send(block > 0 ? buildBlockRequest(block) : QByteArray(1, serialGreetingRequest));
    QVERIFY(sent >= 0);
    QVERIFY(end.readUntil(expected.size()));
    QCOMPARE(end.received(), expected);
    QCOMPARE(serialUnit.writes(), cut(expected, pieceBytes));
    const QString early = end.tooEarly(sent, latencyMs);
    QVERIFY2(early.isEmpty(), qPrintable(early));
    QVERIFY(serialUnit.waitForLineIdle());
}

// A second request, taken while the first answer is on the line, is answered behind it:
// both whole, in order, the second at line pace from where the first ends.
void TestSimulatedUnit::lineQueuesAnswersBackToBack()
{
    constexpr int latencyMs = 20;
    SimulatedUnit serialUnit;
    LineEnd end(serialUnit.startSerial());
    QVERIFY(end.isOpen());
    UnitFaults faults;
    faults.lineLatencyMs = latencyMs;
    // Long answers (about 180 ms on the line each) leave the unit's reading plenty of time.
    faults.leadingFF = 2000;
    serialUnit.setFaults(faults);
    const QByteArray ff(faults.leadingFF, char(0xFF));
    const QByteArray first = ff + serialUnit.image().uploadBlock(1);
    const QByteArray second = ff + serialUnit.image().uploadBlock(2);

    const qint64 sentFirst = end.send(buildBlockRequest(1));
    QVERIFY(sentFirst >= 0);
    QVERIFY(end.readUntil(1));
    QCOMPARE(serialUnit.answersOnLine(), 1);
    const qint64 sentSecond = end.send(buildBlockRequest(2));
    QVERIFY(sentSecond >= 0);
    QElapsedTimer waited;
    waited.start();
    while (serialUnit.frames().size() < 2 && !waited.hasExpired(15000))
        end.read(1);
    QCOMPARE(serialUnit.frames().size(), 2);
    end.read(0);
    QVERIFY2(end.received().size() < first.size(), "the second request was taken only once the first answer had left");

    QVERIFY(end.readUntil(first.size() + second.size()));
    QCOMPARE(end.received(), first + second);
    QCOMPARE(serialUnit.writes(), cut(first, 32) + cut(second, 32));
    const QString early = end.tooEarly(sentFirst, latencyMs);
    QVERIFY2(early.isEmpty(), qPrintable(early));
    const QString earlySecond = end.tooEarly(sentSecond, latencyMs, first.size());
    QVERIFY2(earlySecond.isEmpty(), qPrintable(earlySecond));
    QVERIFY(serialUnit.waitForLineIdle());
}

QTEST_GUILESS_MAIN(TestSimulatedUnit)
#include "test_simulated_unit.moc"
