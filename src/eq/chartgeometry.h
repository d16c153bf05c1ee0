#pragma once

// The two shapes a chart builds from its points before painting them: the visible runs
// of the response curve and the shaded area of one band.

#include <QPainterPath>
#include <QPolygonF>
#include <QVector>

struct PlotEdges
{
    float left;     // plot left
    float top;      // plot top
    float rightPx;  // plot right, whole pixels
    float bottomPx; // plot bottom, whole pixels
    float zeroY;    // the 0 dB line
};

// The parts of a curve inside the plot, each closed off on the edge where it leaves.
QVector<QPolygonF> visibleCurveRuns(const QPolygonF &points, const PlotEdges &edges);

// The area between a band's curve and the 0 dB line, held inside the plot vertically.
QPainterPath bandAreaPath(const QPolygonF &points, const PlotEdges &edges);
