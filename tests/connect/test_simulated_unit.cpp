#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "support/linkprobe.h"
#include "support/simulatedunit.h"

#include <QtTest>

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
    QCOMPARE(ask(buildExpected(1, AckModeRecall, ModuleModeRecall, 1),
                 buildFrame(FrameModeRecall, -1, 1, 1, -1, -1, -1, -1, -1)),
             QByteArray::fromHex("35820901"));

    faults.garbage = true;
    unit->setFaults(faults);
    const int before = probe->answers().size();
    probe->write(buildExpected(1, AckParam, ModuleMusic, 6), buildFrame(FrameParam, ModuleMusic, 6, 1, -1, -1, -1, -1, -1));
    QVERIFY(unit->waitForFrames(3));
    QTest::qWait(300);
    QCOMPARE(probe->answers().size(), before);
}

QTEST_GUILESS_MAIN(TestSimulatedUnit)
#include "test_simulated_unit.moc"
