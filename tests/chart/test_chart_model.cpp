// The chart's response model: checked against a table computed independently by
// tools/chart-oracle (scipy, double precision), plus the model's limits and clamps.

#include "chartfixture.h"

#include <QFile>
#include <QMap>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {
// One parameter set and the response the oracle gives for it. The two vectors are filled by the
// same row kind, one entry each, so they stay parallel: db[k] belongs to freqs[k]. The block
// starts zeroed, so bands without a row of their own stay at 0.
struct OracleCase
{
    ChartParamBlock block {};
    std::vector<float> freqs;
    std::vector<double> db;
};

// The response of a single band. It holds no parameters; caseName leads back to the OracleCase
// whose block the band is taken from, so the names must match.
struct OracleBandCurve
{
    QString caseName;
    int band = 0;
    std::vector<float> freqs;
    std::vector<double> db;
};

struct Oracle
{
    QMap<QString, OracleCase> cases;
    QList<OracleBandCurve> bandCurves;
};

// Reads the table line by line and sorts the rows by their first field into cases and band curves.
// A file that cannot be opened gives an empty Oracle, which initTestCase then turns into a
// failure. Fields are fetched by position, so a row must carry as many as its kind reads.
Oracle readOracle(const QString &path)
{
    Oracle oracle;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return oracle;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char(','));
        const QString kind = f[0];
        if (kind == QLatin1String("case")) {
            // operator[] creates the case on first mention, so the case, band and point rows of
            // one name may come in any relative order and still meet in the same entry.
            OracleCase &c = oracle.cases[f[1]];
            c.block.bandCount = f[2].toInt();
            c.block.hpfFreq = f[3].toFloat();
            c.block.hpfType = f[4].toInt();
            c.block.lpfFreq = f[5].toFloat();
            c.block.lpfType = f[6].toInt();
        } else if (kind == QLatin1String("band")) {
            ChartParamBlock &b = oracle.cases[f[1]].block;
            const int j = f[2].toInt();
            b.freq[j] = f[3].toFloat();
            b.gain[j] = f[4].toFloat();
            b.q[j] = f[5].toFloat();
            b.bandType[j] = f[6].toInt();
        } else if (kind == QLatin1String("point")) {
            // Field 2 is not used: the position of a point is its place among the rows, so the
            // table must list the points in curve order.
            OracleCase &c = oracle.cases[f[1]];
            c.freqs.push_back(f[3].toFloat());
            c.db.push_back(f[4].toDouble());
        } else if (kind == QLatin1String("bandpoint")) {
            const int band = f[2].toInt();
            // A new curve begins when the case name or the band differs from the previous row, so
            // the rows of one curve must be adjacent. Rows of bands 0, 0, 1 make two curves; 0, 1,
            // 0 would make three and upset the count checked in initTestCase.
            if (oracle.bandCurves.isEmpty() || oracle.bandCurves.last().caseName != f[1]
                || oracle.bandCurves.last().band != band)
                oracle.bandCurves.append(OracleBandCurve { f[1], band, {}, {} });
            oracle.bandCurves.last().freqs.push_back(f[4].toFloat());
            oracle.bandCurves.last().db.push_back(f[5].toDouble());
        }
    }
    return oracle;
}

// Starts from zeros because crossoverSections leaves its output alone when it rejects a code; an
// unknown type therefore comes back as zeroed sections, which the tests use as no filter.
CrossoverSections sectionsOf(int type)
{
    CrossoverSections s {};
    crossoverSections(type, s);
    return s;
}

constexpr double oracleTolerance = 1e-3;
} // namespace

class TestChartModel : public QObject
{
    Q_OBJECT
private:
    Oracle m_oracle;

private slots:
    // When this fails QtTest runs none of the test functions. That matters for an empty table:
    // bandCurveMatchesOracle loops over the curves and would pass without comparing anything.
    void initTestCase()
    {
        m_oracle = readOracle(QStringLiteral(CHART_ORACLE_CSV));
        QVERIFY2(m_oracle.cases.size() >= 6, "oracle table missing or short");
        QCOMPARE(m_oracle.bandCurves.size(), 3);
    }

