#pragma once

#include <QSlider>

// The channel pages' slider: the wheel moves it by exactly 1, and only while it has
// the focus, so scrolling a page never changes a value by accident. Up and Down are
// reported instead of moving the value.
class HSlider : public QSlider
{
    Q_OBJECT
public:
    explicit HSlider(QWidget *parent = nullptr);

signals:
    void InSelected();
    void OutSelected();
    void keyPressLeft();
    void keyPressRight();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool focused = false;
};
