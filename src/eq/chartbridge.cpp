/*
 * Converts a channel record from its stored tenths into the chart's plain units and passes single
 * band edits on to the chart. Every entry point fetches its chart through chartOf and does nothing
 * when there is none. The edit functions select the band first, because the chart's setters act on
 * the selected band and take no band number.
 */
#include "chartbridge.h"

#include "chartview.h"
#include "data/alldata.h"

#include <algorithm>

namespace {
// The chart of channel ch; null for a channel outside 0..5 or one whose tab does not
// exist yet, so a stray call cannot reach past the table or through a null pointer.
Chartview *chartOf(int ch)
{
    if (ch < 0 || ch >= ChannelCount)
        return nullptr;
    return channelCharts[ch];
}

Chartview *selectOn(int band, int ch)
{
    Chartview *chart = chartOf(ch);
    if (chart && chart->selectedBand() != band)
        chart->selectBand(band);
    return chart;
}
} // namespace

void loadChannelIntoChart(int ch)
{
    Chartview *chart = chartOf(ch);
    if (!chart)
        return;
    EqChannelRecord &r = eqChannels[ch];
    // A negative count becomes 0, so a loaded chart still draws its curve; -1 would leave it with
    // the bare grid.
    const int n = std::clamp(int(r.bandCount), 0, MaxBands);

    // Zeroing the block leaves every shape word at 0, so all bands load as peaking bands.
    ChartParamBlock block {};
    for (int i = 0; i < n; ++i) {
        block.freq[i] = r.freq[i];
        // Q and gain are stored times ten: a stored 14 becomes 1.4.
        block.q[i] = r.q[i] / 10.0f;
        block.gain[i] = r.gain[i] / 10.0f;
    }
    block.hpfFreq = r.hpfFreq;
    block.lpfFreq = r.lpfFreq;
    block.hpfType = CrossoverButterworth2;
    block.lpfType = CrossoverButterworth2;
    block.bandCount = n;

    r.chartSwitches[0] = (r.hpfShown != 0 || r.lpfShown != 0) ? 1 : 0;
    r.chartSwitches[2] = r.hpfShown != 0 ? 1 : 0;
    r.chartSwitches[3] = r.lpfShown != 0 ? 1 : 0;

    // The selection is dropped before the new values go in. With a band still selected, the
    // setters below could repaint from cached band areas that belong to the old values.
    chart->selectBand(SelectionNone);
    chart->setParams(block);
    chart->setCrossoverHandlesSelectable(r.chartSwitches[0], r.chartSwitches[1]);
    chart->setHpfHandleVisible(r.chartSwitches[2]);
    chart->setLpfHandleVisible(true);
    // Only the value 255 turns bypass on.
    chart->setBypass(r.bypass == 255);
}

void chartSetFreq(int band, int hz, int ch, bool apply)
{
    Chartview *chart = selectOn(band, ch);
    if (chart && apply)
        chart->setSelectedFreq(float(hz));
}

void chartSetQ(int band, float q, int ch, bool apply)
{
    Chartview *chart = selectOn(band, ch);
    if (chart && apply)
        chart->setSelectedQ(q);
}

void chartSetGain(int band, float db, int ch, bool apply)
{
    Chartview *chart = selectOn(band, ch);
    if (chart && apply)
        chart->setSelectedGain(db);
}
