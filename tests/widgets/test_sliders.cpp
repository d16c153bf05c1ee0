/*
 * Exercises two slider widgets by sending mouse, wheel and key events to them and checking the
 * value, the signals and, for groove presses, the repeat timer that follow. Most cases for the
 * vertical slider build a GainSliderWindow, which turns a value into a pixel through the style, so
 * the expected positions do not come from the slider's own conversion. Slots whose names end in
 * _data fill a table, and the slot of the same name runs once per row, reading its columns with
 * QFETCH. Each run builds its own widgets, so nothing carries over between rows. Limits and steps
 * are set first, then the window is usually shown, and only then are events sent.
 */
#include "widgets/dslider.h"
#include "widgets/hslider.h"
#include "widgettestutil.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QtTest>

using namespace WidgetTest;

namespace {

// Exposes the style option so a test can find the pixel of a value on its own.
class ProbeSlider : public DSlider
{
public:
    using DSlider::DSlider;
    using DSlider::initStyleOption;
};

// The band editor's arrangement: vertical, 0..120, page step 1, in a window whose
// first focus goes to another field.
struct GainSliderWindow
{
    // Must stay the first member: the two widgets below are created with it as parent, and members
    // are built in declaration order. The window deletes both children, so the raw pointers own
    // nothing.
    QWidget window;
    QLineEdit *other;
    ProbeSlider *slider;

    GainSliderWindow()
        : other(new QLineEdit(&window))
        , slider(new ProbeSlider(&window))
    {
        other->setGeometry(0, 0, 30, 20);
        window.resize(120, 340);
        slider->setOrientation(Qt::Vertical);
        // 300 pixels for 121 values leaves neighbouring values on different pixels with a handle
        // of ordinary size. The tests that aim at one exact value depend on that.
        slider->setGeometry(40, 20, 40, 300);
        slider->setMaximum(120);
        slider->setPageStep(1);
    }

    // Filled afresh on each call, so the rectangles derived from it follow the slider's current
    // value and range.
    QStyleOptionSlider option() const
    {
        QStyleOptionSlider opt;
        slider->initStyleOption(&opt);
        return opt;
    }

    QRect subControl(QStyle::SubControl part) const
    {
        const QStyleOptionSlider opt = option();
        return slider->style()->subControlRect(QStyle::CC_Slider, &opt, part, slider);
    }

    QRect grooveRect() const { return subControl(QStyle::SC_SliderGroove); }
    QRect handleRect() const { return subControl(QStyle::SC_SliderHandle); }

    // The point where the handle's centre stands when the slider shows this value.
    QPoint pointOf(int value) const
    {
        const QRect groove = grooveRect();
        const QRect handle = handleRect();
        const int first = groove.y();
        // The distance the handle's top edge can travel. QRect::bottom() is the last row inside
        // the rectangle, hence the + 1: a groove from 0 to 299 with a handle 20 high gives 299 -
        // 20 + 1 = 280.
        const int span = groove.bottom() - handle.height() + 1 - first;
        // With that span of 280 and upsideDown set, value 90 of 0..120 lies 30 from the top end,
        // so the handle's top is at 30 * 280 / 120 = 70. The last term adds the half handle, 9, to
        // give the centre at 79.
        const int y = first
            + QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), value, span,
                                              option().upsideDown)
            + (handle.center().y() - handle.y());
        return QPoint(groove.center().x(), y);
    }

    QPoint handleCentre() const { return handleRect().center(); }

    // Finds the timer by type among the slider's children. Qt's own auto-repeat does not use a
    // QTimer object, so it cannot be mistaken for this one. Callers use the result unchecked, so
    // the slider must have such a child.
    QTimer *repeatTimer() const { return slider->findChild<QTimer *>(); }
};

// Takes the first argument of each recorded emission, in order, so the spied signal needs at least
// one argument that converts to int.
QList<int> intsOf(const QSignalSpy &spy)
{
    QList<int> values;
    for (const QList<QVariant> &args : spy)
        values << args.at(0).toInt();
    return values;
}

} // namespace

