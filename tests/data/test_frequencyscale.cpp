/*
 * Pins down the conversions between hertz and the frequency index, high-cut values and gain bytes.
 * Table-driven slots check chosen points in each direction, and two loops then walk whole ranges
 * to show that each index or high cut comes back unchanged. Hertz lose precision on the way to an
 * index while an index survives the trip to hertz, so the loops start from the index side.
 */
#include "data/frequencyscale.h"

#include <QtTest>

#include <limits>

class TestFrequencyScale : public QObject
{
    Q_OBJECT
private slots:
    void hzToIndex_data();
    void hzToIndex();
    void indexToHz_data();
    void indexToHz();
    void roundTrip_data();
    void roundTrip();
    void everyIndexSurvivesTheRoundTrip();
    void highCut_data();
    void highCut();
    void everyHighCutSurvivesTheRoundTrip();
    void encodings();
};

void TestFrequencyScale::hzToIndex_data()
{
    QTest::addColumn<int>("hz");
    QTest::addColumn<int>("index");
    // The pairs fit steps of 1 Hz up to 150, 2 up to 500, 3 up to 1400, 4 up to 4000 and 10 up to
    // 20000. So 1000 Hz is 305 + 500 / 3 = 471, rounded down.
    const QList<QPair<int, int>> cases = {
        { 20, 0 }, { 30, 10 }, { 150, 130 }, { 151, 130 }, { 152, 131 }, { 400, 255 },
        { 500, 305 }, { 501, 305 }, { 503, 306 }, { 1000, 471 }, { 1400, 605 },
        { 4000, 1255 }, { 4009, 1255 }, { 4010, 1256 }, { 6300, 1485 }, { 20000, 2855 },
        // Outside the scale the ends hold, down to the int limits.
        { 19, 0 }, { 10, 0 }, { 0, 0 }, { -5, 0 }, { 20001, 2855 }, { 21450, 2855 },
        { std::numeric_limits<int>::min(), 0 }, { std::numeric_limits<int>::max(), 2855 },
    };
    for (const auto &c : cases)
        QTest::addRow("%d Hz", c.first) << c.first << c.second;
}

void TestFrequencyScale::hzToIndex()
{
    QFETCH(int, hz);
    QFETCH(int, index);
    // The :: is needed because the slot of the same name hides the free function inside this
    // class.
    QCOMPARE(::hzToIndex(hz), index);
}

void TestFrequencyScale::indexToHz_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("hz");
    // 300000000 steps of 10 Hz would exceed the int range, so the index has to be limited before
    // it is multiplied.
    const QList<QPair<int, int>> cases = {
        { 0, 20 }, { 10, 30 }, { 130, 150 }, { 131, 152 }, { 255, 400 }, { 305, 500 },
        { 306, 503 }, { 605, 1400 }, { 606, 1404 }, { 1255, 4000 }, { 1256, 4010 },
        { 2855, 20000 }, { 2856, 20000 }, { 3000, 20000 }, { 300000000, 20000 }, { -1, 20 },
        { -10, 20 }, { std::numeric_limits<int>::min(), 20 }, { std::numeric_limits<int>::max(), 20000 },
    };
    for (const auto &c : cases)
        QTest::addRow("index %d", c.first) << c.first << c.second;
}

void TestFrequencyScale::indexToHz()
{
    QFETCH(int, index);
    QFETCH(int, hz);
    QCOMPARE(::indexToHz(index), hz);
}

void TestFrequencyScale::roundTrip_data()
{
    QTest::addColumn<int>("hz");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("back");
    QTest::newRow("1000 Hz reaches the unit as 998 Hz") << 1000 << 471 << 998;
    QTest::newRow("1001") << 1001 << 472 << 1001;
    QTest::newRow("1002") << 1002 << 472 << 1001;
    QTest::newRow("151") << 151 << 130 << 150;
    QTest::newRow("57") << 57 << 37 << 57;
    QTest::newRow("16000") << 16000 << 2455 << 16000;
    QTest::newRow("16005") << 16005 << 2455 << 16000;
}

