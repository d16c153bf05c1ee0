#pragma once

#include <QPushButton>

// A push button that reports a double click. Mouse moves stop here, so dragging from
// the button does not move the window under it.
class MyButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MyButton(QWidget *parent = nullptr);

signals:
    void execClose();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};
