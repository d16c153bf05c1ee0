/*
 * Limits store values to what the controls can show. A table ties the address of a store variable
 * to its lowest and highest value; rangeOf searches it by address, and shownValue returns a
 * clamped result without touching the store. Writing back happens only in holdRecalledStore and
 * its helper holdBands, which apply the same limits to the store itself.
 */
#include "storeranges.h"

#include "alldata.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
// Bands each record carries in the saved file and the uploads.
constexpr int savedBands[ChannelCount] = { 10, 10, 3, 3, 3, 5 };

constexpr int volumeMax = 80;

// The slider, edit or button group range of every stored value a control shows.
const StoreRange storeRanges[] = {
    { &musicOutLimit, 0, 6 },
    { &musicVolume, 0, volumeMax }, { &micVolume, 0, volumeMax }, { &effectVolume, 0, volumeMax },
    { &musicMaxVolume, 0, volumeMax }, { &micMaxVolume, 0, volumeMax }, { &effectMaxVolume, 0, volumeMax },
    { &musicPowerOnVolume, 0, volumeMax }, { &micPowerOnVolume, 0, volumeMax },
    { &effectPowerOnVolume, 0, volumeMax },
    { &centreMusicVolume, 0, volumeMax }, { &centreMicVolume, 0, volumeMax },
    { &subVolume, 0, volumeMax }, { &subMicVolume, 0, volumeMax },
    { &surroundMusicVolume, 0, volumeMax }, { &surroundMicVolume, 0, volumeMax },
    { &surroundVolume, 0, volumeMax },
    // Scale indexes: 20..400 Hz, 20..200 Hz and 20..1001 Hz.
    { &subLowCut, 0, 255 }, { &subHighCut, 0, 255 }, { &micLowCut, 0, 155 },
    { &echoLowCut, 0, 472 }, { &revLowCut, 0, 472 },
    // (kHz - 4) x 100: 4..18 kHz.
    { &echoHighCut, 0, 1400 }, { &revHighCut, 0, 1400 },
    { &micFeedback, 0, 3 }, { &micHCurve, 0, 3 },
    // The rows of the echo plus echo page; elements 8 and 9 have no control.
    { &echoEchoParams[0], 0, 15 }, { &echoEchoParams[1], 0, 15 }, { &echoEchoParams[2], 0, 80 },
    { &echoEchoParams[3], 0, 80 }, { &echoEchoParams[4], 0, 100 }, { &echoEchoParams[5], 0, 127 },
    { &echoEchoParams[6], 0, 100 }, { &echoEchoParams[7], 0, 127 },
    // The rows of the echo plus reverb page.
    { &echoRevParams[0], 0, 15 }, { &echoRevParams[1], 0, 15 }, { &echoRevParams[2], 0, 80 },
    { &echoRevParams[3], 0, 80 }, { &echoRevParams[4], 0, 60 }, { &echoRevParams[5], 0, 60 },
    { &echoRevParams[6], 0, 60 }, { &echoRevParams[7], 0, 40 }, { &echoRevParams[8], 0, 100 },
    { &echoRevParams[9], 0, 100 },
};

// savedBands must follow the channel order of eqChannels. Bands past a channel's saved count are
// left alone.
void holdBands()
{
    for (int ch = 0; ch < ChannelCount; ++ch) {
        EqChannelRecord &r = eqChannels[ch];
        for (int band = 0; band < savedBands[ch]; ++band) {
            r.freq[band] = heldBandHz(r.freq[band]);
            r.q[band] = heldBandQ10(r.q[band]);
            r.gain[band] = heldBandGain10(r.gain[band]);
        }
    }
}
} // namespace

int storeRangeCount()
{
    return int(std::size(storeRanges));
}

const StoreRange &storeRangeAt(int i)
{
    return storeRanges[i];
}

// Compares addresses, not values, so a copy of musicVolume finds no range. Array elements have
// entries of their own; echoEchoParams[8] has none and gives null.
const StoreRange *rangeOf(const int *value)
{
    const auto found = std::find_if(std::begin(storeRanges), std::end(storeRanges),
                                    [value](const StoreRange &r) { return r.value == value; });
    return found == std::end(storeRanges) ? nullptr : found;
}

// Needs the store variable itself, as the reference supplies the address to look up; a copy would
// come back unclamped. A musicVolume of 95 is shown as 80.
int shownValue(const int &value)
{
    const StoreRange *range = rangeOf(&value);
    return range ? std::clamp(value, range->low, range->high) : value;
}

int heldEffectMode(int mode)
{
    return mode == EffectModeEchoEcho ? EffectModeEchoEcho : EffectModeEchoRev;
}

// NaN is replaced before the clamp, because comparisons with NaN are false and std::clamp would
// hand it back unchanged.
float heldValue(float value, float low, float high)
{
    return std::clamp(std::isnan(value) ? 0.0f : value, low, high);
}

float heldBandHz(float hz)
{
    return heldValue(hz, BandMinHz, BandMaxHz);
}

float heldBandQ10(float q10)
{
    return heldValue(q10, BandMinQ10, BandMaxQ10);
}

float heldBandGain10(float gain10)
{
    return heldValue(gain10, BandMinGain10, BandMaxGain10);
}

void holdRecalledStore()
{
    holdBands();
    for (const StoreRange &r : storeRanges)
        *r.value = shownValue(*r.value);
    // Not in the table, because 0 and 4 are separate choices and not a range: a clamp would keep
    // 2, while this makes it 4.
    effectMode = heldEffectMode(effectMode);
}
