#include "widgets/switchbutton.h"
#include "widgettestutil.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace WidgetTest;

namespace {

const QColor trackOn(209, 233, 255);
const QColor knobOn(100, 184, 255);
const QColor trackOff(190, 190, 190);
const QColor knobOff(80, 80, 80);
constexpr int space = 2;

// A switch in a window, with its timer's ticks counted.
struct SwitchWindow
{
    QWidget window;
    SwitchButton *button = new SwitchButton(&window);
    QTimer *timer = button->findChild<QTimer *>();
    int ticks = 0;

    SwitchButton::ButtonStyle style;

    SwitchWindow(SwitchButton::ButtonStyle style, int width, int height)
        : style(style)
    {
        window.resize(width + 20, height + 20);
        button->setGeometry(10, 10, width, height);
        button->setButtonStyle(style);
        QObject::connect(timer, &QTimer::timeout, [this] { ++ticks; });
    }

    QImage image() const { return button->grab().toImage(); }

    // Where the knob's middle is when it rests at this offset.
    QPoint knobCentre(int offset) const
    {
        const int h = button->height();
        switch (style) {
        case SwitchButton::RoundedRect:
            return QPoint(offset + space + (button->width() / 2 - 2 * space) / 2, h / 2);
        case SwitchButton::Capsule:
            return QPoint(offset + space + (h - 2 * space) / 2, h / 2);
        default:
            return QPoint(offset + (h - space) / 2, h / 2);
        }
    }

    bool knobAt(int offset, const QColor &knob) const { return image().pixelColor(knobCentre(offset)) == knob; }
};

} // namespace

class TestSwitchButton : public QObject
{
    Q_OBJECT
private slots:
    void pressSlidesToEnd_data();
    void pressSlidesToEnd();
    void pressWhileSlidingTurnsBack();
    void setChecked_data();
    void setChecked();
    void styleChangeKeepsKnob();
    void resizeWhileSliding();
    void labelOnFreeSide_data();
    void labelOnFreeSide();
    void imagePair_data();
    void imagePair();
};

void TestSwitchButton::pressSlidesToEnd_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("ticks");

    // Ticks: the moves up to the end (the last may overshoot), then one that stops.
    QTest::newRow("capsule 100x30") << int(SwitchButton::Capsule) << 100 << 30 << 70 << 36;
    QTest::newRow("rounded 101x30, larger half") << int(SwitchButton::RoundedRect) << 101 << 30 << 51 << 27;
    QTest::newRow("inset 100x30") << int(SwitchButton::InsetTrack) << 100 << 30 << 72 << 37;
    QTest::newRow("capsule 40x20, narrow") << int(SwitchButton::Capsule) << 40 << 20 << 20 << 21;
    QTest::newRow("rounded 30x16, narrow") << int(SwitchButton::RoundedRect) << 30 << 16 << 15 << 16;
}

// A press reports the new state at once; the knob then slides to the end of the on
// side and the timer stops, narrow switches included.
void TestSwitchButton::pressSlidesToEnd()
{
    QFETCH(int, style);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, end);
    QFETCH(int, ticks);

    SwitchWindow w(SwitchButton::ButtonStyle(style), width, height);
    QVERIFY(showActive(&w.window));
    QVERIFY(w.knobAt(0, knobOff));
    QSignalSpy changed(w.button, &SwitchButton::checkedChanged);

    press(w.button, QPoint(5, 5));
    release(w.button, QPoint(5, 5));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QVERIFY(w.timer->isActive());

    QTRY_VERIFY_WITH_TIMEOUT(!w.timer->isActive(), 20000);
    QCOMPARE(w.ticks, ticks);
    QVERIFY(w.knobAt(end, knobOn));
    QVERIFY(!w.knobAt(0, knobOn));
    if (style == SwitchButton::RoundedRect) {
        // The knob's straight left edge shows the exact end.
        const QImage image = w.image();
        QCOMPARE(image.pixelColor(end + space, height / 2), knobOn);
        QCOMPARE(image.pixelColor(end + space - 1, height / 2), trackOn);
    }
    QCOMPARE(changed.count(), 1);
}

// A second press during the slide turns the knob round where it is.
void TestSwitchButton::pressWhileSlidingTurnsBack()
{
    SwitchWindow w(SwitchButton::Capsule, 100, 30);
    QVERIFY(showActive(&w.window));
    QSignalSpy changed(w.button, &SwitchButton::checkedChanged);

    press(w.button, QPoint(5, 5));
    release(w.button, QPoint(5, 5));
    QTRY_VERIFY(w.ticks >= 5);
    QVERIFY(w.timer->isActive());
    press(w.button, QPoint(5, 5));
    release(w.button, QPoint(5, 5));
    QTRY_VERIFY_WITH_TIMEOUT(!w.timer->isActive(), 20000);

    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
    QVERIFY(!w.button->isChecked());
    QVERIFY(w.knobAt(0, knobOff));
    QVERIFY(w.ticks < 36 + 36);
}

void TestSwitchButton::setChecked_data()
{
    QTest::addColumn<bool>("startOn");
    QTest::addColumn<bool>("changeBug");
    QTest::addColumn<bool>("setTo");
    QTest::addColumn<bool>("slides");
    QTest::addColumn<int>("knobAfter");

    // Capsule 100x30: the on end is 70.
    // A form's first refresh can come after the first show: the knob goes to its end
    // at once, without sliding.
    QTest::newRow("before ChangeBug: jumps on") << false << false << true << false << 70;
    QTest::newRow("before ChangeBug: jumps off") << true << false << false << false << 0;
    QTest::newRow("before ChangeBug, same state") << false << false << false << false << 0;
    QTest::newRow("after ChangeBug: slides on") << false << true << true << true << 70;
    QTest::newRow("after ChangeBug: slides off") << true << true << false << true << 0;
    QTest::newRow("after ChangeBug, same state") << true << true << true << false << 70;
}

