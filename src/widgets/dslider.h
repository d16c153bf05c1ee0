#pragma once

#include <QSlider>
#include <QStyle>

class QTimer;

// The band editor's gain slider. Dragging, the wheel and click-and-hold stepping stop
// at a maximum of its own; Left and Right are reported instead of moving the value.
class DSlider : public QSlider
{
    Q_OBJECT
public:
    explicit DSlider(QWidget *parent = nullptr);

    // These hide QAbstractSlider's functions of the same name so that the cap follows
    // the range unless it is set on its own.
    void setMaximum(int maximum);
    void setRange(int min, int max);
    void setOwnMaximum(int value);
    void setStep(int step);
    int pixelPosToRangeValue(int pos) const;

signals:
    void InSelected();
    void OutSelected();
    void keyPressLeft();
    void keyPressRight();

protected slots:
    void timerRead();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int along(const QPoint &point) const;
    void stepTowardTarget();
    void paintTicks();

    int step = 1;
    int ownMaximum;
    int clickOffset = 0;
    int stepTarget = 0;
    QTimer *repeatTimer;
    int pressedControl = QStyle::SC_None;
};
