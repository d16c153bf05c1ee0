#include "data/alldata.h"
#include "data/storeranges.h"

#include <QtTest>

#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(int *)

namespace {
const float notANumber = std::numeric_limits<float>::quiet_NaN();
const float infinite = std::numeric_limits<float>::infinity();
} // namespace

// What a file or the unit can put into the store, held to what the controls show.
class TestStoreRanges : public QObject
{
    Q_OBJECT
private slots:
    void init() { initData(); }

    void valuesHeldToTheirControls_data()
    {
        QTest::addColumn<int *>("value");
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("held");
        QTest::newRow("output limit above its steps") << &musicOutLimit << 9 << 6;
        QTest::newRow("output limit read signed") << &musicOutLimit << -2 << 0;
        QTest::newRow("master volume") << &musicVolume << 222 << 80;
        QTest::newRow("maximum volume") << &effectMaxVolume << 200 << 80;
        QTest::newRow("power-on volume") << &micPowerOnVolume << -34 << 0;
        QTest::newRow("output volume") << &surroundVolume << 200 << 80;
        QTest::newRow("microphone low cut past 200 Hz") << &micLowCut << 200 << 155;
        QTest::newRow("subwoofer high cut past 400 Hz") << &subHighCut << 300 << 255;
        QTest::newRow("effect low cut past 1001 Hz") << &echoLowCut << 4095 << 472;
        QTest::newRow("reverb high cut past 18 kHz") << &revHighCut << 2000 << 1400;
        QTest::newRow("feedback steps") << &micFeedback << 7 << 3;
        QTest::newRow("echo row 6") << &echoEchoParams[5] << 200 << 127;
        QTest::newRow("reverb row 8") << &echoRevParams[7] << 50 << 40;
        QTest::newRow("switch read signed is on") << &systemMute << -1 << 255;
        QTest::newRow("switch neither off nor on") << &subInvert << 7 << 255;
        QTest::newRow("effect feed on") << &centreEffectIn << 1 << 71;
        QTest::newRow("switch off stays off") << &panelLock << 0 << 0;
        // No control shows these; they travel as they came.
        QTest::newRow("echo element 9") << &echoEchoParams[8] << 200 << 200;
        QTest::newRow("extra byte") << &musicExtra << 255 << 255;
        QTest::newRow("key shift") << &musicKey << 20 << 20;
        QTest::newRow("effect mode") << &effectMode << 7 << 7;
    }
    void valuesHeldToTheirControls()
    {
        QFETCH(int *, value);
        QFETCH(int, raw);
        QFETCH(int, held);
        *value = raw;
        holdStoreInRange();
        QCOMPARE(*value, held);
        holdStoreInRange();
        QCOMPARE(*value, held);
    }

    // Bands of every record the file and uploads carry; NaN reads as 0, as in frames.
    void bandsHeld_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("band");
        QTest::addColumn<float>("hz");
        QTest::addColumn<float>("q10");
        QTest::addColumn<float>("gain10");
        QTest::addColumn<float>("heldHz");
        QTest::addColumn<float>("heldQ10");
        QTest::addColumn<float>("heldGain10");
        QTest::newRow("0 Hz, Q 0") << 0 << 0 << 0.f << 0.f << 0.f << 20.f << 3.f << 0.f;
        QTest::newRow("42286 Hz, Q 25.5, +13.5 dB") << 1 << 9 << 42286.f << 255.f << 135.f << 20000.f << 150.f << 120.f;
        QTest::newRow("file gain -12.8 dB") << 2 << 2 << 1000.f << 10.f << -128.f << 1000.f << 10.f << -120.f;
        QTest::newRow("not numbers") << 5 << 4 << notANumber << notANumber << notANumber << 20.f << 3.f << 0.f;
        QTest::newRow("infinite") << 3 << 1 << infinite << -infinite << infinite << 20000.f << 3.f << 120.f;
        QTest::newRow("in range") << 4 << 2 << 63.f << 7.f << -35.f << 63.f << 7.f << -35.f;
    }
    void bandsHeld()
    {
        QFETCH(int, channel);
        QFETCH(int, band);
        EqChannelRecord &r = eqChannels[channel];
        QFETCH(float, hz);
        QFETCH(float, q10);
        QFETCH(float, gain10);
        r.freq[band] = hz;
        r.q[band] = q10;
        r.gain[band] = gain10;
        holdStoreInRange();
        QTEST(r.freq[band], "heldHz");
        QTEST(r.q[band], "heldQ10");
        QTEST(r.gain[band], "heldGain10");
    }

    // Bands no file or upload carries are left as they are.
    void unsavedBandsLeftAlone()
    {
        eqChannels[ChannelMusic].q[10] = 0;
        eqChannels[ChannelSurround].freq[5] = 0;
        holdStoreInRange();
        QCOMPARE(eqChannels[ChannelMusic].q[10], 0.0f);
        QCOMPARE(eqChannels[ChannelSurround].freq[5], 0.0f);
    }

    void volumesHeldToTheirMaximum()
    {
        musicMaxVolume = 30;
        musicVolume = 70;
        musicPowerOnVolume = 31;
        micMaxVolume = 80;
        micVolume = 80;
        micPowerOnVolume = 12;
        effectMaxVolume = 0;
        effectVolume = 1;
        effectPowerOnVolume = 0;
        holdVolumesToMaximum();
        QCOMPARE(musicVolume, 30);
        QCOMPARE(musicPowerOnVolume, 30);
        QCOMPARE(micVolume, 80);
        QCOMPARE(micPowerOnVolume, 12);
        QCOMPARE(effectVolume, 0);
        QCOMPARE(effectPowerOnVolume, 0);
        QCOMPARE(musicMaxVolume, 30);
    }
};

QTEST_GUILESS_MAIN(TestStoreRanges)
#include "test_storeranges.moc"
