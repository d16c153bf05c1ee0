#include "connect/answerwalk.h"
#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/uploadlayouts.h"
#include "support/linkprobe.h"
#include "support/simulatedunit.h"
#include "linkfixture.h"

#include <QtTest>


// The send queue, acceptance of answers, resends, giving up and losing the port.
class TestLinkQueue : public QObject
{
    Q_OBJECT
private slots:
    void writeWhileClosedIsDropped();
    void pendingWrites_data();
    void pendingWrites();
    void acknowledgementAfterLeadingBytes_data();
    void acknowledgementAfterLeadingBytes();
    void uploadBlockInOneChunk_data();
    void uploadBlockInOneChunk();
    void lateAnswerBeforeBlock_data();
    void lateAnswerBeforeBlock();
    void lateAnswerBegunBeforeRequest_data();
    void lateAnswerBegunBeforeRequest();
    void shortUploadThenBlock();
    void cutAnswerSilenceThenBlock();
    void cutAnswerWhileIdle();
    void blockBehindLateShortUpload();
    void answerPausedIsNeverAccepted();
    void giveUp_data();
    void giveUp();
    void portError_data();
    void portError();
    void lineHungUpWhileOpen();
    void pendingAndIdleGiveUp();
    void serviceFrame();
};

using namespace LinkTest;

