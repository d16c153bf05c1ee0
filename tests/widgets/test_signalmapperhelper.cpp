/*
 * Checks that SignalMapperHelper connects a control to a QSignalMapper so that mapped(int) reports
 * the registered id, and that a typed text is reported once. Most of the work lies in two tables
 * of lambdas: mapperCases() pairs a registration with the input that triggers it, and typedCases()
 * pairs user and program actions with the expected number of entries and final text. A data row
 * carries an index into a table, and the test function looks the entry up again. Each test builds
 * fresh Controls, shows the window, registers, acts and compares the ids a spy collected.
 */
#include "widgets/dslider.h"
#include "widgets/hslider.h"
#include "widgets/mylineedit.h"
#include "widgets/signalmapperhelper.h"
#include "widgettestutil.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDialog>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalMapper>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <functional>

using namespace WidgetTest;

namespace {

// One of every kind of control the forms wire, in an active window, plus a plain
// field to take the focus away.
struct Controls
{
    // Must stay the first member, because the controls below take its address as parent and are
    // deleted by it.
    QWidget window;
    // Created before the edit, so it comes first in the tab order. Tests park the focus here
    // before they act on another control.
    QLineEdit *other = new QLineEdit(&window);
    MyLineEdit *edit = new MyLineEdit(&window);
    DSlider *dslider = new DSlider(&window);
    HSlider *hslider = new HSlider(&window);
    QSlider *slider = new QSlider(Qt::Horizontal, &window);
    QPushButton *button = new QPushButton(QStringLiteral("b"), &window);
    QSpinBox *spin = new QSpinBox(&window);
    QAction *action = new QAction(&window);

    Controls()
    {
        // The mapClicked case sends its click through the window at the button's place, so the
        // controls are spread out to keep another one from lying over it.
        window.resize(300, 200);
        edit->move(0, 30);
        dslider->move(120, 0);
        hslider->move(160, 0);
        slider->move(0, 60);
        button->move(0, 90);
        spin->move(0, 130);
    }