// A form's refresh sets the state without a signal; only after ChangeBug() does it slide,
// and before it the knob is put at its end at once.
void TestSwitchButton::setChecked()
{
    QFETCH(bool, startOn);
    QFETCH(bool, changeBug);
    QFETCH(bool, setTo);
    QFETCH(bool, slides);
    QFETCH(int, knobAfter);

    SwitchWindow w(SwitchButton::Capsule, 100, 30);
    w.button->setChecked(startOn); // before the first show: the show's resize places it
    QVERIFY(showActive(&w.window));
    QVERIFY(w.knobAt(startOn ? 70 : 0, startOn ? knobOn : knobOff));
    if (changeBug)
        w.button->ChangeBug();
    QSignalSpy changed(w.button, &SwitchButton::checkedChanged);

    w.button->setChecked(setTo);
    QCOMPARE(w.button->isChecked(), setTo);
    QCOMPARE(w.timer->isActive(), slides);
    QTRY_VERIFY_WITH_TIMEOUT(!w.timer->isActive(), 20000);
    QVERIFY(w.knobAt(knobAfter, setTo ? knobOn : knobOff));
    QCOMPARE(w.image().pixelColor(50, 15), setTo ? trackOn : trackOff); // between the knob's ends
    QVERIFY(changed.isEmpty());

    // The next resize puts a knob left behind in its place.
    w.button->resize(110, 30);
    QVERIFY(w.knobAt(setTo ? 80 : 0, setTo ? knobOn : knobOff));
}

// A new style draws the knob at the old style's end until the next resize.
void TestSwitchButton::styleChangeKeepsKnob()
{
    SwitchWindow w(SwitchButton::RoundedRect, 100, 30);
    w.button->setChecked(true);
    QVERIFY(showActive(&w.window));
    w.style = SwitchButton::Capsule;
    w.button->setButtonStyle(SwitchButton::Capsule);
    QVERIFY(w.knobAt(50, knobOn));
    QVERIFY(!w.knobAt(70, knobOn));
    w.button->resize(100, 31);
    QVERIFY(w.knobAt(69, knobOn));
}

// A slide under way when the switch is resized ends at the end for the new size.
void TestSwitchButton::resizeWhileSliding()
{
    SwitchWindow w(SwitchButton::Capsule, 100, 30);
    w.window.resize(160, 50);
    QVERIFY(showActive(&w.window));
    QTest::mousePress(w.button, Qt::LeftButton);
    QVERIFY(w.timer->isActive());
    w.button->resize(140, 30);
    QTRY_VERIFY_WITH_TIMEOUT(!w.timer->isActive(), 20000);
    QVERIFY(w.knobAt(110, knobOn));
}

void TestSwitchButton::labelOnFreeSide_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("fromX");
    QTest::addColumn<int>("toX");

    // 120 px wide: on, the label is left of x 64; off, between 60 and 118.
    QTest::newRow("on") << true << 0 << 63;
    QTest::newRow("off") << false << 60 << 117;
}

void TestSwitchButton::labelOnFreeSide()
{
    QFETCH(bool, on);
    QFETCH(int, fromX);
    QFETCH(int, toX);

    SwitchWindow w(SwitchButton::Capsule, 120, 30);
    const QColor textOff(255, 0, 0);
    const QColor textOn(0, 128, 0);
    w.button->setTextColor(textOff, textOn);
    w.button->setText(QStringLiteral("OFF"), QStringLiteral("ON"));
    w.button->setChecked(on);
    QVERIFY(showActive(&w.window));

    const QImage image = w.image();
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == (on ? textOn : textOff))
                (x >= fromX && x <= toX ? inside : outside)++;
        }
    }
    QVERIFY(inside > 0);
    QCOMPARE(outside, 0);
}

void TestSwitchButton::imagePair_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("picture");

    QTest::newRow("off") << false << ":/image/btncheckoff1.png";
    QTest::newRow("on") << true << ":/image/btncheckon1.png";
}

// The picture of the state is drawn centred at its own size, with no track or knob.
void TestSwitchButton::imagePair()
{
    QFETCH(bool, on);
    QFETCH(QString, picture);

    const QImage expected = QImage(picture).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!expected.isNull());
    SwitchWindow w(SwitchButton::ImagePair, 100, 50);
    w.button->setChecked(on);
    QVERIFY(showActive(&w.window));

    const QImage image = w.image();
    const int left = 99 / 2 - expected.width() / 2;
    const int top = 49 / 2 - expected.height() / 2;
    int opaque = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QColor colour = expected.pixelColor(x, y);
            if (colour.alpha() == 255) {
                QCOMPARE(image.pixelColor(left + x, top + y), colour);
                ++opaque;
            }
        }
    }
    QVERIFY(opaque > 100);
    // Nothing outside the picture: the corners show the window behind.
    QCOMPARE(image.pixelColor(1, 1), w.window.palette().color(QPalette::Window));

    // A picture that cannot be loaded draws nothing.
    w.button->setImage(QStringLiteral(":/image/none.png"), QStringLiteral(":/image/none.png"));
    const QImage blank = w.image();
    QCOMPARE(blank.pixelColor(left + expected.width() / 2, top + expected.height() / 2),
             w.window.palette().color(QPalette::Window));
}

QTEST_MAIN(TestSwitchButton)
#include "test_switchbutton.moc"