namespace {
// The frames the link's debug lines say it was handed, in order.
QMutex sentLinesMutex;
QList<QByteArray> sentLines;
QtMessageHandler previousHandler = nullptr;

QLoggingCategory::CategoryFilter rulesFilter = nullptr;

// The filter the logging rules give, with the link's debug lines switched on.
void linkLinesOn(QLoggingCategory *category)
{
    rulesFilter(category);
    if (qstrcmp(category->categoryName(), "vorlune.link") == 0)
        category->setEnabled(QtDebugMsg, true);
}

void recordSentLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString label = QStringLiteral("发送的数据：");
    const int at = message.indexOf(label);
    if (at >= 0) {
        QMutexLocker locker(&sentLinesMutex);
        sentLines.append(QByteArray::fromHex(message.mid(at + label.size()).toLatin1()));
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

// The frames in the order they went out, each run of repetitions counted once.
QList<QByteArray> distinctRuns(const QList<QByteArray> &frames)
{
    QList<QByteArray> runs;
    for (const QByteArray &frame : frames) {
        if (runs.isEmpty() || runs.last() != frame)
            runs.append(frame);
    }
    return runs;
}

// Whether the link forgot everything it had queued: after reopening, a new frame is
// the only one that reaches the unit.
void verifyQueueEmptyAfterReopen(SimulatedUnit &unit, LinkProbe &probe, bool network, quint16 port,
                                 const QString &path)
{
    unit.setSilent(false);
    unit.clearLog();
    const int answersBefore = probe.answers().size();
    QVERIFY(network ? probe.openNetwork(port) : probe.openSerial(path));
    const QByteArray fresh = param(ModuleMusic, 2, 3);
    probe.write(ackOf(fresh), fresh);
    QVERIFY(probe.waitForAnswers(answersBefore + 1));
    QTest::qWait(300);
    QCOMPARE(distinctRuns(unit.frames()), QList<QByteArray> { fresh });
}

// A frame the unit never answers goes out once and again on every second read tick
// until the link gives up on the 51st: 26 times. On a busy machine the last copy can
// still wait in the serial port's buffer when the link closes, and is then never sent.
constexpr int unansweredSends = 26;

void verifySentUntilGivenUp(const SimulatedUnit &unit, LinkProbe &probe, const QByteArray &frame)
{
    const qint64 unsent = unit.serial() ? probe.unsentAtClose() : 0;
    const int sends = unansweredSends - int((unsent + frame.size() - 1) / frame.size());
    QVERIFY(probe.waitForDelivery(unit));
    // The link is closed: nothing more can come once these have.
    QVERIFY2(QTest::qWaitFor([&] { return unit.frames().size() >= sends; }),
             qPrintable(QStringLiteral("sent %1 times, not %2").arg(unit.frames().size()).arg(sends)));
    QCOMPARE(unit.frames(), QVector<QByteArray>(sends, frame).toList());
}
} // namespace

void TestLinkQueue::writeWhileClosedIsDropped()
{
    SimulatedUnit unit;
    LinkProbe probe;
    const QString path = unit.startSerial();
    probe.write(ackOf(volume(10)), volume(10));
    LinkProbe::sync();
    QVERIFY(!LinkProbe::link()->connected);

    QVERIFY(probe.openSerial(path));
    probe.write(ackOf(volume(20)), volume(20));
    QVERIFY(probe.waitForAnswers(1));
    QTest::qWait(300);
    QCOMPARE(distinctRuns(unit.frames()), QList<QByteArray> { volume(20) });
}

void TestLinkQueue::pendingWrites_data()
{
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::addColumn<QList<QByteArray>>("wire");

    const QByteArray limit = param(ModuleMusic, 2, 4);
    const QByteArray exciter = param(ModuleMusic, 3, 255);
    QTest::newRow("same parameter collapses to its last value")
        << QList<QByteArray> { exciter, volume(10), volume(20), volume(30) }
        << QList<QByteArray> { exciter, volume(30) };
    QTest::newRow("only the last entry is compared")
        << QList<QByteArray> { limit, volume(10), exciter, volume(30) }
        << QList<QByteArray> { limit, volume(10), exciter, volume(30) };
    QTest::newRow("the frame in flight is never replaced")
        << QList<QByteArray> { volume(10), volume(20) }
        << QList<QByteArray> { volume(10), volume(20) };
    QTest::newRow("edits of two bands are both sent")
        << QList<QByteArray> { limit, band(ModuleMic, 1, 30), band(ModuleMic, 2, 60) }
        << QList<QByteArray> { limit, band(ModuleMic, 1, 30), band(ModuleMic, 2, 60) };
    QTest::newRow("edits of one band collapse")
        << QList<QByteArray> { limit, band(ModuleMic, 2, 30), band(ModuleMic, 2, 60) }
        << QList<QByteArray> { limit, band(ModuleMic, 2, 60) };
    QTest::newRow("an empty frame holds up nothing")
        << QList<QByteArray> { limit, QByteArray(), volume(30) }
        << QList<QByteArray> { limit, volume(30) };
    QTest::newRow("band 0 and band 1 differ")
        << QList<QByteArray> { limit, band(ModuleMusic, 0, -30), band(ModuleMusic, 1, -60) }
        << QList<QByteArray> { limit, band(ModuleMusic, 0, -30), band(ModuleMusic, 1, -60) };
}

void TestLinkQueue::pendingWrites()
{
    QFETCH(QList<QByteArray>, writes);
    QFETCH(QList<QByteArray>, wire);

    SimulatedUnit unit;
    LinkProbe probe;
    QVERIFY(probe.openSerial(unit.startSerial()));

    // Hold the first frame in flight while the others are queued behind it.
    unit.setSilent(true);
    probe.write(ackOf(writes.first()), writes.first());
    QVERIFY(unit.waitForFrames(1));
    for (int i = 1; i < writes.size(); ++i)
        probe.write(ackOf(writes.at(i)), writes.at(i));
    LinkProbe::sync();
    unit.setSilent(false);

    QVERIFY(probe.waitForAnswers(wire.size()));
    QTest::qWait(300);
    QCOMPARE(distinctRuns(unit.frames()), wire);
    QCOMPARE(probe.answers().size(), wire.size());
}

void TestLinkQueue::acknowledgementAfterLeadingBytes_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<int>("leadingFF");
    QTest::addColumn<QByteArray>("prefix");
    QTest::newRow("serial, FF") << false << 3 << QByteArray();
    QTest::newRow("network, FF") << true << 3 << QByteArray();
    QTest::newRow("serial, noise") << false << 0 << QByteArray::fromHex("00");
    // A late acknowledgement of another parameter in the same read.
    QTest::newRow("serial, earlier acknowledgement") << false << 1 << QByteArray::fromHex("35820307");
    QTest::newRow("network, earlier acknowledgement") << true << 0 << QByteArray::fromHex("35820307");
}

