/*
 * Computes the analog response of an equaliser in decibels, for all bands and crossover filters
 * together or for one band alone. A point index becomes a frequency on a logarithmic scale, and
 * each band or filter section gives a factor at that frequency. responseCurveDb multiplies squared
 * magnitudes through PowerSum, while bandCurveDb takes the decibels of one band directly. The
 * frequency tables are built once and then shared by all charts, as is the selection.
 */
#include "chartmodel.h"

#include <algorithm>
#include <cmath>

// Selecting on one chart replaces the selection for all of them; the other charts keep their last
// painted frame until they redraw.
int selectedBandIndex = SelectionNone;

namespace {
constexpr float ln10 = 2.302585092994046f;
constexpr float maxChartFrequency = 20000.0f;

// The row number is the CrossoverType code, so rows must stay in the order of that enum. At the
// cutoff a section's magnitude equals its Q: 0.5 gives -6 dB, and 1.306 times 0.5412 is about
// 0.707, or -3 dB.
const CrossoverSections crossoverTable[] = {
    { 0.0f, 0.0f, 0.0f, 0.0f },
    { 0.707f, 0.0f, 0.0f, 0.0f },
    { 0.577f, 0.0f, 0.0f, 0.0f },
    { 0.5f, 0.0f, 0.0f, 0.0f },
    { 1.306f, 0.5412f, 0.0f, 0.0f },
    { 0.577f, 0.577f, 0.0f, 0.0f },
    { 0.707f, 0.707f, 0.0f, 0.0f },
    { 2.536f, 0.9f, 0.601f, 0.51f },
    { 0.577f, 0.577f, 0.577f, 0.577f },
    { 0.5412f, 1.306f, 0.5412f, 1.306f },
};
constexpr int crossoverTypeCount = int(sizeof(crossoverTable) / sizeof(crossoverTable[0]));

// Whole octaves and the remainder are raised separately. With 72 points per octave, point 432 is 6
// octaves above 15.625 Hz, exactly 1000 Hz. With 24 per octave, points 248 to 252 would pass 20000
// Hz and are all held there.
float logFrequency(int i, int pointsPerOctave)
{
    const float f = 15.625f * std::exp2(float(i / pointsPerOctave))
            * std::exp2(float(i % pointsPerOctave) / float(pointsPerOctave));
    return std::min(f, maxChartFrequency);
}

float magnitudeDb(float re, float im)
{
    return 20.0f * std::log(std::sqrt(re * re + im * im)) / ln10;
}

// A crossover section's |H|^2 in dB.
float powerDb(float squaredMagnitude)
{
    return 10.0f * std::log(squaredMagnitude) / ln10;
}

// Serves both filter kinds: x is fc/f for a high-pass and f/fc for a low-pass. At x = 1 the result
// is q squared. q must not be 0, so callers skip absent sections.
float secondOrderPower(float x, float q)
{
    const float r = 1.0f - x * x;
    const float b = x / q;
    return 1.0f / (r * r + b * b);
}

// A count of -1, no parameters yet, becomes 0 bands.
int usedBands(const ChartParamBlock &block)
{
    return std::clamp(int(block.bandCount), 0, ChartBandCount);
}
} // namespace

void registerChartTypes()
{
    static const int id = qRegisterMetaType<GEQ_Param>("GEQ_Param");
    Q_UNUSED(id);
}

bool crossoverSections(int type, CrossoverSections &sections)
{
    if (type < 0 || type >= crossoverTypeCount)
        return false;
    sections = crossoverTable[type];
    return true;
}

float curveFrequency(int i)
{
    return logFrequency(i, 72);
}

float bandCurveFrequency(int i)
{
    return logFrequency(i, 24);
}

namespace {
struct Complex
{
    float re;
    float im;
};

// Evaluates (r + j*a*x/q) / (r + j*x/(a*q)) split into real and imaginary parts. At f = f0 r is 0
// and the result is a squared, which is the full band gain; a = 1 gives exactly 1, or 0 dB.
Complex peaking(float f, float f0, float q, float a)
{
    const float x = f / f0;
    const float r = 1.0f - x * x;
    const float xq = x / q;
    const float dImag = x / (a * q);
    const float d = dImag * dImag + r * r;
    return { (r * r + xq * xq) / d, (a * r * x / q - r * x / (a * q)) / d };
}

// Far below f0 the result tends to a squared, the full gain, and far above it to 1. Swapping f and
// f0 mirrors this into a high shelf.
Complex lowShelf(float f, float f0, float q, float a)
{
    const float x = f / f0;
    const float sqrtA = std::sqrt(a);
    const float r = 1.0f - a * x * x;
    const float xq = x / q;
    const float t = a * xq * xq;
    const float d = r * r + t;
    return { a * (t + (a - x * x) * r) / d, a * (x * sqrtA * (r - a + x * x) / q) / d };
}

// |H|^2 of band `band`, shaped by the band's shape word.
float bandPower(const ChartParamBlock &block, int band, float f, float a)
{
    const float f0 = block.freq[band];
    const float q = block.q[band];
    Complex h;
    // Only bands 0 and 3 look at their shape word. This choice must match the one in bandTermDb,
    // or the whole curve and the band's shaded area would disagree.
    if (band == 0 && block.bandType[0] == BandShapeShelf)
        h = lowShelf(f, f0, q, a);
    else if (band == 3 && block.bandType[3] == BandShapeShelf)
        h = lowShelf(f0, f, q, a);
    else
        h = peaking(f, f0, q, a);
    return h.re * h.re + h.im * h.im;
}

// Sums the dB of many |H|^2 factors with few logarithms: factors are multiplied while
// the product stays far inside the float range, and its dB is taken when it leaves it.
class PowerSum
{
public:
    // The product is between 1e-15 and 1e15 on entry and a multiplied factor between 1e-20 and
    // 1e20, so the result stays within 1e-35 to 1e35, which a float holds at full precision. More
    // extreme factors go straight to decibels.
    void add(float power)
    {
        if (power < 1e-20f || power > 1e20f) {
            m_db += powerDb(power);
            return;
        }
        m_product *= power;
        if (m_product < 1e-15f || m_product > 1e15f) {
            m_db += powerDb(m_product);
            m_product = 1.0f;
        }
    }
    float db() const { return m_db + powerDb(m_product); }

private:
    float m_product = 1.0f;
    float m_db = 0.0f;
};

struct CurveTables
{
    float freq[CurvePointCount];
    float logFreq[CurvePointCount];
};

const CurveTables &curveTables()
{
    // Filled on the first call and kept for the life of the program, so the pointers handed out
    // below stay valid.
    static const CurveTables tables = [] {
        CurveTables t;
        for (int k = 0; k < CurvePointCount; ++k) {
            t.freq[k] = curveFrequency(CurveFirstIndex + k);
            t.logFreq[k] = std::log(t.freq[k]);
        }
        return t;
    }();
    return tables;
}
} // namespace