class TestSliders : public QObject
{
    Q_OBJECT
private slots:
    void pixelPosRoundTrips();
    void groovePressSteps_data();
    void groovePressSteps();
    void grooveBelowIsQtPaging();
    void dragStopsAtOwnMaximum_data();
    void dragStopsAtOwnMaximum();
    void dsliderWheel_data();
    void dsliderWheel();
    void capStartsAtMaximum();
    void setStep_data();
    void setStep();
    void dsliderKeys_data();
    void dsliderKeys();
    void ticks_data();
    void ticks();
    void hsliderWheel_data();
    void hsliderWheel();
    void hsliderKeys_data();
    void hsliderKeys();
    void focusSignals();
};

// The pixel of a value, found from the style, maps back to that value.
void TestSliders::pixelPosRoundTrips()
{
    GainSliderWindow w;
    QVERIFY(showActive(&w.window));
    // pointOf() gives the handle's centre, while the conversion is expected to work from the
    // handle's top edge, so this difference is taken off again.
    const int centreOffset = w.handleCentre().y() - w.handleRect().y();
    // Both ends are tested with their direct neighbours, where a rounding error of one pixel would
    // show first.
    for (int value : { 0, 1, 40, 60, 80, 119, 120 })
        QCOMPARE(w.slider->pixelPosToRangeValue(w.pointOf(value).y() - centreOffset), value);
}

void TestSliders::groovePressSteps_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("pageStep");
    QTest::addColumn<int>("ownMaximum");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    QTest::newRow("one unit per tick up to the click") << 60 << 80 << 1 << 120 << 61 << 80;
    // The click at 100 lies beyond the own maximum, so the steps 61, 62 and so on end at 66.
    QTest::newRow("stops at own maximum") << 60 << 100 << 1 << 66 << 61 << 66;
    QTest::newRow("page step larger than the distance") << 60 << 66 << 10 << 120 << 66 << 66;
    // 60 goes to 65, 70 and then 72: the last step is cut from 5 to 2 so that it does not pass the
    // click.
    QTest::newRow("page steps, last one short") << 60 << 72 << 5 << 120 << 65 << 72;
}

// Holding the groove above the handle steps toward the click every 100 ms and never
// past the click or the own maximum; the release stops the timer.
void TestSliders::groovePressSteps()
{
    QFETCH(int, start);
    QFETCH(int, clicked);
    QFETCH(int, pageStep);
    QFETCH(int, ownMaximum);
    QFETCH(int, first);
    QFETCH(int, last);

    GainSliderWindow w;
    w.slider->setPageStep(pageStep);
    w.slider->setOwnMaximum(ownMaximum);
    w.slider->setValue(start);
    QVERIFY(showActive(&w.window));
    // Created after the starting value is set, so it records only the changes the press causes.
    QSignalSpy values(w.slider, &QAbstractSlider::valueChanged);

    const QPoint at = w.pointOf(clicked);
    press(w.slider, at);
    // The first step is due with the press itself, not with the first tick of the timer.
    QCOMPARE(w.slider->value(), first);
    // Twenty steps of 100 ms need about two seconds; the long limit only leaves room for a slow
    // machine.
    QTRY_COMPARE_WITH_TIMEOUT(w.slider->value(), last, 20000);
    // Long enough for about three more ticks, so a step past the target would show.
    QTest::qWait(350);
    QCOMPARE(w.slider->value(), last);
    QVERIFY(w.repeatTimer()->isActive()); // held: the timer runs on at the target

    // Rebuilds the whole series of values, so a skipped, repeated or overshooting step fails even
    // if the final value is right. The page step must be positive or this loop would not end.
    QList<int> expected;
    for (int v = start; v < last;) {
        v = qMin(last, v + pageStep);
        expected << v;
    }
    QCOMPARE(intsOf(values), expected);

    release(w.slider, at);
    QVERIFY(!w.repeatTimer()->isActive());
    QTest::qWait(250);
    QCOMPARE(w.slider->value(), last);
}