void TestLinkQueue::acknowledgementAfterLeadingBytes()
{
    QFETCH(bool, network);
    QFETCH(int, leadingFF);
    QFETCH(QByteArray, prefix);
    SimulatedUnit unit;
    LinkProbe probe;
    QVERIFY(network ? probe.openNetwork(unit.startNetwork()) : probe.openSerial(unit.startSerial()));
    UnitFaults faults;
    faults.leadingFF = leadingFF;
    faults.prefix = prefix;
    unit.setFaults(faults);

    probe.write(ackOf(volume(40)), volume(40));
    QVERIFY(probe.waitForAnswers(1));
    // The answer is handed over from where the expected acknowledgement begins.
    QCOMPARE(probe.answers().first().bytes.toHex(' '), QByteArray("35 82 02 06"));
    QVERIFY(probe.waitForIdle());
    const QStringList needless = probe.resendsAfterAnswer(unit);
    QVERIFY2(needless.isEmpty(), qPrintable(needless.join(QLatin1Char('\n'))));
}

void TestLinkQueue::uploadBlockInOneChunk_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("leadingFF");
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<int>("lateBlock"); // 0: none; else a late copy of that block leads the read
    QTest::newRow("block 1") << 1 << 0 << QByteArray() << 0;
    QTest::newRow("block 1 behind FF") << 1 << 2 << QByteArray() << 0;
    // A late acknowledgement of an earlier frame in the same read.
    QTest::newRow("block 1 behind an acknowledgement") << 1 << 0 << QByteArray::fromHex("35820206") << 0;
    // A 10 in front that does not start the block.
    QTest::newRow("block 1 behind a stray 10") << 1 << 0 << QByteArray::fromHex("10") << 0;
    QTest::newRow("block 5 behind FF and noise") << 5 << 1 << QByteArray::fromHex("0005") << 0;
    // A repeated request answered twice, both answers in one read.
    QTest::newRow("block 1 behind a late copy of itself") << 1 << 0 << QByteArray() << 1;
    // The late block's payload holds 10 02 with more than block 2's length behind it.
    QTest::newRow("block 2 behind a late block 1 holding 10 02") << 2 << 0 << QByteArray() << 1;
    // Late answers longer than an acknowledgement, holding 10 5 near their end: taken
    // for four bytes, their rest would read as the start of a block reaching past block 5.
    const UnitParameterImage factory;
    const QByteArray effectAnswer = factory.effectModeAnswer(0);
    QTest::newRow("block 5 behind an effect-mode answer holding 10 05")
        << 5 << 0 << withBlockMark(effectAnswer, effectAnswer.size() - 2, 5) << 0;
    // The upload read as four bytes would go on as block 1 from 10 01, past block 5.
    const QByteArray userMode = factory.userModeUpload(3);
    QTest::newRow("block 5 behind a user-mode upload holding 10 01")
        << 5 << 1 << withBlockMark(userMode, 100, 1) << 0;
}

// A block is known by 10 k and its length; its payload is never compared, and it is
// handed over whole and aligned, whatever was read in front of it.
void TestLinkQueue::uploadBlockInOneChunk()
{
    QFETCH(int, k);
    QFETCH(int, leadingFF);
    QFETCH(QByteArray, prefix);
    QFETCH(int, lateBlock);
    SimulatedUnit unit;
    LinkProbe probe;
    QVERIFY(probe.openSerial(unit.startSerial()));
    UnitParameterImage image = patternedImage();
    UnitFaults faults;
    faults.leadingFF = leadingFF;
    faults.blockPrefix = prefix;
    if (lateBlock) {
        // Early in block 1's payload (image bytes 0..111), so that a block k read from
        // there would still have its whole length before the end of the read.
        image.setByte(20, 0x10);
        image.setByte(21, k);
        faults.blockPrefix.prepend(image.uploadBlock(lateBlock));
    }
    unit.setImage(image);
    unit.setFaults(faults);

    probe.write(buildExpected(k, AckBlock, -1, -1), buildBlockRequest(k));
    QVERIFY(probe.waitForAnswers(1));
    const QByteArray block = probe.answers().first().bytes;
    QCOMPARE(block.toHex(' '), image.uploadBlock(k).toHex(' '));
    QVERIFY(block.mid(2) != buildExpected(k, AckBlock, -1, -1).mid(2));
    QCOMPARE(probe.codes(), QList<int> { 2 });
}

