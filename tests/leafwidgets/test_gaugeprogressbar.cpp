/*
 * Drives a round gauge from outside, through its setters, its valueChanged signal, simulated mouse
 * and wheel input and its rendered pixels, and compares the results with fixed expectations. Most
 * tests have a _data twin that QtTest calls first; the test body then runs once per row and reads
 * the columns with QFETCH, so column names and types must agree in both functions. Each row builds
 * a fresh gauge, which keeps one case from affecting the next. Signal spies are attached only
 * after the starting state is set, so they count just what the step under test sends.
 */
#include "widgets/gaugeprogressbar.h"
#include "widgets/widgettestutil.h"

#include <QSignalSpy>
#include <QtTest>

#include <climits>
#include <cmath>

using namespace WidgetTest;

namespace {

// Picks the setter a rangeChanges row calls. RangeInt is kept apart from Range so that setRange is
// exercised with int arguments as well as with doubles.
enum class RangeCall { Range, RangeInt, Min, Max };

// A 201 x 201 gauge, so its centre pixel is (100, 100), in a larger window that lets
// the mouse enter and leave it.
struct GaugeWindow
{
    // Must stay declared before gauge, whose initializer takes this window's address. As the
    // parent it also deletes the gauge, so nothing here frees that pointer.
    QWidget window;
    GaugeProgressBar *gauge = new GaugeProgressBar(&window);

    // The gauge gets 50 px of bare window on each side, which is what puts the point (5, 5) used
    // by leave() outside it whatever the side. An odd side gives a true middle pixel: for 201 the
    // rect runs from 0 to 200 and its centre is 100.
    explicit GaugeWindow(int side = 201)
    {
        window.resize(side + 100, side + 100);
        gauge->setGeometry(50, 50, side, side);
    }

    void enter() { move(gauge, gauge->rect().center()); }
    void leave() { move(&window, QPoint(5, 5)); }
};

bool isRed(QRgb pixel)
{
    // Thresholds instead of an exact match, because a blended edge pixel belongs to neither
    // colour: half red and half black has a red part near 128 and fails here.
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
}

// Along the row through the centre, to the right: where the centre disc (red) ends
// and where the ring (blue) begins, in pixels from the centre. With a 200 px gauge
// a logical unit is a pixel.
QPair<int, int> discEdges(GaugeProgressBar *gauge)
{
    const QImage image = gauge->grab().toImage();
    const int cy = image.height() / 2;
    const int cx = image.width() / 2;
    // -1 stands for an edge that was not found. It is far outside the tolerance the hover test
    // applies, so a picture without a disc edge or a ring fails there and is not mistaken for a
    // small size.
    int discEnd = -1;
    int ringStart = -1;
    for (int x = cx; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, cy);
        if (discEnd < 0 && !isRed(pixel))
            discEnd = x - cx;
        // Looks at the same pixel that may just have ended the disc, so if the ring touched the
        // disc both edges would come out equal. Blue is accepted only once the disc has ended.
        if (discEnd >= 0 && isBlue(pixel)) {
            ringStart = x - cx;
            break;
        }
    }
    return qMakePair(discEnd, ringStart);
}

} // namespace

// addColumn and QFETCH carry the enum inside a QVariant, which needs it known to the metatype
// system. The macro specializes a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(RangeCall)

class TestGaugeProgressBar : public QObject
{
    Q_OBJECT
private slots:
    void setValue_data();
    void setValue();
    void rangeChanges_data();
    void rangeChanges();
    void pressSetsValueFromAngle_data();
    void pressSetsValueFromAngle();
    void dragFollowsPointerOnlyWhilePressed();
    void wheelSteps_data();
    void wheelSteps();
    void hoverShrinksAndRestoresDiscs();
};

