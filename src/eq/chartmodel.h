#pragma once

// What an equaliser chart holds and computes: its parameter block, the crossover slope
// codes, the value it reports while the user edits, the one selection shared by all
// charts, and the analog response of bands and crossover sections in single precision.

#include "data/storeranges.h"

#include <QMetaType>

#include <array>
#include <cstdint>

constexpr int ChartBandCount = 31;

// Top of the plotted level range and the gain limits of a drag and of the wheel, dB:
// the band editor's gain range.
constexpr int chartGainMax = BandMaxGain10 / 10;
constexpr int chartGainMin = BandMinGain10 / 10;

// A band shape word of this value makes band 0 a low shelf and band 3 a high shelf.
constexpr int32_t BandShapeShelf = 127;

// Selection codes besides the band numbers 0..30.
constexpr int SelectionNone = -1;
constexpr int SelectionHpf = 100;
constexpr int SelectionLpf = 200;

// The whole response: 72 points per octave, indices 27..743 (20.26 Hz to 19965.6 Hz).
constexpr int CurveFirstIndex = 27;
constexpr int CurveLastIndex = 743;
constexpr int CurvePointCount = CurveLastIndex - CurveFirstIndex + 1;
// One band's own response: 24 points per octave, indices 8..252.
constexpr int BandCurveFirstIndex = 8;
constexpr int BandCurveLastIndex = 252;
constexpr int BandCurvePointCount = BandCurveLastIndex - BandCurveFirstIndex + 1;

// The chart's parameters of one channel: 129 consecutive 32-bit words, copied whole.
struct ChartParamBlock
{
    float freq[ChartBandCount];      // Hz
    float gain[ChartBandCount];      // dB
    float q[ChartBandCount];         // plain Q
    int32_t bandType[ChartBandCount];
    float hpfFreq;
    float lpfFreq;
    int32_t hpfType;                 // CrossoverType
    int32_t lpfType;                 // CrossoverType
    int32_t bandCount;               // -1: no parameters yet
};
static_assert(sizeof(ChartParamBlock) == 129 * 4, "the block is 129 words");

// Slope of one crossover filter, made of up to four second-order sections.
enum CrossoverType : int {
    CrossoverOff = 0,
    CrossoverButterworth2 = 1,
    CrossoverQ577Order2 = 2,
    CrossoverLinkwitzRiley2 = 3,
    CrossoverButterworth4 = 4,
    CrossoverQ577Order4 = 5,
    CrossoverLinkwitzRiley4 = 6,
    CrossoverButterworth8 = 7,
    CrossoverQ577Order8 = 8,
    CrossoverLinkwitzRiley8 = 9,
};

// Section Q values of one crossover filter; a 0 entry is an absent section.
using CrossoverSections = std::array<float, 4>;

// One edit reported by a chart: a band's values, or a crossover handle's new frequency
// (gain and q 0) with band 100 (high-pass) or 200 (low-pass).
struct GEQ_Param
{
    float gain;
    float q;
    int16_t freq;
    int16_t band;
};
Q_DECLARE_METATYPE(GEQ_Param)

// Registers GEQ_Param for queued connections and signal spies; safe to call often.
void registerChartTypes();

// -1 nothing, 0..30 a band, 100 the high-pass handle, 200 the low-pass handle.
extern int selectedBandIndex;

// Section table of a crossover code; false (and sections untouched) outside 0..9.
bool crossoverSections(int type, CrossoverSections &sections);

// Frequency of point i of the whole response (72 per octave), at most 20000 Hz.
float curveFrequency(int i);
// Frequency of point i of a band's own response (24 per octave), at most 20000 Hz.
float bandCurveFrequency(int i);

// The CurvePointCount frequencies of the whole response and their natural logarithms.
const float *curveFrequencies();
const float *curveLogFrequencies();

// Band terms in dB at f; a = 10^(gain/40).
float peakingDb(float f, float f0, float q, float a);
float lowShelfDb(float f, float f0, float q, float a);
float highShelfDb(float f, float f0, float q, float a);
// One second-order crossover section in dB at f.
float highPassDb(float f, float fc, float q);
float lowPassDb(float f, float fc, float q);

// The gain factor a band's terms take.
float bandAmplitude(float gainDb);
// Band `band` of the block at f, shaped as a shelf or peaking band by its shape word.
float bandTermDb(const ChartParamBlock &block, int band, float f, float a);
// Both crossover filters at f; absent sections add nothing.
float crossoverTermDb(float f, float hpfFreq, const CrossoverSections &hpf,
                      float lpfFreq, const CrossoverSections &lpf);

// The whole response at the CurvePointCount frequencies from CurveFirstIndex on: the
// sum of every band term and crossover section. The |H|^2 factors are multiplied in
// float while the product stays well inside the float range, so a point takes a few
// logarithms instead of one per term; it matches the per-term sum to within 1e-4 dB.
void responseCurveDb(const ChartParamBlock &block, const CrossoverSections &hpf,
                     const CrossoverSections &lpf, float *out);
// Band `band` alone at the BandCurvePointCount frequencies from BandCurveFirstIndex on.
void bandCurveDb(const ChartParamBlock &block, int band, float *out);
