#include "chartgeometry.h"

#include <algorithm>

QVector<QPolygonF> visibleCurveRuns(const QPolygonF &points, const PlotEdges &edges)
{
    QVector<QPolygonF> runs;
    QPolygonF run;
    // Where the curve was last seen outside the plot, and on which edge.
    bool outside = false;
    float exitX = 0;
    float exitY = 0;
    bool started = false;

    for (const QPointF &p : points) {
        const float y = float(p.y());
        const float x = float(p.x());
        // Until the curve first enters the plot, a point on an edge counts as inside.
        const bool below = started ? y >= edges.bottomPx : y > edges.bottomPx;
        const bool above = started ? y <= edges.top : y < edges.top;
        if (below || above) {
            const float edgeY = below ? edges.bottomPx : edges.top;
            outside = true;
            exitX = x;
            exitY = edgeY;
            if (started && !run.isEmpty()) {
                run << QPointF(x, edgeY);
                runs << run;
                run.clear();
            }
            continue;
        }
        if (run.isEmpty() && outside) {
            run << QPointF(exitX, exitY);
            outside = false;
        }
        run << p;
        started = true;
        if (x >= edges.rightPx)
            break;
    }
    if (!run.isEmpty())
        runs << run;
    return runs;
}

QPainterPath bandAreaPath(const QPolygonF &points, const PlotEdges &edges)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    QPointF last(-1, -1);
    for (const QPointF &p : points) {
        if (last.x() <= edges.left) {
            // Still left of the plot: every point restarts the area on the 0 dB line.
            if (p.y() == edges.zeroY) {
                path.moveTo(p);
            } else {
                path.moveTo(edges.left, edges.zeroY);
                path.lineTo(p);
            }
            last = p;
        } else if (p.x() > last.x()) {
            path.lineTo(p.x(), std::clamp(p.y(), qreal(edges.top), qreal(edges.bottomPx)));
            last = p;
        }
    }
    if (last.y() != edges.zeroY)
        path.lineTo(edges.rightPx, edges.zeroY);
    return path;
}
