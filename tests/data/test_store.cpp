/*
 * Checks the global parameter store: its start values, what initData fills in, what resetEQ
 * restores and how a missing icon font is handled. Qt Test runs the slots in the order they are
 * declared, and they all share the same globals, so the start-value slot has to stay first and the
 * later ones call initData before relying on the records.
 */
#include "data/alldata.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QtTest>

// Start values are checked before anything calls initData, so this test's first
// slot must run on an untouched store.
class TestStore : public QObject
{
    Q_OBJECT
private slots:
    void startValuesHoldBeforeAnyCode();
    void initDataFillsEveryRecord();
    void initDataZeroesTheEffectArrays();
    void resetEQ_data();
    void resetEQ();
    void missingIconFontLeavesTheDefault();
};

void TestStore::startValuesHoldBeforeAnyCode()
{
    const struct { const char *name; int value; int start; } cases[] = {
        { "musicVolume", musicVolume, 0 }, { "micVolume", micVolume, 0 },
        { "effectVolume", effectVolume, 0 }, { "musicMaxVolume", musicMaxVolume, 80 },
        { "micMaxVolume", micMaxVolume, 80 }, { "effectMaxVolume", effectMaxVolume, 80 },
        { "musicKey", musicKey, 5 }, { "musicInput", musicInput, 1 },
        { "micLowCut", micLowCut, 10 }, { "subLowCut", subLowCut, 10 },
        { "subHighCut", subHighCut, 255 }, { "currentMode", currentMode, 0 },
        { "currentChannel", currentChannel, 0 }, { "languageIndex", languageIndex, 0 },
    };
    for (const auto &c : cases)
        QVERIFY2(c.value == c.start, c.name);
    QCOMPARE(busyFlag, false);
    QCOMPARE(defaultPort, QStringLiteral("8080"));
    QVERIFY(!defaultHost.isEmpty());
    for (int ch = 0; ch < ChannelCount; ++ch) {
        QVERIFY(channelCharts[ch] == nullptr);
        // Records are zero until the main window runs initData.
        QCOMPARE(eqChannels[ch].bandCount, 0);
    }
    // The cuts are held as scale indexes, not hertz: 10 is 20 + 10 = 30 Hz, and 255 is 400 Hz.
    QCOMPARE(indexToHz(micLowCut), 30);
    QCOMPARE(indexToHz(subHighCut), 400);
}

void TestStore::initDataFillsEveryRecord()
{
    initData();
    const int bandCounts[] = { 7, 7, 3, 3, 3, 5 };
    const QVector<float> shown[] = {
        { 57, 134, 400, 1000, 2500, 6300, 16000 }, { 57, 134, 400, 1000, 2500, 6300, 16000 },
        { 100, 1001, 6300 }, { 100, 1001, 6300 }, { 63, 120, 250 }, { 100, 250, 1000, 2500, 6300 },
    };
    for (int ch = 0; ch < ChannelCount; ++ch) {
        const EqChannelRecord &r = eqChannels[ch];
        QCOMPARE(r.channel, ch);
        QCOMPARE(r.bandCount, bandCounts[ch]);
        QCOMPARE(r.bypass, 0);
        QCOMPARE(r.eqMode, 127);
        QCOMPARE(r.hpfFreq, 50.0f);
        QCOMPARE(r.lpfFreq, 20000.0f);
        QCOMPARE(r.hpfShown, 1);
        QCOMPARE(r.lpfShown, 0);
        for (uint8_t s : r.chartSwitches)
            QCOMPARE(s, uint8_t(1));
        // The loop runs to MaxBands, not bandCount, since bands past the ones in use must hold
        // valid values too.
        for (int b = 0; b < MaxBands; ++b) {
            QCOMPARE(r.q[b], 10.0f);
            QCOMPARE(r.gain[b], 0.0f);
            QVERIFY(r.freq[b] >= 20.0f && r.freq[b] <= 20000.0f);
        }
        for (int b = 0; b < shown[ch].size(); ++b)
            QCOMPARE(r.freq[b], shown[ch][b]);
        QCOMPARE(r.freq[8], 10000.0f);
        QCOMPARE(r.freq[9], 16000.0f);
    }
    QCOMPARE(eqChannels[ChannelEffect].freq[3], 1000.0f);
    // Surround uses five bands, 0 to 4, yet band 5 is filled as well.
    QCOMPARE(eqChannels[ChannelSurround].freq[5], 6300.0f);
}

