#include "connect/communicationthread.h"
#include "data/frames.h"
#include "data/uploadlayouts.h"
#include "support/linkprobe.h"
#include "support/simulatedunit.h"

#include <QtTest>

// The link against a unit that answers as a real line delivers: a byte every 86.8 us,
// in pieces of up to 32 bytes, after a latency that sweeps the read tick's phase, the
// silence bound and the repetition.
// A healthy unit's answer must never depend on where a read falls inside it.
class TestLinkLine : public QObject
{
    Q_OBJECT
private slots:
    void everyAnswerAtEveryLatency_data();
    void everyAnswerAtEveryLatency();
    void shortUploadAnsweredTwice_data();
    void shortUploadAnsweredTwice();
};

namespace {
// The image byte a user-mode upload carries at position p.
int imageOffsetOf(int p)
{
    const UnitParameterImage plain;
    const QByteArray upload = plain.userModeUpload(0);
    for (int i = 0; i < UnitParameterImage::ImageSize; ++i) {
        UnitParameterImage changed = plain;
        changed.setByte(i, plain.byte(i) ^ 0xFF);
        if (changed.userModeUpload(0).at(p) != upload.at(p))
            return i;
    }
    return -1;
}

// marks (hex) written into the image where a user-mode upload carries them from p on.
void plantInUpload(UnitParameterImage &image, int p, const char *marks)
{
    const QByteArray m = QByteArray::fromHex(marks);
    for (int i = 0; i < m.size(); ++i)
        image.setByte(imageOffsetOf(p + i), quint8(m.at(i)));
}

// Data that reads as the start of answers where a walk that went wrong would look: in a
// 199-byte upload 35 82 09 at byte 160 and 10 05 where block 5 would begin at its end;
// in a 160-byte one 10 05 where block 5 would begin at its end; 10 01 early on; block 5
// holding 10 05 as a unit with volumes of 16 and 5 does; effect values reading 35 82.
UnitParameterImage misleadingImage()
{
    UnitParameterImage image;
    for (int i = 0; i < UnitParameterImage::ImageSize; ++i)
        image.setByte(i, (i * 37 + 11) & 0xFF);
    image.setByte(246, 0x10);
    image.setByte(247, 0x05);
    plantInUpload(image, 20, "1001");
    plantInUpload(image, ShortUserModeUploadSize - uploadBlockLength(5), "1005");
    plantInUpload(image, ShortUserModeUploadSize, "358209");
    plantInUpload(image, UserModeUploadSize - uploadBlockLength(5), "1005");
    // The effect values of mode 4 (reverb), two of which read 35 82.
    image.setByte(176 + 2, 0x35);
    image.setByte(176 + 3, 0x82);
    return image;
}

struct Exchange
{
    const char *name;
    QByteArray expected;
    QByteArray frame;
    int userModeSize;
};

QList<Exchange> exchanges()
{
    return {
        { "block 1", buildExpected(1, AckBlock, -1, -1), buildBlockRequest(1), UserModeUploadSize },
        { "block 5", buildExpected(5, AckBlock, -1, -1), buildBlockRequest(5), UserModeUploadSize },
        { "199-byte upload", buildExpected(1, AckModeRecall, ModuleModeRecall, 2),
          buildFrame(FrameModeRecall, -1, 2, 1, -1, -1, -1, -1, -1), UserModeUploadSize },
        { "160-byte upload", buildExpected(1, AckModeRecall, ModuleModeRecall, 3),
          buildFrame(FrameModeRecall, -1, 3, 1, -1, -1, -1, -1, -1), ShortUserModeUploadSize },
        { "effect-mode answer", buildExpected(1, AckEffectMode, ModuleEffect, EffectModeCommand),
          buildFrame(FrameEffectMode, EffectModeCommand, 4, -1, -1, -1, -1, -1, -1), UserModeUploadSize },
    };
}

// What the unit sent for the exchange, read from its parameters once it answered.
QByteArray truth(const SimulatedUnit &unit, const Exchange &exchange)
{
    const UnitParameterImage image = unit.image();
    const int module = quint8(exchange.frame.at(7));
    if (module == 0)
        return image.uploadBlock(quint8(exchange.frame.at(10)));
    if (module == ModuleModeRecall)
        return image.userModeUpload(quint8(exchange.frame.at(8))).left(exchange.userModeSize);
    return image.effectModeAnswer(4);
}
// A unit on a serial line holding misleadingImage(), every user mode too.
void openMisleading(SimulatedUnit &unit, LinkProbe &probe)
{
    QVERIFY(probe.openSerial(unit.startSerial()));
    const UnitParameterImage image = misleadingImage();
    unit.setImage(image);
    for (int m = 0; m < 8; ++m)
        unit.setUserMode(m, image);
}

void addLatencyRows(int from, int to)
{
    QTest::addColumn<int>("latencyMs");
    for (int latency = from; latency <= to; latency += 2)
        QTest::addRow("%d ms", latency) << latency;
}
} // namespace

