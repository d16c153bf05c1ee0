#include "widgets/mylineedit.h"

#include "widgets/wheeldelta.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
struct KeySignal
{
    int key;
    void (MyLineEdit::*signal)();
};

// Modifiers play no part: Shift+Left is reported as Left and selects nothing.
const KeySignal navigationKeys[] = {
    { Qt::Key_Home, &MyLineEdit::keyPressHome },
    { Qt::Key_End, &MyLineEdit::keyPressEnd },
    { Qt::Key_Left, &MyLineEdit::keyPressLeft },
    { Qt::Key_Up, &MyLineEdit::keyPressTo },
    { Qt::Key_Right, &MyLineEdit::keyPressRight },
    { Qt::Key_Down, &MyLineEdit::keyPressDown },
    { Qt::Key_PageUp, &MyLineEdit::keyPressPgUp },
    { Qt::Key_PageDown, &MyLineEdit::keyPressPgDn },
};

bool finishesEditing(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
} // namespace

// Both connections are made before anyone else's, so that a listener of editingFinished
// already finds the typed text taken.
MyLineEdit::MyLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &MyLineEdit::noteProgramText);
    connect(this, &QLineEdit::editingFinished, this, &MyLineEdit::takeFinishedText);
}

// A change that leaves the text unmodified is the program's setText, or an undo back to
// the text it set, unless Qt is finishing the edit: then it is the validator's fixup of
// what the user typed.
void MyLineEdit::noteProgramText()
{
    if (!finishing && !isModified())
        standing = text();
}

// The fixup has run by now, so a setText from a listener is the program's again.
void MyLineEdit::takeFinishedText()
{
    finishing = false;
    if (!typed)
        return;
    typed = false;
    setModified(false);
    if (text() == standing)
        return;
    standing = text();
    emit textEntered();
}

// A setText of the text already shown reports no change but ends the user's edit all
// the same, so whether the user typed is read here, before any fixup can clear it.
void MyLineEdit::beginFinishing()
{
    if (!isModified())
        standing = text();
    typed = isModified();
    finishing = true;
}

// Qt did not finish a text its validator refuses, and a fixup may have changed a text
// the user never touched: either way the text that stands comes back. A window that
// merely loses the focus is no end of the edit, though: the user comes back to a text
// not finished yet with the window, as to a plain line edit, and finishes it then.
void MyLineEdit::endFinishing(bool windowLeft)
{
    const bool unfinished = finishing && typed;
    finishing = false;
    typed = false;
    if (unfinished && windowLeft)
        return;
    if (text() != standing)
        setText(standing);
}

void MyLineEdit::wheelEvent(QWheelEvent *event)
{
    if (!focused)
        return;
    if (wheelDelta(event) > 0)
        emit IswheelTo();
    else
        emit IswheelDown();
}

void MyLineEdit::keyPressEvent(QKeyEvent *event)
{
    for (const KeySignal &entry : navigationKeys) {
        if (entry.key == event->key()) {
            emit(this->*entry.signal)();
            return;
        }
    }
    if (!finishesEditing(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    beginFinishing();
    QLineEdit::keyPressEvent(event);
    endFinishing(false);
}

void MyLineEdit::focusInEvent(QFocusEvent *event)
{
    focused = true;
    QLineEdit::focusInEvent(event);
    emit InSelected();
}

// QLineEdit's handling emits editingFinished(), so listeners see it (and textEntered())
// before OutSelected(). The edit's own context menu leaves the editing open, as it does
// for QLineEdit. Another window taking the focus (another program, a message over the
// panel) leaves a text Qt does not finish open too; a window that closes ends the edit,
// since nothing of it shows any more.
void MyLineEdit::focusOutEvent(QFocusEvent *event)
{
    focused = false;
    const QWidget *popup = QApplication::activePopupWidget();
    const bool finishes = event->reason() != Qt::PopupFocusReason || !popup || popup->parentWidget() != this;
    const bool windowLeft = event->reason() == Qt::ActiveWindowFocusReason && !window()->isHidden();
    if (finishes)
        beginFinishing();
    QLineEdit::focusOutEvent(event);
    if (finishes)
        endFinishing(windowLeft);
    emit OutSelected();
}