// A late copy of an earlier answer, holding 10 k exactly block k's length before its
// end, as a block that ends a read would begin: the walk knows it for the late answer it
// is, since it saw where it began. Only the awaited block, sent after it, is handed over.
void TestLinkQueue::lateAnswerBeforeBlock_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<QByteArray>("late");
    QTest::addColumn<int>("splitAt"); // 0: the late answer comes in one piece
    const UnitParameterImage image = patternedImage();
    const auto holdingMark = [](const QByteArray &late, int k) {
        return withBlockMark(late, late.size() - uploadBlockLength(k), k);
    };
    QTest::newRow("late block 1, then block 2") << 2 << holdingMark(image.uploadBlock(1), 2) << 0;
    QTest::newRow("late block 4, then block 5") << 5 << holdingMark(image.uploadBlock(4), 5) << 0;
    // A factory reset's follow-up: the recalled mode's upload, then block 5.
    QTest::newRow("late user-mode upload, then block 5") << 5 << holdingMark(image.userModeUpload(2), 5) << 0;
    // The line gives the late answer in two pieces, back to back: a read may fall
    // between them, and its rest then comes alone, ending in the same 10 k.
    QTest::newRow("late block 1 in two pieces, then block 2") << 2 << holdingMark(image.uploadBlock(1), 2) << 50;
    QTest::newRow("late block 4 in two pieces, then block 5") << 5 << holdingMark(image.uploadBlock(4), 5) << 8;
}

void TestLinkQueue::lateAnswerBeforeBlock()
{
    QFETCH(int, k);
    QFETCH(QByteArray, late);
    QFETCH(int, splitAt);
    SimulatedUnit unit;
    LinkProbe probe;
    const UnitParameterImage image = patternedImage();
    openQuiet(unit, probe, image);
    if (QTest::currentTestFailed())
        return;

    probe.write(buildExpected(k, AckBlock, -1, -1), buildBlockRequest(k));
    QVERIFY(unit.waitForFrames(1));
    unit.sendRawInPieces(splitAt > 0 ? QList<QByteArray> { late.left(splitAt), late.mid(splitAt) }
                                     : QList<QByteArray> { late });
    // The unit answers the request the link repeats.
    const int sent = unit.frames().size();
    QVERIFY(QTest::qWaitFor([&] { return unit.frames().size() > sent || !probe.answers().isEmpty(); }));
    unit.setSilent(false);
    verifyOneAnswer(probe, image.uploadBlock(k));
}

// The first piece of a late answer comes before the request, while nothing is awaited;
// its rest comes back to back behind it, after the request went out. What it began
// goes on in the rest all the same: the rest is never read as an answer of its own.
void TestLinkQueue::lateAnswerBegunBeforeRequest_data()
{
    QTest::addColumn<int>("splitAt");
    QTest::newRow("cut after 50 bytes") << 50;
    QTest::newRow("cut after its 10") << 1;
}

