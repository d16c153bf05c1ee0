// The chart widget offscreen: layout, painting probed pixel by pixel, picking handles,
// dragging, the wheel and the operations the tab pages call.

#include "chartfixture.h"
#include "eq/chartgeometry.h"

#include <QLineEdit>
#include <QMap>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <memory>


namespace {
// Plot mapping at the widget's first size, 670 x 210.
const float pxPerDb = 175.0f / 36.0f;
// Pixels per factor of e. The 630 px of plot width span the three decades from 20 Hz to 20 kHz,
// 210 px each, and ln 10 converts that to 91.2. The height above works alike: 175 px for the 36 dB
// from +12 to -24.
const float pxPerNeper = 630.0f / 3.0f / std::log(10.0f);

// Expected positions are worked out here instead of asked from the chart, so a wrong mapping in
// the widget shows up. One decade above 20 Hz: 200 Hz lies at 25 + 210 = 235. Valid just for the
// 670 x 210 layout.
float xOf(float hz)
{
    return 25 + std::log(hz / 20.0f) * pxPerNeper;
}

// Downward axis: 12 dB is the top edge at 15, 0 dB lies at 15 + 58.33 = 73.33 and -24 dB at 190,
// the bottom edge.
float yOf(float db)
{
    return 15 + (12 - db) * pxPerDb;
}

// The chart does its layout on the first resize event, which comes with showing it; the wait makes
// sure that has happened before positions or pixels are read.
bool showChart(QWidget &w)
{
    w.show();
    return QTest::qWaitForWindowExposed(&w);
}

// Demands all three channels, so white text and lines count while a strongly coloured handle or
// curve does not.
bool isBright(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
}

// QRect's bottom() and right() are the last row and column inside the box, hence the <= in the
// loops. The box must lie within the image.
int brightPixels(const QImage &image, const QRect &box)
{
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            n += isBright(image.pixel(x, y));
    return n;
}

// How far green stands above the stronger of the other two channels. Greys and white give 0
// however bright they are; pure green gives 255.
int greenness(QRgb c)
{
    return qGreen(c) - std::max(qRed(c), qBlue(c));
}

// The row in column x where the green curve is strongest.
int curveRow(const QImage &image, int x, int top, int bottom)
{
    int best = -1;
    // Anything at or below 100 is not taken for the curve, and -1 is returned when no row passes.
    // The strict comparison keeps the topmost of equal rows.
    int bestValue = 100;
    for (int y = top; y <= bottom; ++y) {
        const int g = greenness(image.pixel(x, y));
        if (g > bestValue) {
            bestValue = g;
            best = y;
        }
    }
    return best;
}

// The most frequent colour in the square of the given half width around a point.
QRgb dominantColour(const QImage &image, QPoint centre, int half)
{
    QMap<QRgb, int> counts;
    for (int y = centre.y() - half; y <= centre.y() + half; ++y)
        for (int x = centre.x() - half; x <= centre.x() + half; ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb best = 0;
    int bestCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

QPolygonF poly(std::initializer_list<QPointF> points)
{
    return QPolygonF(QVector<QPointF>(points));
}

GEQ_Param paramAt(const QSignalSpy &spy, int i)
{
    return qvariant_cast<GEQ_Param>(spy.at(i).at(0));
}

QList<int> selections(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toInt();
    return out;
}
} // namespace

class TestChartview : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<Chartview> m_chart;

    // A chart at its first size, shown, with the given parameters.
    Chartview &chartWith(const ChartParamBlock &block)
    {
        // Replaces and deletes the previous chart, so a reference from an earlier call is dead
        // after the next one. The parameters go in once the layout exists.
        m_chart = std::make_unique<Chartview>();
        if (showChart(*m_chart))
            m_chart->setParams(block);
        return *m_chart;
    }

private slots:
    void init() { selectedBandIndex = SelectionNone; }
    void cleanup() { m_chart.reset(); }

    void layoutAt670x210()
    {
        Chartview chart;
        QSignalSpy ranges(&chart, &Chartview::RangeChange);
        QSignalSpy sizes(&chart, &Chartview::sizeChange);
        QVERIFY(chart.framePicture().isNull()); // nothing painted before the first resize
        QVERIFY(showChart(chart));
        QCOMPARE(chart.size(), QSize(670, 210));
        // The margins are 25 left, 15 top, 15 right and 20 bottom: 670 - 40 = 630 and 210 - 35 =
        // 175. They stay fixed when the widget grows, so 800 x 300 below gives 760 x 265.
        QCOMPARE(chart.plotRect(), QRectF(25, 15, 630, 175));
        QVERIFY(std::abs(chart.pixelsPerDb() - 4.861f) < 0.001f);
        QVERIFY(std::abs(chart.pixelsPerNeper() - 91.2f) < 0.01f);
        QVERIFY(std::abs(chart.zeroLineY() - 73.33f) < 0.01f);
        QCOMPARE(chart.readoutPixelSize(), 14);
        QCOMPARE(chart.bypassPixelSize(), 97);
        QCOMPARE(chart.plotLeft(), 25);
        QCOMPARE(chart.plotRight(), 655);
        QCOMPARE(ranges.count(), 1);
        QCOMPARE(sizes.count(), 1);

        // Before parameters only the grid shows: no curve, no handles.
        const QImage image = chart.grab().toImage();
        int green = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                green += greenness(image.pixel(x, y)) > 100;
        QCOMPARE(green, 0);
        QVERIFY(chart.handleSquare(ChartBandCount).isNull());
        QVERIFY(chart.handleSquare(ChartBandCount + 1).isNull());
        // The 0 dB line is white, the +6 dB line grid grey, the plot fill dark grey.
        QVERIFY(isBright(image.pixel(310, 73)));
        const QRgb grid = image.pixel(310, 44);
        QVERIFY(qRed(grid) == qGreen(grid) && qGreen(grid) == qBlue(grid));
        QVERIFY(qRed(grid) > 80 && qRed(grid) < 160);
        QCOMPARE(image.pixel(310, 60) & 0xffffffu, 0x2d2d2du);

        chart.resize(800, 300);
        QCOMPARE(chart.plotRect(), QRectF(25, 15, 760, 265));
        QCOMPARE(ranges.count(), 2);
        QCOMPARE(sizes.count(), 2);
        QCOMPARE(chart.grab().size(), QSize(800, 300));
    }

    void curvePassesThroughBand()
    {
        Chartview &chart = chartWith(makeBlock({ { 1000, 6, 1 } }));
        const QImage image = chart.grab().toImage();
        const QPointF centre = chart.handleSquare(0).center();
        QVERIFY(std::abs(centre.x() - xOf(1000)) <= 1);
        QVERIFY(std::abs(centre.y() - yOf(6)) <= 1);
        QCOMPARE(dominantColour(image, centre.toPoint(), 4), qRgb(170, 0, 0));

        // Just beside the handle, and far from it, the curve lies where the response says.
        const float a = bandAmplitude(6);
        const int cx = int(centre.x());
        // The nearest columns keep 13 px from the centre, clear of the handle that covers the
        // curve there. A column's middle is at x + 0.5, and the row found is corrected by the same
        // half pixel before it is compared.
        for (int x : { cx - 16, cx - 13, cx + 13, cx + 16, int(xOf(100)), int(xOf(8000)) }) {
            const float f = chart.xToFreq(x + 0.5f);
            const float expected = yOf(peakingDb(f, 1000, 1, a));
            const int row = curveRow(image, x, 15, 190);
            QVERIFY2(row >= 0 && std::abs(row + 0.5f - expected) <= 1.5f,
                     qPrintable(QStringLiteral("x %1: curve at %2, expected %3")
                                        .arg(x).arg(row).arg(expected)));
        }
    }

    void curveRuns_data()
    {
        QTest::addColumn<QPolygonF>("points");
        QTest::addColumn<QVector<QPolygonF>>("runs");
        // An outside point next to an inside one stays in the run, moved to the edge: (50, 10)
        // ends the first run as (50, 15) and (70, 12) opens the second as (70, 15). (60, 5) has
        // outside neighbours and is dropped.
        QTest::newRow("leaves at the top and comes back")
                << poly({ { 30, 100 }, { 40, 100 }, { 50, 10 }, { 60, 5 }, { 70, 12 },
                               { 80, 100 }, { 90, 100 } })
                << QVector<QPolygonF> { poly({ { 30, 100 }, { 40, 100 }, { 50, 15 } }),
                                        poly({ { 70, 15 }, { 80, 100 }, { 90, 100 } }) };
        QTest::newRow("starts below the plot")
                << poly({ { 20, 200 }, { 25, 195 }, { 30, 100 }, { 40, 100 } })
                << QVector<QPolygonF> { poly({ { 25, 190 }, { 30, 100 }, { 40, 100 } }) };
        // A point exactly on the edge may open a run, as (30, 15) does. Once a run is going, an
        // edge point closes it, and the same point opens the next one, so (50, 15) appears twice.
        QTest::newRow("edges count as outside only once started")
                << poly({ { 30, 15 }, { 40, 100 }, { 50, 15 }, { 60, 100 } })
                << QVector<QPolygonF> { poly({ { 30, 15 }, { 40, 100 }, { 50, 15 } }),
                                        poly({ { 50, 15 }, { 60, 100 } }) };
        // The first point past x = 655 is kept unclamped so the line reaches the edge; those after
        // it are dropped.
        QTest::newRow("stops at the right edge")
                << poly({ { 650, 100 }, { 656, 100 }, { 660, 100 } })
                << QVector<QPolygonF> { poly({ { 650, 100 }, { 656, 100 } }) };
        // Two outside points make no run, even though the line between them crosses the plot.
        QTest::newRow("never inside") << poly({ { 30, 300 }, { 40, 0 } })
                                      << QVector<QPolygonF> {};
    }

    void curveRuns()
    {
        QFETCH(QPolygonF, points);
        QFETCH(QVector<QPolygonF>, runs);
        QCOMPARE(visibleCurveRuns(points, PlotEdges { 25, 15, 655, 190, 73 }), runs);
    }

    void bandAreaStopsAtPlotBottom()
    {
        QPolygonF points;
        points << QPointF(20, 73) << QPointF(30, 80);
        // Far below the bottom edge: the path has to flatten these to 190, which with the zero
        // line at 73 gives the height of 117.
        for (int x = 40; x <= 600; x += 20)
            points << QPointF(x, 300);
        points << QPointF(640, 80) << QPointF(655, 74) << QPointF(655, 74);
        const QPainterPath path = bandAreaPath(points, PlotEdges { 25, 15, 655, 190, 73 });
        QCOMPARE(path.boundingRect(), QRectF(25, 73, 630, 117));
        QCOMPARE(path.currentPosition(), QPointF(655, 73)); // closed back to the 0 dB line

        // On screen: a band far below -24 dB shades the plot down to its bottom edge
        // and nothing below it.
        Chartview &chart = chartWith(makeBlock({ { 3000, -40, 1 } }));
        const QImage image = chart.grab().toImage();
        const int x = int(xOf(3000));
        int redInside = 0;
        for (int y = 180; y < 190; ++y)
            for (int dx = -3; dx <= 3; ++dx)
                redInside += qRed(image.pixel(x + dx, y)) > 80;
        QVERIFY(redInside > 5);
        for (int y = 191; y < 210; ++y)
            for (int dx = -3; dx <= 3; ++dx)
                QCOMPARE(image.pixel(x + dx, y) & 0xffffffu, 0x2d2d2du);
    }

    void handleColours()
    {
        ChartParamBlock block {};
        block.bandCount = ChartBandCount;
        for (int j = 0; j < ChartBandCount; ++j) {
            // Inverts xOf to place the handles about 20 px apart, the first 10 px into the plot,
            // so that each centre can be sampled by itself. The frequency is rounded up to whole
            // Hz: band 0 wants 22.3 and gets 23, which shifts it by under 3 px.
            block.freq[j] = std::ceil(20.0f * std::exp((10.0f + 20.0f * j) / pxPerNeper));
            block.q[j] = 1;
        }
        Chartview &chart = chartWith(block);
        const QImage image = chart.grab().toImage();
        // In band order; a colour belongs to the index, not to the place on the plot.
        const QRgb expected[ChartBandCount] = {
            qRgb(170, 0, 0),    qRgb(0, 85, 0),     qRgb(170, 0, 127),  qRgb(0, 0, 127),
            qRgb(85, 0, 0),     qRgb(85, 0, 255),   qRgb(170, 85, 0),   qRgb(170, 85, 127),
            qRgb(255, 85, 0),   qRgb(0, 170, 127),  qRgb(85, 170, 0),   qRgb(85, 170, 127),
            qRgb(129, 129, 0),  qRgb(61, 91, 45),   qRgb(94, 62, 94),   qRgb(130, 0, 0),
            qRgb(0, 115, 0),    qRgb(140, 0, 157),  qRgb(0, 0, 157),    qRgb(115, 0, 0),
            qRgb(115, 0, 225),  qRgb(140, 35, 0),   qRgb(140, 35, 97),  qRgb(225, 55, 0),
            qRgb(0, 140, 97),   qRgb(55, 140, 0),   qRgb(55, 140, 97),  qRgb(99, 99, 0),
            qRgb(31, 121, 65),  qRgb(114, 32, 94),  qRgb(64, 92, 94),
        };
        for (int j = 0; j < ChartBandCount; ++j) {
            const QPoint centre = chart.handleSquare(j).center().toPoint();
            QCOMPARE(dominantColour(image, centre, 4), expected[j]);
        }
    }

    void crossoverHandlesDrawn_data()
    {
        QTest::addColumn<int>("bandCount");
        QTest::addColumn<bool>("hpfVisible");
        QTest::addColumn<bool>("hpfDrawn");
        QTest::addColumn<bool>("lpfDrawn");
        QTest::newRow("no parameters") << -1 << true << false << false;
        // With parameters but no bands the high-pass handle is drawn and the low-pass handle is
        // not; that one needs at least one band.
        QTest::newRow("no bands") << 0 << true << true << false;
        QTest::newRow("one band") << 1 << true << true << true;
        QTest::newRow("high-pass hidden") << 1 << false << false << true;
    }

    void crossoverHandlesDrawn()
    {
        QFETCH(int, bandCount);
        QFETCH(bool, hpfVisible);
        QFETCH(bool, hpfDrawn);
        QFETCH(bool, lpfDrawn);
        ChartParamBlock block = makeBlock({ { 1000, 0, 1 } }, 100, 1, 5000, 1);
        block.bandCount = bandCount;
        Chartview &chart = chartWith(block);
        chart.setHpfHandleVisible(hpfVisible);
        chart.setBypass(false); // a redraw with the new visibility
        QCOMPARE(!chart.handleSquare(ChartBandCount).isNull(), hpfDrawn);
        QCOMPARE(!chart.handleSquare(ChartBandCount + 1).isNull(), lpfDrawn);
        if (lpfDrawn) {
            const QPointF centre = chart.handleSquare(ChartBandCount + 1).center();
            QVERIFY(std::abs(centre.x() - xOf(5000)) < 0.5);
            // Crossover handles sit on a fixed row 48 px below the 0 dB line and do not follow a
            // gain.
            QVERIFY(std::abs(centre.y() - (chart.zeroLineY() + 48)) < 0.5);
            // White centre fading to the low-pass green toward the rim.
            const QImage image = chart.grab().toImage();
            QVERIFY(isBright(image.pixel(centre.toPoint())));
            QVERIFY(greenness(image.pixel(centre.toPoint() + QPoint(6, 0))) > 100);
        }
    }

    // Three handles on one spot: the top one first, then the others in reverse order of
    // finding, then a fresh hit test starts over at the top.
    void hitTestCycling_data()
    {
        QTest::addColumn<bool>("hpfPickable");
        QTest::addColumn<QList<int>>("picks");
        QTest::newRow("three bands") << false << QList<int> { 2, 1, 0, 2, 1 };
        // The high-pass handle lies on top, so it comes first, and after the last of the four the
        // list starts again at 100.
        QTest::newRow("bands and high-pass") << true << QList<int> { 100, 2, 1, 0, 100 };
    }

    void hitTestCycling()
    {
        QFETCH(bool, hpfPickable);
        QFETCH(QList<int>, picks);
        // A gain that puts the bands on the row of the crossover handles.
        const float gain = -48.0f / pxPerDb;
        Chartview &chart = chartWith(makeBlock({ { 1000, gain, 1 }, { 1000, gain, 1 },
                                                 { 1000, gain, 1 } },
                                               1000, 1, 20000, 1));
        chart.setCrossoverHandlesSelectable(hpfPickable, false);
        const QPointF spot = chart.handleSquare(2).center();
        QVERIFY(chart.handleSquare(ChartBandCount).contains(spot));
        QSignalSpy spy(&chart, &Chartview::selectChang);
        for (int i = 0; i < picks.size(); ++i) {
            // The pointer shifts by 5 px to either side between presses: small movements within
            // the handles must not restart the cycle.
            pressAt(chart, spot + QPointF(i % 2 ? 5 : -5, 0));
            releaseAt(chart, spot);
            QCOMPARE(selectedBandIndex, picks[i]);
        }
        QCOMPARE(selections(spy), picks);
    }

    void pressOutsideStartsFresh()
    {
        Chartview &chart = chartWith(makeBlock({ { 1000, 0, 1 }, { 1000, 0, 1 } }));
        const QPointF spot = chart.handleSquare(1).center();
        pressAt(chart, spot);
        QCOMPARE(selectedBandIndex, 1);
        pressAt(chart, QPointF(300, 180)); // empty space
        QCOMPARE(selectedBandIndex, -1);
        // Repeating the press right away would have moved on to band 0; the press on empty space
        // ended the cycle, so the top band is found again.
        pressAt(chart, spot);
        QCOMPARE(selectedBandIndex, 1);
    }

    void pressOnEmptySpace()
    {
        QWidget window;
        auto *edit = new QLineEdit(&window);
        auto *chart = new Chartview(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(chart);
        // Keeps the layout from shrinking the chart below the size the pixel positions were chosen
        // for.
        chart->setMinimumSize(670, 210);
        QVERIFY(showChart(window));
        QApplication::setActiveWindow(&window);
        // A widget reports hasFocus() just in an active window, so the focus checks depend on this
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        chart->setParams(makeBlock({ { 200, 0, 1 } }));
        edit->setFocus();
        QVERIFY(edit->hasFocus());

        pressAt(*chart, chart->handleSquare(0).center());
        QCOMPARE(selectedBandIndex, 0);
        // The box in the lower left where the text for the selected band appears; it must hold
        // bright pixels now and none after the selection is dropped.
        const QRect readout(int(chart->plotRect().left()) + 15, 160, 60, 16);
        QVERIFY(brightPixels(chart->grab().toImage(), readout) > 5);

        QSignalSpy spy(chart, &Chartview::selectChang);
        // One press on empty space does three things checked here: it reports -1, takes the focus
        // from the line edit and removes the readout.
        pressAt(*chart, QPointF(400, 170));
        QCOMPARE(selections(spy), QList<int> { -1 });
        QCOMPARE(selectedBandIndex, -1);
        QVERIFY(chart->hasFocus());
        QCOMPARE(brightPixels(chart->grab().toImage(), readout), 0);
    }

    void dragBand_data()
    {
        QTest::addColumn<QPointF>("target");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<float>("freq");
        QTest::addColumn<float>("gain");
        QTest::newRow("inside") << QPointF(xOf(1000), yOf(3)) << false << 1000.0f << 3.0f;
        QTest::newRow("left edge") << QPointF(25, yOf(3)) << false << 20.0f << 3.0f;
        // Outside the plot the frequency is held to the edge, while the gain still follows the
        // pointer.
        QTest::newRow("left of the plot") << QPointF(2, yOf(-5)) << false << 20.0f << -5.0f;
        QTest::newRow("right edge") << QPointF(655, yOf(3)) << false << 20000.0f << 3.0f;
        QTest::newRow("right of the plot") << QPointF(669, yOf(3)) << false << 20000.0f << 3.0f;
        QTest::newRow("above the plot") << QPointF(xOf(1000), 0) << false << 1000.0f << 12.0f;
        QTest::newRow("below the plot") << QPointF(xOf(1000), 209) << false << 1000.0f << -12.0f;
        // The plot reaches down to -24 dB but a band's gain stops at -12, so a band handle cannot
        // be dragged into the lower third of the plot.
        QTest::newRow("at -24 dB") << QPointF(xOf(1000), 190) << false << 1000.0f << -12.0f;
        // The lock fixes the frequency at its start value of 500 and leaves the gain free.
        QTest::newRow("locked, left edge") << QPointF(2, yOf(4)) << true << 500.0f << 4.0f;
        QTest::newRow("locked, above") << QPointF(669, 0) << true << 500.0f << 12.0f;
    }

    void dragBand()
    {
        QFETCH(QPointF, target);
        QFETCH(bool, locked);
        QFETCH(float, freq);
        QFETCH(float, gain);
        Chartview &chart = chartWith(makeBlock({ { 500, 0, 2 }, { 5000, 0, 1 } }));
        chart.setFrequencyLock(locked);
        QSignalSpy values(&chart, &Chartview::valueChange);
        pressAt(chart, chart.handleSquare(0).center());
        dragTo(chart, target);
        releaseAt(chart, target);
        dragTo(chart, QPointF(300, 100)); // after release a move changes nothing

        QCOMPARE(values.count(), 1);
        const GEQ_Param p = paramAt(values, 0);
        QCOMPARE(int(p.band), 0);
        QCOMPARE(p.q, 2.0f);
        // One pixel is a factor of exp(1 / 91.2), about 1.1 %, and 0.21 dB. The tolerances of 1 %
        // and 0.11 dB allow for a pointer position rounded to whole pixels.
        QVERIFY2(std::abs(p.freq - freq) <= freq * 0.01f, qPrintable(QString::number(p.freq)));
        QVERIFY2(std::abs(p.gain - gain) <= 0.11f, qPrintable(QString::number(p.gain)));
        const ChartParamBlock held = chart.getParams();
        QCOMPARE(int(held.freq[0]), int(p.freq));
        QCOMPARE(held.gain[0], p.gain);
        QCOMPARE(held.freq[1], 5000.0f);
        // The handle follows the value.
        QVERIFY(std::abs(chart.handleSquare(0).center().y() - yOf(p.gain)) <= 1);
    }

    void dragCrossover_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("hpfFreq");
        QTest::addColumn<int>("lpfFreq");
        QTest::addColumn<int>("dragMin");
        QTest::addColumn<int>("dragMax");
        QTest::addColumn<float>("targetX");
        QTest::addColumn<int>("expected"); // 0: nothing happens
        // At or past the edge of the plot the frequency goes to the drag limit on that side: 669
        // gives the maximum of 200, not 20 kHz.
        QTest::newRow("high-pass to right edge") << 0 << 100 << 20000 << 20 << 200 << 669.0f << 200;
        QTest::newRow("high-pass past its maximum") << 0 << 100 << 20000 << 20 << 200 << xOf(1000) << 200;
        QTest::newRow("high-pass inside") << 0 << 100 << 20000 << 20 << 200 << xOf(60) << 60;
        QTest::newRow("high-pass to left edge") << 0 << 100 << 20000 << 20 << 200 << 0.0f << 20;
        // Nothing would change, so nothing may be reported.
        QTest::newRow("high-pass already at maximum") << 0 << 200 << 20000 << 20 << 200 << 669.0f << 0;
        // With both filters on 400 Hz a move to the edge is ignored, whereas one inside the plot
        // still moves the filter, as the next row shows.
        QTest::newRow("equal frequencies at an edge") << 0 << 400 << 400 << 20 << 400 << 0.0f << 0;
        QTest::newRow("equal frequencies inside") << 0 << 400 << 400 << 20 << 400 << xOf(100) << 100;
        QTest::newRow("low-pass to left edge") << 1 << 20 << 10000 << 4000 << 18000 << 10.0f << 4000;
        QTest::newRow("low-pass below its minimum") << 1 << 20 << 10000 << 4000 << 18000 << xOf(1000) << 4000;
        QTest::newRow("low-pass to right edge") << 1 << 20 << 10000 << 4000 << 18000 << 660.0f << 18000;
    }

    void dragCrossover()
    {
        QFETCH(int, which);
        QFETCH(int, hpfFreq);
        QFETCH(int, lpfFreq);
        QFETCH(int, dragMin);
        QFETCH(int, dragMax);
        QFETCH(float, targetX);
        QFETCH(int, expected);
        Chartview &chart = chartWith(makeBlock({ { 1000, 6, 1 } }, hpfFreq, 6, lpfFreq, 6));
        chart.setCrossoverHandlesSelectable(which == 0, which == 1);
        if (which == 0)
            chart.setHpfDragRange(dragMin, dragMax);
        else
            chart.setLpfDragRange(dragMin, dragMax);
        const int code = which == 0 ? SelectionHpf : SelectionLpf;
        QSignalSpy values(&chart, &Chartview::valueChange);
        // Handle squares are numbered with the crossovers after the 31 bands: high-pass first,
        // then low-pass.
        pressAt(chart, chart.handleSquare(ChartBandCount + which).center());
        QCOMPARE(selectedBandIndex, code);
        dragTo(chart, QPointF(targetX, 150));

        const ChartParamBlock held = chart.getParams();
        const float now = which == 0 ? held.hpfFreq : held.lpfFreq;
        if (expected == 0) {
            QCOMPARE(values.count(), 0);
            QCOMPARE(now, float(which == 0 ? hpfFreq : lpfFreq));
            return;
        }
        QCOMPARE(values.count(), 1);
        const GEQ_Param p = paramAt(values, 0);
        QCOMPARE(int(p.band), code);
        QCOMPARE(p.gain, 0.0f);
        QCOMPARE(p.q, 0.0f);
        QCOMPARE(int(p.freq), int(now));
        // 1.5 % covers about one pixel and the added 1 Hz the cut to whole Hz, which matters at
        // low values: at 60 Hz the limit is 1.9 Hz.
        QVERIFY2(std::abs(now - expected) <= expected * 0.015f + 1, qPrintable(QString::number(now)));
        QCOMPARE(held.freq[0], 1000.0f);
        QCOMPARE(which == 0 ? held.lpfFreq : held.hpfFreq, float(which == 0 ? lpfFreq : hpfFreq));
    }

    void dragQ_data()
    {
        QTest::addColumn<float>("startQ");
        QTest::addColumn<int>("dx");
        QTest::addColumn<float>("q");
        // 0.1 per pixel: 25 px right of the press adds 2.5 to 1.0. One pixel either way is too
        // little to count, and the result is held to 0.3 to 15, so 1 + 30 ends at 15 and 1 - 20 at
        // 0.3.
        QTest::newRow("25 px right") << 1.0f << 25 << 3.5f;
        QTest::newRow("1 px: unchanged") << 1.0f << 1 << 1.0f;
        QTest::newRow("1 px left: unchanged") << 1.0f << -1 << 1.0f;
        QTest::newRow("2 px right") << 1.0f << 2 << 1.2f;
        QTest::newRow("3 px right") << 1.0f << 3 << 1.3f;
        QTest::newRow("3 px right from 1.3") << 1.3f << 3 << 1.6f;
        QTest::newRow("12 px left") << 2.0f << -12 << 0.8f;
        QTest::newRow("far left") << 1.0f << -200 << 0.3f;
        QTest::newRow("far right") << 1.0f << 300 << 15.0f;
    }

    void dragQ()
    {
        QFETCH(float, startQ);
        QFETCH(int, dx);
        QFETCH(float, q);
        Chartview &chart = chartWith(makeBlock({ { 300, 3, startQ } }));
        QSignalSpy values(&chart, &Chartview::valueChange);
        const QPointF start = chart.handleSquare(0).center();
        pressAt(chart, start, Qt::RightButton);
        dragTo(chart, start + QPointF(dx, 30), Qt::RightButton);
        QCOMPARE(values.count(), 1);
        const GEQ_Param p = paramAt(values, 0);
        QCOMPARE(p.q, q);
        QCOMPARE(chart.getParams().q[0], q);
        QCOMPARE(p.gain, 3.0f); // the right button moves neither gain nor frequency
        QCOMPARE(int(p.freq), 300);
        QCOMPARE(int(p.band), 0);
    }

    void rightDragIgnored()
    {
        Chartview &chart = chartWith(makeBlock({ { 300, 3, 1 } }, 100, 1, 20000, 1));
        chart.setCrossoverHandlesSelectable(true, false);
        QSignalSpy values(&chart, &Chartview::valueChange);
        // The frequency lock blocks the Q drag as well.
        chart.setFrequencyLock(true);
        const QPointF band = chart.handleSquare(0).center();
        pressAt(chart, band, Qt::RightButton);
        dragTo(chart, band + QPointF(40, 0), Qt::RightButton);
        QCOMPARE(chart.getParams().q[0], 1.0f);

        chart.setFrequencyLock(false);
        const QPointF hpf = chart.handleSquare(ChartBandCount).center();
        pressAt(chart, hpf, Qt::RightButton);
        // The right button may select a crossover handle, but there is no Q to drag, so the move
        // that follows does nothing.
        QCOMPARE(selectedBandIndex, SelectionHpf);
        dragTo(chart, hpf + QPointF(40, 0), Qt::RightButton);
        // Both buttons at once is neither drag.
        pressAt(chart, band);
        dragTo(chart, band + QPointF(40, 20), Qt::LeftButton | Qt::RightButton);
        QCOMPARE(values.count(), 0);
        QCOMPARE(chart.getParams().hpfFreq, 100.0f);
    }

    void wheelSteps_data()
    {
        QTest::addColumn<float>("start");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QList<float>>("gains");
        // A notch of 120 is worth 0.2 dB. From 11.5 the third step would give 12.1 and is held at
        // 12; later notches change nothing but are still reported.
        QTest::newRow("up to the limit") << 11.5f << 120 << QList<float> { 11.7f, 11.9f, 12, 12, 12 };
        QTest::newRow("down to the limit") << -11.7f << -120 << QList<float> { -11.9f, -12, -12 };
        QTest::newRow("down from 0") << 0.0f << -120 << QList<float> { -0.2f, -0.4f };
    }

    void wheelSteps()
    {
        QFETCH(float, start);
        QFETCH(int, delta);
        QFETCH(QList<float>, gains);
        Chartview &chart = chartWith(makeBlock({ { 300, 0, 1 }, { 3000, start, 2 } }));
        chart.selectBand(1);
        QSignalSpy values(&chart, &Chartview::valueChange);
        QSignalSpy selects(&chart, &Chartview::selectChang);
        // The pointer at (100, 100) is far from the handle at 3 kHz: the wheel acts on the
        // selected band, not on what lies under it.
        for (int i = 0; i < gains.size(); ++i)
            wheelAt(chart, QPointF(100, 100), delta);
        QCOMPARE(values.count(), gains.size());
        QCOMPARE(selects.count(), gains.size());
        for (int i = 0; i < gains.size(); ++i) {
            const GEQ_Param p = paramAt(values, i);
            QVERIFY2(std::abs(p.gain - gains[i]) < 1e-4f, qPrintable(QString::number(p.gain)));
            QCOMPARE(int(p.band), 1);
            QCOMPARE(int(p.freq), 3000);
            QCOMPARE(p.q, 2.0f);
            QCOMPARE(selects.at(i).at(0).toInt(), 1);
        }
    }

    // The reported value is a registered type, so it also crosses a queued connection.
    void valueTravelsQueued()
    {
        Chartview &chart = chartWith(makeBlock({ { 300, 0, 1 }, { 3000, 1.5f, 2 } }));
        QList<GEQ_Param> received;
        // A queued connection copies the argument into an event, which needs GEQ_Param known to
        // the meta type system. Delivery waits for the event loop: nothing has arrived right after
        // the wheel, and QTRY_COMPARE then runs the loop.
        connect(&chart, &Chartview::valueChange, this,
                [&received](GEQ_Param p) { received << p; }, Qt::QueuedConnection);
        chart.selectBand(1);
        wheelAt(chart, QPointF(100, 100), 120);
        QVERIFY(received.isEmpty());
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(int(received[0].band), 1);
        QCOMPARE(int(received[0].freq), 3000);
        QVERIFY(std::abs(received[0].gain - 1.7f) < 1e-4f);
        QCOMPARE(received[0].q, 2.0f);
        QVERIFY(QMetaType::type("GEQ_Param") != QMetaType::UnknownType);
    }

    void wheelWithoutBand_data()
    {
        QTest::addColumn<int>("selection");
        QTest::newRow("nothing") << -1;
        // 100 and 200 are selection codes, not band numbers, and must not be used to index the
        // bands.
        QTest::newRow("high-pass") << 100;
        QTest::newRow("low-pass") << 200;
    }

    void wheelWithoutBand()
    {
        QFETCH(int, selection);
        Chartview &chart = chartWith(makeBlock({ { 300, 1, 1 } }));
        chart.selectBand(selection);
        QSignalSpy values(&chart, &Chartview::valueChange);
        QSignalSpy selects(&chart, &Chartview::selectChang);
        wheelAt(chart, QPointF(100, 100), 120);
        QCOMPARE(values.count(), 0);
        QCOMPARE(selects.count(), 0);
        QCOMPARE(chart.getParams().gain[0], 1.0f);
    }

    void selectedValueSetters()
    {
        Chartview &chart = chartWith(makeBlock({ { 300, 1, 1 }, { 3000, 2, 2 } }, 100, 1, 10000, 1));
        for (int selection : { -1, 100, 200 }) {
            chart.selectBand(selection);
            chart.setSelectedGain(-3.5f);
            chart.setSelectedQ(4);
            chart.setSelectedFreq(777);
        }
        ChartParamBlock held = chart.getParams();
        QCOMPARE(held.gain[0], 1.0f);
        QCOMPARE(held.gain[1], 2.0f);
        QCOMPARE(held.q[1], 2.0f);
        QCOMPARE(held.freq[1], 3000.0f);

        chart.selectBand(1);
        chart.setSelectedGain(-3.5f);
        chart.setSelectedQ(4);
        chart.setFrequencyLock(true);
        chart.setSelectedFreq(777);
        QCOMPARE(chart.getParams().freq[1], 3000.0f);
        chart.setFrequencyLock(false);
        // The fraction is cut off, not rounded: 777.9 is held as 777.
        chart.setSelectedFreq(777.9f);
        held = chart.getParams();
        QCOMPARE(held.gain[1], -3.5f);
        QCOMPARE(held.q[1], 4.0f);
        QCOMPARE(held.freq[1], 777.0f);
        // The band is redrawn in place.
        QVERIFY(std::abs(chart.handleSquare(1).center().x() - xOf(777)) <= 1);

        // A crossover value goes to the filter named, whichever handle is selected.
        chart.setCrossoverFreqValue(1, 5000);
        // Refused while a band is selected. With a crossover handle selected it is accepted, and
        // the first argument decides which filter changes, even when the other one is selected.
        QCOMPARE(chart.getParams().lpfFreq, 10000.0f);
        chart.selectBand(SelectionHpf);
        chart.setCrossoverFreqValue(1, 5000);
        QCOMPARE(chart.getParams().lpfFreq, 5000.0f);
        QCOMPARE(chart.getParams().hpfFreq, 100.0f);
        QVERIFY(std::abs(chart.handleSquare(ChartBandCount + 1).center().x() - xOf(5000)) <= 1);
    }

    void crossoverPlacement()
    {
        Chartview &chart = chartWith(makeBlock({ { 300, 1, 1 } }, 100, 1, 10000, 1));
        QCOMPARE(chart.setCrossoverPerMille(0, 500), 0); // nothing selected
        chart.selectBand(SelectionHpf);
        // Per mille of the logarithmic scale, returned as Hz: f = 20 x 1000^(p / 1000), so 0 is
        // 20, 1000 is 20000 and 500 is 632. More than 1000 counts as 1000.
        QCOMPARE(chart.setCrossoverPerMille(0, 0), 20);
        QCOMPARE(chart.setCrossoverPerMille(1, 1000), 20000);
        QCOMPARE(chart.setCrossoverPerMille(1, 5000), 20000);
        const int mid = chart.setCrossoverPerMille(0, 500); // the middle decade: ~632 Hz
        QVERIFY2(std::abs(mid - 632) <= 3, qPrintable(QString::number(mid)));
        QVERIFY(std::abs(chart.crossoverPerMille(0) - 500) <= 1);
        chart.setCrossoverFromX(0, 0);
        QCOMPARE(chart.getParams().hpfFreq, 20.0f);
        chart.setCrossoverFromX(0, int(xOf(1000)));
        // int() drops 0.78 px of the position, worth about 9 Hz at 1 kHz, hence the 10.
        QVERIFY(std::abs(chart.getParams().hpfFreq - 1000) <= 10);
    }

    void bandShapeWord()
    {
        Chartview &chart = chartWith(makeBlock({ { 300, 6, 1 }, { 1000, 0, 1 }, { 2000, 0, 1 },
                                                 { 5000, 0, 1 }, { 8000, 0, 1 }, { 9000, 0, 1 } }));
        chart.setBandType(0, BandShapeShelf);
        // Band 5 has no shelf, so its word stays 0, and reading a band beyond the range gives 0
        // too.
        chart.setBandType(5, BandShapeShelf);
        QCOMPARE(chart.bandType(0), BandShapeShelf);
        QCOMPARE(chart.bandType(5), 0);
        QCOMPARE(chart.bandType(99), 0);
        // The low shelf lifts the low end, where a peaking band would not.
        const QPolygonF &curve = chart.curvePoints();
        // The first curve point is near 20 Hz, far below the 300 Hz corner, where the shelf has
        // its full 6 dB.
        QVERIFY(std::abs(curve.first().y() - yOf(6)) < 0.5);
    }

    void bypassText()
    {
        // 20 Hz and 20 kHz put the crossover handles with their white centres at x = 25 and 655,
        // outside the counted box. The box begins at y = 80, below the white 0 dB line at 73.
        Chartview &chart = chartWith(makeBlock({ { 5000, 6, 1 } }, 20, 1, 20000, 1));
        const QRect centre(100, 80, 460, 70);
        QCOMPARE(brightPixels(chart.grab().toImage(), centre), 0);
        chart.setBypass(true);
        QVERIFY(chart.bypassShown());
        QVERIFY(brightPixels(chart.grab().toImage(), centre) > 500);
        chart.selectBand(0); // also drawn over a selection
        QVERIFY(brightPixels(chart.grab().toImage(), centre) > 500);
        chart.setBypass(false);
        QCOMPARE(brightPixels(chart.grab().toImage(), centre), 0);
    }

    void drawingSuspended()
    {
        Chartview &chart = chartWith(makeBlock({ { 5000, 6, 1 } }));
        chart.selectBand(0);
        chart.setDrawingEnabled(false);
        const QImage before = chart.framePicture().toImage();
        chart.setBypass(true);
        chart.selectBand(SelectionNone);
        QCOMPARE(chart.framePicture().toImage(), before);
        chart.selectBand(0);
        chart.setDrawingEnabled(true);
        // Turning drawing on again drops the selection made meanwhile and paints a fresh frame, in
        // which the bypass set during the pause appears.
        QCOMPARE(selectedBandIndex, -1);
        QVERIFY(chart.framePicture().toImage() != before);
        QVERIFY(brightPixels(chart.framePicture().toImage(), QRect(100, 80, 460, 70)) > 500);
    }

    // A handle that is no longer drawn cannot be picked where it was last seen.
    void hiddenHandleNotPicked()
    {
        Chartview &chart = chartWith(makeBlock({ { 5000, 6, 1 } }, 100, 1, 20000, 1));
        chart.setCrossoverHandlesSelectable(true, true);
        // Noted while the handle is still drawn, because a hidden one has no square to press on.
        const QPointF hpf = chart.handleSquare(ChartBandCount).center();
        chart.setHpfHandleVisible(false);
        chart.setBypass(false);
        pressAt(chart, hpf);
        QCOMPARE(selectedBandIndex, -1);
    }

    // The selection belongs to all charts; a resize keeps it.
    void sharedSelection()
    {
        Chartview &first = chartWith(makeBlock({ { 300, 0, 1 }, { 3000, 0, 1 } }));
        Chartview second;
        second.setParams(makeBlock({ { 300, 0, 1 }, { 3000, 0, 1 } }));
        pressAt(first, first.handleSquare(1).center());
        QCOMPARE(second.selectedBand(), 1);
        first.resize(700, 220);
        QCOMPARE(first.selectedBand(), 1);
        // The handle squares are recomputed for the new size: a 0 dB band has to lie on the zero
        // line of the new layout.
        QVERIFY(std::abs(first.handleSquare(1).center().y() - first.zeroLineY()) <= 1);
    }
};

QTEST_MAIN(TestChartview)
#include "test_chartview.moc"