    // Gives real focus events only while the window is active, so the tests call showActive()
    // first. On a widget that already has the focus it does nothing.
    void focus(QWidget *widget) { widget->setFocus(); }
    void key(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Repeated calls on one widget cause a single focus-in, since the later ones find the
        // focus already there.
        focus(widget);
        QTest::keyClick(widget, key, modifiers);
    }
    // Over the whole text, as the user types a new value.
    void type(QLineEdit *widget, const QString &text)
    {
        focus(widget);
        // The first character typed replaces the selection. With an empty text nothing is typed
        // and the old text stays selected, so a Backspace afterwards clears the whole field.
        widget->selectAll();
        QTest::keyClicks(widget, text);
    }
    // The edit's own context menu opens, as a right click opens it, and is closed again.
    void contextMenu(QLineEdit *widget)
    {
        const QPoint pos = widget->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
        // The line edit opens its menu without waiting for it to close, so control returns here
        // while the menu is still up.
        QApplication::sendEvent(widget, &event);
        QWidget *menu = QApplication::activePopupWidget();
        // A failed check leaves only this helper. The failure is recorded, but the calling case
        // goes on with its next step. The parent test makes sure that the popup belongs to this
        // edit.
        QVERIFY(menu && menu->parentWidget() == widget);
        menu->close();
        // The focus must be back before the case types on, or its later steps would begin with
        // another focus change.
        QVERIFY(widget->hasFocus());
    }
    // A message opens over the window and takes the focus; the focus comes back when it
    // closes. Another program's window takes it the same way.
    void messageOver()
    {
        // Lives on the stack and is destroyed at the end of this call, before the window that is
        // its parent.
        QDialog message(&window);
        QVERIFY(showActive(&message));
        message.hide();
        // Activating the window again hands the focus back to the control that had it, so a case
        // can go on typing without calling focus().
        QVERIFY(showActive(&window));
    }
    // The window closes and opens again, as a settings dialog does.
    void reopen()
    {
        // Hiding takes the focus from the edit without moving it to another control of the window,
        // unlike Tab.
        window.hide();
        QVERIFY(showActive(&window));
    }
};

using Wire = std::function<void(Controls &, const SignalMapperHelper &, QSignalMapper *, int)>;
using Fire = std::function<void(Controls &)>;

// Registration and input are separate steps, so a test can choose the helper instance, mapper and
// id, and can check in between that registering alone reports nothing.
struct MapperCase
{
    const char *name;
    Wire wire;
    Fire fire;
};

// Each member of the helper with the input that makes its control send the signal.
const QVector<MapperCase> &mapperCases()
{
    // Built once on the first call and unchanged afterwards, so an index stored in a data row
    // still names the same entry when the test runs. The lambdas capture nothing and work on the
    // Controls they are given. An input must really cause a change: the QSlider starts at its
    // minimum of 0, so Right takes it to 1, while Left would change nothing and send no signal.
    static const QVector<MapperCase> cases = {
        { "mapEditingFinished",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapEditingFinished(c.edit, m, id); },
          [](Controls &c) { c.type(c.edit, QStringLiteral("5")); c.key(c.edit, Qt::Key_Return); } },
        { "mapDSliderValueChanged",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapDSliderValueChanged(c.dslider, m, id); },
          [](Controls &c) { wheel(c.dslider, 120); } },
        { "mapSliderValueChanged (HSlider)",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapSliderValueChanged(c.hslider, m, id); },
          [](Controls &c) { c.key(c.hslider, Qt::Key_Right); } },
        { "mapSliderValueChanged (QSlider)",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapSliderValueChanged(c.slider, m, id); },
          [](Controls &c) { c.key(c.slider, Qt::Key_Right); } },
        { "mapDSliderKeyPressLeft",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapDSliderKeyPressLeft(c.dslider, m, id); },
          [](Controls &c) { c.key(c.dslider, Qt::Key_Left); } },
        { "mapDSliderKeyPressRight",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapDSliderKeyPressRight(c.dslider, m, id); },
          [](Controls &c) { c.key(c.dslider, Qt::Key_Right); } },
        { "mapEditInSelected",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapEditInSelected(c.edit, m, id); },
          [](Controls &c) { c.focus(c.edit); } },
        { "mapEditOutSelected",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapEditOutSelected(c.edit, m, id); },
          [](Controls &c) { c.focus(c.edit); c.focus(c.other); } },
        { "mapDSliderInSelected",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapDSliderInSelected(c.dslider, m, id); },
          [](Controls &c) { c.focus(c.dslider); } },
        { "mapDSliderOutSelected",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapDSliderOutSelected(c.dslider, m, id); },
          [](Controls &c) { c.focus(c.dslider); c.focus(c.other); } },
        { "mapIswheelTo",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapIswheelTo(c.edit, m, id); },
          [](Controls &c) { c.focus(c.edit); wheel(c.edit, 120); } },
        { "mapIswheelDown",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapIswheelDown(c.edit, m, id); },
          [](Controls &c) { c.focus(c.edit); wheel(c.edit, -120); } },
        { "mapKeyPressTo",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapKeyPressTo(c.edit, m, id); },
          [](Controls &c) { c.key(c.edit, Qt::Key_Up); } },
        { "mapKeyPressDown",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapKeyPressDown(c.edit, m, id); },
          [](Controls &c) { c.key(c.edit, Qt::Key_Down); } },
        { "mapEditKeyPressLeft",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapEditKeyPressLeft(c.edit, m, id); },
          [](Controls &c) { c.key(c.edit, Qt::Key_Left); } },
        { "mapEditKeyPressRight",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapEditKeyPressRight(c.edit, m, id); },
          [](Controls &c) { c.key(c.edit, Qt::Key_Right); } },
        { "mapKeyPressPgUp",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapKeyPressPgUp(c.edit, m, id); },
          [](Controls &c) { c.key(c.edit, Qt::Key_PageUp); } },
        { "mapKeyPressPgDn",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapKeyPressPgDn(c.edit, m, id); },
          [](Controls &c) { c.key(c.edit, Qt::Key_PageDown); } },
        { "mapKeyPressHome",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapKeyPressHome(c.edit, m, id); },
          [](Controls &c) { c.key(c.edit, Qt::Key_Home); } },
        { "mapKeyPressEnd",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapKeyPressEnd(c.edit, m, id); },
          [](Controls &c) { c.key(c.edit, Qt::Key_End); } },
        { "mapClicked",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapClicked(c.button, m, id); },
          [](Controls &c) { QTest::mouseClick(windowOf(c.button), Qt::LeftButton, Qt::NoModifier,
                                              inWindow(c.button, c.button->rect().center())); } },
        { "mapValueChanged",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapValueChanged(c.spin, m, id); },
          [](Controls &c) { c.key(c.spin, Qt::Key_Up); } },
        { "mapTriggered",
          [](Controls &c, const SignalMapperHelper &h, QSignalMapper *m, int id) { h.mapTriggered(c.action, m, id); },
          [](Controls &c) { c.action->trigger(); } },
    };
    return cases;
}

