#include "storeranges.h"

#include "alldata.h"

#include <algorithm>
#include <cmath>

namespace {
// Bands each record carries in the saved file and the uploads.
constexpr int savedBands[ChannelCount] = { 10, 10, 3, 3, 3, 5 };

struct ValueRange
{
    int *value;
    int low;
    int high;
};

constexpr int volumeMax = 80;

// The slider (or button group) range of every stored value a control shows.
const ValueRange valueRanges[] = {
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
};

// The rows of the two effect mode pages; echo+echo elements 8 and 9 have no control.
constexpr int echoEchoMax[] = { 15, 15, 80, 80, 100, 127, 100, 127 };
constexpr int echoRevMax[EffectParamCount] = { 15, 15, 80, 80, 60, 60, 60, 40, 100, 100 };

struct Switch
{
    int *value;
    int on;
};

const Switch switches[] = {
    { &musicExciter, 255 }, { &subInvert, 255 }, { &systemMute, 255 }, { &panelLock, 255 },
    { &centreEffectIn, 71 }, { &surroundEffectIn, 71 },
};

struct VolumePair
{
    int *volume;
    const int *maximum;
};

const VolumePair volumePairs[] = {
    { &musicVolume, &musicMaxVolume }, { &micVolume, &micMaxVolume }, { &effectVolume, &effectMaxVolume },
    { &musicPowerOnVolume, &musicMaxVolume }, { &micPowerOnVolume, &micMaxVolume },
    { &effectPowerOnVolume, &effectMaxVolume },
};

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

template<int N>
void holdArray(int *values, const int (&maxima)[N])
{
    for (int i = 0; i < N; ++i)
        values[i] = std::clamp(values[i], 0, maxima[i]);
}
} // namespace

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

void holdStoreInRange()
{
    holdBands();
    for (const ValueRange &r : valueRanges)
        *r.value = std::clamp(*r.value, r.low, r.high);
    holdArray(echoEchoParams, echoEchoMax);
    holdArray(echoRevParams, echoRevMax);
    for (const Switch &s : switches) {
        if (*s.value != 0)
            *s.value = s.on;
    }
}

void holdVolumesToMaximum()
{
    for (const VolumePair &p : volumePairs)
        *p.volume = std::min(*p.volume, *p.maximum);
}