// Rows with emitted set to false never have their reported and stored columns read; the zeros
// there are fillers, and the test compares with the value before the call instead.
void TestGaugeProgressBar::setValue_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("input");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<int>("reported");
    QTest::addColumn<double>("stored");

    QTest::newRow("fraction truncated") << 0.0 << 100.0 << 37.9 << true << 37 << 37.9;
    // Tells truncation from rounding down: floor would report -38 here, while cutting the fraction
    // gives -37.
    QTest::newRow("negative fraction truncated toward zero")
        << -50.0 << 50.0 << -37.9 << true << -37 << -37.9;
    QTest::newRow("upper end") << 0.0 << 100.0 << 100.0 << true << 100 << 100.0;
    QTest::newRow("above the range") << 0.0 << 100.0 << 100.5 << false << 0 << 0.0;
    QTest::newRow("below the range") << 0.0 << 100.0 << -0.1 << false << 0 << 0.0;
    QTest::newRow("unchanged") << 0.0 << 100.0 << 0.0 << false << 0 << 0.0;
    // NaN compares false with both ends, so a check written only as "below min or above max" would
    // let it through. This row holds the gauge to refusing it.
    QTest::newRow("not a number") << 0.0 << 100.0 << double(NAN) << false << 0 << 0.0;
    // 5e9 does not fit an int, so the signal carries INT_MAX (2147483647), while the getter still
    // returns the full 5e9.
    QTest::newRow("beyond int saturates") << 0.0 << 1e10 << 5e9 << true << INT_MAX << 5e9;
}

// The signal carries the value truncated toward zero; rejected values leave the
// gauge and its signal alone.
void TestGaugeProgressBar::setValue()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, input);
    QFETCH(bool, emitted);
    QFETCH(int, reported);
    QFETCH(double, stored);

    GaugeProgressBar gauge;
    gauge.setRange(min, max);
    // Read after setRange, because a new range may itself move the value.
    const double before = gauge.getValue();
    QSignalSpy spy(&gauge, &GaugeProgressBar::valueChanged);
    gauge.setValue(input);

    QCOMPARE(spy.count(), emitted ? 1 : 0);
    if (emitted) {
        QCOMPARE(spy.at(0).at(0).toInt(), reported);
        QCOMPARE(gauge.getValue(), stored);
    } else {
        QCOMPARE(gauge.getValue(), before);
    }
}

// The columns a and b are the arguments of the call, min and max the range expected after it. Min
// and Max calls use only a, so their b is a filler. The rows for ignored calls expect 0 and 100
// back, which also fixes the range a new gauge starts with.
void TestGaugeProgressBar::rangeChanges_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<RangeCall>("call");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("valueAfter");
    QTest::addColumn<QList<int>>("reported");

    QTest::newRow("empty range ignored")
        << 40.0 << RangeCall::Range << 10.0 << 10.0 << 0.0 << 100.0 << 40.0 << QList<int>();
    QTest::newRow("reversed range ignored")
        << 40.0 << RangeCall::Range << 20.0 << 10.0 << 0.0 << 100.0 << 40.0 << QList<int>();
    QTest::newRow("infinite bound ignored")
        << 40.0 << RangeCall::Range << 0.0 << double(INFINITY) << 0.0 << 100.0 << 40.0 << QList<int>();
    // setMinValue(100) against a maximum of 100 would leave an empty range, so it is refused just
    // as setRange(10, 10) is.
    QTest::newRow("minimum at the maximum ignored")
        << 40.0 << RangeCall::Min << 100.0 << 0.0 << 0.0 << 100.0 << 40.0 << QList<int>();
    QTest::newRow("maximum at the minimum ignored")
        << 40.0 << RangeCall::Max << 0.0 << 0.0 << 0.0 << 100.0 << 40.0 << QList<int>();
    QTest::newRow("value inside keeps")
        << 40.0 << RangeCall::Range << 20.0 << 60.0 << 20.0 << 60.0 << 40.0 << QList<int>();
    QTest::newRow("lower maximum pulls the value down")
        << 80.0 << RangeCall::Range << 0.0 << 50.0 << 0.0 << 50.0 << 50.0 << QList<int> { 50 };
    // The value is moved to exactly 90.5, but the signal has an int argument and reports 90.
    QTest::newRow("higher minimum pulls the value up")
        << 40.0 << RangeCall::Min << 90.5 << 0.0 << 90.5 << 100.0 << 90.5 << QList<int> { 90 };
    QTest::newRow("lower maximum through setMaxValue")
        << 80.0 << RangeCall::Max << 30.0 << 0.0 << 0.0 << 30.0 << 30.0 << QList<int> { 30 };
    QTest::newRow("int form")
        << 80.0 << RangeCall::RangeInt << 20.0 << 20000.0 << 20.0 << 20000.0 << 80.0 << QList<int>();
}

