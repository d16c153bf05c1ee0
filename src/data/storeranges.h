#pragma once

// The ranges the panel's controls allow for the stored parameters. Values from outside
// (a recalled file, the unit's uploads) are held to them as they enter the store, so the
// store, the controls and what is sent to the unit are always one value.

// Band limits of every equaliser: hertz on the unit's scale, Q times ten, gain in tenths.
constexpr int BandMinHz = 20;
constexpr int BandMaxHz = 20000;
constexpr int BandMinQ10 = 3;
constexpr int BandMaxQ10 = 150;
constexpr int BandMinGain10 = -120;
constexpr int BandMaxGain10 = 120;

// value held to low..high; NaN reads as 0 first, as the frames read it.
float heldValue(float value, float low, float high);
// A band frequency held to 20..20000 Hz; NaN reads as 0 (as the frames read it), so 20.
float heldBandHz(float hz);
// A band Q (times ten) held to 3..150; NaN reads as 0, so 3.
float heldBandQ10(float q10);
// A band gain (tenths of a dB) held to -120..120; NaN reads as 0.
float heldBandGain10(float gain10);
// Holds the saved bands of all six equalisers and every value a control shows to the
// range of that control; an on/off value that is not off becomes the control's on value.
void holdStoreInRange();
// Holds each master and power-on volume to at most its channel's maximum volume.
void holdVolumesToMaximum();