// Below the handle the press is Qt's own paging toward the click, not the stepping.
void TestSliders::grooveBelowIsQtPaging()
{
    GainSliderWindow w;
    w.slider->setValue(60);
    QVERIFY(showActive(&w.window));
    const QPoint at = w.pointOf(40);
    press(w.slider, at);
    // The value is only bounded, not fixed, because how far the press moves it is left to Qt:
    // anything from 40 to 59 passes.
    QVERIFY(w.slider->value() < 60);
    QVERIFY(w.slider->value() >= 40);
    QVERIFY(!w.repeatTimer()->isActive());
    release(w.slider, at);
    QVERIFY(w.slider->value() >= 40);
}

void TestSliders::dragStopsAtOwnMaximum_data()
{
    QTest::addColumn<int>("ownMaximum");
    QTest::addColumn<int>("dragTo");
    QTest::addColumn<int>("expected");

    QTest::newRow("below the cap") << 100 << 90 << 90;
    QTest::newRow("past the cap") << 100 << 115 << 100;
    QTest::newRow("down") << 100 << 20 << 20;
}

void TestSliders::dragStopsAtOwnMaximum()
{
    QFETCH(int, ownMaximum);
    QFETCH(int, dragTo);
    QFETCH(int, expected);

    GainSliderWindow w;
    w.slider->setOwnMaximum(ownMaximum);
    w.slider->setValue(60);
    QVERIFY(showActive(&w.window));

    // Grab the handle off its centre: the offset is kept while dragging.
    const QPoint grab = w.handleCentre() + QPoint(0, 2);
    press(w.slider, grab);
    // Grabbing the handle must not move it, even though the press is two pixels off its centre.
    QCOMPARE(w.slider->value(), 60);
    // The same two pixels are added to the target, so the handle's centre lands on the point of
    // dragTo. Without them the result could be off by a value.
    move(w.slider, w.pointOf(dragTo) + QPoint(0, 2));
    QCOMPARE(w.slider->value(), expected);
    release(w.slider, w.pointOf(dragTo) + QPoint(0, 2));
    QCOMPARE(w.slider->value(), expected);
}

void TestSliders::dsliderWheel_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("ownMaximum");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expected");

    QTest::newRow("up by the step") << 50 << 3 << 120 << 120 << 53;
    // 98 + 5 would be 103, so the step is cut to end on the cap of 100.
    QTest::newRow("up stops at own maximum") << 98 << 5 << 100 << 120 << 100;
    QTest::newRow("up at own maximum") << 100 << 1 << 100 << 120 << 100;
    QTest::newRow("down by the step") << 50 << 3 << 120 << -120 << 47;
    QTest::newRow("down at the minimum") << 0 << 1 << 120 << -120 << 0;
    QTest::newRow("zero delta counts as down") << 50 << 1 << 120 << 0 << 49;
}

// The gain slider takes the wheel without focus.
void TestSliders::dsliderWheel()
{
    QFETCH(int, value);
    QFETCH(int, step);
    QFETCH(int, ownMaximum);
    QFETCH(int, delta);
    QFETCH(int, expected);

    GainSliderWindow w;
    w.slider->setStep(step);
    w.slider->setOwnMaximum(ownMaximum);
    w.slider->setValue(value);
    QVERIFY(showActive(&w.window));
    // Makes sure the case really is the unfocused one; with focus on the slider the row would
    // prove less than it claims.
    QVERIFY(!w.slider->hasFocus());
    wheel(w.slider, delta);
    QCOMPARE(w.slider->value(), expected);
}

// A slider that never had setMaximum called caps at its own range, not at garbage.
void TestSliders::capStartsAtMaximum()
{
    // Built by hand because GainSliderWindow calls setMaximum(), which this case must avoid.
    QWidget window;
    window.resize(60, 240);
    DSlider *slider = new DSlider(&window);
    slider->setOrientation(Qt::Vertical);
    slider->setGeometry(10, 10, 40, 220);
    slider->setValue(slider->maximum());
    QVERIFY(showActive(&window));

    wheel(slider, 120);
    QCOMPARE(slider->value(), slider->maximum());
    // Starting at the maximum shows that the wheel neither passes it nor pulls the value down;
    // starting one below shows that the last unit can still be reached.
    slider->setValue(slider->maximum() - 1);
    wheel(slider, 120);
    QCOMPARE(slider->value(), slider->maximum());
}

