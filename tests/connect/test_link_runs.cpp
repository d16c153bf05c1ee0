#include "connect/answerwalk.h"
#include "connect/communicationthread.h"
#include "linkfixture.h"

#include <QtTest>

#include <functional>

using namespace LinkTest;

// What the link takes from a run of the line, and how it paces its copies around runs.
// Bytes that can be read as the awaited answer and as something else are never taken:
// the link asks again, and the unit's next answer, in a run of its own, is taken.
class TestLinkRuns : public QObject
{
    Q_OBJECT
private slots:
    void misleadingRuns_data();
    void misleadingRuns();
    void nextFrameAfterAnswer_data();
    void nextFrameAfterAnswer();
    void repetitionSpacing_data();
    void repetitionSpacing();
    void firstCopyWaitsForSilence_data();
    void firstCopyWaitsForSilence();
    void repetitionWaitsForSilence();
    void runLongerThanTheBound();
    void sameAcknowledgementTwice();
};

namespace {
// Pieces sent one behind the other, with a pause between two of them: after the piece
// at index pauseAfter (below 0: none).
struct Delivery
{
    QList<QByteArray> pieces;
    int pauseAfter = -1;
};

// Longer than any pause inside an answer: the line falls silent there.
constexpr int faultPauseMs = AnswerPauseBoundMs + 20;

// A late copy, paused once past the silence bound, 10 02 in its rest where a block 2
// would end with the rest.
Delivery pausedAt(const QByteArray &bytes, int at)
{
    return { { bytes.left(at), bytes.mid(at) }, 0 };
}

Delivery inPieces(const QByteArray &bytes)
{
    return { linePieces(bytes), -1 };
}

QByteArray blockExpected(int k)
{
    return buildExpected(k, AckBlock, -1, -1);
}

QByteArray recallExpected(int mode)
{
    return buildExpected(1, AckModeRecall, ModuleModeRecall, mode);
}

QByteArray recallFrame(int mode)
{
    return buildFrame(FrameModeRecall, ModuleModeRecall, mode, 1, -1, -1, -1, -1, -1);
}

QByteArray effectExpected()
{
    return buildExpected(1, AckEffectMode, ModuleEffect, EffectModeCommand);
}

// The effect-mode request for echo and reverb, whose answer image.effectModeAnswer(4) is.
QByteArray effectFrame()
{
    return buildFrame(FrameEffectMode, EffectModeCommand, 4, -1, -1, -1, -1, -1, -1);
}

// bytes with marks (hex) written from at on, as the unit's data can hold anywhere.
QByteArray marked(QByteArray bytes, int at, const char *marks)
{
    const QByteArray m = QByteArray::fromHex(marks);
    bytes.replace(at, m.size(), m);
    return bytes;
}
} // namespace

Q_DECLARE_METATYPE(Delivery)

// Each row: the request, what reaches the link before the unit answers it (in pieces, a
// pause inside where given), and whether those bytes leave the awaited answer in doubt.
// If they do, nothing is taken from them and the unit's answer to a repetition is; if
// not, the awaited answer they hold is taken at once.
void TestLinkRuns::misleadingRuns_data()
{
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<Delivery>("delivery");
    QTest::addColumn<QByteArray>("taken"); // empty: the unit's own answer, after a repetition

    const UnitParameterImage image = volumesImage();
    const QByteArray b1 = image.uploadBlock(1), b2 = image.uploadBlock(2), b5 = image.uploadBlock(5);
    const QByteArray long199 = image.userModeUpload(2);
    const QByteArray short160 = long199.left(ShortUserModeUploadSize);
    const QByteArray none;

    QTest::newRow("block 1 cut, its copy at once")
        << blockExpected(1) << buildBlockRequest(1) << inPieces(b1.left(60) + b1) << none;
    const QByteArray late1 = withBlockMark(b1, uploadBlockLength(1) - uploadBlockLength(2), 2);
    QTest::newRow("late block 1 paused past the bound, 10 02 in its rest")
        << blockExpected(2) << buildBlockRequest(2) << pausedAt(late1, 30) << none;
    QTest::newRow("10 05 noise in front of block 5")
        << blockExpected(5) << buildBlockRequest(5) << inPieces(QByteArray::fromHex("1005") + b5) << none;
    QTest::newRow("199-byte upload cut at byte 189, 10 05 at 160, awaiting block 5")
        << blockExpected(5) << buildBlockRequest(5) << inPieces(marked(long199, 160, "1005").left(189)) << none;
    QTest::newRow("199-byte upload cut at byte 189, 35 82 04 1B at 160, awaiting the effect answer")
        << effectExpected() << effectFrame() << inPieces(marked(long199, 160, "3582041B").left(189)) << none;
    QTest::newRow("two 160-byte uploads back to back")
        << recallExpected(2) << recallFrame(2) << inPieces(short160 + short160) << short160;
    QTest::newRow("160-byte upload, 39 FF behind it")
        << recallExpected(2) << recallFrame(2) << inPieces(short160 + QByteArray(39, char(0xFF))) << short160;
}