// A value the new range leaves outside is pulled to the nearer end and reported, so
// the ring never shows a value beyond its scale.
void TestGaugeProgressBar::rangeChanges()
{
    QFETCH(double, value);
    QFETCH(RangeCall, call);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, valueAfter);
    QFETCH(QList<int>, reported);

    GaugeProgressBar gauge;
    gauge.setValue(value);
    QSignalSpy spy(&gauge, &GaugeProgressBar::valueChanged);
    switch (call) {
    case RangeCall::Range:
        gauge.setRange(a, b);
        break;
    case RangeCall::RangeInt:
        // The casts select the int arguments; without them this case would repeat the one above.
        gauge.setRange(int(a), int(b));
        break;
    case RangeCall::Min:
        gauge.setMinValue(a);
        break;
    case RangeCall::Max:
        gauge.setMaxValue(a);
        break;
    }

    QCOMPARE(gauge.getMinValue(), min);
    QCOMPARE(gauge.getMaxValue(), max);
    QCOMPARE(gauge.getValue(), valueAfter);
    // Gathering every reported value into one list checks number, order and content together; an
    // empty expected list means that no signal may be sent.
    QList<int> got;
    for (const QList<QVariant> &args : spy)
        got << args.at(0).toInt();
    QCOMPARE(got, reported);
}

// Positions are measured clockwise from straight down: left is 90 degrees, above 180, right 270.
// On a full turn the share of the range is that angle over 360, so (160, 40), up and to the right
// at 225 degrees, gives 225 / 360 * 100 = 62.5. Equal gaps of 45 degrees leave a scale of 270 that
// starts at 45. In the rows marked unchanged the expected value is simply the start value.
void TestGaugeProgressBar::pressSetsValueFromAngle_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("startAngle");
    QTest::addColumn<int>("endAngle");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<double>("expected");

    // Centre (100, 100); the start value is 50 (or 1000 on the audio range).
    QTest::newRow("full turn, above: middle") << 0.0 << 100.0 << 0 << 0 << QPoint(100, 10) << 50.0;
    QTest::newRow("full turn, left: a quarter") << 0.0 << 100.0 << 0 << 0 << QPoint(10, 100) << 25.0;
    QTest::newRow("full turn, right: three quarters")
        << 0.0 << 100.0 << 0 << 0 << QPoint(190, 100) << 75.0;
    QTest::newRow("full turn, upper right: five eighths")
        << 0.0 << 100.0 << 0 << 0 << QPoint(160, 40) << 62.5;
    // Left is 90 degrees, 45 past the start of a 270 degree scale: 45 / 270 = 1/6 of the range,
    // about 16.67.
    QTest::newRow("270 degrees, left: a sixth")
        << 0.0 << 100.0 << 45 << 45 << QPoint(10, 100) << 100.0 / 6;
    // The point lies 60 px left of and 60 px below the centre, which is 45 degrees and so exactly
    // where the scale begins.
    QTest::newRow("270 degrees, start of the scale")
        << 0.0 << 100.0 << 45 << 45 << QPoint(40, 160) << 0.0;
    QTest::newRow("270 degrees, gap at the bottom: unchanged")
        << 0.0 << 100.0 << 45 << 45 << QPoint(100, 190) << 50.0;
    QTest::newRow("uneven gaps, above") << 0.0 << 100.0 << 30 << 90 << QPoint(100, 10) << 50.0;
    // Three quarters of the 19980 wide range, counted from its minimum of 20: 20 + 14985 = 15005.
    QTest::newRow("audio range, right")
        << 20.0 << 20000.0 << 0 << 0 << QPoint(190, 100) << 20.0 + 19980.0 * 0.75;
    // Two gaps of 180 degrees use up the whole turn and leave a scale of length zero to divide by;
    // the 200 degree gaps below leave a negative one. Neither may move the value.
    QTest::newRow("no scale left: unchanged") << 0.0 << 100.0 << 180 << 180 << QPoint(190, 100) << 50.0;
    QTest::newRow("gaps overlapping: unchanged") << 0.0 << 100.0 << 200 << 200 << QPoint(100, 10) << 50.0;
}

