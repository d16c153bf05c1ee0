#include "widgets/mybutton.h"

#include <QMouseEvent>

MyButton::MyButton(QWidget *parent)
    : QPushButton(parent)
{
}

// The base class is left out so the second press of the pair does not press the
// button again: a double click gives one clicked() and one execClose().
void MyButton::mouseDoubleClickEvent(QMouseEvent *)
{
    emit execClose();
}

void MyButton::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}