void TestStore::initDataZeroesTheEffectArrays()
{
    // Non-zero marks go in first, so that the zeros found there afterwards can only come from
    // initData.
    echoEchoParams[3] = 9;
    echoRevParams[9] = 7;
    initData();
    for (int i = 0; i < EffectParamCount; ++i) {
        QCOMPARE(echoEchoParams[i], 0);
        QCOMPARE(echoRevParams[i], 0);
    }
}

void TestStore::resetEQ_data()
{
    QTest::addColumn<int>("argument");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("channel");
    // -1 stands for the current channel, while 0 is a real channel: the last row resets channel 0
    // with 3 as the current one.
    QTest::newRow("-1 takes the current channel") << -1 << 4 << 4;
    QTest::newRow("explicit channel ignores the current one") << 5 << 0 << 5;
    QTest::newRow("music") << 0 << 3 << 0;
}

void TestStore::resetEQ()
{
    QFETCH(int, argument);
    QFETCH(int, current);
    QFETCH(int, channel);
    initData();
    // Copied by value before the records are disturbed, since the comparison below needs the
    // untouched defaults.
    const EqChannelRecord defaults = eqChannels[channel];
    // Disturb every record, so a reset of the wrong channel or band would show.
    for (EqChannelRecord &r : eqChannels) {
        std::fill(std::begin(r.freq), std::end(r.freq), 777.0f);
        std::fill(std::begin(r.gain), std::end(r.gain), -55.0f);
        std::fill(std::begin(r.q), std::end(r.q), 33.0f);
        r.hpfFreq = 90;
        r.bypass = 255;
        r.eqMode = 0;
    }
    currentChannel = current;
    ::resetEQ(argument);
    // Put back before the comparisons: a failed QCOMPARE returns at once and would leave the
    // changed channel to later rows.
    currentChannel = 0;

    for (int ch = 0; ch < ChannelCount; ++ch) {
        const EqChannelRecord &r = eqChannels[ch];
        for (int b = 0; b < MaxBands; ++b) {
            // A reset covers just the bands in use. Channel 4 has three, so bands 0 to 2 return to
            // their defaults while band 3 onward keeps 777, -55 and 33.
            const bool restored = ch == channel && b < defaults.bandCount;
            QCOMPARE(r.freq[b], restored ? defaults.freq[b] : 777.0f);
            QCOMPARE(r.gain[b], restored ? 0.0f : -55.0f);
            QCOMPARE(r.q[b], restored ? 10.0f : 33.0f);
        }
        // The crossovers, bypass and editing mode are not part of a reset.
        QCOMPARE(r.hpfFreq, 90.0f);
        QCOMPARE(r.bypass, 255);
        QCOMPARE(r.eqMode, 0);
    }
}

void TestStore::missingIconFontLeavesTheDefault()
{
    // Earlier slots have run initData, which may have set the icon font, so this starts from a
    // default one.
    iconFont = QFont();
    const QFont before = iconFont;
    QVERIFY(!loadIconFont(QStringLiteral(":/form/form/no-such-font.ttf")));
    QCOMPARE(iconFont, before);
    // initData goes on whether or not the program carries the font.
    initData();
    QCOMPARE(eqChannels[ChannelSurround].bandCount, 5);
    // The size is checked only if the font resource is built into this test program.
    if (QFile::exists(QStringLiteral(":/form/form/iconfont.ttf")))
        QCOMPARE(iconFont.pointSize(), 10);
}

// Fonts need a QGuiApplication, which QTEST_GUILESS_MAIN would not create.
QTEST_MAIN(TestStore)
#include "test_store.moc"