void TestLinkQueue::lateAnswerBegunBeforeRequest()
{
    QFETCH(int, splitAt);
    SimulatedUnit unit;
    LinkProbe probe;
    const UnitParameterImage image = patternedImage();
    openQuiet(unit, probe, image);
    if (QTest::currentTestFailed())
        return;
    const QByteArray late = withBlockMark(image.uploadBlock(1), uploadBlockLength(1) - uploadBlockLength(2), 2);

    unit.sendRaw(late.left(splitAt));
    // The link thread, idle, reads the piece meanwhile.
    QTest::qWait(30);
    probe.write(buildExpected(2, AckBlock, -1, -1), buildBlockRequest(2));
    // Right behind the request, in the link thread: no pause of this busy machine's
    // threads can come between the two pieces as the link sees them.
    const QByteArray rest = late.mid(splitAt);
    QMetaObject::invokeMethod(LinkProbe::link(), [&unit, rest] { unit.sendRaw(rest); },
                              Qt::BlockingQueuedConnection);
    QVERIFY(unit.waitForFrames(1));
    unit.setSilent(false);
    verifyOneAnswer(probe, image.uploadBlock(2));
}

// A unit that answers each request once: the link must take that one answer. After a
// 160-byte user-mode upload the line's silence tells its size, and block 5 follows.
void TestLinkQueue::shortUploadThenBlock()
{
    SimulatedUnit unit;
    LinkProbe probe;
    const UnitParameterImage image = volumesImage();
    openQuiet(unit, probe, image);
    if (QTest::currentTestFailed())
        return;
    unit.setUserMode(2, image);
    unit.setFaults(onceShort());

    probe.write(buildExpected(1, AckModeRecall, ModuleModeRecall, 2),
                buildFrame(FrameModeRecall, ModuleModeRecall, 2, 1, -1, -1, -1, -1, -1));
    QVERIFY(probe.waitForAnswers(1));
    QCOMPARE(probe.answers().first().bytes.toHex(' '), unit.image().userModeUpload(2).left(ShortUserModeUploadSize).toHex(' '));
    probe.write(buildExpected(5, AckBlock, -1, -1), buildBlockRequest(5));
    QVERIFY(probe.waitForAnswers(2));
    QCOMPARE(probe.answers().last().bytes.toHex(' '), unit.image().uploadBlock(5).toHex(' '));
    QVERIFY(probe.waitForIdle());
    QVERIFY(probe.codes().isEmpty());
}

// The request's answer is cut short by a line fault; the line then falls silent, and
// the unit answers the link's repetition: that answer is taken.
void TestLinkQueue::cutAnswerSilenceThenBlock()
{
    SimulatedUnit unit;
    LinkProbe probe;
    const UnitParameterImage image = volumesImage();
    openQuiet(unit, probe, image);
    if (QTest::currentTestFailed())
        return;
    probe.write(buildExpected(5, AckBlock, -1, -1), buildBlockRequest(5));
    QVERIFY(unit.waitForFrames(1));
    unit.sendRaw(image.uploadBlock(1).left(60));
    const int sent = unit.frames().size();
    QVERIFY(QTest::qWaitFor([&] { return unit.frames().size() > sent; }));
    LinkProbe::sync();
    unit.setFaults(onceShort());
    verifyOneAnswer(probe, image.uploadBlock(5));
}

// An answer cut short while the link awaits nothing, long after the last exchange's own
// silence: the link sees the silence behind it though nothing is awaited and no read tick
// runs, so the next request goes out and its one answer begins a run of its own.
void TestLinkQueue::cutAnswerWhileIdle()
{
    SimulatedUnit unit;
    LinkProbe probe;
    const UnitParameterImage image = volumesImage();
    openQuiet(unit, probe, image);
    if (QTest::currentTestFailed())
        return;
    QTest::qWait(3 * AnswerPauseBoundMs);
    unit.sendRaw(image.uploadBlock(1).left(60));
    QTest::qWait(3 * AnswerPauseBoundMs);
    UnitFaults faults = onceShort();
    faults.lineLatencyMs = 0;
    unit.setFaults(faults);
    probe.write(buildExpected(5, AckBlock, -1, -1), buildBlockRequest(5));
    verifyOneAnswer(probe, image.uploadBlock(5));
}