// Latencies where a fault can hide: across the read tick's phase (80 ms), around the
// silence bound (40 ms), around the repetition (the second copy leaves 80 ms after the
// first, so from there on the unit's answer comes after a repetition), and past it. Each
// row gives every exchange another latency, and the rows turn which exchange gets which.
void TestLinkLine::everyAnswerAtEveryLatency_data()
{
    QTest::addColumn<QList<int>>("latencies");
    const QList<QList<int>> groups {
        { 0, 10, 20, 30, 36 },
        { 40, 44, 50, 60, 70 },
        { 76, 80, 84, 90, 100 },
        { 130, 2, 38, 42, 82 },
    };
    const int exchangeCount = int(exchanges().size());
    for (const QList<int> &group : groups) {
        for (int turn = 0; turn < 2; ++turn) {
            QList<int> latencies;
            for (int j = 0; j < exchangeCount; ++j)
                latencies << group.at((j + 2 * turn) % group.size());
            QString name;
            for (int latency : latencies)
                name += QString::number(latency) + QLatin1Char(' ');
            QTest::newRow(qPrintable(name + QStringLiteral("ms"))) << latencies;
        }
    }
}

// Each answer taken once, byte for byte as the unit sent it. The unit answers every copy
// of a request: on a loaded machine the line as the link sees it can pause inside an
// answer past the silence bound, and the link then rightly asks again.
void TestLinkLine::everyAnswerAtEveryLatency()
{
    QFETCH(QList<int>, latencies);
    SimulatedUnit unit;
    LinkProbe probe;
    openMisleading(unit, probe);
    const UnitParameterImage image = misleadingImage();
    // The marks stand where they mislead: no mark overwrote another.
    const QByteArray upload = image.userModeUpload(2);
    QCOMPARE(upload.mid(ShortUserModeUploadSize, 3).toHex(), QByteArray("358209"));
    QCOMPARE(upload.mid(UserModeUploadSize - uploadBlockLength(5), 2).toHex(), QByteArray("1005"));
    QCOMPARE(upload.mid(ShortUserModeUploadSize - uploadBlockLength(5), 2).toHex(), QByteArray("1005"));
    QCOMPARE(image.effectModeAnswer(4).mid(AcknowledgementSize + 2, 2).toHex(), QByteArray("3582"));

    const QList<Exchange> all = exchanges();
    for (int j = 0; j < all.size(); ++j) {
        const Exchange &exchange = all.at(j);
        UnitFaults faults;
        faults.lineLatencyMs = latencies.at(j);
        faults.userModeSize = exchange.userModeSize;
        unit.setFaults(faults);
        probe.clear();
        unit.clearLog();

        probe.write(exchange.expected, exchange.frame);
        QVERIFY2(probe.waitForAnswers(1), exchange.name);
        QVERIFY2(probe.waitForIdle(), exchange.name);
        QVERIFY2(probe.codes().isEmpty(), exchange.name);
        QCOMPARE(probe.answers().size(), 1);
        const QByteArray taken = probe.answers().first().bytes;
        const QByteArray sent = truth(unit, exchange);
        // A 199-byte upload whose byte 160 on reads as answers may be the shorter form
        // with answers behind it: then its first 160 bytes are taken.
        if (exchange.userModeSize == UserModeUploadSize && taken.size() == ShortUserModeUploadSize)
            QCOMPARE(taken.toHex(' '), sent.left(ShortUserModeUploadSize).toHex(' '));
        else
            QCOMPARE(taken.toHex(' '), sent.toHex(' '));
        // No answer of this exchange is still on its way when the next begins.
        QVERIFY(unit.waitForLineIdle());
    }
}

void TestLinkLine::shortUploadAnsweredTwice_data()
{
    addLatencyRows(90, 100);
}

// A unit that answers so late that the link repeats its recall before the upload comes
// (latencies past the 80 ms from the first copy to the repetition, with room to spare;
// a loaded machine may write the repetition later, once the first upload has come),
// and answers the repetition too: the second upload follows the first after a pause
// shorter than a read tick. The first is taken as the 160 bytes it is, never glued to the
// head of the second.
void TestLinkLine::shortUploadAnsweredTwice()
{
    QFETCH(int, latencyMs);
    SimulatedUnit unit;
    LinkProbe probe;
    openMisleading(unit, probe);
    UnitFaults faults;
    faults.lineLatencyMs = latencyMs;
    faults.userModeSize = ShortUserModeUploadSize;
    unit.setFaults(faults);

    const Exchange recall = exchanges().at(3);
    probe.write(recall.expected, recall.frame);
    QVERIFY(probe.waitForAnswers(1));
    QVERIFY(probe.waitForIdle());
    QVERIFY(unit.waitForLineIdle());
    LinkProbe::sync();
    QCOMPARE(probe.answers().size(), 1);
    QCOMPARE(probe.answers().first().bytes.toHex(' '), truth(unit, recall).toHex(' '));
    QCOMPARE(probe.codes(), QList<int> { 2 });
}

QTEST_GUILESS_MAIN(TestLinkLine)
#include "test_link_line.moc"