    // The selection is one global shared by the charts, so a value left by an earlier test or data
    // row would leak into the next.
    void init() { selectedBandIndex = SelectionNone; }

    void curveMatchesOracle_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : m_oracle.cases.keys())
            QTest::newRow(qPrintable(name)) << name;
    }

    void curveMatchesOracle()
    {
        QFETCH(QString, name);
        const OracleCase &c = m_oracle.cases[name];
        QCOMPARE(int(c.db.size()), CurvePointCount);

        float db[CurvePointCount];
        responseCurveDb(c.block, sectionsOf(c.block.hpfType), sectionsOf(c.block.lpfType), db);
        for (int k = 0; k < CurvePointCount; ++k) {
            const int i = CurveFirstIndex + k;
            // The frequency is compared first, since a dB difference means little at the wrong
            // frequency. The tolerance is relative: 1e-5 allows 0.01 Hz at 1 kHz and 0.2 Hz at 20
            // kHz.
            QVERIFY2(std::abs(curveFrequency(i) - c.freqs[k]) <= 1e-5f * c.freqs[k],
                     qPrintable(QStringLiteral("frequency of point %1").arg(i)));
            QVERIFY2(std::abs(db[k] - c.db[k]) <= oracleTolerance,
                     qPrintable(QStringLiteral("point %1 (%2 Hz): %3 dB, oracle %4 dB")
                                        .arg(i).arg(c.freqs[k]).arg(db[k]).arg(c.db[k])));
        }
    }

    // The widget's own path (block copy, section tables from the types, mapping) gives
    // the same dB once the plot mapping is undone.
    void widgetCurveMatchesOracle()
    {
        const OracleCase &c = m_oracle.cases[QStringLiteral("shelves")];
        Chartview chart;
        chart.show();
        // The curve points are in widget pixels, so the chart needs its layout before they are
        // computed.
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.setParams(c.block);
        chart.computeCurve();
        const QPolygonF &points = chart.curvePoints();
        QCOMPARE(points.size(), CurvePointCount);
        const QRectF plot = chart.plotRect();
        for (int k = 0; k < CurvePointCount; k += 7) {
            // Inverts the y mapping, in which the plot's top edge is chartGainMax and y grows
            // downward. With a top of 15, 4.861 px per dB and a maximum of 12, y = 44.17 gives 12
            // - 29.17 / 4.861 = 6 dB.
            const double db = chartGainMax - (points[k].y() - plot.top()) / chart.pixelsPerDb();
            QVERIFY2(std::abs(db - c.db[k]) <= 1e-2, qPrintable(QString::number(k)));
            QVERIFY(std::abs(points[k].x() - chart.freqToX(c.freqs[k])) < 1e-2);
        }
    }

    void bandCurveMatchesOracle()
    {
        for (const OracleBandCurve &curve : m_oracle.bandCurves) {
            QCOMPARE(int(curve.db.size()), BandCurvePointCount);
            float db[BandCurvePointCount];
            bandCurveDb(m_oracle.cases[curve.caseName].block, curve.band, db);
            for (int k = 0; k < BandCurvePointCount; ++k) {
                QVERIFY(std::abs(bandCurveFrequency(BandCurveFirstIndex + k) - curve.freqs[k])
                        <= 1e-5f * curve.freqs[k]);
                QVERIFY2(std::abs(db[k] - curve.db[k]) <= oracleTolerance,
                         qPrintable(QStringLiteral("%1 band %2 point %3: %4, oracle %5")
                                            .arg(curve.caseName).arg(curve.band).arg(k)
                                            .arg(db[k]).arg(curve.db[k])));
            }
        }
    }

    void curveEnds()
    {
        QVERIFY(std::abs(curveFrequency(CurveFirstIndex) - 20.26f) < 0.005f);
        QVERIFY(std::abs(curveFrequency(CurveLastIndex) - 19965.6f) < 0.05f);
        // Rounding must not push a frequency beyond 20 kHz, so this scans the index range instead
        // of testing the ends alone.
        for (int i = 0; i < 800; ++i) {
            QVERIFY(curveFrequency(i) <= 20000.0f);
            QVERIFY(bandCurveFrequency(i) <= 20000.0f);
        }
        QCOMPARE(curveFrequency(800), 20000.0f);
        QCOMPARE(bandCurveFrequency(BandCurveLastIndex), 20000.0f);
    }

    void twoButterworthSectionsAtCrossover()
    {
        // At its corner a second-order section has a gain equal to its Q. The type uses two
        // sections of 0.707, so each gives -3.01 dB and the sum is -6.02 dB. Zeroed low-pass
        // sections add nothing.
        const CrossoverSections none {};
        const float db = crossoverTermDb(100, 100, sectionsOf(CrossoverLinkwitzRiley4), 20000, none);
        QVERIFY2(std::abs(db - (-6.02f)) < 0.005f, qPrintable(QString::number(db)));

        Chartview chart;
        chart.setParams(makeBlock({}, 100, CrossoverLinkwitzRiley4, 20000, CrossoverOff));
        chart.setHpfType(CrossoverLinkwitzRiley4);
        chart.setLpfType(CrossoverOff);
        QVERIFY(std::abs(chart.crossoverDb(100) - (-6.02f)) < 0.005f);
    }

    void bandTerms()
    {
        for (int i = CurveFirstIndex; i <= CurveLastIndex; ++i) {
            const float f = curveFrequency(i);
            // QCOMPARE on floats is relative to the smaller value, so against 0.0f it passes just
            // for an exact 0. A flat band therefore must not leave rounding residue at these Q
            // values.
            for (float q : { 0.3f, 1.0f, 4.3f, 15.0f })
                QCOMPARE(peakingDb(f, 1000, q, bandAmplitude(0)), 0.0f);
        }
        QVERIFY(std::abs(peakingDb(1000, 1000, 1, bandAmplitude(12)) - 12.0f) < 1e-4f);
        QVERIFY(std::abs(peakingDb(1000, 1000, 1, bandAmplitude(-12)) + 12.0f) < 1e-4f);
        // Shelves reach their gain far into the shelf and 0 dB far outside it.
        QVERIFY(std::abs(lowShelfDb(20, 2000, 0.707f, bandAmplitude(6)) - 6.0f) < 0.01f);
        QVERIFY(std::abs(lowShelfDb(20000, 200, 0.707f, bandAmplitude(6))) < 0.01f);
        QVERIFY(std::abs(highShelfDb(20000, 200, 0.707f, bandAmplitude(-6)) + 6.0f) < 0.01f);
    }

    // Only the words of band 0 and band 3 choose a shelf; a shelf word elsewhere is a
    // peaking band, and so is band 0 with any other word.
    void shapeRule_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("shape"); // 0 peaking, 1 low shelf, 2 high shelf
        QTest::newRow("band 0 shelf") << 0 << 127 << 1;
        // One below the shelf word: the word has to match exactly, and merely being non-zero is
        // not enough.
        QTest::newRow("band 0 other") << 0 << 126 << 0;
        QTest::newRow("band 3 shelf") << 3 << 127 << 2;
        QTest::newRow("band 1 shelf word") << 1 << 127 << 0;
        QTest::newRow("band 4 shelf word") << 4 << 127 << 0;
    }

    void shapeRule()
    {
        QFETCH(int, band);
        QFETCH(int, word);
        QFETCH(int, shape);
        ChartParamBlock block = makeBlock({ { 1000, 6, 1 }, { 1000, 6, 1 }, { 1000, 6, 1 },
                                            { 1000, 6, 1 }, { 1000, 6, 1 } });
        block.bandType[band] = word;
        const float a = bandAmplitude(6);
        // Below, at and above the centre the three shapes part: a low shelf lifts 30 Hz, a high
        // shelf lifts 15 kHz and a peak lifts 1 kHz most. The expected value uses the model's own
        // functions, so this tests the choice of shape, not its formula.
        for (float f : { 30.0f, 1000.0f, 15000.0f }) {
            const float expected = shape == 1 ? lowShelfDb(f, 1000, 1, a)
                    : shape == 2              ? highShelfDb(f, 1000, 1, a)
                                              : peakingDb(f, 1000, 1, a);
            QCOMPARE(bandTermDb(block, band, f, a), expected);
        }
    }

    void noBandsIsCrossoverOnly_data()
    {
        QTest::addColumn<int>("bandCount");
        QTest::newRow("no bands") << 0;
        QTest::newRow("no parameters") << -1;
    }

    void noBandsIsCrossoverOnly()
    {
        QFETCH(int, bandCount);
        // The +12 dB band stays in the block while the count is overwritten, so a curve that read
        // the band anyway would miss the crossover term by up to 12 dB.
        ChartParamBlock block = makeBlock({ { 1000, 12, 1 } }, 300, CrossoverButterworth8, 3000,
                                          CrossoverQ577Order8);
        block.bandCount = bandCount;
        const CrossoverSections hpf = sectionsOf(CrossoverButterworth8);
        const CrossoverSections lpf = sectionsOf(CrossoverQ577Order8);
        float db[CurvePointCount];
        responseCurveDb(block, hpf, lpf, db);
        for (int k = 0; k < CurvePointCount; ++k) {
            const float f = curveFrequency(CurveFirstIndex + k);
            QVERIFY(std::abs(db[k] - crossoverTermDb(f, 300, hpf, 3000, lpf)) < 1e-4f);
        }
    }

    void crossoverCodes()
    {
        CrossoverSections s = sectionsOf(CrossoverLinkwitzRiley8);
        QCOMPARE(s, (CrossoverSections { 0.5412f, 1.306f, 0.5412f, 1.306f }));
        // Codes outside the table are refused with false, and s keeps the values of the last
        // accepted code.
        QVERIFY(!crossoverSections(12, s));
        QVERIFY(!crossoverSections(-1, s));
        QCOMPARE(s, (CrossoverSections { 0.5412f, 1.306f, 0.5412f, 1.306f }));

        Chartview chart;
        QCOMPARE(chart.hpfSections(), CrossoverSections {});
        QCOMPARE(chart.lpfSections(), CrossoverSections {});
        chart.setParams(makeBlock({}, 100, CrossoverButterworth4, 1000, CrossoverLinkwitzRiley4));
        chart.setCrossoverType(CrossoverButterworth4, 0);
        chart.setCrossoverType(CrossoverLinkwitzRiley4, 1);
        // An unknown type for a valid filter, then a valid type for filter 7: both must leave the
        // two settings made above as they are. Filter 0 is the high-pass, 1 the low-pass.
        chart.setCrossoverType(12, 0);
        chart.setCrossoverType(CrossoverOff, 7);
        QCOMPARE(chart.hpfSections(), (CrossoverSections { 1.306f, 0.5412f, 0, 0 }));
        QCOMPARE(chart.lpfSections(), (CrossoverSections { 0.707f, 0.707f, 0, 0 }));

        // Code 0 on the low-pass filter leaves the high-pass filter alone in the curve.
        chart.setCrossoverType(CrossoverOff, 1);
        const CrossoverSections none {};
        for (float f : { 30.0f, 100.0f, 1000.0f, 10000.0f })
            QCOMPARE(chart.crossoverDb(f),
                     crossoverTermDb(f, 100, sectionsOf(CrossoverButterworth4), 1000, none));
    }

    void setParamsClamps()
    {
        Chartview chart;
        ChartParamBlock block = makeBlock({ { 10, 0, 1 }, { 30000, 0, 1 }, { 440.5f, 0, 1 } });
        block.freq[5] = 5; // beyond the count: not a band, left as given
        chart.setParams(block);
        const ChartParamBlock held = chart.getParams();
        QCOMPARE(held.freq[0], 20.0f);
        QCOMPARE(held.freq[1], 20000.0f);
        QCOMPARE(held.freq[2], 440.5f);
        QCOMPARE(held.freq[5], 5.0f);

        // A count from a corrupted record can never index past the 31 bands.
        block.bandCount = 99;
        chart.setParams(block);
        QCOMPARE(chart.getParams().bandCount, ChartBandCount);
        // Below zero there is one state, -1 for no parameters, so -7 is raised to it rather than
        // to 0.
        block.bandCount = -7;
        chart.setParams(block);
        QCOMPARE(chart.getParams().bandCount, -1);
    }

    // A band the unit or a file can carry with Q 0, or a value that is no number at all,
    // still draws a whole curve: the chart holds it to its limits (NaN reads as 0).
    void damagedBandDrawsFiniteCurve_data()
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        QTest::addColumn<float>("freq");
        QTest::addColumn<float>("gain");
        QTest::addColumn<float>("q");
        QTest::addColumn<float>("heldFreq");
        QTest::addColumn<float>("heldGain");
        QTest::addColumn<float>("heldQ");
        // Each value is clamped to its range after NaN has become 0: a Q of NaN turns into 0 and
        // then 0.3, a frequency of NaN into 20 Hz, while a gain of NaN stays at 0 dB because 0
        // lies inside -12 to 12. Infinity is an ordinary value above the limit and gives 15.
        QTest::newRow("Q 0") << 1000.0f << 6.0f << 0.0f << 1000.0f << 6.0f << 0.3f;
        QTest::newRow("Q NaN") << 1000.0f << 6.0f << nan << 1000.0f << 6.0f << 0.3f;
        QTest::newRow("Q infinite") << 1000.0f << 6.0f << inf << 1000.0f << 6.0f << 15.0f;
        QTest::newRow("gain NaN") << 1000.0f << nan << 1.0f << 1000.0f << 0.0f << 1.0f;
        QTest::newRow("gain 30 dB") << 1000.0f << 30.0f << 1.0f << 1000.0f << 12.0f << 1.0f;
        QTest::newRow("frequency NaN") << nan << 6.0f << 1.0f << 20.0f << 6.0f << 1.0f;
    }
    void damagedBandDrawsFiniteCurve()
    {
        QFETCH(float, freq);
        QFETCH(float, gain);
        QFETCH(float, q);
        QFETCH(float, heldFreq);
        QFETCH(float, heldGain);
        QFETCH(float, heldQ);
        Chartview chart;
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.setParams(makeBlock({ { 57, 3, 1 }, { freq, gain, q } }, 50, CrossoverButterworth2, 20000,
                                  CrossoverButterworth2));
        const ChartParamBlock held = chart.getParams();
        QCOMPARE(held.freq[1], heldFreq);
        QCOMPARE(held.gain[1], heldGain);
        QCOMPARE(held.q[1], heldQ);

        chart.computeCurve();
        chart.computeBandCurve(1);
        // An empty polygon would pass the loop below, so the sizes are checked first.
        QCOMPARE(chart.curvePoints().size(), CurvePointCount);
        QCOMPARE(chart.bandPoints().size(), BandCurvePointCount);
        for (const QPolygonF *points : { &chart.curvePoints(), &chart.bandPoints() }) {
            for (const QPointF &p : *points)
                QVERIFY2(std::isfinite(p.x()) && std::isfinite(p.y()),
                         qPrintable(QStringLiteral("point %1, %2").arg(p.x()).arg(p.y())));
        }
    }

    void newChartHasNoParameters()
    {
        Chartview chart;
        const ChartParamBlock b = chart.getParams();
        QCOMPARE(b.bandCount, -1);
        QCOMPARE(b.hpfType, 0);
        QCOMPARE(b.freq[0], 0.0f);
        QVERIFY(!chart.frequencyLock());
    }

    void bandFrequencyLimits_data()
    {
        QTest::addColumn<int>("rule0");
        QTest::addColumn<int>("rule3");
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("hz");
        QTest::addColumn<float>("expected");
        QTest::newRow("in range") << 0 << 0 << 1 << 777 << 777.0f;
        QTest::newRow("below range") << 0 << 0 << 1 << 5 << 20.0f;
        QTest::newRow("above range") << 0 << 0 << 1 << 40000 << 20000.0f;
        QTest::newRow("rules off, band 0") << 0 << 0 << 0 << 5000 << 5000.0f;
        QTest::newRow("rules off, band 3") << 0 << 0 << 3 << 100 << 100.0f;
        // Rule 1 caps band 0 at 1000 Hz, so 5000 becomes 1000 and 300 passes. For band 3, rule 4
        // sets a floor of 4000 Hz, so 100 becomes 4000. With 0 the rule is off and the general 20
        // to 20000 range applies.
        QTest::newRow("band 0 capped") << 1 << 0 << 0 << 5000 << 1000.0f;
        QTest::newRow("band 0 under cap") << 1 << 0 << 0 << 300 << 300.0f;
        QTest::newRow("band 3 raised") << 0 << 4 << 3 << 100 << 4000.0f;
        QTest::newRow("band 3 rule, band 2") << 0 << 4 << 2 << 100 << 100.0f;
        // Band 4 lies past the count of 4: the setter must ignore it, and the expected 1000 is the
        // value placed there beforehand.
        QTest::newRow("past the count") << 0 << 0 << 4 << 300 << 1000.0f;
        // Nothing in the block may change here, so the expected column is not compared.
        QTest::newRow("negative band") << 0 << 0 << -1 << 300 << 0.0f;
    }

    void bandFrequencyLimits()
    {
        QFETCH(int, rule0);
        QFETCH(int, rule3);
        QFETCH(int, band);
        QFETCH(int, hz);
        QFETCH(float, expected);
        Chartview chart;
        chart.setParams(makeBlock({ { 1000, 0, 1 }, { 1000, 0, 1 }, { 1000, 0, 1 },
                                    { 1000, 0, 1 } }));
        ChartParamBlock before = chart.getParams();
        before.freq[4] = 1000;
        chart.setParams(before); // band 4 holds a value but lies past the count
        chart.setBandFreqRules(rule0, rule3);
        chart.setBandFreq(band, hz);
        if (band >= 0)
            QCOMPARE(chart.getParams().freq[band], expected);
        else
        {
            const ChartParamBlock after = chart.getParams();
            // With index -1 a stray write could land in a neighbouring field, so the whole block
            // is compared byte by byte.
            QCOMPARE(std::memcmp(&before, &after, sizeof before), 0);
        }
    }

    void rangeSetters()
    {
        Chartview chart;
        chart.setParams(makeBlock({ { 1000, 0, 1 } }));
        chart.setFreqRange(100, 5000);
        chart.setBandFreq(0, 50);
        QCOMPARE(chart.getParams().freq[0], 100.0f);
        chart.setBandFreq(0, 9000);
        QCOMPARE(chart.getParams().freq[0], 5000.0f);
        // A minimum below 20 Hz only resets the minimum to 20 Hz.
        chart.setFreqRange(10, 300);
        chart.setBandFreq(0, 15);
        QCOMPARE(chart.getParams().freq[0], 20.0f);
        chart.setBandFreq(0, 9000);
        QCOMPARE(chart.getParams().freq[0], 5000.0f);

        // Filter limits follow the band range the same way.
        chart.setHpfLimits(30, 400);
        chart.setCrossoverFreq(0, 1000);
        QCOMPARE(chart.getParams().hpfFreq, 400.0f);
        chart.setLpfLimits(50, 8000); // beyond the band maximum: only the maximum moves
        chart.setCrossoverFreq(1, 9000);
        QCOMPARE(chart.getParams().lpfFreq, 5000.0f);
        // Filter 2 does not exist, so neither frequency may move.
        chart.setCrossoverFreq(2, 9000);
        QCOMPARE(chart.getParams().hpfFreq, 400.0f);
        QCOMPARE(chart.getParams().lpfFreq, 5000.0f);
    }
};

QTEST_MAIN(TestChartModel)
#include "test_chart_model.moc"
