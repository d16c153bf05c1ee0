/*
 * Runs a single and a stereo level meter through the same cases, checking the levels and range
 * they store, the picture they paint, and that a new caption causes a repaint. MeterUnderTest
 * hides which widget is behind a call, so the _data functions loop over both kinds and the tests
 * branch only where the bars sit in different places. Painting is checked by grabbing the widget
 * into an image and searching a pixel column for the lit colour, which paintLitBlue has to set
 * beforehand.
 */
#include "widgets/onevumeter.h"
#include "widgets/vumeter.h"
#include "widgets/widgettestutil.h"

#include <QtTest>

#include <memory>

using namespace WidgetTest;

namespace {

enum class Meter { Single, Stereo };

// The frame check in litPartFollowsLevel compares against this colour, so it proves something only
// while the meters paint their mask in the same one.
const QColor maskColor(50, 50, 50);

// Both meters through one face, so each case runs on both.
struct MeterUnderTest
{
    // Owns the meter. The two typed pointers below only refer to the same object, and exactly one
    // of them is set; every forwarding method relies on that when it picks a side.
    std::unique_ptr<QWidget> widget;
    OneVumeter *single = nullptr;
    Vumeter *stereo = nullptr;

    explicit MeterUnderTest(Meter kind)
    {
        // The assignment inside reset() keeps the typed pointer and hands over ownership in one
        // step.
        if (kind == Meter::Single)
            widget.reset(single = new OneVumeter);
        else
            widget.reset(stereo = new Vumeter);
    }

    void setLeft(double v) { single ? single->setLeftValue(v) : stereo->setLeftValue(v); }
    void setRight(double v) { single ? single->setRightValue(v) : stereo->setRightValue(v); }
    void setMin(double v) { single ? single->setMinValue(v) : stereo->setMinValue(v); }
    void setMax(double v) { single ? single->setMaxValue(v) : stereo->setMaxValue(v); }
    double left() const { return single ? single->getLeftValue() : stereo->getLeftValue(); }
    double right() const { return single ? single->getRightValue() : stereo->getRightValue(); }
    double min() const { return single ? single->getMinValue() : stereo->getMinValue(); }
    double max() const { return single ? single->getMaxValue() : stereo->getMaxValue(); }

    // One plain colour for the lit part, so it can be told from mask and lines.
    void paintLitBlue()
    {
        const QColor blue(0, 0, 255);
        if (single) {
            // Both ends of the gradient get the same blue, so the lit part has one colour at any
            // height and isBlue recognizes all of it.
            single->setColorHigh(blue);
            single->setColorLow(blue);
        } else {
            stereo->setColorHigh(blue);
            stereo->setColorLow(blue);
        }
    }
};

bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
}

// The top of the lit part in a column, in logical units (the meter draws in a
// 100 x 540 window), or 500 (the bars' bottom) when nothing is lit.
double litTop(const QImage &image, double logicalX)
{
    // Taken from the image and not from the widget, so the result is in logical units at any size.
    // In a 270 px high image the scale is 0.5, and row 130 is reported as 260.
    const double scale = image.height() / 540.0;
    const int x = int(logicalX * image.width() / 100.0);
    // Searches downwards, so the first blue pixel is the upper end of the lit part.
    for (int y = 0; y < image.height(); ++y) {
        if (isBlue(image.pixel(x, y)))
            return y / scale;
    }
    return 500;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on; true would swallow it and the meter would never
        // paint.
        return false;
    }
};

} // namespace

Q_DECLARE_METATYPE(Meter)

class TestLevelMeters : public QObject
{
    Q_OBJECT
private slots:
    void levelsHeldWithinRange_data();
    void levelsHeldWithinRange();
    void rangeEnds_data();
    void rangeEnds();
    void litPartFollowsLevel_data();
    void litPartFollowsLevel();
    void captionShowsWithoutOtherRepaint();
};

// The rows count on a new meter's range being 0 to 100: 120 is held at 100 and -5 at 0, while
// values inside or on the end are stored as given.
void TestLevelMeters::levelsHeldWithinRange_data()
{
    QTest::addColumn<Meter>("kind");
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("stored");

    for (Meter kind : { Meter::Single, Meter::Stereo }) {
        const char *name = kind == Meter::Single ? "single" : "stereo";
        // addRow formats its name like printf, which gives each kind its own row names.
        QTest::addRow("%s: above the top", name) << kind << 120.0 << 100.0;
        QTest::addRow("%s: below the bottom", name) << kind << -5.0 << 0.0;
        QTest::addRow("%s: inside", name) << kind << 42.5 << 42.5;
        QTest::addRow("%s: at the top", name) << kind << 100.0 << 100.0;
    }
}

void TestLevelMeters::levelsHeldWithinRange()
{
    QFETCH(Meter, kind);
    QFETCH(double, input);
    QFETCH(double, stored);

    MeterUnderTest meter(kind);
    meter.setLeft(input);
    meter.setRight(input);
    QCOMPARE(meter.left(), stored);
    QCOMPARE(meter.right(), stored);
}

// An end set past the other one is not refused; the two trade places. A minimum of 150 against a
// maximum of 100 gives 100 to 150, so the range never ends up reversed.
void TestLevelMeters::rangeEnds_data()
{
    QTest::addColumn<Meter>("kind");
    QTest::addColumn<bool>("setMinimum");
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");

    for (Meter kind : { Meter::Single, Meter::Stereo }) {
        const char *name = kind == Meter::Single ? "single" : "stereo";
        QTest::addRow("%s: minimum above the maximum swaps", name) << kind << true << 150.0 << 100.0 << 150.0;
        QTest::addRow("%s: maximum below the minimum swaps", name) << kind << false << -10.0 << -10.0 << 0.0;
        QTest::addRow("%s: minimum inside", name) << kind << true << 20.0 << 20.0 << 100.0;
        QTest::addRow("%s: maximum inside", name) << kind << false << 60.0 << 0.0 << 60.0;
    }
}

