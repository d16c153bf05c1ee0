/*
 * Sends synthesized key, wheel, focus and mouse input to MyLineEdit and MyButton in a shown window
 * and checks what they emit and what state they keep. For the edit, EditLog writes the signals
 * listed in editSignals into one ordered list of names, and the tests compare that whole list, so
 * a missing, extra or misplaced signal fails. A log records from its construction on, which is why
 * it is created after any focus change the test does not want to see. The button tests count
 * signals through spies, or moves that arrive at a parent widget.
 */
#include "widgets/mybutton.h"
#include "widgets/mylineedit.h"
#include "widgettestutil.h"

#include <QDoubleValidator>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

using namespace WidgetTest;

namespace {

// Ties a signal to a printable name, since a member pointer cannot be shown in a failure message
// or compared with the strings of a data row.
struct NamedSignal
{
    const char *name;
    // Typed on MyLineEdit, yet it can also hold a signal of its base class, because a pointer to a
    // base member converts to a pointer to a derived member.
    void (MyLineEdit::*signal)();
};

// EditLog sees nothing beyond this table. A signal added to MyLineEdit must be listed here, or the
// tests that expect an empty or exact log will pass without noticing it.
const NamedSignal editSignals[] = {
    { "InSelected", &MyLineEdit::InSelected },
    { "OutSelected", &MyLineEdit::OutSelected },
    { "IswheelTo", &MyLineEdit::IswheelTo },
    { "IswheelDown", &MyLineEdit::IswheelDown },
    { "keyPressTo", &MyLineEdit::keyPressTo },
    { "keyPressDown", &MyLineEdit::keyPressDown },
    { "keyPressPgUp", &MyLineEdit::keyPressPgUp },
    { "keyPressPgDn", &MyLineEdit::keyPressPgDn },
    { "keyPressHome", &MyLineEdit::keyPressHome },
    { "keyPressEnd", &MyLineEdit::keyPressEnd },
    { "keyPressLeft", &MyLineEdit::keyPressLeft },
    { "keyPressRight", &MyLineEdit::keyPressRight },
    { "editingFinished", &QLineEdit::editingFinished },
};

// Records every signal of the edit by name, in order.
class EditLog : public QObject
{
public:
    // The log itself is the context of the connections, so they end with it. The tests declare it
    // after the window, so it is destroyed first and hears nothing of the window's teardown.
    explicit EditLog(MyLineEdit *edit)
    {
        for (const NamedSignal &entry : editSignals) {
            // Copied into the lambda, so each connection keeps its own name after the loop has
            // moved on.
            const QString name = QString::fromLatin1(entry.name);
            connect(edit, entry.signal, this, [this, name] { seen << name; });
        }
    }

    QStringList seen;
};

// A parent that counts the mouse moves that reach it.
class MoveCounter : public QWidget
{
public:
    // Mouse tracking is left off, so moves count here only while a mouse button is held.
    int moves = 0;

protected:
    void mouseMoveEvent(QMouseEvent *) override { ++moves; }
};

} // namespace

class TestLineEditButton : public QObject
{
    Q_OBJECT
private slots:
    void navigationKeys_data();
    void navigationKeys();
    void otherKeysEdit_data();
    void otherKeysEdit();
    void wheel_data();
    void wheel();
    void focusOrder_data();
    void focusOrder();
    void doubleClick();
    void movesStayAtButton_data();
    void movesStayAtButton();

private:
    // An edit after a plain field that takes the first focus.
    struct EditWindow
    {
        // Must stay the first member, because the two fields below take its address as parent. It
        // deletes them, and their order of creation makes Tab go from other to edit.
        QWidget window;
        QLineEdit *other = new QLineEdit(&window);
        MyLineEdit *edit = new MyLineEdit(&window);
        // Moves the edit below the plain field, which stays at the origin.
        EditWindow() { edit->move(0, 30); }
    };
};