// A late 160-byte upload and the awaited block 5 behind it, back to back: the bytes read
// as those two, or as a 199-byte upload cut short by a line fault. Nothing is taken from
// them; the unit answers the repetition, and block 5 is taken from that answer.
void TestLinkQueue::blockBehindLateShortUpload()
{
    SimulatedUnit unit;
    LinkProbe probe;
    const UnitParameterImage image = volumesImage();
    openQuiet(unit, probe, image);
    if (QTest::currentTestFailed())
        return;
    const QByteArray late = image.userModeUpload(2).left(ShortUserModeUploadSize);

    probe.write(buildExpected(5, AckBlock, -1, -1), buildBlockRequest(5));
    QVERIFY(unit.waitForFrames(1));
    unit.sendRawInPieces(linePieces(late + image.uploadBlock(5)));
    unit.setSilent(false);
    verifyOneAnswer(probe, image.uploadBlock(5));
    QVERIFY(unit.frames().size() >= 2);
}

// The unit pauses inside its answer for longer than an answer ever pauses: the line fell
// silent, so what came before the pause is dropped, and what comes after it is no answer.
void TestLinkQueue::answerPausedIsNeverAccepted()
{
    SimulatedUnit unit;
    LinkProbe probe;
    QVERIFY(probe.openSerial(unit.startSerial()));
    UnitFaults faults;
    faults.splitAt = 60;
    faults.splitGapMs = 120;
    exchangeOnce(unit, probe);
    unit.setFaults(faults);

    probe.write(buildExpected(1, AckBlock, -1, -1), buildBlockRequest(1));
    QVERIFY(probe.waitForReports(1, 15000));
    QCOMPARE(probe.codes(), QList<int> { -1 });
    QVERIFY(probe.answers().isEmpty());
    // Asked again and again, never more often than a unit that does not answer: a
    // repetition waits while the first piece of an answer may still be followed by more.
    QVERIFY(probe.waitForDelivery(unit));
    const QList<QByteArray> frames = unit.frames();
    QVERIFY2(frames.size() >= 2 && frames.size() <= unansweredSends, qPrintable(QString::number(frames.size())));
    QCOMPARE(frames, QVector<QByteArray>(frames.size(), buildBlockRequest(1)).toList());
}

void TestLinkQueue::giveUp_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<int>("code");
    QTest::newRow("serial") << false << -1;
    QTest::newRow("network") << true << -11;
}

// A write behind the frame in flight does not send it again: only the read tick
// repeats it, on serial and network alike, and nothing queued behind it goes out.
void TestLinkQueue::giveUp()
{
    QFETCH(bool, network);
    QFETCH(int, code);

    SimulatedUnit unit;
    LinkProbe probe;
    const QString path = network ? QString() : unit.startSerial();
    const quint16 port = network ? unit.startNetwork() : 0;
    QVERIFY(network ? probe.openNetwork(port) : probe.openSerial(path));
    exchangeOnce(unit, probe);
    unit.setSilent(true);

    const qint64 written = SimulatedUnit::now();
    probe.write(ackOf(volume(10)), volume(10));
    probe.write(ackOf(param(ModuleMusic, 3, 0)), param(ModuleMusic, 3, 0));
    QVERIFY(probe.waitForReports(1, 15000));
    QTest::qWait(400);

    QCOMPARE(probe.codes(), QList<int> { code });
    QVERIFY(!LinkProbe::link()->connected);
    QCOMPARE(LinkProbe::link()->linkType.load(), 0);
    verifySentUntilGivenUp(unit, probe, volume(10));

    // Nothing leaves once the link has given up: on serial no write to the port is
    // told after the report (the link thread's own order); on the network the unit
    // read the last copy before the report left, two read ticks after it was sent.
    const QList<LinkProbe::LinkEvent> events = probe.linkEvents();
    int reportAt = -1;
    for (int i = 0; i < events.size(); ++i) {
        if (events.at(i).kind == LinkProbe::LinkEvent::Reported)
            reportAt = i;
    }
    QVERIFY(reportAt >= 0);
    const qint64 reported = events.at(reportAt).time;
    if (network) {
        QVERIFY2(unit.log().constLast().time <= reported, "a repetition after the report");
    } else {
        for (int i = reportAt + 1; i < events.size(); ++i)
            QVERIFY2(events.at(i).kind != LinkProbe::LinkEvent::Wrote, "a write after the report");
    }
    // No sooner than 51 read ticks after the write (about 4.1 s): a timer never fires much
    // early. A busy machine delays the ticks by any amount, so that is all a clock tells.
    QVERIFY2(reported - written >= CommunicationThread::giveUpMs * 9 / 10,
             qPrintable(QString::number(reported - written)));

    verifyQueueEmptyAfterReopen(unit, probe, network, port, path);
}