void TestSliders::setStep_data()
{
    QTest::addColumn<int>("newStep");
    QTest::addColumn<int>("expectedStep");

    QTest::newRow("zero refused") << 0 << 4;
    QTest::newRow("negative refused") << -3 << 4;
    QTest::newRow("same step") << 4 << 4;
    QTest::newRow("new step") << 7 << 7;
}

// The step is read from its effect on one wheel turn. Starting from step 4, a refused value still
// moves 50 to 54, while an accepted 7 moves it to 57.
void TestSliders::setStep()
{
    QFETCH(int, newStep);
    QFETCH(int, expectedStep);

    GainSliderWindow w;
    w.slider->setStep(4);
    w.slider->setStep(newStep);
    w.slider->setValue(50);
    wheel(w.slider, 120);
    QCOMPARE(w.slider->value(), 50 + expectedStep);
}

void TestSliders::dsliderKeys_data()
{
    QTest::addColumn<int>("key");
    // An empty name means that neither signal may be emitted.
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("expected");

    // Own maximum 70 of 120, value 70: the keys Qt handles are not capped.
    QTest::newRow("Left") << int(Qt::Key_Left) << "keyPressLeft" << 70;
    QTest::newRow("Right") << int(Qt::Key_Right) << "keyPressRight" << 70;
    QTest::newRow("Up") << int(Qt::Key_Up) << "" << 71;
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << "" << 75;
    QTest::newRow("End") << int(Qt::Key_End) << "" << 120;
    QTest::newRow("Down") << int(Qt::Key_Down) << "" << 69;
}

void TestSliders::dsliderKeys()
{
    QFETCH(int, key);
    QFETCH(QString, signal);
    QFETCH(int, expected);

    GainSliderWindow w;
    w.slider->setPageStep(5);
    w.slider->setOwnMaximum(70);
    w.slider->setValue(70);
    QVERIFY(showActive(&w.window));
    w.slider->setFocus();
    QVERIFY(w.slider->hasFocus());

    // Both signals write to one list, so a wrong signal, or the right one sent twice, fails the
    // comparison.
    QStringList seen;
    connect(w.slider, &DSlider::keyPressLeft, [&] { seen << "keyPressLeft"; });
    connect(w.slider, &DSlider::keyPressRight, [&] { seen << "keyPressRight"; });
    QTest::keyClick(w.slider, Qt::Key(key));
    QCOMPARE(seen, signal.isEmpty() ? QStringList() : QStringList { signal });
    QCOMPARE(w.slider->value(), expected);
}

void TestSliders::ticks_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("drawn");

    QTest::newRow("both sides") << int(QSlider::TicksBothSides) << true;
    QTest::newRow("below") << int(QSlider::TicksBelow) << false;
    QTest::newRow("none") << int(QSlider::NoTicks) << false;
}

// Both sides: major lines RGB 150 at the even eighths, minor lines RGB 100 between.
void TestSliders::ticks()
{
    QFETCH(int, position);
    QFETCH(bool, drawn);

    GainSliderWindow w;
    w.slider->setTickPosition(QSlider::TickPosition(position));
    QVERIFY(showActive(&w.window));
    // Widget coordinates are used directly as image coordinates below, which holds at a device
    // pixel ratio of 1.
    const QImage image = w.slider->grab().toImage();
    // One eighth of the height inside a margin of 5 pixels at each end: (300 - 10) / 8 = 36.25.
    // The major line at the fourth eighth is then at y 150, and the minor line at the third at
    // int(113.75) = 113.
    const double d = (w.slider->height() - 10) * 0.125;
    const int majorY = int(5 + 4 * d);
    const int minorY = int((5 + 2 * d) + d);
    // The inner ends of the left-hand lines: clear of the style's own short ticks.
    const int groove = w.grooveRect().left();
    // Comparing the match with drawn lets the same check prove that the line is missing in the
    // other two rows.
    QCOMPARE(image.pixelColor(groove - 5, majorY) == QColor(150, 150, 150), drawn);
    QCOMPARE(image.pixelColor(groove - 10, minorY) == QColor(100, 100, 100), drawn);
    // Two pixels lower the colour must be gone, so a filled area cannot pass for a line.
    QVERIFY(image.pixelColor(groove - 5, majorY + 2) != QColor(150, 150, 150));
}

