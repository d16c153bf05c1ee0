#include "widgets/dslider.h"

#include "widgets/wheeldelta.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QTimer>

namespace {
constexpr int repeatInterval = 100;
}

// The cap starts at the slider's own maximum so that no drag, wheel or hold before the
// first setMaximum reads an unset value.
DSlider::DSlider(QWidget *parent)
    : QSlider(parent)
    , ownMaximum(maximum())
    , repeatTimer(new QTimer(this))
{
    connect(repeatTimer, &QTimer::timeout, this, &DSlider::timerRead);
}

void DSlider::setMaximum(int maximum)
{
    ownMaximum = maximum;
    QAbstractSlider::setMaximum(maximum);
}

void DSlider::setRange(int min, int max)
{
    ownMaximum = max;
    QAbstractSlider::setRange(min, max);
}

void DSlider::setOwnMaximum(int value)
{
    ownMaximum = value;
}

void DSlider::setStep(int step)
{
    if (step > 0 && step != this->step)
        this->step = step;
}

// Same arithmetic as QSlider's own, so a pressed pixel maps to the value Qt would show.
int DSlider::pixelPosToRangeValue(int pos) const
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    int first;
    int last;
    if (orientation() == Qt::Horizontal) {
        first = groove.x();
        last = groove.right() - handle.width() + 1;
    } else {
        first = groove.y();
        last = groove.bottom() - handle.height() + 1;
    }
    return QStyle::sliderValueFromPosition(minimum(), maximum(), pos - first, last - first, opt.upsideDown);
}

int DSlider::along(const QPoint &point) const
{
    return orientation() == Qt::Horizontal ? point.x() : point.y();
}

void DSlider::stepTowardTarget()
{
    setValue(qMin(stepTarget, value() + pageStep()));
}

void DSlider::timerRead()
{
    stepTowardTarget();
}

void DSlider::mousePressEvent(QMouseEvent *event)
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QPoint pos = event->pos();
    pressedControl = style()->hitTestComplexControl(QStyle::CC_Slider, &opt, pos, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);

    if (pressedControl == QStyle::SC_SliderHandle) {
        clickOffset = along(pos) - along(handle.topLeft());
        QSlider::mousePressEvent(event);
        return;
    }
    if (pressedControl != QStyle::SC_SliderGroove) {
        QSlider::mousePressEvent(event);
        return;
    }

    // Value under the click as if the handle's centre were put there.
    const int centreOffset = along(handle.center()) - along(handle.topLeft());
    stepTarget = pixelPosToRangeValue(along(pos) - centreOffset);
    if (stepTarget <= value()) {
        QSlider::mousePressEvent(event);
        return;
    }
    stepTarget = qMin(stepTarget, ownMaximum);
    stepTowardTarget();
    repeatTimer->start(repeatInterval);
}

void DSlider::mouseReleaseEvent(QMouseEvent *event)
{
    repeatTimer->stop();
    QSlider::mouseReleaseEvent(event);
}

void DSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (pressedControl != QStyle::SC_SliderHandle) {
        event->ignore();
        return;
    }
    event->accept();
    const int position = pixelPosToRangeValue(along(event->pos()) - clickOffset);
    setSliderPosition(qMin(position, ownMaximum));
}

// No focus test: the band editor's gain sliders take the wheel whenever hovered.
void DSlider::wheelEvent(QWheelEvent *event)
{
    if (wheelDelta(event) > 0)
        setValue(value() + step > ownMaximum ? ownMaximum : value() + step);
    else
        setValue(value() - step);
}

// Left and Right move between bands in the band editor, so they never move the value.
void DSlider::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        emit keyPressLeft();
        break;
    case Qt::Key_Right:
        emit keyPressRight();
        break;
    default:
        QSlider::keyPressEvent(event);
        break;
    }
}

void DSlider::focusInEvent(QFocusEvent *event)
{
    emit InSelected();
    QSlider::focusInEvent(event);
}

void DSlider::focusOutEvent(QFocusEvent *event)
{
    emit OutSelected();
    QSlider::focusOutEvent(event);
}

void DSlider::paintEvent(QPaintEvent *event)
{
    if (tickPosition() == QSlider::TicksBothSides)
        paintTicks();
    QSlider::paintEvent(event);
}

// Eight intervals: solid lines on the even marks, darker short lines between them.
// The lines are horizontal whatever the orientation.
void DSlider::paintTicks()
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const int w = width();
    const double d = (height() - 10) * 0.125;

    QPainter painter(this);
    painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::SolidLine));
    for (int k = 0; k <= 8; k += 2) {
        const int y = int(5 + k * d);
        painter.drawLine(1, y, groove.left() - 5, y);
        painter.drawLine(groove.left() + 10, y, groove.left() + w, y);
    }
    painter.setPen(QPen(QColor(100, 100, 100), 1, Qt::SolidLine));
    for (int k = 1; k <= 7; k += 2) {
        const int y = int((5 + (k - 1) * d) + 4 * (0.25 * d));
        painter.drawLine(1, y, groove.left() - 10, y);
        painter.drawLine(groove.right() + 11, y, w - 1, y);
    }
}