void TestLevelMeters::rangeEnds()
{
    QFETCH(Meter, kind);
    QFETCH(bool, setMinimum);
    QFETCH(double, input);
    QFETCH(double, min);
    QFETCH(double, max);

    MeterUnderTest meter(kind);
    if (setMinimum)
        meter.setMin(input);
    else
        meter.setMax(input);
    QCOMPARE(meter.min(), min);
    QCOMPARE(meter.max(), max);
}

// The level's share is (level - min) / (max - min), held between 0 and 1, and the bars run from
// 500 at the bottom to 20 at the top. A level of 25 on 0 to 100 gives 500 - 0.25 * 480 = 380.
void TestLevelMeters::litPartFollowsLevel_data()
{
    QTest::addColumn<Meter>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("newMin");
    QTest::addColumn<double>("newMax");
    QTest::addColumn<double>("leftTop");
    QTest::addColumn<double>("rightTop");

    // Lit tops in logical units: 500 - level's share x 480; 500 is an empty bar.
    const QSize full(100, 540);
    const QSize half(50, 270);
    for (Meter kind : { Meter::Single, Meter::Stereo }) {
        const char *name = kind == Meter::Single ? "single" : "stereo";
        QTest::addRow("%s: half", name) << kind << full << 50.0 << 25.0 << 0.0 << 100.0 << 260.0 << 380.0;
        QTest::addRow("%s: full and empty", name) << kind << full << 100.0 << 0.0 << 0.0 << 100.0 << 20.0 << 500.0;
        QTest::addRow("%s: half size, same picture", name)
            << kind << half << 50.0 << 25.0 << 0.0 << 100.0 << 260.0 << 380.0;
        // 80 on a scale of 0 to 50 would be a share of 1.6 and a top at -268; held at 1 it stops
        // at 20, the top of the bar.
        QTest::addRow("%s: level above a lowered maximum stays within the bar", name)
            << kind << full << 80.0 << 80.0 << 0.0 << 50.0 << 20.0 << 20.0;
        // On 50 to 100 the right level of 60 has a share of 0.2, so its top is 500 - 96 = 404. The
        // left level of 10 lies below the minimum and shows an empty bar.
        QTest::addRow("%s: level below a raised minimum shows empty", name)
            << kind << full << 10.0 << 60.0 << 50.0 << 100.0 << 500.0 << 404.0;
        // With both ends at 100 there is no span to divide by, and the bar has to stay empty
        // although the level equals the maximum.
        QTest::addRow("%s: empty range shows no level", name)
            << kind << full << 100.0 << 100.0 << 100.0 << 100.0 << 500.0 << 500.0;
    }
}

// Read from the picture: the lit part of each bar reaches up by the level's share of
// the scale, and the mask never covers the frame above the bars.
void TestLevelMeters::litPartFollowsLevel()
{
    QFETCH(Meter, kind);
    QFETCH(QSize, size);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, newMin);
    QFETCH(double, newMax);
    QFETCH(double, leftTop);
    QFETCH(double, rightTop);

    MeterUnderTest meter(kind);
    meter.paintLitBlue();
    meter.widget->resize(size);
    // The levels go in first, while the range is still 0 to 100, so the range moves under levels
    // already stored. Setting the range first would hold them at its ends and the cases outside it
    // would never arise.
    meter.setLeft(left);
    meter.setRight(right);
    meter.setMin(newMin);
    meter.setMax(newMax);
    const QImage image = meter.widget->grab().toImage();

    // The segment lines are 2 units wide and hide up to 3 units of the lit top.
    const double slack = 3.5;
    // Columns that run through the bars: 50 for the single meter, 32 and 67 for the left and right
    // bars of the stereo one. The single meter is compared with the left level only.
    const double leftX = kind == Meter::Single ? 50 : 32;
    QVERIFY2(std::abs(litTop(image, leftX) - leftTop) <= slack,
             qPrintable(QString::number(litTop(image, leftX))));
    if (kind == Meter::Stereo) {
        QVERIFY2(std::abs(litTop(image, 67) - rightTop) <= slack,
                 qPrintable(QString::number(litTop(image, 67))));
    }
    // 12 units down is above the bars' top at 20, in the frame; at half size that is row 6.
    const int frameY = int(12 * size.height() / 540.0);
    QVERIFY(image.pixelColor(int(leftX * size.width() / 100), frameY) != maskColor);
}

// A caption set on an idle meter shows without waiting for some other repaint.
void TestLevelMeters::captionShowsWithoutOtherRepaint()
{
    OneVumeter meter;
    PaintCounter counter;
    meter.installEventFilter(&counter);
    meter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&meter));
    QTRY_VERIFY(counter.paints > 0);
    // Lets paints left over from showing the window arrive first; otherwise one of them could pass
    // for the repaint caused by the caption.
    QTest::qWait(50);
    const int before = counter.paints;

    meter.setText(QStringLiteral("Mic"));
    // Waits, because a repaint requested through update() arrives only once the event loop runs.
    QTRY_VERIFY(counter.paints > before);
}

// The widgets need an application object, which this macro creates before running the test slots
// in the order they are declared.
QTEST_MAIN(TestLevelMeters)
#include "test_levelmeters.moc"