const float *curveFrequencies()
{
    return curveTables().freq;
}

const float *curveLogFrequencies()
{
    return curveTables().logFreq;
}

float peakingDb(float f, float f0, float q, float a)
{
    const Complex h = peaking(f, f0, q, a);
    return magnitudeDb(h.re, h.im);
}

float lowShelfDb(float f, float f0, float q, float a)
{
    const Complex h = lowShelf(f, f0, q, a);
    return magnitudeDb(h.re, h.im);
}

float highShelfDb(float f, float f0, float q, float a)
{
    // The low shelf with the frequency ratio inverted: x = f0/f in place of f/f0.
    return lowShelfDb(f0, f, q, a);
}

// With q 0.707 and f a tenth of fc, x is 10 and the result is about -40 dB.
float highPassDb(float f, float fc, float q)
{
    return powerDb(secondOrderPower(fc / f, q));
}

float lowPassDb(float f, float fc, float q)
{
    return powerDb(secondOrderPower(f / fc, q));
}

// Divides by 40 rather than 20 because the band formulas reach a squared: 12 dB gives a of about
// 1.995 and a peak factor of about 3.98.
float bandAmplitude(float gainDb)
{
    return std::pow(10.0f, gainDb / 40.0f);
}

float bandTermDb(const ChartParamBlock &block, int band, float f, float a)
{
    const float f0 = block.freq[band];
    const float q = block.q[band];
    if (band == 0 && block.bandType[0] == BandShapeShelf)
        return lowShelfDb(f, f0, q, a);
    if (band == 3 && block.bandType[3] == BandShapeShelf)
        return highShelfDb(f, f0, q, a);
    return peakingDb(f, f0, q, a);
}

float crossoverTermDb(float f, float hpfFreq, const CrossoverSections &hpf,
                      float lpfFreq, const CrossoverSections &lpf)
{
    float db = 0.0f;
    // A 0 entry must be skipped, since it would be divided by as a Q.
    for (int k = 0; k < 4; ++k) {
        if (hpf[k] != 0.0f)
            db += highPassDb(f, hpfFreq, hpf[k]);
        if (lpf[k] != 0.0f)
            db += lowPassDb(f, lpfFreq, lpf[k]);
    }
    return db;
}

void responseCurveDb(const ChartParamBlock &block, const CrossoverSections &hpf,
                     const CrossoverSections &lpf, float *out)
{
    const int bands = usedBands(block);
    // The amplitudes depend on the band only, so they are computed once and not again at each of
    // the 717 points.
    float amplitude[ChartBandCount];
    for (int j = 0; j < bands; ++j)
        amplitude[j] = bandAmplitude(block.gain[j]);
    const float *freqs = curveFrequencies();
    for (int k = 0; k < CurvePointCount; ++k) {
        const float f = freqs[k];
        PowerSum sum;
        for (int j = 0; j < bands; ++j)
            sum.add(bandPower(block, j, f, amplitude[j]));
        for (int s = 0; s < 4; ++s) {
            if (hpf[s] != 0.0f)
                sum.add(secondOrderPower(block.hpfFreq / f, hpf[s]));
            if (lpf[s] != 0.0f)
                sum.add(secondOrderPower(f / block.lpfFreq, lpf[s]));
        }
        out[k] = sum.db();
    }
}

void bandCurveDb(const ChartParamBlock &block, int band, float *out)
{
    // An invalid band gives a flat 0 dB line, so out is filled in either case. A band beyond
    // bandCount but within the arrays is still computed.
    if (band < 0 || band >= ChartBandCount) {
        std::fill(out, out + BandCurvePointCount, 0.0f);
        return;
    }
    const float a = bandAmplitude(block.gain[band]);
    for (int i = BandCurveFirstIndex; i <= BandCurveLastIndex; ++i)
        out[i - BandCurveFirstIndex] = bandTermDb(block, band, bandCurveFrequency(i), a);
}