void TestLinkQueue::portError_data()
{
    QTest::addColumn<QSerialPort::SerialPortError>("error");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("closes");

    QTest::newRow("adapter removed") << QSerialPort::ResourceError << false << true;
    // A port that can no longer be read reports this on every notification.
    QTest::newRow("endless read errors") << QSerialPort::ReadError << true << true;
    QTest::newRow("endless resource errors") << QSerialPort::ResourceError << true << true;
    QTest::newRow("timeout ignored") << QSerialPort::TimeoutError << false << false;
    QTest::newRow("parity error ignored") << QSerialPort::ParityError << false << false;
}

void TestLinkQueue::portError()
{
    QFETCH(QSerialPort::SerialPortError, error);
    QFETCH(bool, repeat);
    QFETCH(bool, closes);

    SimulatedUnit unit;
    LinkProbe probe;
    const QString path = unit.startSerial();
    QVERIFY(probe.openSerial(path));
    probe.clear();
    unit.setSilent(true);
    probe.write(ackOf(volume(10)), volume(10));
    probe.write(ackOf(param(ModuleMusic, 3, 0)), param(ModuleMusic, 3, 0));
    QVERIFY(unit.waitForFrames(1));

    const auto raised = probe.raisePortError(error, repeat);
    LinkProbe::sync();
    QTest::qWait(300);
    LinkProbe::sync();

    if (!closes) {
        QVERIFY(probe.codes().isEmpty());
        QVERIFY(LinkProbe::link()->connected);
        QCOMPARE(raised->load(), 1);
        return;
    }
    QCOMPARE(probe.codes(), QList<int> { 404 });
    QVERIFY(!LinkProbe::link()->connected);
    QCOMPARE(LinkProbe::link()->linkType.load(), 0);
    // The first error closed the port, which ends a flood of them.
    QCOMPARE(raised->load(), 1);
    verifyQueueEmptyAfterReopen(unit, probe, false, 0, path);
}

// The real thing behind the read-error flood: the line is hung up under an open port.
void TestLinkQueue::lineHungUpWhileOpen()
{
    SimulatedUnit unit;
    SimulatedUnit next;
    LinkProbe probe;
    QVERIFY(probe.openSerial(unit.startSerial()));
    probe.clear();
    unit.setSilent(true);
    probe.write(ackOf(volume(10)), volume(10));
    QVERIFY(unit.waitForFrames(1));

    unit.hangUp();
    QVERIFY(probe.waitForReports(1));
    QTest::qWait(300);
    LinkProbe::sync();
    QCOMPARE(probe.codes(), QList<int> { 404 });
    QVERIFY(!LinkProbe::link()->connected);
    verifyQueueEmptyAfterReopen(next, probe, false, 0, next.startSerial());
}