void TestLinkRuns::misleadingRuns()
{
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, frame);
    QFETCH(Delivery, delivery);
    QFETCH(QByteArray, taken);
    SimulatedUnit unit;
    LinkProbe probe;
    const UnitParameterImage image = volumesImage();
    openQuiet(unit, probe, image);
    if (QTest::currentTestFailed())
        return;
    unit.setUserMode(2, image);

    probe.write(expected, frame);
    QVERIFY(unit.waitForFrames(1));
    for (int i = 0; i < delivery.pieces.size(); ++i) {
        unit.sendRaw(delivery.pieces.at(i));
        if (i == delivery.pauseAfter)
            QTest::qWait(faultPauseMs);
    }
    if (!taken.isEmpty()) {
        verifyOneAnswer(probe, taken);
        return;
    }
    unit.setSilent(false);
    const QByteArray own = frame == effectFrame() ? image.effectModeAnswer(4)
                                                  : image.uploadBlock(quint8(frame.at(10)));
    verifyOneAnswer(probe, own);
    // Only a repetition's answer could be taken.
    QVERIFY(unit.frames().size() >= 2);
}

void TestLinkRuns::nextFrameAfterAnswer_data()
{
    QTest::addColumn<int>("lateMs");
    // Acknowledgements arriving at several phases of the read tick and of a repetition's
    // pacing delay. The first copy leaves 50 ms after the frame is queued and the tick
    // that sets a repetition's pacing going comes 30 ms later; an acknowledgement that
    // comes in the 10 ms after that tick is taken while that pacing runs, and its run is
    // over before the pacing ends, so a frame sent on it would leave too soon.
    for (int late : { 31, 33, 35, 37, 39, 60, 90 })
        QTest::addRow("%d ms", late) << late;
}

// Frames queued behind each other, each acknowledged late, so that an acknowledgement
// is taken between read ticks, sometimes while a repetition waits for its pacing delay.
// The next frame then leaves a whole pacing delay after the answer, never on a timer
// started for the frame before; and no copy of a frame leaves after its answer.
void TestLinkRuns::nextFrameAfterAnswer()
{
    QFETCH(int, lateMs);
    SimulatedUnit unit;
    LinkProbe probe;
    QVERIFY(probe.openSerial(unit.startSerial()));
    exchangeOnce(unit, probe);
    UnitFaults faults;
    faults.lateMs = lateMs;
    unit.setFaults(faults);

    constexpr int frames = 6;
    for (int n = 0; n < frames; ++n) {
        const QByteArray frame = param(ModuleMusic, 1 + n, n);
        probe.write(ackOf(frame), frame);
    }
    QVERIFY(probe.waitForAnswers(frames));
    QVERIFY(probe.waitForIdle());
    QVERIFY(probe.codes().isEmpty());

    // Which frame each write carried: the unit counts the frame bytes it received as the
    // probe counts those the link wrote. A Wrote event is recorded at or after its write;
    // the unit notes each of its writes just before making it, so the link can take an
    // acknowledgement only after the unit's first write of it. Coarse timers may fire up
    // to 5% early.
    QVERIFY(probe.waitForDelivery(unit));
    QHash<qint64, QByteArray> frameEndingAt;
    for (const UnitLogEntry &entry : unit.log()) {
        if (!entry.greeting)
            frameEndingAt.insert(entry.end, entry.bytes);
    }
    QHash<QByteArray, qint64> firstWrite;
    for (const LinkProbe::LinkEvent &event : probe.linkEvents()) {
        const QByteArray frame = frameEndingAt.value(event.frameBytes);
        if (event.kind == LinkProbe::LinkEvent::Wrote && !frame.isEmpty() && !firstWrite.contains(frame))
            firstWrite.insert(frame, event.time);
    }
    const QList<QByteArray> unitWrites = unit.writes();
    const QList<qint64> unitWriteTimes = unit.writeTimes();
    for (int n = 1; n < frames; ++n) {
        const QByteArray acknowledged = ackOf(param(ModuleMusic, n, n - 1));
        const int ack = int(unitWrites.indexOf(acknowledged));
        const QByteArray frame = param(ModuleMusic, 1 + n, n);
        QVERIFY(ack >= 0 && firstWrite.contains(frame));
        const qint64 gap = firstWrite.value(frame) - unitWriteTimes.at(ack);
        QVERIFY2(gap >= 45, qPrintable(QStringLiteral("frame %1 left %2 ms after the answer before it").arg(n).arg(gap)));
    }
    const QStringList needless = probe.resendsAfterAnswer(unit);
    QVERIFY2(needless.isEmpty(), qPrintable(needless.join(QLatin1Char('\n'))));
}