// What the user and the program do to an edit that shows "500" under a 20..1001
// validator, how often the typed text is entered, and what the edit shows at the end.
struct TypedCase
{
    // Also serves as the name of the data row.
    const char *name;
    Fire act;
    // Expected number of reports from the mapper, which is 0 or 1 in the present cases.
    int entered;
    // Expected text both right after the action and after the focus has moved away.
    const char *shown;
};

// Under the range 20..1001, "700" is acceptable at once, while "5" is unfinished because another
// digit could make it 50. "10,00" has its group separator in the wrong place, and the validator's
// fixup turns it into "1,000", which is still within the range. The cases start with the plain
// field focused, so their first step on the edit also brings the focus in.
const QVector<TypedCase> &typedCases()
{
    static const QVector<TypedCase> cases = {
        { "focus passing through", [](Controls &c) { c.focus(c.edit); c.key(c.edit, Qt::Key_Tab); }, 0, "500" },
        { "Return on the shown text", [](Controls &c) { c.key(c.edit, Qt::Key_Return); }, 0, "500" },
        { "typed, Return twice",
          [](Controls &c) { c.type(c.edit, "700"); c.key(c.edit, Qt::Key_Return); c.key(c.edit, Qt::Key_Return); },
          1, "700" },
        { "typed, then Tab", [](Controls &c) { c.type(c.edit, "700"); c.key(c.edit, Qt::Key_Tab); }, 1, "700" },
        { "typed, keypad Enter",
          [](Controls &c) { c.type(c.edit, "700"); c.key(c.edit, Qt::Key_Enter, Qt::KeypadModifier); }, 1, "700" },
        { "typed, Return, then Tab",
          [](Controls &c) { c.type(c.edit, "700"); c.key(c.edit, Qt::Key_Return); c.key(c.edit, Qt::Key_Tab); },
          1, "700" },
        { "typed, then the program's setText",
          [](Controls &c) { c.type(c.edit, "700"); c.edit->setText("600"); c.key(c.edit, Qt::Key_Return); }, 0, "600" },
        // No textChanged for this one: the text is the same, only the edit's mark goes.
        { "typed, then the program's setText of that text",
          [](Controls &c) { c.type(c.edit, "700"); c.edit->setText("700"); c.key(c.edit, Qt::Key_Tab); }, 0, "700" },
        { "the shown text typed again",
          [](Controls &c) { c.type(c.edit, "500"); c.key(c.edit, Qt::Key_Return); }, 0, "500" },
        { "fixup on Return", [](Controls &c) { c.type(c.edit, "10,00"); c.key(c.edit, Qt::Key_Return); }, 1, "1,000" },
        { "fixup on leaving", [](Controls &c) { c.type(c.edit, "10,00"); c.key(c.edit, Qt::Key_Tab); }, 1, "1,000" },
        { "fixup of the program's text",
          [](Controls &c) { c.edit->setText("10,00"); c.key(c.edit, Qt::Key_Return); c.key(c.edit, Qt::Key_Tab); },
          0, "10,00" },
        { "undo back to the shown text",
          [](Controls &c) {
              c.type(c.edit, "700");
              // Takes back the typing in one step, from "700" to the "500" that was shown. Return
              // then finds nothing new to enter.
              c.key(c.edit, Qt::Key_Z, Qt::ControlModifier);
              c.key(c.edit, Qt::Key_Return);
          },
          0, "500" },
        { "unfinished text on Return", [](Controls &c) { c.type(c.edit, "5"); c.key(c.edit, Qt::Key_Return); }, 0, "500" },
        { "unfinished text on leaving", [](Controls &c) { c.type(c.edit, "5"); c.key(c.edit, Qt::Key_Tab); }, 0, "500" },
        { "emptied text on leaving",
          [](Controls &c) { c.type(c.edit, ""); c.key(c.edit, Qt::Key_Backspace); c.key(c.edit, Qt::Key_Tab); },
          0, "500" },
        { "unfinished text after an entry",
          [](Controls &c) {
              c.type(c.edit, "700");
              c.key(c.edit, Qt::Key_Return);
              // The entered "700" is now the text to fall back to, so the unfinished "5" gives way
              // to "700" and not to the original "500".
              c.type(c.edit, "5");
              c.key(c.edit, Qt::Key_Return);
          },
          1, "700" },
        // The edit's own context menu and another window leave a text half-typed before
        // them open: typing on and Return enter it whole, once.
        { "typed on after the context menu",
          [](Controls &c) {
              // "70" already lies within the range, so it would be reported too early if opening
              // the menu counted as leaving the edit. The expected single report is for "700".
              c.type(c.edit, "70");
              c.contextMenu(c.edit);
              // Sent directly rather than through type(), which would select the text and replace
              // it instead of adding to it.
              QTest::keyClicks(c.edit, "0");
              c.key(c.edit, Qt::Key_Return);
          },
          1, "700" },
        { "unfinished text typed on after the context menu",
          [](Controls &c) {
              // Unlike "70" above, "5" is not acceptable. If the menu's focus change put the old
              // text back, the following "0" would not produce "50".
              c.type(c.edit, "5");
              c.contextMenu(c.edit);
              QTest::keyClicks(c.edit, "0");
              c.key(c.edit, Qt::Key_Return);
          },
          1, "50" },
        { "unfinished text typed on after a message over the window",
          [](Controls &c) {
              c.type(c.edit, "5");
              // The same sequence as with the menu, but here the whole window loses its active
              // state and regains it.
              c.messageOver();
              QTest::keyClicks(c.edit, "0");
              c.key(c.edit, Qt::Key_Return);
          },
          1, "50" },
        { "unfinished text left after a message over the window",
          [](Controls &c) { c.type(c.edit, "5"); c.messageOver(); c.key(c.edit, Qt::Key_Tab); }, 0, "500" },
        // Qt finishes an acceptable text when the window loses the focus.
        { "typed, then a message over the window",
          [](Controls &c) { c.type(c.edit, "700"); c.messageOver(); }, 1, "700" },
        { "unfinished text, the window closed and opened again",
          [](Controls &c) { c.type(c.edit, "5"); c.reopen(); }, 0, "500" },
    };
    return cases;
}

