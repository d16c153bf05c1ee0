#pragma once

// The one place that decides the range of every stored value a control shows.
//
// The store holds what the unit holds: an upload is stored as the unit sent it, and a
// control that cannot show a stored value shows the nearest value it can (shownValue,
// the held band values) without writing it back. Only a recalled file is brought into
// these ranges (holdRecalledStore), before it is stored and downloaded, so that the
// unit, the store and the controls then hold the same values.

// Band limits of every equaliser: hertz on the unit's scale, Q times ten, gain in tenths.
constexpr int BandMinHz = 20;
constexpr int BandMaxHz = 20000;
constexpr int BandMinQ10 = 3;
constexpr int BandMaxQ10 = 150;
constexpr int BandMinGain10 = -120;
constexpr int BandMaxGain10 = 120;

// The two effect modes the effect page has a page for.
constexpr int EffectModeEchoEcho = 0;
constexpr int EffectModeEchoRev = 4;

// One stored value that a slider, an edit or a group of buttons shows, with the range of
// that control in the store's own terms (a scale index for a cut, not hertz).
struct StoreRange
{
    int *value;
    int low;
    int high;
};

// Number of entries in the range table.
int storeRangeCount();
// Entry i of the range table (0 <= i < storeRangeCount()).
const StoreRange &storeRangeAt(int i);
// The range of the control that shows *value; null when no control's range covers it.
const StoreRange *rangeOf(const int *value);
// What the control of value shows: the value held to that control's range; a value no
// range covers is shown as it is.
int shownValue(const int &value);
// A mode that one of the effect pages shows: 0 stays echo plus echo and any other byte
// becomes echo plus reverb, as the effect page's mode slot takes any non-zero mode.
int heldEffectMode(int mode);

// value held to low..high; NaN reads as 0 first, as the frames read it.
float heldValue(float value, float low, float high);
// A band frequency held to 20..20000 Hz; NaN reads as 0 (as the frames read it), so 20.
float heldBandHz(float hz);
// A band Q (times ten) held to 3..150; NaN reads as 0, so 3.
float heldBandQ10(float q10);
// A band gain (tenths of a dB) held to -120..120; NaN reads as 0.
float heldBandGain10(float gain10);

// Brings what a recalled file put into the store to what the controls show: the bands
// the file carries, every value of the range table and the effect mode. On/off bytes
// (any non-zero byte shows as on) and volumes above their channel's maximum stay as
// they were saved.
void holdRecalledStore();
