// Times the chart's two hot paths: computeCurve for seven bands with fourth-order
// Linkwitz-Riley filters on both sides (goal <= 0.1 ms), and one drag step of a band at
// 670 x 210, the mouse move with its band redraw and the repaint (goal <= 2 ms).
// Run in a release build: build-bench/bench/chart/bench_chart

#include "eq/chartview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// Median and best of `rounds` rounds of `reps` calls, in microseconds per call.
void measure(const char *name, double goalUs, int rounds, int reps, const std::function<void()> &step)
{
    for (int i = 0; i < reps; ++i)
        step();
    std::vector<double> perCall;
    QElapsedTimer timer;
    for (int r = 0; r < rounds; ++r) {
        timer.start();
        for (int i = 0; i < reps; ++i)
            step();
        perCall.push_back(double(timer.nsecsElapsed()) / 1000.0 / reps);
    }
    std::sort(perCall.begin(), perCall.end());
    const double median = perCall[perCall.size() / 2];
    std::printf("%-40s median %8.2f us  best %8.2f us  goal <= %6.0f us  %s\n", name, median,
                perCall.front(), goalUs, median <= goalUs ? "met" : "MISSED");
}

ChartParamBlock sevenBands()
{
    ChartParamBlock block {};
    const float freqs[7] = { 57, 134, 400, 1000, 2500, 6300, 16000 };
    const float gains[7] = { 6, -4.5f, 3, 12, -12, 2.2f, -7.7f };
    const float qs[7] = { 1, 2, 0.7f, 1, 4.3f, 15, 0.3f };
    for (int i = 0; i < 7; ++i) {
        block.freq[i] = freqs[i];
        block.gain[i] = gains[i];
        block.q[i] = qs[i];
    }
    block.bandCount = 7;
    block.hpfFreq = 80;
    block.lpfFreq = 12000;
    block.hpfType = CrossoverLinkwitzRiley4;
    block.lpfType = CrossoverLinkwitzRiley4;
    return block;
}

void sendMouse(QWidget &w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w.mapToGlobal(pos.toPoint()), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    Chartview chart;
    chart.show();
    QApplication::processEvents();
    chart.setParams(sevenBands());
    std::printf("chart %dx%d, %d bands, crossover types %d/%d\n", chart.width(), chart.height(),
                chart.getParams().bandCount, chart.getParams().hpfType, chart.getParams().lpfType);

    measure("computeCurve (7 bands, LR4 both)", 100, 31, 2000, [&] { chart.computeCurve(); });

    const QPointF handle = chart.handleSquare(3).center();
    sendMouse(chart, QEvent::MouseButtonPress, handle, Qt::LeftButton, Qt::LeftButton);
    int step = 0;
    auto move = [&] {
        ++step;
        const QPointF to = handle + QPointF((step % 40) - 20, (step % 20) - 10);
        sendMouse(chart, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    };
    measure("drag step: move + band redraw", 2000, 31, 100, move);
    measure("drag step: move + band redraw + repaint", 2000, 31, 100, [&] {
        move();
        chart.repaint();
    });
    sendMouse(chart, QEvent::MouseButtonRelease, handle, Qt::LeftButton, Qt::NoButton);
    return 0;
}
