/*
 * Feeds a roller of selectable texts with setter calls, wheel events, clicks and drags, and checks
 * both the final index and the exact sequence of signals. RollerWindow turns each signal into a
 * short string in one log, so the order across different signals can be compared as a plain list.
 * Its start() selects an item and then empties the log, so the log holds only what the tested
 * input caused. The default list runs from "1" to "12", which is why the text expected for an
 * index is usually that index plus one.
 */
#include "widgets/tumbler.h"
#include "widgets/widgettestutil.h"

#include <QtTest>

using namespace WidgetTest;

namespace {

// Picks the setter a row calls. The row's argument is always a string, and setters() converts it
// to what that setter takes.
enum class Call { Index, Value, List };

// A roller 50 x 150 (vertical) or 150 x 50 (horizontal) in a window, with every
// signal it sends written to one log in order: "i<index>", "v<text>", "clicked".
struct RollerWindow
{
    QWidget window;
    // Owned by the window above as its parent, which therefore has to be declared first.
    Tumbler *roller = new Tumbler(&window);
    QStringList log;

    explicit RollerWindow(bool horizontal = false)
    {
        window.resize(200, 200);
        roller->setHorizontal(horizontal);
        roller->setGeometry(20, 20, horizontal ? 150 : 50, horizontal ? 50 : 150);
        // The handlers write through this, so the object must stay where it was built; its QWidget
        // member already rules out copying. Separate logs for each signal would lose the order
        // between index, value and click.
        QObject::connect(roller, &Tumbler::currentIndexChanged,
                         [this](int i) { log << QStringLiteral("i%1").arg(i); });
        QObject::connect(roller, &Tumbler::currentValueChanged,
                         [this](const QString &v) { log << QStringLiteral("v") + v; });
        QObject::connect(roller, &Tumbler::clicked, [this] { log << QStringLiteral("clicked"); });
    }

    // A position along the roller's axis, in the middle across it.
    QPoint at(int position) const
    {
        return roller->getHorizontal() ? QPoint(position, 25) : QPoint(25, position);
    }

    void start(int index)
    {
        // The log is cleared after the selection, because moving to another index sends signals of
        // its own that do not belong to the case.
        roller->setCurrentIndex(index);
        log.clear();
    }

    // Each move is followed by the paint it asks for, as on screen.
    void drag(int from, const QList<int> &through, int to)
    {
        press(roller, at(from));
        for (int position : through) {
            move(roller, at(position));
            // repaint() paints before it returns, whereas paints requested with update() could be
            // merged into one after several moves. The roller thus goes through a paint between
            // any two moves.
            roller->repaint();
        }
        // The callers pass the last position of the moves again, so the release itself adds no
        // distance.
        release(roller, at(to));
    }

    void click(int position)
    {
        press(roller, at(position));
        release(roller, at(position));
    }
};

} // namespace

Q_DECLARE_METATYPE(Call)

class TestTumbler : public QObject
{
    Q_OBJECT
private slots:
    void newRoller();
    void setters_data();
    void setters();
    void wheel_data();
    void wheel();
    void clicks_data();
    void clicks();
    void drags_data();
    void drags();
    void releaseLeavesItemsCentred();
    void singleItemIgnoresInput();
};

// Pins the defaults the other tests build on: a vertical roller with clicks enabled, standing on
// "1", whose index 11 is "12".
void TestTumbler::newRoller()
{
    Tumbler roller;
    QCOMPARE(roller.getCurrentIndex(), 0);
    QCOMPARE(roller.getCurrentValue(), QStringLiteral("1"));
    QVERIFY(!roller.getHorizontal());
    QVERIFY(roller.getClickEnable());
    QCOMPARE(roller.font().family(), QStringLiteral("Arial"));
    roller.setCurrentIndex(11);
    QCOMPARE(roller.getCurrentValue(), QStringLiteral("12"));
}

// A setter that changes nothing, or is given an index or text outside the list, must stay silent
// and keep the selection. A real change reports the index first and then the text.
void TestTumbler::setters_data()
{
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("index") << 0 << Call::Index << "3" << 3 << "4" << QStringList { "i3", "v4" };
    QTest::newRow("same index") << 2 << Call::Index << "2" << 2 << "3" << QStringList();
    QTest::newRow("negative index") << 2 << Call::Index << "-1" << 2 << "3" << QStringList();
    QTest::newRow("index past the list") << 2 << Call::Index << "12" << 2 << "3" << QStringList();
    QTest::newRow("value") << 0 << Call::Value << "7" << 6 << "7" << QStringList { "i6", "v7" };
    QTest::newRow("value not in the list") << 0 << Call::Value << "13" << 0 << "1" << QStringList();
    QTest::newRow("same value") << 4 << Call::Value << "5" << 4 << "5" << QStringList();
    // An empty list is ignored, so the selection stays at index 4 with the text "5".
    QTest::newRow("empty list") << 4 << Call::List << "" << 4 << "5" << QStringList();
    // The index stays 0 but its text goes from "1" to "a", so both signals are sent. In the last
    // row index and text both stay the same, and nothing is sent.
    QTest::newRow("new list at index 0") << 0 << Call::List << "a,b" << 0 << "a" << QStringList { "i0", "va" };
    QTest::newRow("new list elsewhere") << 5 << Call::List << "a,b" << 0 << "a" << QStringList { "i0", "va" };
    QTest::newRow("new list starting with the current text")
        << 0 << Call::List << "1,x" << 0 << "1" << QStringList();
}

