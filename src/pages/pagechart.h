#pragma once

// The pages' calls on their tab's chart (channelCharts). A tab's chart is stored
// after its page is built, so every call allows for a channel without a chart.

// Selects the crossover handle (0 high-pass, 1 low-pass) of the channel's chart
// unless it is selected already, and moves it to hz.
void moveChartHandle(int channel, int which, int hz);
// Sets a crossover frequency of the channel's chart without redrawing it.
void setChartCrossover(int channel, int which, int hz);
// Sets a crossover frequency, clears the chart's selection and redraws it.
void setChartCrossoverAndRedraw(int channel, int which, int hz);