void TestGaugeProgressBar::pressSetsValueFromAngle()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, startAngle);
    QFETCH(int, endAngle);
    QFETCH(QPoint, point);
    QFETCH(double, expected);

    GaugeWindow w;
    w.gauge->setRange(min, max);
    // A minimum of 20 marks the audio row. The start value has to lie inside the range, since
    // setValue ignores one that does not.
    w.gauge->setValue(min == 20.0 ? 1000.0 : 50.0);
    w.gauge->setStartAngle(startAngle);
    w.gauge->setEndAngle(endAngle);
    QVERIFY(showActive(&w.window));
    QSignalSpy spy(w.gauge, &GaugeProgressBar::valueChanged);

    press(w.gauge, point);
    release(w.gauge, point);

    // An absolute tolerance is needed because the value comes out of an angle calculation.
    // QCOMPARE on doubles is relative, so a result a hair away from an expected 0 would fail it.
    QVERIFY2(std::abs(w.gauge->getValue() - expected) < 1e-6,
             qPrintable(QString::number(w.gauge->getValue())));
    // A press that lands on the start value sends nothing, as when a full turn is pressed straight
    // above and gives 50 again. Otherwise there is exactly one signal, so the release at the same
    // point must not add another.
    QCOMPARE(spy.count(), w.gauge->getValue() == (min == 20.0 ? 1000.0 : 50.0) ? 0 : 1);
}

// The move to the right-hand point, worth 75, is made before the press, during the drag and after
// the release; only the one during the drag may change the value.
void TestGaugeProgressBar::dragFollowsPointerOnlyWhilePressed()
{
    GaugeWindow w;
    QVERIFY(showActive(&w.window));
    QSignalSpy spy(w.gauge, &GaugeProgressBar::valueChanged);

    move(w.gauge, QPoint(190, 100));
    QCOMPARE(w.gauge->getValue(), 0.0);

    press(w.gauge, QPoint(100, 10));
    QCOMPARE(w.gauge->getValue(), 50.0);
    move(w.gauge, QPoint(190, 100));
    QCOMPARE(w.gauge->getValue(), 75.0);
    move(w.gauge, QPoint(10, 100));
    QCOMPARE(w.gauge->getValue(), 25.0);
    release(w.gauge, QPoint(10, 100));

    move(w.gauge, QPoint(190, 100));
    QCOMPARE(w.gauge->getValue(), 25.0);
    // The three changes are 50 from the press, then 75 and 25 from the moves. The release at the
    // last position and the moves with no button held add none.
    QCOMPARE(spy.count(), 3);
}

// Two step rules are covered. The range 20 to 20000 follows a scale of set points that lie further
// apart at higher values, while the other ranges here move by 1. Both stop at the ends of the
// range.
void TestGaugeProgressBar::wheelSteps_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("expected");

    // At 150 the spacing of the scale changes, so the two directions differ: up goes 2 to 152,
    // down goes 1 to 149. The same holds at 500, with 3 up and 2 down.
    QTest::newRow("scale: 150 up (2 Hz above 150)") << 20.0 << 20000.0 << 150.0 << 120 << 152.0;
    QTest::newRow("scale: 150 down (1 Hz below)") << 20.0 << 20000.0 << 150.0 << -120 << 149.0;
    QTest::newRow("scale: 100 up") << 20.0 << 20000.0 << 100.0 << 120 << 101.0;
    QTest::newRow("scale: 500 up (3 Hz)") << 20.0 << 20000.0 << 500.0 << 120 << 503.0;
    QTest::newRow("scale: 500 down (2 Hz)") << 20.0 << 20000.0 << 500.0 << -120 << 498.0;
    QTest::newRow("scale: 1400 up (4 Hz)") << 20.0 << 20000.0 << 1400.0 << 120 << 1404.0;
    QTest::newRow("scale: 4000 up (10 Hz)") << 20.0 << 20000.0 << 4000.0 << 120 << 4010.0;
    QTest::newRow("scale: off the scale snaps to the next point")
        << 20.0 << 20000.0 << 1000.0 << 120 << 1001.0;
    // The fraction is dropped before the step is taken: 150.7 counts as 150 and goes to 152, not
    // 152.7.
    QTest::newRow("scale: fraction counts by its whole hertz")
        << 20.0 << 20000.0 << 150.7 << 120 << 152.0;
    QTest::newRow("scale: 20 down stays") << 20.0 << 20000.0 << 20.0 << -120 << 20.0;
    QTest::newRow("scale: 20000 up stays") << 20.0 << 20000.0 << 20000.0 << 120 << 20000.0;
    QTest::newRow("scale: 19990 up") << 20.0 << 20000.0 << 19990.0 << 120 << 20000.0;
    QTest::newRow("scale: any size of notch is one step") << 20.0 << 20000.0 << 150.0 << 360 << 152.0;
    // One more at the top of the range is enough to leave the scale: 150 now goes to 151 instead
    // of 152.
    QTest::newRow("other range: 150 up by 1") << 20.0 << 20001.0 << 150.0 << 120 << 151.0;
    QTest::newRow("0..100: 50 up") << 0.0 << 100.0 << 50.0 << 120 << 51.0;
    QTest::newRow("0..100: 50 down") << 0.0 << 100.0 << 50.0 << -120 << 49.0;
    QTest::newRow("0..100: 100 up stays") << 0.0 << 100.0 << 100.0 << 120 << 100.0;
    QTest::newRow("0..100: 0 down stays") << 0.0 << 100.0 << 0.0 << -120 << 0.0;
    // A full step would reach 100.5, which setValue would ignore, leaving the gauge stuck at 99.5.
    // The step has to be cut to the end of the range first.
    QTest::newRow("0..100: 99.5 up to the top") << 0.0 << 100.0 << 99.5 << 120 << 100.0;
    QTest::newRow("0..100: 0.5 down to the bottom") << 0.0 << 100.0 << 0.5 << -120 << 0.0;
}