void TestFrequencyScale::roundTrip()
{
    QFETCH(int, hz);
    QFETCH(int, index);
    QFETCH(int, back);
    QCOMPARE(::hzToIndex(hz), index);
    QCOMPARE(::indexToHz(index), back);
}

void TestFrequencyScale::everyIndexSurvivesTheRoundTrip()
{
    // The scale frequencies are exactly the fixed points; every other frequency maps to
    // the largest scale frequency not above it.
    int previousHz = ::indexToHz(0);
    for (int i = 0; i <= 2855; ++i) {
        const int hz = ::indexToHz(i);
        QCOMPARE(::hzToIndex(hz), i);
        if (i > 0) {
            QVERIFY(hz > previousHz);
            // At index 471 the neighbours are 995 and 998 Hz, so 996 and 997 must both fall back
            // to 470.
            for (int between = previousHz + 1; between < hz; ++between)
                QCOMPARE(::hzToIndex(between), i - 1);
        }
        previousHz = hz;
    }
}

// A high cut is (kHz - 4) x 100: 4 kHz and 10 Hz a step. Hertz between two steps (a
// chart handle dragged to 12345 Hz) fall to the step below; below 4 kHz too, so 3995 Hz
// is one step under 4 kHz rather than 4 kHz itself.
void TestFrequencyScale::highCut_data()
{
    QTest::addColumn<int>("hz");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("back");
    QTest::newRow("4 kHz") << 4000 << 0 << 4000;
    QTest::newRow("18 kHz") << 18000 << 1400 << 18000;
    QTest::newRow("5.23 kHz") << 5230 << 123 << 5230;
    QTest::newRow("12345 Hz") << 12345 << 834 << 12340;
    QTest::newRow("4009 Hz") << 4009 << 0 << 4000;
    // Integer division of -5 by 10 gives 0 in C++, so a result of -1 needs rounding down, not
    // toward zero. Values below 4 kHz are not held at 0, unlike the ends of the index scale.
    QTest::newRow("3995 Hz") << 3995 << -1 << 3990;
    QTest::newRow("20 Hz") << 20 << -398 << 20;
    QTest::newRow("20 kHz") << 20000 << 1600 << 20000;
}

void TestFrequencyScale::highCut()
{
    QFETCH(int, hz);
    QFETCH(int, value);
    QFETCH(int, back);
    QCOMPARE(hzToHighCut(hz), value);
    QCOMPARE(highCutToHz(value), back);
}

void TestFrequencyScale::everyHighCutSurvivesTheRoundTrip()
{
    for (int value = 0; value <= 1400; ++value)
        QCOMPARE(hzToHighCut(highCutToHz(value)), value);
}

void TestFrequencyScale::encodings()
{
    // Gain is in tenths of a decibel and the byte is that plus 120, so 0 to 240 spans -12 to +12
    // dB.
    QCOMPARE(byteToGain10(240), 120);
    QCOMPARE(byteToGain10(0), -120);
    QCOMPARE(byteToGain10(120), 0);
    // The offset applies to a gain already truncated: -39.5 tenths becomes -39 and then 81, while
    // adding 120 first would leave 80.5 and give 80.
    QCOMPARE(gain10ToByte(-39), 81);
    QCOMPARE(dbToGainByte(-12.0f), 0.0f);
    QCOMPARE(gainByteToGain10(150.0f), 30.0f);
    QCOMPARE(gainByteToDb(150.0), 3.0f);
    QCOMPARE(constantPointThree(7.0f), 0.3f);
    QCOMPARE(constantPointThree(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    // Toward zero, never rounded; nothing overflows the conversion.
    QCOMPARE(truncateToInt(-39.5f), -39);
    QCOMPARE(truncateToInt(39.99f), 39);
    // Converting NaN or an out-of-range float to int is undefined in C++, so these inputs need
    // handling before the cast.
    QCOMPARE(truncateToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    QCOMPARE(truncateToInt(1e20f), std::numeric_limits<int>::max());
    QCOMPARE(truncateToInt(-1e20f), std::numeric_limits<int>::min());
    int x = 0;
    QCOMPARE(passThrough(&x), static_cast<void *>(&x));
}

QTEST_GUILESS_MAIN(TestFrequencyScale)
#include "test_frequencyscale.moc"
