/*
 * Ties the wheel to the focus: the focus handlers keep a flag that the wheel handler tests, and
 * they announce the change by signal before QSlider handles the event.
 */
#include "widgets/hslider.h"

#include "widgets/wheeldelta.h"

#include <QKeyEvent>

HSlider::HSlider(QWidget *parent)
    : QSlider(parent)
{
}

void HSlider::wheelEvent(QWheelEvent *event)
{
    if (!focused)
        return;
    if (wheelDelta(event) > 0)
        setValue(value() >= maximum() ? maximum() : value() + 1);
    else
        setValue(value() <= minimum() ? minimum() : value() - 1);
}

void HSlider::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        emit keyPressLeft();
        break;
    case Qt::Key_Down:
        emit keyPressRight();
        break;
    // Left, Right and the page keys still go to QSlider and move the value; only Up and Down stop
    // here.
    default:
        QSlider::keyPressEvent(event);
        break;
    }
}

void HSlider::focusInEvent(QFocusEvent *event)
{
    focused = true;
    emit InSelected();
    QSlider::focusInEvent(event);
}

void HSlider::focusOutEvent(QFocusEvent *event)
{
    focused = false;
    emit OutSelected();
    QSlider::focusOutEvent(event);
}