// Asked whether it still owes an answer, the link tells behind everything it emitted
// before; asked to give up while idle, it closes and reports once, like any give-up, but
// leaves a frame in flight and a closed link alone.
void TestLinkQueue::pendingAndIdleGiveUp()
{
    SimulatedUnit unit;
    LinkProbe probe;
    CommunicationThread *link = LinkProbe::link();
    QList<QPair<int, int>> pending;
    QList<QString> order;
    QObject context;
    connect(link, &CommunicationThread::Pending, &context, [&](int token, int state) {
        pending.append({ token, state });
        order.append(QStringLiteral("pending"));
    });
    connect(link, &CommunicationThread::ReadyRead, &context, [&] { order.append(QStringLiteral("answer")); });
    auto ask = [link](int token) {
        QMetaObject::invokeMethod(link, "reportPending", Qt::QueuedConnection, Q_ARG(int, token));
    };
    auto giveUpIfIdle = [link] { QMetaObject::invokeMethod(link, "giveUpIfIdle", Qt::QueuedConnection); };

    ask(1);
    QTRY_COMPARE(pending.size(), 1);
    QCOMPARE(pending.last(), qMakePair(1, int(CommunicationThread::LinkClosed)));
    giveUpIfIdle();
    LinkProbe::sync();

    QVERIFY(probe.openSerial(unit.startSerial()));
    unit.setSilent(true);
    probe.write(ackOf(volume(10)), volume(10));
    ask(2);
    giveUpIfIdle();
    QTRY_COMPARE(pending.size(), 2);
    QCOMPARE(pending.last(), qMakePair(2, int(CommunicationThread::FrameAwaited)));
    LinkProbe::sync();
    QVERIFY(link->connected);

    // The answer is emitted before the question is taken: it arrives first.
    unit.setSilent(false);
    QTRY_VERIFY(order.contains(QStringLiteral("answer")));
    order.clear();
    const int emitted = probe.emitted();
    probe.write(ackOf(volume(20)), volume(20));
    // This thread handles nothing meanwhile: the answer waits in its queue.
    QVERIFY(probe.waitForEmitted(emitted + 1));
    ask(3);
    QTRY_COMPARE(pending.size(), 3);
    QCOMPARE(order, (QList<QString> { QStringLiteral("answer"), QStringLiteral("pending") }));
    QCOMPARE(pending.last(), qMakePair(3, int(CommunicationThread::LinkIdle)));

    QCOMPARE(probe.codes(), QList<int> { 2 });
    probe.clear();
    giveUpIfIdle();
    giveUpIfIdle();
    QVERIFY(probe.waitForReports(1));
    LinkProbe::sync();
    QCoreApplication::processEvents();
    QCOMPARE(probe.codes(), QList<int> { -1 });
    QVERIFY(!link->connected);
}

// The fixed service frame: 11 bytes behind a header of its own, answered by 35 82 07 01.
void TestLinkQueue::serviceFrame()
{
    SimulatedUnit unit;
    LinkProbe probe;
    QVERIFY(probe.openSerial(unit.startSerial()));
    {
        QMutexLocker locker(&sentLinesMutex);
        sentLines.clear();
    }
    previousHandler = qInstallMessageHandler(recordSentLines);
    // The link's lines are off for tests (see tests/CMakeLists.txt); this one reads them
    // through its own handler, so it switches them on while it does.
    rulesFilter = QLoggingCategory::installFilter(nullptr);
    QLoggingCategory::installFilter(linkLinesOn);
    QMetaObject::invokeMethod(LinkProbe::link(), "timer_RP_slot", Qt::QueuedConnection);
    LinkProbe::sync();
    QLoggingCategory::installFilter(rulesFilter);
    qInstallMessageHandler(previousHandler);

    QByteArray sent;
    {
        QMutexLocker locker(&sentLinesMutex);
        QCOMPARE(sentLines.size(), 1);
        sent = sentLines.first();
    }
    QCOMPARE(sent.size(), 11);
    QVERIFY(sent.left(6) != frameHeader);
    QCOMPARE(sent.mid(6), QByteArray::fromHex("0407010008"));

    // The unit does not know the frame; the link waits for 35 82 07 01 all the same.
    QTest::qWait(150);
    unit.sendRaw(QByteArray::fromHex("FF35820701"));
    QVERIFY(probe.waitForAnswers(1));
    QCOMPARE(probe.answers().first().bytes, QByteArray::fromHex("35820701"));
}

QTEST_GUILESS_MAIN(TestLinkQueue)
#include "test_link_queue.moc"