void TestLineEditButton::navigationKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("signal");

    QTest::newRow("Home") << int(Qt::Key_Home) << 0 << "keyPressHome";
    QTest::newRow("End") << int(Qt::Key_End) << 0 << "keyPressEnd";
    QTest::newRow("Left") << int(Qt::Key_Left) << 0 << "keyPressLeft";
    QTest::newRow("Up") << int(Qt::Key_Up) << 0 << "keyPressTo";
    QTest::newRow("Right") << int(Qt::Key_Right) << 0 << "keyPressRight";
    QTest::newRow("Down") << int(Qt::Key_Down) << 0 << "keyPressDown";
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << 0 << "keyPressPgUp";
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << 0 << "keyPressPgDn";
    // A plain line edit would extend the selection or jump for these combinations. The rows with
    // modifiers expect the same signal as the bare key.
    QTest::newRow("Shift+Left") << int(Qt::Key_Left) << int(Qt::ShiftModifier) << "keyPressLeft";
    QTest::newRow("Shift+End") << int(Qt::Key_End) << int(Qt::ShiftModifier) << "keyPressEnd";
    QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << "keyPressHome";
}

// Each key gives its one signal and leaves text, cursor and selection alone.
void TestLineEditButton::navigationKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, signal);

    EditWindow w;
    w.edit->setText(QStringLiteral("12345"));
    QVERIFY(showActive(&w.window));
    w.edit->setFocus();
    // Position 2 of 5 leaves room on both sides, so Left, Right, Home or End would show up as a
    // changed position if the edit also moved its cursor.
    w.edit->setCursorPosition(2);
    EditLog log(w.edit);

    QTest::keyClick(w.edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Compares the complete log, so a second signal for the same key fails as well as a wrong one.
    QCOMPARE(log.seen, QStringList { signal });
    QCOMPARE(w.edit->text(), QStringLiteral("12345"));
    QCOMPARE(w.edit->cursorPosition(), 2);
    QVERIFY(!w.edit->hasSelectedText());
}

// A finalKey of 0 means that no key follows the typed text.
void TestLineEditButton::otherKeysEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("finalKey");
    QTest::addColumn<QString>("expected");

    QTest::newRow("digits and point") << "12.5" << 0 << "12.5";
    QTest::newRow("minus sign") << "-3" << 0 << "-3";
    QTest::newRow("backspace") << "123" << int(Qt::Key_Backspace) << "12";
    QTest::newRow("letters refused by the validator") << "1a2" << 0 << "12";
}

// Keys outside the eight edit the text as a plain line edit does, under the validator.
void TestLineEditButton::otherKeysEdit()
{
    QFETCH(QString, typed);
    QFETCH(int, finalKey);
    QFETCH(QString, expected);

    EditWindow w;
    // A lone minus sign is an intermediate text under this range, so "-3" can be typed character
    // by character. The letter in "1a2" is refused as it arrives, which leaves "12".
    w.edit->setValidator(new QDoubleValidator(-100, 100, 2, w.edit));
    QVERIFY(showActive(&w.window));
    w.edit->setFocus();
    EditLog log(w.edit);

    QTest::keyClicks(w.edit, typed);
    if (finalKey)
        QTest::keyClick(w.edit, Qt::Key(finalKey));
    QCOMPARE(w.edit->text(), expected);
    // No editingFinished either: the rows press no Return and the edit keeps the focus.
    QCOMPARE(log.seen, QStringList());
}

// A delta of 0 counts as down, because only a positive delta gives IswheelTo. Without the focus
// the edit reports neither direction.
void TestLineEditButton::wheel_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("focused, up") << true << 120 << QStringList { "IswheelTo" };
    QTest::newRow("focused, down") << true << -120 << QStringList { "IswheelDown" };
    QTest::newRow("focused, zero") << true << 0 << QStringList { "IswheelDown" };
    QTest::newRow("unfocused, up") << false << 120 << QStringList();
    QTest::newRow("unfocused, down") << false << -120 << QStringList();
}

