#include "widgets/vumeter.h"

#include "widgets/meterpainting.h"

#include <QPainter>

Vumeter::Vumeter(QWidget *parent)
    : QWidget(parent)
{
}

QSize Vumeter::sizeHint() const
{
    return QSize(100, 540);
}

QSize Vumeter::minimumSizeHint() const
{
    return QSize(10, 54);
}

void Vumeter::setColorBg(QColor color)
{
    colorBg = color;
    update();
}

void Vumeter::setColorValue(QColor color)
{
    colorValue = color;
    update();
}

void Vumeter::setColorHigh(QColor color)
{
    colorHigh = color;
    update();
}

void Vumeter::setColorLow(QColor color)
{
    colorLow = color;
    update();
}

void Vumeter::setValueDim(int dim)
{
    valueDim = dim;
    update();
}

void Vumeter::setLeftValue(double value)
{
    leftValue = value > maxValue ? maxValue : value < minValue ? minValue : value;
    update();
}

void Vumeter::setRightValue(double value)
{
    rightValue = value > maxValue ? maxValue : value < minValue ? minValue : value;
    update();
}

// A minimum above the maximum swaps the ends rather than leaving them out of order.
void Vumeter::setMinValue(double value)
{
    if (value > maxValue) {
        minValue = maxValue;
        maxValue = value;
    } else {
        minValue = value;
    }
    update();
}

void Vumeter::setMaxValue(double value)
{
    if (minValue > value) {
        maxValue = minValue;
        minValue = value;
    } else {
        maxValue = value;
    }
    update();
}

void Vumeter::paintEvent(QPaintEvent *)
{
    using namespace MeterPainting;
    {
        QPainter painter(this);
        painter.setWindow(logicalWindow());
        painter.setRenderHint(QPainter::Antialiasing);
        drawFrame(&painter, colorBg, labelColor,
                  { { QRect(20, 505, 25, 20), QStringLiteral("L") },
                    { QRect(55, 505, 25, 20), QStringLiteral("R") } });
    }
    QPainter painter(this);
    painter.setWindow(logicalWindow());
    painter.setRenderHint(QPainter::Antialiasing);
    drawBars(&painter,
             { { QRect(20, 20, 25, 480), leftValue }, { QRect(55, 20, 25, 480), rightValue } },
             colorHigh, colorLow, minValue, maxValue);
}