// Reads the first argument of each recorded emission as an int, in order of emission. A spy that
// saw nothing gives an empty list, so comparing the result checks the number of reports as well as
// their ids.
QList<int> idsOf(const QSignalSpy &spy)
{
    QList<int> ids;
    for (const QList<QVariant> &args : spy)
        ids << args.at(0).toInt();
    return ids;
}

} // namespace

class TestSignalMapperHelper : public QObject
{
    Q_OBJECT
private slots:
    void memberDeliversId_data();
    void memberDeliversId();
    void typedTextEnteredOnce_data();
    void typedTextEnteredOnce();
    void listenerRewritesEnteredText();
    void oneControlManyMappers();
    void registeringTwice();
};

// Two rows for each entry, so each member is tried on the shared signalMapperHelper and on an
// instance local to the test.
void TestSignalMapperHelper::memberDeliversId_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("global");
    for (int i = 0; i < mapperCases().size(); ++i) {
        QTest::addRow("%s, shared instance", mapperCases()[i].name) << i << true;
        QTest::addRow("%s, own instance", mapperCases()[i].name) << i << false;
    }
}

// The control's signal reaches mapped(int) once, with the id it was registered under.
void TestSignalMapperHelper::memberDeliversId()
{
    QFETCH(int, index);
    QFETCH(bool, global);
    const MapperCase &mapperCase = mapperCases()[index];

    Controls controls;
    QVERIFY(showActive(&controls.window));
    // The control under test must start without the focus. Otherwise the cases that wait for a
    // focus-in would find it already there and send nothing.
    controls.focus(controls.other);
    // Being const, it also requires that the map members can be called on a constant helper.
    const SignalMapperHelper ownHelper;
    QSignalMapper mapper;
    // The text form selects the int version of the mapper's signal by its signature. The spy
    // exists before the registration, so it would also catch a report made while wiring.
    QSignalSpy mapped(&mapper, SIGNAL(mapped(int)));
    mapperCase.wire(controls, global ? signalMapperHelper : ownHelper, &mapper, 17);
    // Registering must not report anything by itself, or the count after the input would be wrong.
    QVERIFY(mapped.isEmpty());

    mapperCase.fire(controls);
    // Exactly one report is allowed, even for cases whose input takes several steps, such as
    // typing and then Return.
    QCOMPARE(idsOf(mapped), QList<int> { 17 });
}