void TestTumbler::setters()
{
    QFETCH(int, startIndex);
    QFETCH(Call, call);
    QFETCH(QString, argument);
    QFETCH(int, index);
    QFETCH(QString, value);
    QFETCH(QStringList, log);

    RollerWindow w;
    w.start(startIndex);
    switch (call) {
    case Call::Index:
        w.roller->setCurrentIndex(argument.toInt());
        break;
    case Call::Value:
        w.roller->setCurrentValue(argument);
        break;
    case Call::List:
        // Splitting an empty string gives a list with one empty text, not an empty list, so that
        // case is built separately.
        w.roller->setListValue(argument.isEmpty() ? QStringList() : argument.split(QLatin1Char(',')));
        break;
    }
    QCOMPARE(w.roller->getCurrentIndex(), index);
    QCOMPARE(w.roller->getCurrentValue(), value);
    QCOMPARE(w.log, log);
}

// One notch is 120, and a positive delta moves towards the first item: 240 from index 5 gives 5 -
// 2 = 3. A longer turn stops at the end of the list, so 360 from index 1 ends at 0. A delta of 60
// is less than a notch and moves nothing.
void TestTumbler::wheel_data()
{
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<int>("index");

    QTest::newRow("up at the first item") << 0 << QPoint(0, 120) << 0;
    QTest::newRow("down from the first item") << 0 << QPoint(0, -120) << 1;
    QTest::newRow("two notches up") << 5 << QPoint(0, 240) << 3;
    QTest::newRow("three notches up stop at the first") << 1 << QPoint(0, 360) << 0;
    QTest::newRow("down at the last item") << 11 << QPoint(0, -120) << 11;
    QTest::newRow("three notches down stop at the last") << 10 << QPoint(0, -360) << 11;
    QTest::newRow("less than a notch") << 3 << QPoint(0, 60) << 3;
    QTest::newRow("sideways wheel ignored") << 3 << QPoint(-120, 0) << 3;
}

void TestTumbler::wheel()
{
    QFETCH(int, startIndex);
    QFETCH(QPoint, delta);
    QFETCH(int, index);

    RollerWindow w;
    w.start(startIndex);
    const QPoint pos = w.roller->rect().center();
    // Built by hand so that a row can set the horizontal part of the angle delta too. sendEvent
    // delivers it directly, so the result can be checked on the next line.
    QWheelEvent event(pos, w.roller->mapToGlobal(pos), QPoint(), delta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.roller, &event);

    QCOMPARE(w.roller->getCurrentIndex(), index);
    // However many notches are turned, one event reports only the final item: two notches up from
    // 5 log "i3" and "v4" and nothing for index 4.
    const QStringList expected = index == startIndex
        ? QStringList()
        : QStringList { QStringLiteral("i%1").arg(index), QStringLiteral("v%1").arg(index + 1) };
    QCOMPARE(w.log, expected);
}

void TestTumbler::clicks_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("clickEnable");
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("log");

    // Thirds of 150: up to 50 is the first, from 100 the last.
    const QStringList next { "i1", "v2", "clicked" };
    QTest::newRow("last third: next") << false << true << 0 << 120 << 1 << next;
    QTest::newRow("start of the last third") << false << true << 0 << 100 << 1 << next;
    QTest::newRow("first third: previous") << false << true << 2 << 20 << 1 << next;
    QTest::newRow("end of the first third") << false << true << 2 << 50 << 1 << next;
    // The middle third does not even report a click, while the outer thirds at either end of the
    // list report one without any change.
    QTest::newRow("middle third: nothing") << false << true << 2 << 75 << 2 << QStringList();
    QTest::newRow("first third at the first item") << false << true << 0 << 20 << 0 << QStringList { "clicked" };
    QTest::newRow("last third at the last item") << false << true << 11 << 120 << 11 << QStringList { "clicked" };
    QTest::newRow("clicks disabled") << false << false << 0 << 120 << 0 << QStringList();
    QTest::newRow("horizontal: right third") << true << true << 0 << 140 << 1 << next;
    QTest::newRow("horizontal: left third") << true << true << 2 << 10 << 1 << next;
}

