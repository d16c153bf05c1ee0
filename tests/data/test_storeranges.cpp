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

// The range table, what a control shows of a stored value, and what a recall holds.
// The ranges themselves are compared with the controls in the interface's own test.
class TestStoreRanges : public QObject
{
    Q_OBJECT
private slots:
    void init() { initData(); }

    // One entry per value, so every reader finds the same range.
    void tableEntriesAreDistinct()
    {
        QVERIFY(storeRangeCount() > 0);
        for (int i = 0; i < storeRangeCount(); ++i) {
            const StoreRange &r = storeRangeAt(i);
            QVERIFY2(r.low <= r.high, qPrintable(QString::number(i)));
            QCOMPARE(rangeOf(r.value), &r);
        }
        QCOMPARE(rangeOf(&musicExtra), nullptr);
        QCOMPARE(rangeOf(&centreEffectIn), nullptr);
    }

    // Every ranged value: shown at the nearest end of its range from either side, and
    // brought there by a recall; a value in range is shown and recalled as it is.
    void everyRangeShownAndHeld()
    {
        for (int i = 0; i < storeRangeCount(); ++i) {
            const StoreRange &r = storeRangeAt(i);
            const QByteArray at = QByteArray::number(i);
            const struct
            {
                int stored;
                int shown;
            } cases[] = {
                { r.high + 1, r.high }, { r.low - 1, r.low }, { std::numeric_limits<int>::max(), r.high },
                { std::numeric_limits<int>::min(), r.low }, { r.low, r.low }, { r.high, r.high },
                { (r.low + r.high) / 2, (r.low + r.high) / 2 },
            };
            for (const auto &c : cases) {
                *r.value = c.stored;
                QVERIFY2(shownValue(*r.value) == c.shown, at.constData());
                QVERIFY2(*r.value == c.stored, at.constData());
                holdRecalledStore();
                QVERIFY2(*r.value == c.shown, at.constData());
            }
        }
    }

    // What no range covers is shown and recalled as it came: on/off bytes (any non-zero
    // byte shows as on), values no control shows, and volumes above their maximum.
    void unrangedValuesKept_data()
    {
        QTest::addColumn<int *>("value");
        QTest::addColumn<int>("stored");
        QTest::newRow("effect feed 1") << &centreEffectIn << 1;
        QTest::newRow("surround feed 0x47") << &surroundEffectIn << 0x47;
        QTest::newRow("switch read signed") << &systemMute << -1;
        QTest::newRow("phase neither off nor on") << &subInvert << 7;
        QTest::newRow("echo element 9") << &echoEchoParams[8] << 200;
        QTest::newRow("extra byte") << &musicExtra << 255;
        QTest::newRow("key shift") << &musicKey << 20;
        QTest::newRow("mode index") << &currentMode << 9;
    }
    void unrangedValuesKept()
    {
        QFETCH(int *, value);
        QFETCH(int, stored);
        *value = stored;
        QCOMPARE(shownValue(*value), stored);
        holdRecalledStore();
        QCOMPARE(*value, stored);
    }

    void volumesAboveTheirMaximumKept()
    {
        musicMaxVolume = 30;
        musicVolume = 70;
        musicPowerOnVolume = 31;
        effectMaxVolume = 65;
        effectVolume = 78;
        holdRecalledStore();
        QCOMPARE(musicVolume, 70);
        QCOMPARE(musicPowerOnVolume, 31);
        QCOMPARE(effectVolume, 78);
        QCOMPARE(musicMaxVolume, 30);
        QCOMPARE(effectMaxVolume, 65);
    }

    // A mode neither effect page shows becomes echo plus reverb, as the page's mode slot
    // takes any non-zero mode.
    void effectModeHeld_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("held");
        QTest::newRow("echo plus echo") << EffectModeEchoEcho << EffectModeEchoEcho;
        QTest::newRow("echo plus reverb") << EffectModeEchoRev << EffectModeEchoRev;
        QTest::newRow("damaged 0x90") << int(qint8(0x90)) << EffectModeEchoRev;
        QTest::newRow("all FF, read signed") << -1 << EffectModeEchoRev;
        QTest::newRow("one") << 1 << EffectModeEchoRev;
    }
    void effectModeHeld()
    {
        QFETCH(int, stored);
        effectMode = stored;
        holdRecalledStore();
        QTEST(effectMode, "held");
    }

    // Bands of every record the file carries; NaN reads as 0, as in frames.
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
        const float minHz = BandMinHz;
        const float maxHz = BandMaxHz;
        const float minQ = BandMinQ10;
        const float maxQ = BandMaxQ10;
        const float minGain = BandMinGain10;
        const float maxGain = BandMaxGain10;
        QTest::newRow("0 Hz, Q 0") << 0 << 0 << 0.f << 0.f << 0.f << minHz << minQ << 0.f;
        QTest::newRow("past the top") << 1 << 9 << maxHz + 1 << maxQ + 1 << maxGain + 1 << maxHz << maxQ << maxGain;
        QTest::newRow("below the bottom") << 2 << 2 << minHz - 1 << minQ - 1 << minGain - 1 << minHz << minQ
                                          << minGain;
        QTest::newRow("not numbers") << 5 << 4 << notANumber << notANumber << notANumber << minHz << minQ << 0.f;
        QTest::newRow("infinite") << 3 << 1 << infinite << -infinite << infinite << maxHz << minQ << maxGain;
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
        QTEST(heldBandHz(hz), "heldHz");
        QTEST(heldBandQ10(q10), "heldQ10");
        QTEST(heldBandGain10(gain10), "heldGain10");
        holdRecalledStore();
        QTEST(r.freq[band], "heldHz");
        QTEST(r.q[band], "heldQ10");
        QTEST(r.gain[band], "heldGain10");
    }

    // Bands no file carries are left as they are.
    void unsavedBandsLeftAlone()
    {
        eqChannels[ChannelMusic].q[10] = 0;
        eqChannels[ChannelSurround].freq[5] = 0;
        holdRecalledStore();
        QCOMPARE(eqChannels[ChannelMusic].q[10], 0.0f);
        QCOMPARE(eqChannels[ChannelSurround].freq[5], 0.0f);
    }
};

QTEST_GUILESS_MAIN(TestStoreRanges)
#include "test_storeranges.moc"
