#include "widgets/mylineedit.h"

#include "widgets/wheeldelta.h"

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
} // namespace

MyLineEdit::MyLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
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
    QLineEdit::keyPressEvent(event);
}

void MyLineEdit::focusInEvent(QFocusEvent *event)
{
    focused = true;
    QLineEdit::focusInEvent(event);
    emit InSelected();
}

// QLineEdit's handling emits editingFinished(), so listeners see it before OutSelected().
void MyLineEdit::focusOutEvent(QFocusEvent *event)
{
    focused = false;
    QLineEdit::focusOutEvent(event);
    emit OutSelected();
}
