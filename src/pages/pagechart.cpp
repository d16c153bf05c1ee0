/*
 * Forwards crossover changes to the chart stored for a channel and does nothing when the channel
 * is out of range or has no chart yet.
 */
#include "pages/pagechart.h"

#include "data/alldata.h"
#include "eq/chartmodel.h"
#include "eq/chartview.h"

namespace {
Chartview *chartOf(int channel)
{
    return channel >= 0 && channel < ChannelCount ? channelCharts[channel] : nullptr;
}

int handleSelection(int which)
{
    // Any value other than 0 counts as the low-pass handle.
    return which == 0 ? SelectionHpf : SelectionLpf;
}
} // namespace

void moveChartHandle(int channel, int which, int hz)
{
    Chartview *chart = chartOf(channel);
    if (!chart)
        return;
    if (chart->selectedBand() != handleSelection(which))
        chart->selectBand(handleSelection(which));
    chart->setCrossoverFreqValue(which, hz);
}

void setChartCrossover(int channel, int which, int hz)
{
    if (Chartview *chart = chartOf(channel))
        chart->setCrossoverFreq(which, hz);
}

void setChartCrossoverAndRedraw(int channel, int which, int hz)
{
    Chartview *chart = chartOf(channel);
    if (!chart)
        return;
    // Set before drawing is enabled, so that the redraw already has the new frequency.
    chart->setCrossoverFreq(which, hz);
    chart->setDrawingEnabled(true);
}