void TestSignalMapperHelper::typedTextEnteredOnce_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < typedCases().size(); ++i)
        QTest::newRow(typedCases()[i].name) << i;
}

// A text the user typed is entered once, as the validator's fixup left it, when the user
// presses Return or Enter or leaves the edit; focus alone, the program's text and an undo
// back to it enter nothing; a text the validator does not let through is put back, but
// stays as typed while the edit's context menu or another window has the focus.
void TestSignalMapperHelper::typedTextEnteredOnce()
{
    QFETCH(int, index);
    const TypedCase &typedCase = typedCases()[index];

    Controls controls;
    auto *validator = new QIntValidator(20, 1001, controls.edit);
    // Fixes the comma as the group separator whatever the machine's locale is. The "10,00" cases
    // depend on it, since elsewhere a comma can be the decimal sign.
    validator->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    controls.edit->setValidator(validator);
    // Set before the registration and before the user acts, so "500" is the program's text and not
    // a typed one.
    controls.edit->setText(QStringLiteral("500"));
    QVERIFY(showActive(&controls.window));
    // Starts each case from outside the edit, which makes the focus-in part of what the case
    // exercises.
    controls.focus(controls.other);
    QSignalMapper mapper;
    QSignalSpy mapped(&mapper, SIGNAL(mapped(int)));
    signalMapperHelper.mapEditingFinished(controls.edit, &mapper, 3);

    typedCase.act(controls);
    // Repeats the id as often as entries are expected: 1 gives the list {3} and 0 gives an empty
    // list.
    const QList<int> entered = QVector<int>(typedCase.entered, 3).toList();
    QCOMPARE(idsOf(mapped), entered);
    QCOMPARE(controls.edit->text(), QString::fromLatin1(typedCase.shown));
    // Leaving afterwards changes nothing more.
    controls.focus(controls.other);
    // Matters most for the cases that end on Return, where the edit still has the focus: this is
    // their first real leaving, and it must not report the same text again. After a Tab the focus
    // is already elsewhere.
    QCOMPARE(idsOf(mapped), entered);
    QCOMPARE(controls.edit->text(), QString::fromLatin1(typedCase.shown));
}

