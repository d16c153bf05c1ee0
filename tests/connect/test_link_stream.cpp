#include "connect/communicationthread.h"
#include "linkfixture.h"

#include <QtTest>

#include <functional>

using namespace LinkTest;

// Long streams of writes, as sliders moved for a while send them.
class TestLinkStream : public QObject
{
    Q_OBJECT
private slots:
    void streamOfWrites_data();
    void streamOfWrites();
};

// A slider moved steadily for a while, or several in turn, against a unit that answers
// every frame: nothing is given up, the link stays open, the unit ends on the last value
// of each parameter, and no frame is sent again once its answer was read. A frame sent
// again while its answer is late is correct, and how often that happens depends on the
// machine, so it is not counted; a unit that answers only after the first read tick has
// frames sent again on any machine. Every frame written differs from all before it.
void TestLinkStream::streamOfWrites_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<int>("firstSlider"); // 0 a band gain, 1 the music volume, 2 another band
    QTest::addColumn<int>("sliders");
    QTest::addColumn<int>("writesPerSlider");
    QTest::addColumn<int>("lateMs");

    QTest::newRow("one band gain, 5 ms") << false << 5 << 0 << 1 << 600 << 0;
    QTest::newRow("one band gain, 20 ms") << false << 20 << 0 << 1 << 150 << 0;
    QTest::newRow("one volume, 50 ms") << false << 50 << 1 << 1 << 60 << 0;
    QTest::newRow("three sliders in turn, 5 ms") << false << 5 << 0 << 3 << 200 << 0;
    QTest::newRow("three sliders in turn, 20 ms") << false << 20 << 0 << 3 << 50 << 0;
    QTest::newRow("network, one band gain, 5 ms") << true << 5 << 0 << 1 << 600 << 0;
    QTest::newRow("three sliders in turn, 20 ms, late answers") << false << 20 << 0 << 3 << 50 << 100;
    QTest::newRow("network, one band gain, 20 ms, late answers") << true << 20 << 0 << 1 << 150 << 100;
}

void TestLinkStream::streamOfWrites()
{
    QFETCH(bool, network);
    QFETCH(int, intervalMs);
    QFETCH(int, firstSlider);
    QFETCH(int, sliders);
    QFETCH(int, writesPerSlider);
    QFETCH(int, lateMs);

    // Each slider's frame for its n-th step: a band's gain sweeps its range, a little
    // sharper on each pass, so no frame repeats an earlier one.
    const auto sweep = [](int bandIndex, int n, int direction) {
        return band(ModuleMusic, bandIndex, float(direction * (n % 241 - 120)), 10 + n / 241);
    };
    const std::function<QByteArray(int)> slider[] = {
        [&](int n) { return sweep(1, n, 1); },
        [](int n) { return volume(n % 81); },
        [&](int n) { return sweep(2, n, -1); },
    };

    SimulatedUnit unit;
    LinkProbe probe;
    QVERIFY(network ? probe.openNetwork(unit.startNetwork()) : probe.openSerial(unit.startSerial()));
    exchangeOnce(unit, probe);
    UnitFaults faults;
    faults.lateMs = lateMs;
    unit.setFaults(faults);

    QList<QByteArray> lastWritten;
    QList<QSet<QByteArray>> written;
    for (int s = 0; s < sliders; ++s) {
        written.append(QSet<QByteArray>());
        for (int n = 0; n < writesPerSlider; ++n) {
            const QByteArray frame = slider[(firstSlider + s) % 3](n);
            probe.write(ackOf(frame), frame);
            written.last().insert(frame);
            QTest::qWait(intervalMs);
        }
        lastWritten.append(slider[(firstSlider + s) % 3](writesPerSlider - 1));
    }
    QVERIFY(probe.waitForIdle());
    LinkProbe::sync();

    QVERIFY2(probe.codes().isEmpty(), "the link gave up on a unit that answered");
    QVERIFY(LinkProbe::link()->connected);
    const QStringList needless = probe.resendsAfterAnswer(unit);
    QVERIFY2(needless.isEmpty(), qPrintable(needless.join(QLatin1Char('\n'))));
    const QList<QByteArray> received = unit.frames();
    for (int s = 0; s < sliders; ++s) {
        QByteArray lastReceived;
        for (const QByteArray &frame : received) {
            if (written.at(s).contains(frame))
                lastReceived = frame;
        }
        QCOMPARE(lastReceived.toHex(' '), lastWritten.at(s).toHex(' '));
    }
}

QTEST_GUILESS_MAIN(TestLinkStream)
#include "test_link_stream.moc"