void TestTumbler::clicks()
{
    QFETCH(bool, horizontal);
    QFETCH(bool, clickEnable);
    QFETCH(int, startIndex);
    QFETCH(int, position);
    QFETCH(int, index);
    QFETCH(QStringList, log);

    RollerWindow w(horizontal);
    w.roller->setClickEnable(clickEnable);
    QVERIFY(showActive(&w.window));
    w.start(startIndex);

    w.click(position);
    QCOMPARE(w.roller->getCurrentIndex(), index);
    QCOMPARE(w.log, log);
}

// Dragging up, or left on a horizontal roller, brings the following items: 50 px up from index 0
// gives index 1. No row expects "clicked", so a drag must not count as a click as well.
void TestTumbler::drags_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("through");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("log");

    // A step is 50 px. A drag first reports the index it starts from, then each index
    // it reaches; the release reports one reached after the last move.
    QTest::newRow("one step up: next item, not undone as a click")
        << false << 0 << 100 << QList<int> { 75, 50 } << 50 << 1 << QStringList { "i0", "v1", "i1", "v2" };
    QTest::newRow("one step down: previous item")
        << false << 2 << 50 << QList<int> { 75, 100 } << 100 << 1 << QStringList { "i2", "v3", "i1", "v2" };
    // The pointer travels 100 px, from 20 to 120, which is two steps from index 5 to 3. Unlike a
    // wheel turn, the drag also reports index 4 on the way.
    QTest::newRow("two steps down, each reported")
        << false << 5 << 20 << QList<int> { 45, 70, 95, 120 } << 120 << 3
        << QStringList { "i5", "v6", "i4", "v5", "i3", "v4" };
    // Moving just 5 px up is enough to go on to the next item on release, whereas 5 px down in the
    // next row falls back to the starting one.
    QTest::newRow("a little up snaps to the next item")
        << false << 0 << 75 << QList<int> { 70 } << 70 << 1 << QStringList { "i0", "v1", "i1", "v2" };
    QTest::newRow("a little down stays") << false << 3 << 75 << QList<int> { 80 } << 80 << 3 << QStringList { "i3", "v4" };
    // With no item before the first, the drag never starts: even the usual opening report of the
    // starting index is missing. The same goes for dragging up on the last item.
    QTest::newRow("down on the first item: nothing")
        << false << 0 << 50 << QList<int> { 80, 120 } << 120 << 0 << QStringList();
    QTest::newRow("up on the last item: nothing")
        << false << 11 << 100 << QList<int> { 70, 40 } << 40 << 11 << QStringList();
    QTest::newRow("horizontal: one step left")
        << true << 0 << 100 << QList<int> { 75, 50 } << 50 << 1 << QStringList { "i0", "v1", "i1", "v2" };
}

void TestTumbler::drags()
{
    QFETCH(bool, horizontal);
    QFETCH(int, startIndex);
    QFETCH(int, from);
    QFETCH(QList<int>, through);
    QFETCH(int, to);
    QFETCH(int, index);
    QFETCH(QStringList, log);

    RollerWindow w(horizontal);
    QVERIFY(showActive(&w.window));
    w.start(startIndex);

    w.drag(from, through, to);
    QCOMPARE(w.roller->getCurrentIndex(), index);
    QCOMPARE(w.roller->getCurrentValue(), QString::number(index + 1));
    QCOMPARE(w.log, log);
}

// A release that selects nothing puts the items back in their places: the roller
// looks as one that was never dragged.
void TestTumbler::releaseLeavesItemsCentred()
{
    RollerWindow dragged;
    RollerWindow untouched;
    QVERIFY(showActive(&untouched.window));
    QVERIFY(showActive(&dragged.window));
    // Both rollers stand on the same item, so any difference between the two pictures can come
    // only from the drag.
    dragged.start(3);
    untouched.start(3);

    // Moves 5 px down, too little to select another item. An offset left over after the release
    // would shift the drawn texts and make the image comparison fail.
    dragged.drag(75, { 80 }, 80);
    QCOMPARE(dragged.roller->getCurrentIndex(), 3);
    QCOMPARE(dragged.roller->grab().toImage(), untouched.roller->grab().toImage());
}

void TestTumbler::singleItemIgnoresInput()
{
    RollerWindow w;
    w.roller->setListValue({ QStringLiteral("only") });
    QVERIFY(showActive(&w.window));
    // Replacing the default list changes the text from "1" to "only", which is logged, so the log
    // is emptied before the input starts.
    w.log.clear();

    w.drag(100, { 70, 40 }, 40);
    // Position 120 is in the last third, where a longer list would report at least "clicked"; a
    // list of one item reports nothing at all.
    w.click(120);
    // The qualifier is needed because the test slot of the same name hides the helper inside this
    // class.
    WidgetTest::wheel(w.roller, -120);
    QCOMPARE(w.roller->getCurrentValue(), QStringLiteral("only"));
    QCOMPARE(w.log, QStringList());
}

// Provides main() and the application object the widgets depend on; the moc output has to follow,
// since the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestTumbler)
#include "test_tumbler.moc"