void TestLinkRuns::repetitionSpacing_data()
{
    QTest::addColumn<int>("trickleMs");
    QTest::addColumn<int>("stallMs");
    // Bytes trickle in while the request waits, so its first copy leaves late, at several
    // phases of the read tick.
    for (int trickle : { 40, 100, 160 })
        QTest::addRow("trickle %d ms", trickle) << trickle << 0;
    // The link's thread is held past the first copy's pacing delay and the read tick
    // after it: both fire late, together, and the tick asks for a repetition at once.
    for (int stall : { 100, 150 })
        QTest::addRow("thread held %d ms", stall) << 0 << stall;
}

// However late a copy left, the repetition after it leaves no sooner than a read
// interval after it.
void TestLinkRuns::repetitionSpacing()
{
    QFETCH(int, trickleMs);
    QFETCH(int, stallMs);
    SimulatedUnit unit;
    LinkProbe probe;
    const UnitParameterImage image = patternedImage();
    openQuiet(unit, probe, image);
    if (QTest::currentTestFailed())
        return;

    probe.write(blockExpected(5), buildBlockRequest(5));
    if (stallMs > 0)
        QMetaObject::invokeMethod(LinkProbe::link(), [stallMs] { QThread::msleep(stallMs); }, Qt::QueuedConnection);
    QElapsedTimer trickle;
    trickle.start();
    while (trickle.elapsed() < trickleMs) {
        unit.sendRaw(QByteArray(1, char(0xFF)));
        QTest::qWait(AnswerPauseBoundMs / 4);
    }
    QVERIFY(QTest::qWaitFor([&] { return unit.frames().size() >= 4; }));
    unit.setSilent(false);
    verifyOneAnswer(probe, image.uploadBlock(5));

    // A copy left before the unit received it and before the probe saw it written, the
    // earlier of which is late only when both threads were held; the next one left no
    // sooner than a read interval (80 ms) after it, and the unit received it later still.
    QVERIFY(probe.waitForDelivery(unit));
    QHash<qint64, qint64> wroteAt;
    for (const LinkProbe::LinkEvent &event : probe.linkEvents()) {
        if (event.kind == LinkProbe::LinkEvent::Wrote)
            wroteAt.insert(event.frameBytes, event.time);
    }
    QList<UnitLogEntry> copies;
    for (const UnitLogEntry &entry : unit.log()) {
        if (!entry.greeting)
            copies.append(entry);
    }
    QVERIFY(copies.size() >= 4);
    for (int i = 1; i < copies.size(); ++i) {
        const UnitLogEntry &before = copies.at(i - 1);
        const qint64 left = qMin(before.time, wroteAt.value(before.end, before.time));
        const qint64 gap = copies.at(i).time - left;
        QVERIFY2(gap >= 70, qPrintable(QStringLiteral("copy %1 left %2 ms after the one before").arg(i).arg(gap)));
    }
}

