// The chart bridge: a channel's equaliser record into its chart, and single band edits
// from the band editor.

#include "chartfixture.h"
#include "data/alldata.h"
#include "eq/chartbridge.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The bridge finds a chart through the global channelCharts, so the fixture builds one per
// channel, enters them there and takes them out again after each test. The records come from
// initData, and the tests change just the fields they are about.
class TestChartBridge : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<Chartview> m_charts[ChannelCount];

private slots:
    void init()
    {
        initData();
        selectedBandIndex = SelectionNone;
        for (int ch = 0; ch < ChannelCount; ++ch) {
            m_charts[ch] = std::make_unique<Chartview>();
            channelCharts[ch] = m_charts[ch].get();
        }
        m_charts[0]->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_charts[0].get()));
    }

    // The global pointers do not own the charts; they are cleared before reset() so that none is
    // left pointing at a deleted widget.
    void cleanup()
    {
        for (int ch = 0; ch < ChannelCount; ++ch) {
            channelCharts[ch] = nullptr;
            m_charts[ch].reset();
        }
    }

    void loadsSubwooferRecord()
    {
        EqChannelRecord &r = eqChannels[ChannelSub];
        const float gains[3] = { -35, 0, 120 };
        const float qs[3] = { 3, 10, 150 };
        // Records keep gain and Q in tenths: -35 becomes -3.5 dB and 150 becomes a Q of 15.
        std::copy(gains, gains + 3, r.gain);
        std::copy(qs, qs + 3, r.q);
        r.gain[3] = 55; // beyond the count: never reaches the chart
        r.hpfFreq = 30;
        r.lpfFreq = 400;
        // Set to a real band so that the -1 expected below proves that loading clears the
        // selection.
        selectedBandIndex = 2;
        m_charts[ChannelSub]->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_charts[ChannelSub].get()));

        loadChannelIntoChart(ChannelSub);

        const ChartParamBlock b = m_charts[ChannelSub]->getParams();
        QCOMPARE(b.bandCount, 3);
        // Frequencies and filter types are not set by this test; they are the values initData
        // leaves in the record.
        const float freqs[3] = { 63, 120, 250 };
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(b.freq[i], freqs[i]);
            QCOMPARE(b.gain[i], gains[i] / 10.0f);
            QCOMPARE(b.q[i], qs[i] / 10.0f);
            QCOMPARE(b.bandType[i], 0);
        }
        QCOMPARE(b.gain[3], 0.0f);
        QCOMPARE(b.hpfFreq, 30.0f);
        QCOMPARE(b.lpfFreq, 400.0f);
        QCOMPARE(b.hpfType, 1);
        QCOMPARE(b.lpfType, 1);
        QCOMPARE(selectedBandIndex, -1);
        QCOMPARE(m_charts[ChannelSub]->hpfSections(), (CrossoverSections { 0.707f, 0, 0, 0 }));
        // The other charts are left alone.
        QCOMPARE(m_charts[ChannelMusic]->getParams().bandCount, -1);
    }

    void chartSwitches_data()
    {
        QTest::addColumn<int>("hpfShown");
        QTest::addColumn<int>("lpfShown");
        QTest::addColumn<int>("lpfPickSwitch");
        QTest::addColumn<QByteArray>("switches");
        // The four bytes expected after loading: 0 and 2 follow hpfShown, 3 follows lpfShown, and
        // byte 1 keeps what the record held. The explicit length 4 is needed because a zero byte
        // would otherwise end the array early.
        QTest::newRow("high-pass only") << 1 << 0 << 1 << QByteArray("\1\1\1\0", 4);
        QTest::newRow("low-pass only") << 0 << 1 << 1 << QByteArray("\1\1\0\1", 4);
        QTest::newRow("neither") << 0 << 0 << 1 << QByteArray("\0\1\0\0", 4);
        // A shown word of 2 is stored as 1.
        QTest::newRow("both") << 2 << 1 << 1 << QByteArray("\1\1\1\1", 4);
        QTest::newRow("low-pass switch off") << 1 << 0 << 0 << QByteArray("\1\0\1\0", 4);
    }

    void chartSwitches()
    {
        QFETCH(int, hpfShown);
        QFETCH(int, lpfShown);
        QFETCH(int, lpfPickSwitch);
        QFETCH(QByteArray, switches);
        EqChannelRecord &r = eqChannels[ChannelMusic];
        r.hpfShown = hpfShown;
        r.lpfShown = lpfShown;
        r.chartSwitches[1] = uint8_t(lpfPickSwitch);
        // Far apart, so that a press on one handle cannot reach the other.
        r.hpfFreq = 100;
        r.lpfFreq = 5000;
        loadChannelIntoChart(ChannelMusic);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(r.chartSwitches), 4), switches);

        // Switch 0 makes the high-pass handle pickable, switch 1 the low-pass handle;
        // switch 2 draws the high-pass handle, and the low-pass handle is always drawn.
        Chartview &chart = *m_charts[ChannelMusic];
        const QRectF hpf = chart.handleSquare(ChartBandCount);
        const QRectF lpf = chart.handleSquare(ChartBandCount + 1);
        QCOMPARE(!hpf.isNull(), hpfShown != 0);
        QVERIFY(!lpf.isNull());
        pressAt(chart, lpf.center());
        QCOMPARE(selectedBandIndex, switches[1] ? SelectionLpf : SelectionNone);
        // Not drawn means a null square, whose centre would be no place to press.
        if (!hpf.isNull()) {
            pressAt(chart, hpf.center());
            QCOMPARE(selectedBandIndex, switches[0] ? SelectionHpf : SelectionNone);
        }
    }

    void bypass_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<bool>("shown");
        // Just 255 counts as bypassed here; 1 does not, so the word must not be read as a plain
        // non-zero flag.
        QTest::newRow("255") << 255 << true;
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << false;
    }

    void bypass()
    {
        QFETCH(int, word);
        QFETCH(bool, shown);
        eqChannels[ChannelMic].bypass = word;
        loadChannelIntoChart(ChannelMic);
        QCOMPARE(m_charts[ChannelMic]->bypassShown(), shown);
    }

    void setGainSelectsThenApplies()
    {
        loadChannelIntoChart(ChannelMusic);
        Chartview &chart = *m_charts[ChannelMusic];
        QSignalSpy values(&chart, &Chartview::valueChange);
        QSignalSpy selects(&chart, &Chartview::selectChang);
        // With the last argument false the call selects the band and leaves its gain; repeated
        // with true it also sets the value. The Q call below selects band 4 and applies in one
        // step.
        chartSetGain(2, -3.5f, ChannelMusic, false);
        QCOMPARE(selectedBandIndex, 2);
        QCOMPARE(chart.getParams().gain[2], 0.0f);
        chartSetGain(2, -3.5f, ChannelMusic, true);
        QCOMPARE(chart.getParams().gain[2], -3.5f);
        chartSetQ(4, 2.5f, ChannelMusic, true);
        QCOMPARE(selectedBandIndex, 4);
        QCOMPARE(chart.getParams().q[4], 2.5f);
        // The bridge reports nothing back: the editor already holds the value.
        QCOMPARE(values.count(), 0);
        QCOMPARE(selects.count(), 0);
    }

    void setFreqRespectsLock()
    {
        loadChannelIntoChart(ChannelMusic);
        Chartview &chart = *m_charts[ChannelMusic];
        chart.setFrequencyLock(true);
        chartSetFreq(1, 180, ChannelMusic, true);
        QCOMPARE(selectedBandIndex, 1);
        // The lock holds the loaded 134 Hz but does not stop the selection from moving to band 1.
        QCOMPARE(chart.getParams().freq[1], 134.0f);
        chart.setFrequencyLock(false);
        chartSetFreq(1, 180, ChannelMusic, true);
        QCOMPARE(chart.getParams().freq[1], 180.0f);
        // Beyond the range: held to 20000 Hz.
        chartSetFreq(1, 50000, ChannelMusic, true);
        QCOMPARE(chart.getParams().freq[1], 20000.0f);
    }

    // Stray indices and tabs not built yet end quietly instead of crashing.
    void strayChannels()
    {
        // The setters must return before they select anything when no chart is registered or the
        // channel is out of range, hence the -1 checked after these calls.
        channelCharts[ChannelSurround] = nullptr;
        loadChannelIntoChart(ChannelSurround);
        chartSetGain(1, 2, ChannelSurround, true);
        loadChannelIntoChart(-1);
        loadChannelIntoChart(ChannelCount);
        chartSetQ(1, 2, 9, true);
        QCOMPARE(selectedBandIndex, -1);

        // A record whose count is past the 31 bands loads 31 bands.
        eqChannels[ChannelCentre].bandCount = 200;
        loadChannelIntoChart(ChannelCentre);
        QCOMPARE(m_charts[ChannelCentre]->getParams().bandCount, MaxBands);
    }
};

QTEST_MAIN(TestChartBridge)
#include "test_chartbridge.moc"