void TestSliders::hsliderWheel_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expected");

    QTest::newRow("no focus, up") << false << 10 << 120 << 10;
    QTest::newRow("no focus, down") << false << 10 << -120 << 10;
    QTest::newRow("focus, up by one") << true << 10 << 120 << 11;
    QTest::newRow("focus, down by one") << true << 10 << -120 << 9;
    QTest::newRow("focus, up at maximum") << true << 20 << 120 << 20;
    QTest::newRow("focus, down at minimum") << true << 0 << -120 << 0;
}

// Single step 5 is ignored by the wheel: it always moves by one.
void TestSliders::hsliderWheel()
{
    QFETCH(bool, focused);
    QFETCH(int, value);
    QFETCH(int, delta);
    QFETCH(int, expected);

    QWidget window;
    HSlider *slider = new HSlider(&window);
    // Gives the focus somewhere else to go in the rows where the slider must not have it.
    QSlider *other = new QSlider(&window);
    other->move(0, 40);
    slider->setRange(0, 20);
    // Differs from one on purpose: a wheel that used the single step would give 15 instead of 11.
    slider->setSingleStep(5);
    slider->setValue(value);
    QVERIFY(showActive(&window));
    (focused ? static_cast<QWidget *>(slider) : other)->setFocus();
    QCOMPARE(slider->hasFocus(), focused);

    wheel(slider, delta);
    QCOMPARE(slider->value(), expected);
}

// The arrows across the slider's direction emit a signal and leave the value alone, while those
// along it move the value. For this horizontal slider that means Up and Down signal; for the
// vertical one above it is Left and Right.
void TestSliders::hsliderKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("expected");

    QTest::newRow("Up") << int(Qt::Key_Up) << "keyPressLeft" << 10;
    QTest::newRow("Down") << int(Qt::Key_Down) << "keyPressRight" << 10;
    QTest::newRow("Right") << int(Qt::Key_Right) << "" << 13;
    QTest::newRow("Left") << int(Qt::Key_Left) << "" << 7;
}

void TestSliders::hsliderKeys()
{
    QFETCH(int, key);
    QFETCH(QString, signal);
    QFETCH(int, expected);

    QWidget window;
    HSlider *slider = new HSlider(&window);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 20);
    // Unlike the wheel, the arrow keys do follow the single step: 10 becomes 13 or 7.
    slider->setSingleStep(3);
    slider->setValue(10);
    QVERIFY(showActive(&window));
    slider->setFocus();

    QStringList seen;
    connect(slider, &HSlider::keyPressLeft, [&] { seen << "keyPressLeft"; });
    connect(slider, &HSlider::keyPressRight, [&] { seen << "keyPressRight"; });
    QTest::keyClick(slider, Qt::Key(key));
    QCOMPARE(seen, signal.isEmpty() ? QStringList() : QStringList { signal });
    QCOMPARE(slider->value(), expected);
}

// Tabbing through both sliders reports focus in and out on each.
void TestSliders::focusSignals()
{
    QWidget window;
    QLineEdit *start = new QLineEdit(&window);
    DSlider *dslider = new DSlider(&window);
    HSlider *hslider = new HSlider(&window);
    dslider->move(0, 30);
    hslider->move(0, 60);
    QVERIFY(showActive(&window));
    // Done before the signals are connected, so that settling the initial focus leaves no entries
    // in the list.
    start->setFocus();

    QStringList seen;
    connect(dslider, &DSlider::InSelected, [&] { seen << "D in"; });
    connect(dslider, &DSlider::OutSelected, [&] { seen << "D out"; });
    connect(hslider, &HSlider::InSelected, [&] { seen << "H in"; });
    connect(hslider, &HSlider::OutSelected, [&] { seen << "H out"; });
    // The first Tab enters the vertical slider, the second leaves it for the horizontal one, and
    // the third leaves that one too, which gives the four entries in this order. The focus widget
    // is looked up again each time because every Tab changes it.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(seen, (QStringList { "D in", "D out", "H in", "H out" }));
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSliders)
#include "test_sliders.moc"