namespace {
// Stray bytes that begin no answer, one every quarter of the silence bound for ms: to the
// link, one run that no reading can hold an answer in.
void trickleNoise(SimulatedUnit &unit, int ms, const std::function<void()> &begun = {})
{
    unit.sendRaw(QByteArray(1, char(0x00)));
    if (begun)
        begun();
    // From the unit's thread: a stalled test thread would let the line fall silent.
    unit.sendRawEvery(QByteArray(1, char(0x00)), AnswerPauseBoundMs / 4, ms);
}

// A unit that answers at once, and each request once only.
UnitFaults answersOnce()
{
    UnitFaults faults;
    faults.answerRepeats = false;
    return faults;
}
} // namespace

void TestLinkRuns::firstCopyWaitsForSilence_data()
{
    QTest::addColumn<bool>("network");
    QTest::newRow("serial") << false;
    QTest::newRow("network") << true;
}

// A request queued while stray bytes keep coming waits for the line to fall silent: its
// answer then comes in a run of its own. Written among the stray bytes, its one answer
// would stand among them, no reading could hold it, and the unit answers only once.
void TestLinkRuns::firstCopyWaitsForSilence()
{
    QFETCH(bool, network);
    SimulatedUnit unit;
    LinkProbe probe;
    QVERIFY(network ? probe.openNetwork(unit.startNetwork()) : probe.openSerial(unit.startSerial()));
    exchangeOnce(unit, probe);
    const UnitParameterImage image = patternedImage();
    unit.setImage(image);
    unit.setFaults(answersOnce());

    trickleNoise(unit, 300, [&] { probe.write(blockExpected(5), buildBlockRequest(5)); });
    verifyOneAnswer(probe, image.uploadBlock(5));
}

// A repetition that falls due while stray bytes keep coming waits for the line to fall
// silent. Written among them, its one answer would stand among them and never be taken.
void TestLinkRuns::repetitionWaitsForSilence()
{
    SimulatedUnit unit;
    LinkProbe probe;
    const UnitParameterImage image = patternedImage();
    openQuiet(unit, probe, image);
    if (QTest::currentTestFailed())
        return;

    probe.write(blockExpected(5), buildBlockRequest(5));
    QVERIFY(unit.waitForFrames(1));
    // The unit answers from the first stray byte on: copies before it went unanswered.
    trickleNoise(unit, 400, [&] { unit.setFaults(answersOnce()); });
    verifyOneAnswer(probe, image.uploadBlock(5));
}

// The awaited answer comes in pieces over longer than the silence bound, each piece well
// within it of the one before: one run, taken whole. The silence is measured from the
// last arrival, not the first.
void TestLinkRuns::runLongerThanTheBound()
{
    SimulatedUnit unit;
    LinkProbe probe;
    const UnitParameterImage image = patternedImage();
    openQuiet(unit, probe, image);
    if (QTest::currentTestFailed())
        return;

    probe.write(blockExpected(1), buildBlockRequest(1));
    QVERIFY(unit.waitForFrames(1));
    const QByteArray answer = image.uploadBlock(1);
    constexpr int pieces = 8;
    for (int i = 0; i < pieces; ++i) {
        unit.sendRaw(answer.mid(i * answer.size() / pieces, (i + 1) * answer.size() / pieces - i * answer.size() / pieces));
        QTest::qWait(AnswerPauseBoundMs / 4);
    }
    verifyOneAnswer(probe, answer);
}

// Two values of one parameter, the second queued behind the first in flight: both are
// acknowledged alike. The first's acknowledgement, taken as it comes, ends its run only
// later; the second, not yet sent then, must not take it at that run's end.
void TestLinkRuns::sameAcknowledgementTwice()
{
    SimulatedUnit unit;
    LinkProbe probe;
    QVERIFY(probe.openSerial(unit.startSerial()));
    exchangeOnce(unit, probe);

    probe.write(ackOf(volume(10)), volume(10));
    probe.write(ackOf(volume(20)), volume(20));
    QVERIFY(probe.waitForAnswers(2));
    QVERIFY(probe.waitForIdle());
    QVERIFY(probe.waitForDelivery(unit));
    QVERIFY(unit.count(volume(20)) >= 1);
    QCOMPARE(unit.frames().constLast(), volume(20));
}

QTEST_GUILESS_MAIN(TestLinkRuns)
#include "test_link_runs.moc"
