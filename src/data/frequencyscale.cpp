/*
 * Converts values between the units of the store, the frames, and hertz or decibels, by pure
 * functions that share only constant tables. A frequency or index is clamped, matched to the first
 * table row whose upper end reaches it, and scaled within that row. The gain and high cut
 * conversions are plain offsets and factors without a range check.
 */
#include "frequencyscale.h"

#include <algorithm>
#include <cmath>

namespace {
// One linear segment of the scale: hz = firstHz + (index - firstIndex) * step.
struct ScaleSegment
{
    int lastHz;
    int lastIndex;
    int firstHz;
    int firstIndex;
    int step;
};

// Upper ends are inclusive, so the joins map exactly both ways.
constexpr ScaleSegment scaleSegments[] = {
    { 150, 130, 20, 0, 1 },
    { 500, 305, 150, 130, 2 },
    { 1400, 605, 500, 305, 3 },
    { 4000, 1255, 1400, 605, 4 },
    { 20000, 2855, 4000, 1255, 10 },
};
constexpr int segmentCount = int(sizeof(scaleSegments) / sizeof(scaleSegments[0]));
constexpr ScaleSegment firstSegment = scaleSegments[0];
constexpr ScaleSegment lastSegment = scaleSegments[segmentCount - 1];
} // namespace

// 1000 Hz falls in the third row: (1000 - 500) / 3 + 305 = 471. indexToHz(471) gives 998, so a
// frequency between two steps comes back as the step below.
int hzToIndex(int hz)
{
    // Held to the scale first, so that no frequency can overflow the arithmetic below.
    hz = std::clamp(hz, firstSegment.firstHz, lastSegment.lastHz);
    int i = 0;
    // The rows must stay in ascending order, since the first one that reaches hz is taken.
    while (i < segmentCount - 1 && hz > scaleSegments[i].lastHz)
        ++i;
    const ScaleSegment &s = scaleSegments[i];
    return (hz - s.firstHz) / s.step + s.firstIndex;
}

int indexToHz(int index)
{
    index = std::clamp(index, firstSegment.firstIndex, lastSegment.lastIndex);
    int i = 0;
    while (i < segmentCount - 1 && index > scaleSegments[i].lastIndex)
        ++i;
    const ScaleSegment &s = scaleSegments[i];
    return (index - s.firstIndex) * s.step + s.firstHz;
}

namespace {
constexpr int highCutBaseHz = 4000;
constexpr int highCutStepHz = 10;
} // namespace

int highCutToHz(int value)
{
    return value * highCutStepHz + highCutBaseHz;
}

int hzToHighCut(int hz)
{
    return hz / highCutStepHz - highCutBaseHz / highCutStepHz;
}

int truncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    // A double holds 2147483647 exactly, where a float would round it up.
    const double t = std::trunc(double(value));
    if (t >= 2147483647.0)
        return 2147483647;
    if (t <= -2147483648.0)
        return -2147483647 - 1;
    return int(t);
}

int byteToGain10(int byte) { return byte - 120; }
int gain10ToByte(int gain10) { return gain10 + 120; }
// -12..12 dB spans 0..240, so 1.5 dB becomes 135.
float dbToGainByte(float db) { return (db + 12) * 10; }
float gainByteToGain10(float byte) { return byte - 120; }
float gainByteToDb(double byte) { return float(byte / 10 - 12); }
float constantPointThree(float x) { return std::isnan(x) ? 0.0f : 0.3f; }
void *passThrough(void *p) { return p; }