void TestLineEditButton::wheel()
{
    QFETCH(bool, focused);
    QFETCH(int, delta);
    QFETCH(QStringList, expected);

    EditWindow w;
    w.edit->setText(QStringLiteral("7"));
    QVERIFY(showActive(&w.window));
    (focused ? static_cast<QWidget *>(w.edit) : w.other)->setFocus();
    // Created after the focus is set, so the InSelected of the focused rows is not in the log.
    EditLog log(w.edit);

    // The qualifier is needed, since the plain name would find this test method before the helper
    // of the same name.
    WidgetTest::wheel(w.edit, delta);
    QCOMPARE(log.seen, expected);
    QCOMPARE(w.edit->text(), QStringLiteral("7"));
}

// QLineEdit emits editingFinished on losing the focus only if its text is acceptable. "5" is,
// while "-" is merely intermediate, so that row lacks the middle signal.
void TestLineEditButton::focusOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("acceptable text")
        << "5" << QStringList { "InSelected", "editingFinished", "OutSelected" };
    QTest::newRow("text the validator does not accept")
        << "-" << QStringList { "InSelected", "OutSelected" };
}

// Tabbing out: a listener sees editingFinished() before OutSelected().
void TestLineEditButton::focusOrder()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    EditWindow w;
    w.edit->setValidator(new QDoubleValidator(-100, 100, 2, w.edit));
    w.edit->setText(text);
    QVERIFY(showActive(&w.window));
    // The first Tab below enters the edit only if the focus starts on the plain field.
    QVERIFY(w.other->hasFocus());
    EditLog log(w.edit);

    QTest::keyClick(w.other, Qt::Key_Tab);
    QVERIFY(w.edit->hasFocus());
    // With two fields in the window, this Tab wraps round to the plain one.
    QTest::keyClick(w.edit, Qt::Key_Tab);
    QVERIFY(!w.edit->hasFocus());
    QCOMPARE(log.seen, expected);
}

// The first click of the pair clicks; the second press only reports the double click.
void TestLineEditButton::doubleClick()
{
    QWidget window;
    window.resize(100, 60);
    MyButton *button = new MyButton(&window);
    button->setGeometry(10, 10, 60, 30);
    QVERIFY(showActive(&window));
    QSignalSpy clicked(button, &QPushButton::clicked);
    QSignalSpy execClose(button, &MyButton::execClose);

    WidgetTest::doubleClick(button, button->rect().center());
    // A plain QPushButton treats the double click as another press and would count 2 here.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(execClose.count(), 1);
    // The second press must not leave the button looking held down.
    QVERIFY(!button->isDown());
}

// The plain button's row proves that the moves are really sent and counted. Without it, a count of
// 0 for MyButton could also mean that no event arrived anywhere.
void TestLineEditButton::movesStayAtButton_data()
{
    QTest::addColumn<bool>("myButton");
    QTest::addColumn<bool>("reachesParent");

    QTest::newRow("MyButton") << true << false;
    QTest::newRow("plain button, for contrast") << false << true;
}

// Dragging from the logo button must not reach the title bar's own move handling.
// A plain button passes a right-button drag on to its parent; MyButton never does.
void TestLineEditButton::movesStayAtButton()
{
    QFETCH(bool, myButton);
    QFETCH(bool, reachesParent);

    MoveCounter window;
    window.resize(200, 100);
    QPushButton *button = myButton ? new MyButton(&window) : new QPushButton(&window);
    button->setGeometry(10, 10, 60, 30);
    QVERIFY(showActive(&window));

    press(button, QPoint(20, 15), Qt::RightButton);
    move(button, QPoint(30, 15));
    // Beyond the button's 60 x 30 area but still inside the window, so the drag is tested outside
    // the button too.
    move(button, QPoint(120, 40));
    release(button, QPoint(120, 40), Qt::RightButton);
    // Tests only whether moves arrived, as their exact number does not matter here.
    QCOMPARE(window.moves > 0, reachesParent);
}

QTEST_MAIN(TestLineEditButton)
#include "test_lineeditbutton.moc"
