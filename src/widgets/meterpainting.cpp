#include "widgets/meterpainting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

namespace MeterPainting {

namespace {
constexpr int barTop = 20;
constexpr int barHeight = 480;
constexpr int barBottom = barTop + barHeight;
const QColor maskColor(50, 50, 50);
const QColor segmentColor(70, 70, 70);

// A horizontal gradient across the frame's right edge gives it a rounded look.
void drawFramePart(QPainter *painter, const QRect &rect, const QColor &from, const QColor &to)
{
    QLinearGradient gradient(85, 250, 95, 250);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter->setBrush(gradient);
    painter->drawRoundedRect(rect, 3, 3, Qt::RelativeSize);
}

// 51 lines, one every 480 / 50 units from the bottom of the bars to their top.
void drawSegments(QPainter *painter, const QList<Bar> &bars)
{
    painter->setPen(QPen(segmentColor, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (int n = 0; n != -51 * barHeight; n -= barHeight) {
        const int y = barBottom + n / 50;
        for (const Bar &bar : bars)
            painter->drawLine(bar.rect.left() + 1, y, bar.rect.right(), y);
    }
}
} // namespace

QRect logicalWindow()
{
    return QRect(0, 0, 100, 540);
}

void drawFrame(QPainter *painter, const QColor &colorBg, const QColor &labelColor,
               const QList<Caption> &captions)
{
    painter->setPen(QPen(colorBg, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    drawFramePart(painter, QRect(25, 5, 65, 530), colorBg, colorBg.darker(140));
    // A factor below 100 lightens: the front part is lighter than the shadow behind it.
    drawFramePart(painter, QRect(10, 5, 80, 530), colorBg.darker(60), colorBg);

    painter->setPen(QPen(labelColor, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setFont(QFont(QStringLiteral("Microsoft Yahei"), 16, QFont::Bold));
    for (const Caption &caption : captions)
        painter->drawText(caption.rect, Qt::AlignCenter, caption.text);
}

// The level's share of the scale is held within 0..1: a value outside the range
// (the range can move without the values being re-clamped) shows an empty or a full
// bar instead of a mask that grows out of the bar, and an empty range shows no level
// instead of dividing by zero.
double maskHeight(double value, double minValue, double maxValue)
{
    if (!(maxValue > minValue))
        return barHeight;
    const double share = qBound(0.0, (value - minValue) / (maxValue - minValue), 1.0);
    return barHeight - share * barHeight;
}

void drawBars(QPainter *painter, const QList<Bar> &bars, const QColor &colorHigh,
              const QColor &colorLow, double minValue, double maxValue)
{
    QLinearGradient gradient(50, 0, 50, barBottom);
    gradient.setColorAt(0, colorHigh);
    gradient.setColorAt(1, colorLow);
    painter->setBrush(gradient);
    for (const Bar &bar : bars)
        painter->drawRect(bar.rect);

    painter->setBrush(maskColor);
    for (const Bar &bar : bars) {
        const QRectF mask(bar.rect.x(), barTop, bar.rect.width(),
                          maskHeight(bar.value, minValue, maxValue));
        painter->drawRect(mask);
    }
    drawSegments(painter, bars);
}

} // namespace MeterPainting