// The pages rewrite an entered text in their own form and give up the focus: that text
// stands, and leaving enters nothing more.
void TestSignalMapperHelper::listenerRewritesEnteredText()
{
    Controls controls;
    controls.edit->setValidator(new QIntValidator(20, 1001, controls.edit));
    // setText() does not consult the validator, so the program can show a text with a unit that a
    // user could not type.
    controls.edit->setText(QStringLiteral("500Hz"));
    QVERIFY(showActive(&controls.window));
    QSignalMapper mapper;
    QSignalSpy mapped(&mapper, SIGNAL(mapped(int)));
    signalMapperHelper.mapEditingFinished(controls.edit, &mapper, 1);
    // Runs inside the handling of Return, while the entry is still being reported. The reference
    // to controls stays valid because the mapper is declared later and is destroyed first.
    QObject::connect(&mapper, &QSignalMapper::mappedInt, [&controls] {
        controls.edit->setText(controls.edit->text() + QStringLiteral("Hz"));
        // Leaves the edit in the middle of its own report. This nested loss of focus must neither
        // report a second time nor put an older text back over "700Hz".
        controls.edit->clearFocus();
    });

    controls.type(controls.edit, QStringLiteral("700"));
    controls.key(controls.edit, Qt::Key_Return);
    QCOMPARE(controls.edit->text(), QStringLiteral("700Hz"));
    QVERIFY(!controls.edit->hasFocus());
    // A second visit without typing. Had Return or leaving reported again, the listener would have
    // added its unit once more and the text would read "700HzHz".
    controls.focus(controls.edit);
    controls.key(controls.edit, Qt::Key_Return);
    controls.focus(controls.other);
    QCOMPARE(idsOf(mapped), QList<int> { 1 });
    QCOMPARE(controls.edit->text(), QStringLiteral("700Hz"));
}

// The band editor registers each field with many mappers under the band index; each
// mapper reports only its own signal.
void TestSignalMapperHelper::oneControlManyMappers()
{
    Controls controls;
    QVERIFY(showActive(&controls.window));
    controls.focus(controls.other);
    const SignalMapperHelper helper;
    // One mapper for each kind of signal. The id 4 is the same for all of them, so the mapper that
    // reports tells what happened and the id tells where.
    QSignalMapper finished, up, down, in;
    helper.mapEditingFinished(controls.edit, &finished, 4);
    helper.mapKeyPressTo(controls.edit, &up, 4);
    helper.mapKeyPressDown(controls.edit, &down, 4);
    helper.mapEditInSelected(controls.edit, &in, 4);
    QSignalSpy finishedIds(&finished, SIGNAL(mapped(int)));
    QSignalSpy upIds(&up, SIGNAL(mapped(int)));
    QSignalSpy downIds(&down, SIGNAL(mapped(int)));
    QSignalSpy inIds(&in, SIGNAL(mapped(int)));

    // Brings the focus in as well, which gives the one report on the in mapper. The later calls
    // find the edit focused and add none.
    controls.key(controls.edit, Qt::Key_Up);
    controls.key(controls.edit, Qt::Key_Up);
    // The edit has no validator here, so a single digit is an acceptable text and Return reports
    // it.
    controls.type(controls.edit, QStringLiteral("5"));
    controls.key(controls.edit, Qt::Key_Return);
    QCOMPARE(idsOf(inIds), QList<int> { 4 });
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
    QCOMPARE(idsOf(upIds), (QList<int> { 4, 4 }));
    QCOMPARE(idsOf(finishedIds), QList<int> { 4 });
    // Guards against a mapper being connected to a neighbouring signal, as neither the two Up keys
    // nor the typing may reach it.
    QVERIFY(downIds.isEmpty());
}

// A second registration replaces the id and adds a second connection.
void TestSignalMapperHelper::registeringTwice()
{
    Controls controls;
    QVERIFY(showActive(&controls.window));
    QSignalMapper mapper;
    signalMapperHelper.mapClicked(controls.button, &mapper, 1);
    // The mapper keeps one id per sender, so 2 overwrites 1, while the first connection remains in
    // place.
    signalMapperHelper.mapClicked(controls.button, &mapper, 2);
    QSignalSpy mapped(&mapper, SIGNAL(mapped(int)));
    controls.button->click();
    // One click runs both connections, and each looks up the current id when it fires. That gives
    // 2 twice, not 1 and then 2.
    QCOMPARE(idsOf(mapped), (QList<int> { 2, 2 }));
}

// Creates the QApplication that the widgets need before running the private slots as tests.
QTEST_MAIN(TestSignalMapperHelper)
#include "test_signalmapperhelper.moc"
