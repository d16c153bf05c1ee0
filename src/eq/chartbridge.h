#pragma once

// Moves a channel's equaliser record into its chart and forwards single band edits from
// the band editor to the chart. GUI thread only.

// Loads eqChannels[ch] into channelCharts[ch]: bands, crossovers, handles and bypass.
void loadChannelIntoChart(int ch);
// Selects band on channelCharts[ch] unless it is already selected; with apply also
// gives it the frequency in hertz.
void chartSetFreq(int band, int hz, int ch, bool apply);
// As chartSetFreq, for the plain Q (not times ten).
void chartSetQ(int band, float q, int ch, bool apply);
// As chartSetFreq, for the gain in decibels.
void chartSetGain(int band, float db, int ch, bool apply);
