#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

class QPainter;

// Painting shared by the single and the stereo level meter. Both draw in a logical
// 100 x 540 window, so the picture stretches to whatever size the meter has.
namespace MeterPainting {

struct Caption
{
    QRect rect;
    QString text;
};

struct Bar
{
    QRect rect;
    double value;
};

// The logical window the meters draw in.
QRect logicalWindow();
// The raised frame behind the bars and the captions below them.
void drawFrame(QPainter *painter, const QColor &colorBg, const QColor &labelColor,
               const QList<Caption> &captions);
// The gradient bars, each masked from the top down to its level, and the lamp lines.
void drawBars(QPainter *painter, const QList<Bar> &bars, const QColor &colorHigh,
              const QColor &colorLow, double minValue, double maxValue);
// Height of the dark mask over a 480-unit bar showing this value.
double maskHeight(double value, double minValue, double maxValue);

} // namespace MeterPainting
