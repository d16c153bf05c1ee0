#include "widgets/levelmeter.h"

#include <QPainter>

LevelMeter::LevelMeter(int valueDim, QWidget *parent)
    : QWidget(parent)
    , valueDim(valueDim)
{
}

QSize LevelMeter::sizeHint() const
{
    return QSize(100, 540);
}

QSize LevelMeter::minimumSizeHint() const
{
    return QSize(10, 54);
}

void LevelMeter::setColorBg(QColor color)
{
    colorBg = color;
    update();
}

void LevelMeter::setColorValue(QColor color)
{
    colorValue = color;
    update();
}

void LevelMeter::setColorHigh(QColor color)
{
    colorHigh = color;
    update();
}

void LevelMeter::setColorLow(QColor color)
{
    colorLow = color;
    update();
}

void LevelMeter::setValueDim(int dim)
{
    valueDim = dim;
    update();
}

double LevelMeter::clamped(double value) const
{
    return value > maxValue ? maxValue : value < minValue ? minValue : value;
}

void LevelMeter::setLeftValue(double value)
{
    leftValue = clamped(value);
    update();
}

void LevelMeter::setRightValue(double value)
{
    rightValue = clamped(value);
    update();
}

// A minimum above the maximum swaps the ends rather than leaving them out of order.
void LevelMeter::setMinValue(double value)
{
    if (value > maxValue) {
        minValue = maxValue;
        maxValue = value;
    } else {
        minValue = value;
    }
    update();
}

void LevelMeter::setMaxValue(double value)
{
    if (minValue > value) {
        maxValue = minValue;
        minValue = value;
    } else {
        maxValue = value;
    }
    update();
}

// The frame and the bars each get a painter of their own, so the bars start from the
// painter's initial pen rather than the caption pen.
void LevelMeter::paintEvent(QPaintEvent *)
{
    using namespace MeterPainting;
    {
        QPainter painter(this);
        painter.setWindow(logicalWindow());
        painter.setRenderHint(QPainter::Antialiasing);
        drawFrame(&painter, colorBg, labelColor, captions());
    }
    QPainter painter(this);
    painter.setWindow(logicalWindow());
    painter.setRenderHint(QPainter::Antialiasing);
    drawBars(&painter, bars(), colorHigh, colorLow, minValue, maxValue);
}
