#include "widgets/onevumeter.h"

#include "widgets/meterpainting.h"

#include <QPainter>

OneVumeter::OneVumeter(QWidget *parent)
    : QWidget(parent)
{
}

QSize OneVumeter::sizeHint() const
{
    return QSize(100, 540);
}

QSize OneVumeter::minimumSizeHint() const
{
    return QSize(10, 54);
}

void OneVumeter::setColorBg(QColor color)
{
    colorBg = color;
    update();
}

void OneVumeter::setColorValue(QColor color)
{
    colorValue = color;
    update();
}

void OneVumeter::setColorHigh(QColor color)
{
    colorHigh = color;
    update();
}

void OneVumeter::setColorLow(QColor color)
{
    colorLow = color;
    update();
}

void OneVumeter::setValueDim(int dim)
{
    valueDim = dim;
    update();
}

void OneVumeter::setLeftValue(double value)
{
    leftValue = value > maxValue ? maxValue : value < minValue ? minValue : value;
    update();
}

void OneVumeter::setRightValue(double value)
{
    rightValue = value > maxValue ? maxValue : value < minValue ? minValue : value;
    update();
}

// A minimum above the maximum swaps the ends rather than leaving them out of order.
void OneVumeter::setMinValue(double value)
{
    if (value > maxValue) {
        minValue = maxValue;
        maxValue = value;
    } else {
        minValue = value;
    }
    update();
}

void OneVumeter::setMaxValue(double value)
{
    if (minValue > value) {
        maxValue = minValue;
        minValue = value;
    } else {
        maxValue = value;
    }
    update();
}

// Repaints too: a caption set on an otherwise idle meter would not show until
// something else repainted it.
void OneVumeter::setText(QString text)
{
    this->text = text;
    update();
}

void OneVumeter::paintEvent(QPaintEvent *)
{
    using namespace MeterPainting;
    {
        QPainter painter(this);
        painter.setWindow(logicalWindow());
        painter.setRenderHint(QPainter::Antialiasing);
        drawFrame(&painter, colorBg, labelColor, { { QRect(20, 505, 60, 20), text } });
    }
    QPainter painter(this);
    painter.setWindow(logicalWindow());
    painter.setRenderHint(QPainter::Antialiasing);
    drawBars(&painter, { { QRect(20, 20, 60, 480), leftValue } }, colorHigh, colorLow, minValue,
             maxValue);
}