void TestGaugeProgressBar::wheelSteps()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, start);
    QFETCH(int, delta);
    QFETCH(double, expected);

    GaugeWindow w;
    w.gauge->setRange(min, max);
    w.gauge->setValue(start);
    // Makes sure the start value was accepted; a refused one would make the comparison after the
    // wheel step meaningless.
    QCOMPARE(w.gauge->getValue(), start);
    QSignalSpy spy(w.gauge, &GaugeProgressBar::valueChanged);

    wheel(w.gauge, delta);

    QCOMPARE(w.gauge->getValue(), expected);
    QCOMPARE(spy.count(), expected == start ? 0 : 1);
}

// Resting discs are 80 (centre) and 85 (cover) units; hovered 70 and 75; leaving
// brings them back. Each edge is read along the centre row, within a pixel. Any
// easing curve the gauge may pick ends at the same sizes.
void TestGaugeProgressBar::hoverShrinksAndRestoresDiscs()
{
    GaugeWindow w(200);
    // The colours make both edges readable whatever the gauge's value: red at both ends of the
    // disc's gradient, blue for the filled and the unfilled part of the ring, black for the gap
    // between them. The pointer is hidden so that it cannot cross the row being read.
    w.gauge->setShowPointer(false);
    w.gauge->setBgColor(Qt::black);
    w.gauge->setProgressColor(Qt::blue);
    w.gauge->setProgressBgColor(Qt::blue);
    w.gauge->setCircleColorStart(Qt::red);
    w.gauge->setCircleColorEnd(Qt::red);
    // Called by name through the meta-object system; invokeMethod returns false if no such
    // invokable method exists, which fails the test here.
    QVERIFY(QMetaObject::invokeMethod(w.gauge, "setEasingCurve"));
    QVERIFY(showActive(&w.window));
    w.leave();

    auto near = [](QPair<int, int> got, int disc, int cover) {
        return std::abs(got.first - disc) <= 1 && std::abs(got.second - cover) <= 1;
    };
    QVERIFY(near(discEdges(w.gauge), 80, 85));

    w.enter();
    // Polls until the sizes match, since the animation needs the event loop to run and its length
    // is not fixed here.
    QTRY_VERIFY_WITH_TIMEOUT(near(discEdges(w.gauge), 70, 75), 10000);
    // An easing curve may pass through the target and swing beyond it, so a single match proves
    // little. After the wait the sizes must still be the same.
    QTest::qWait(400);
    QVERIFY(near(discEdges(w.gauge), 70, 75));

    w.leave();
    QTRY_VERIFY_WITH_TIMEOUT(near(discEdges(w.gauge), 80, 85), 10000);
    QTest::qWait(400);
    const QPair<int, int> rest = discEdges(w.gauge);
    QVERIFY2(near(rest, 80, 85), qPrintable(QStringLiteral("%1 %2").arg(rest.first).arg(rest.second)));
    // The animation only times the sizes; it leaves no property behind on the gauge.
    QVERIFY(w.gauge->dynamicPropertyNames().isEmpty());
}

// Supplies main() and the application object that has to exist before any widget is built. The moc
// include after it is needed because the Q_OBJECT class is defined in this .cpp and not in a
// header.
QTEST_MAIN(TestGaugeProgressBar)
#include "test_gaugeprogressbar.moc"
