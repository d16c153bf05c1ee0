/*
 * Draws an equaliser chart and lets the user drag its handles. Edits change m_block, then redraw
 * or redrawBand paints a complete picture into m_frame, which paintEvent only copies to the
 * screen. Pictures are layered: m_background holds the grid, and m_bands adds the shaded areas of
 * all bands but the selected one, so a drag recomputes a single area. Painting a handle also
 * records its square, which the next mouse press tests. The selection is shared by all charts, and
 * user edits are reported through selectChang and valueChange.
 */
#include "chartview.h"

#include "chartgeometry.h"
#include "data/storeranges.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <iterator>

QColor curveColor(0, 255, 0, 255);
QColor selectionColor(255, 0, 0, 80);

namespace {
// The plot runs from 20 Hz to 20000 Hz, so positions are measured as ln(f) - ln(20), with ln(10)
// as the width of one decade.
constexpr float ln10 = 2.302585092994046f;
constexpr float ln20 = 2.995732273553991f;
// The inverse mapping keeps the rounded constants the plot has always been read with.
constexpr float inverseBase = 2.71828f;
constexpr float inverseLn20 = 2.9957323f;

constexpr int gridLineStep = 3;
constexpr int gridLabelStep = 6;
// The band editor's Q range.
constexpr float minimumQ = BandMinQ10 / 10.0f;
constexpr float maximumQ = BandMaxQ10 / 10.0f;
constexpr float wheelStep = 0.2f;
constexpr float qTenthAllowance = 1e-3f;
constexpr float handleRadius = 8;
constexpr float ringRadius = 11;
constexpr float handleHalfSquare = 10;
constexpr float crossoverHandleDrop = 48;
constexpr int ringWidth = 2;
// The two crossover handles keep their squares behind those of the 31 bands, at 31 and 32.
constexpr int hpfSquare = ChartBandCount;
constexpr int lpfSquare = ChartBandCount + 1;

const QColor backgroundColor(45, 45, 45);
const QColor gridColor(255, 255, 255, 100);

const QColor bandColorTable[ChartBandCount] = {
    { 170, 0, 0 },    { 0, 85, 0 },     { 170, 0, 127 },  { 0, 0, 127 },    { 85, 0, 0 },
    { 85, 0, 255 },   { 170, 85, 0 },   { 170, 85, 127 }, { 255, 85, 0 },   { 0, 170, 127 },
    { 85, 170, 0 },   { 85, 170, 127 }, { 129, 129, 0 },  { 61, 91, 45 },   { 94, 62, 94 },
    { 130, 0, 0 },    { 0, 115, 0 },    { 140, 0, 157 },  { 0, 0, 157 },    { 115, 0, 0 },
    { 115, 0, 225 },  { 140, 35, 0 },   { 140, 35, 97 },  { 225, 55, 0 },   { 0, 140, 97 },
    { 55, 140, 0 },   { 55, 140, 97 },  { 99, 99, 0 },    { 31, 121, 65 },  { 114, 32, 94 },
    { 64, 92, 94 },
};

// The 1 kHz and 10 kHz lines are drawn twice on purpose: they show brighter.
const int verticalLineFreqs[] = {
    30, 40, 50, 60, 70, 80, 90, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1000,
    2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 10000, 20000,
};
// The label for 20 Hz is missing here because drawBackground places it separately at the left
// edge.
const int labelledFreqs[] = { 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 };

QFont chartFont()
{
    QFont font(QStringLiteral("Norasi"));
    font.setWeight(QFont::Normal);
    return font;
}

// From 2000 Hz on the label is in thousands: 2000 gives 2k, while 1000 stays 1000.
QString frequencyLabel(int hz)
{
    if (hz >= 2000)
        return QString::number(hz / 1000.0) + QLatin1Char('k');
    return QString::number(hz);
}

// A NaN fails both comparisons and would come back unchanged, so setParams replaces it before
// calling this.
float clampToRangeF(float hz, int min, int max)
{
    // The maximum is compared first, so an inverted range yields its maximum.
    if (hz > float(max))
        return float(max);
    if (hz < float(min))
        return float(min);
    return hz;
}

// The frequency loses its fraction here; 20000 still fits in 16 bits.
GEQ_Param makeParam(float gain, float q, float freq, int band)
{
    return GEQ_Param { gain, q, int16_t(int(freq)), int16_t(band) };
}
} // namespace

Chartview::Chartview(QWidget *parent)
    : QWidget(parent)
    , m_block {}
{
    registerChartTypes();
    // Until setParams brings a block, -1 makes both redraw functions show the grid only.
    m_block.bandCount = -1;
    std::copy(std::begin(bandColorTable), std::end(bandColorTable), m_bandColors);
    resize(670, 210);
    enableHpf(true);
    enableLpf(true);
}

// ---------------------------------------------------------------- model

void Chartview::setParams(ChartParamBlock block)
{
    // The count comes from the channel record, which the unit's uploads fill: it is
    // held to the arrays so no loop here or in painting can run past them.
    block.bandCount = std::clamp(int(block.bandCount), -1, ChartBandCount);
    m_block = block;
    for (int i = 0; i < m_block.bandCount; ++i) {
        // A NaN becomes 0 and is then raised to the lower end of the band range.
        const float hz = std::isnan(m_block.freq[i]) ? 0.0f : m_block.freq[i];
        m_block.freq[i] = clampToRangeF(hz, m_bandRange.min, m_bandRange.max);
        m_block.q[i] = heldValue(m_block.q[i], minimumQ, maximumQ);
        m_block.gain[i] = heldValue(m_block.gain[i], chartGainMin, chartGainMax);
    }
    // Finite crossover frequencies are kept as given; only NaN and infinity are replaced, because
    // they have no place on the plot.
    if (!std::isfinite(m_block.hpfFreq))
        m_block.hpfFreq = heldValue(m_block.hpfFreq, m_hpfRange.min, m_hpfRange.max);
    if (!std::isfinite(m_block.lpfFreq))
        m_block.lpfFreq = heldValue(m_block.lpfFreq, m_lpfRange.min, m_lpfRange.max);
    // The whole redraw also loads the filter sections that belong to the new slope codes.
    redraw();
}

// Changes the value without painting, so callers redraw afterwards. The special rules come first
// and the general range last, so the range wins: with rule 4, band 3 asked for 2500 Hz goes to
// 4000 Hz and is then held to m_bandRange.
void Chartview::setBandFreq(int band, int hz)
{
    if (band < 0 || band >= m_block.bandCount)
        return;
    if (band == 0 && m_band0Rule == 1)
        hz = std::min(hz, 1000);
    if (band == 3 && m_band3Rule == 4)
        hz = std::max(hz, 4000);
    m_block.freq[band] = float(clampToRange(hz, m_bandRange));
}

void Chartview::setBandFreqUnlocked(int band, int hz)
{
    if (!m_frequencyLock)
        setBandFreq(band, hz);
}

// Stores the held frequency without repainting; any number other than 0 and 1 is ignored.
void Chartview::setCrossoverFreq(int which, int hz)
{
    if (which == 0)
        m_block.hpfFreq = float(clampToRange(hz, m_hpfRange));
    else if (which == 1)
        m_block.lpfFreq = float(clampToRange(hz, m_lpfRange));
}

void Chartview::setCrossoverType(int type, int which)
{
    if (which == 0)
        crossoverSections(type, m_hpfSections);
    else if (which == 1)
        crossoverSections(type, m_lpfSections);
}

// The code goes into the block as well as the section table, because redraw reloads the sections
// from the block. An unknown code leaves the old sections in place.
void Chartview::setHpfType(int type)
{
    m_block.hpfType = type;
    crossoverSections(type, m_hpfSections);
    redrawAfterEdit();
}

void Chartview::setLpfType(int type)
{
    m_block.lpfType = type;
    crossoverSections(type, m_lpfSections);
    redrawAfterEdit();
}

// Off sets every section to 0, which the model treats as absent. The slope code stays in the
// block, so switching on brings the same slope back.
void Chartview::enableHpf(bool on)
{
    if (on)
        crossoverSections(m_block.hpfType, m_hpfSections);
    else
        m_hpfSections.fill(0.0f);
}

void Chartview::enableLpf(bool on)
{
    if (on)
        crossoverSections(m_block.lpfType, m_lpfSections);
    else
        m_lpfSections.fill(0.0f);
}

// The value 127 turns band 0 or band 3 into a shelf; the model does not read the shape of other
// bands.
void Chartview::setBandType(int band, int type)
{
    if (band < 0 || band > 4)
        return;
    m_block.bandType[band] = type;
    redrawAfterEdit();
}

int Chartview::bandType(int band) const
{
    return isBand(band) ? m_block.bandType[band] : 0;
}

float Chartview::crossoverDb(float f) const
{
    return crossoverTermDb(f, m_block.hpfFreq, m_hpfSections, m_block.lpfFreq, m_lpfSections);
}

// Uses the ready-made logarithms instead of freqToX, which saves a logarithm per point. Points
// above or below the plot are kept as they are, and drawCurve cuts them off.
void Chartview::computeCurve()
{
    float db[CurvePointCount];
    responseCurveDb(m_block, m_hpfSections, m_lpfSections, db);
    m_curvePoints.clear();
    m_curvePoints.reserve(CurvePointCount);
    const float *logFreqs = curveLogFrequencies();
    for (int k = 0; k < CurvePointCount; ++k) {
        const float x = (logFreqs[k] - ln20) * m_pxPerNeper + m_plotLeft;
        m_curvePoints << QPointF(x, (float(chartGainMax) - db[k]) * m_pxPerDb + m_plotTop);
    }
}

// All bands share m_bandPoints, so the area has to be painted before the next band is computed.
void Chartview::computeBandCurve(int band)
{
    float db[BandCurvePointCount];
    bandCurveDb(m_block, band, db);
    m_bandPoints.clear();
    m_bandPoints.reserve(BandCurvePointCount);
    for (int k = 0; k < BandCurvePointCount; ++k)
        m_bandPoints << mapToPlot(bandCurveFrequency(BandCurveFirstIndex + k), db[k]);
}

void Chartview::computeUsedBandCurve(int band)
{
    if (isUsedBand(band))
        computeBandCurve(band);
}

// ---------------------------------------------------------------- limits

int Chartview::clampToRange(int hz, const Range &range)
{
    // The maximum is tested first, as in clampToRangeF, so both treat an inverted range alike.
    if (hz > range.max)
        return range.max;
    if (hz < range.min)
        return range.min;
    return hz;
}

void Chartview::applyLimits(Range &range, const Range &outer, int a, int b)
{
    if (a < outer.min)
        range.min = outer.min;
    else if (b <= outer.max)
        range = Range { a, b };
    else
        range.max = outer.max;
}

// Applies to dragging only. The dragged frequency then also passes through setCrossoverFreq, so
// the limits in m_hpfRange hold as well.
void Chartview::setHpfDragRange(int min, int max)
{
    m_hpfDrag = Range { min, max };
}

void Chartview::setLpfDragRange(int min, int max)
{
    m_lpfDrag = Range { min, max };
}

// Judged against the band range as it stands at the time of the call, so setFreqRange has to be
// called first. Frequencies already stored are not moved.
void Chartview::setHpfLimits(int a, int b)
{
    applyLimits(m_hpfRange, m_bandRange, a, b);
}

void Chartview::setLpfLimits(int a, int b)
{
    applyLimits(m_lpfRange, m_bandRange, a, b);
}

void Chartview::setFreqRange(int a, int b)
{
    applyLimits(m_bandRange, Range { BandMinHz, BandMaxHz }, a, b);
}

// Takes effect at the next setBandFreq; current frequencies stay where they are.
void Chartview::setBandFreqRules(int band0Rule, int band3Rule)
{
    m_band0Rule = band0Rule;
    m_band3Rule = band3Rule;
}

// ---------------------------------------------------------------- operations

void Chartview::setCrossoverHandlesSelectable(bool hpf, bool lpf)
{
    // Decides only whether a press can pick a handle, not whether it is drawn.
    m_hpfPickable = hpf;
    m_lpfPickable = lpf;
}

void Chartview::selectBand(int index)
{
    // The selection is stored even while drawing is off, so setters called next still reach the
    // right band.
    selectedBandIndex = index;
    if (!m_drawingEnabled)
        return;
    if (index == SelectionNone) {
        redraw();
        return;
    }
    // The cached picture leaves out the area of the selected band, so it must be rebuilt whenever
    // the selection changes and before redrawBand uses it.
    rebuildBandsPicture(index);
    redrawBand();
}

// While drawing is off, edits still change the block but the picture stands still. Switching it on
// clears the shared selection and paints everything once.
void Chartview::setDrawingEnabled(bool on)
{
    m_drawingEnabled = on;
    if (!on)
        return;
    selectedBandIndex = SelectionNone;
    if (m_widgetWidth != -1)
        redraw();
}

void Chartview::setBypass(bool on)
{
    m_bypass = on;
    redrawAfterEdit();
}

void Chartview::setSelectedQ(float q)
{
    const int sel = selectedBandIndex;
    if (!isBand(sel))
        return;
    m_block.q[sel] = heldValue(q, minimumQ, maximumQ);
    redrawBand();
}

void Chartview::setSelectedFreq(float hz)
{
    const int sel = selectedBandIndex;
    if (!isBand(sel))
        return;
    // With the frequency locked the value stays, yet the band is still redrawn.
    if (!m_frequencyLock)
        setBandFreq(sel, int(hz));
    redrawBand();
}

void Chartview::setSelectedGain(float db)
{
    const int sel = selectedBandIndex;
    if (!isBand(sel))
        return;
    m_block.gain[sel] = heldValue(db, chartGainMin, chartGainMax);
    redrawBand();
}

void Chartview::setCrossoverFreqValue(int which, int hz)
{
    // Works only while a crossover handle is selected. which picks the filter and is not compared
    // with the selected handle.
    if (selectedBandIndex < SelectionHpf || selectedBandIndex > SelectionLpf)
        return;
    setCrossoverFreq(which, hz);
    redrawBand();
}

// Places a filter by its position along the plot in thousandths and returns the frequency after
// the limits are applied; 0 means the call was refused. A position of 500 is the middle of three
// decades, about 632 Hz.
int Chartview::setCrossoverPerMille(int which, int permille)
{
    if (selectedBandIndex < SelectionHpf || selectedBandIndex > SelectionLpf)
        return 0;
    if (which != 0 && which != 1)
        return 0;
    // Beyond either end the range clamp gives the same frequency; holding the fraction
    // to the plot keeps the exponential finite.
    permille = std::clamp(permille, 0, 1000);
    // The ends are set outright because the rounded constants in xToFreq come out slightly low:
    // the right end would truncate to 19999.
    float hz;
    if (permille == 0)
        hz = 20;
    else if (permille == 1000)
        hz = 20000;
    else
        hz = xToFreq(m_plotLeft + float(permille) / 1000.0f * m_plotWidth);
    setCrossoverFreq(which, int(hz));
    redrawBand();
    return int(crossoverFreq(which));
}

void Chartview::setCrossoverFromX(int which, int x)
{
    if (selectedBandIndex < SelectionHpf || selectedBandIndex > SelectionLpf)
        return;
    if (which != 0 && which != 1)
        return;
    float hz;
    if (float(x) <= m_plotLeft)
        hz = 20;
    else if (float(x) >= m_plotLeft + m_plotWidth)
        hz = 20000;
    else
        hz = xToFreq(float(x));
    // Further movement beyond an end that is already reached costs no repaint.
    const bool atEnd = hz == 20 || hz == 20000;
    if (atEnd && crossoverFreq(which) == hz)
        return;
    setCrossoverFreq(which, int(hz));
    redrawBand();
}

// The reverse of setCrossoverPerMille: 200 Hz is one of three decades and gives 333. hasPlot keeps
// the division from meeting a zero width.
int Chartview::crossoverPerMille(int which) const
{
    if ((which != 0 && which != 1) || !hasPlot())
        return 0;
    const float freq = which == 0 ? m_block.hpfFreq : m_block.lpfFreq;
    return int((freqToX(freq) - m_plotLeft) / m_plotWidth * 1000.0f);
}

// ---------------------------------------------------------------- geometry

float Chartview::freqToX(float hz) const
{
    // One decade is a third of the width: on a plot 600 pixels wide, 200 Hz lies 200 pixels from
    // the left edge.
    return (std::log(hz) - ln20) * m_pxPerNeper + m_plotLeft;
}

float Chartview::xToFreq(float x) const
{
    return std::pow(inverseBase, (x - m_plotLeft) / m_pxPerNeper + inverseLn20);
}

// Pixels grow downwards, so the level is subtracted from the top. chartGainMax has to equal
// m_topLevel for the curve to line up with the grid. Nothing is cut off at the plot edges here.
QPointF Chartview::mapToPlot(float hz, float db) const
{
    return QPointF(freqToX(hz), (float(chartGainMax) - db) * m_pxPerDb + m_plotTop);
}

// The square is the one recorded when the handle was last painted, so it is current only after a
// redraw.
QRectF Chartview::handleSquare(int index) const
{
    if (index < 0 || index >= ChartBandCount + 2)
        return QRectF();
    return m_handleSquares[index];
}

bool Chartview::isBand(int index) const
{
    // Tests only that the index fits the arrays; isUsedBand also asks whether the channel has that
    // band.
    return index >= 0 && index < ChartBandCount;
}

bool Chartview::isUsedBand(int index) const
{
    return index >= 0 && index < m_block.bandCount;
}

bool Chartview::hasPlot() const
{
    // Callers test this before dividing by the plot size, which is not positive when the margins
    // use up the widget.
    return m_plotWidth > 0 && m_plotHeight > 0;
}

float Chartview::frequencyOfX(float x) const
{
    if (x <= m_plotLeft)
        return 20;
    if (x >= m_plotLeft + m_plotWidth)
        return 20000;
    return xToFreq(x);
}

// Returns a reference into the block. Anything but 0 means the low-pass, so callers check the
// number first.
float &Chartview::crossoverFreq(int which)
{
    return which == 0 ? m_block.hpfFreq : m_block.lpfFreq;
}

// Keeps the highlight and the readout of a selected handle, which a whole redraw would leave out.
void Chartview::redrawAfterEdit()
{
    if (selectedBandIndex == SelectionNone)
        redraw();
    else
        redrawBand();
}

// ---------------------------------------------------------------- layout and painting

void Chartview::updateLayout()
{
    // The order matters: the plot size comes first, the scales are derived from it, and the
    // background is drawn once everything is set.
    m_plotLeft = m_marginLeft + m_innerGap;
    m_plotTop = m_marginTop + m_innerGap;
    m_plotWidth = m_widgetWidth - m_marginLeft - m_marginRight - 2 * m_innerGap;
    m_plotHeight = m_widgetHeight - m_marginTop - m_marginBottom - 2 * m_innerGap;
    m_plotRightPx = int(m_plotLeft + m_plotWidth);
    m_pxPerDb = m_plotHeight / float(std::abs(m_topLevel) + std::abs(m_bottomLevel));
    // 20 Hz to 20000 Hz is three decades, and a decade is ln(10) wide on the natural scale.
    m_pxPerNeper = m_plotWidth / 3.0f / ln10;
    m_plotBottomPx = int(m_plotTop + float(m_topLevel - m_bottomLevel) * m_pxPerDb);
    m_zeroY = float(m_topLevel) * m_pxPerDb + m_plotTop;
    // The readout's baseline lies 21 dB below the 0 dB line, so it moves with the height of the
    // plot.
    m_readoutPos.setY(m_plotTop + float(m_topLevel + 21) * m_pxPerDb);
    // The cached band areas belong to the old size; the next band redraw rebuilds them.
    m_bands = QPixmap();
    drawBackground();
    emit RangeChange();
}

void Chartview::drawBackground()
{
    const int w = int(m_widgetWidth);
    const int h = int(m_widgetHeight);
    // Without an area there is no picture; both redraw functions stop at a null background.
    if (w <= 0 || h <= 0) {
        m_background = QPixmap();
        return;
    }
    QPixmap picture(w, h);
    picture.fill(backgroundColor);
    QPainter painter(&picture);
    // Grid lines are drawn without smoothing so that they stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QFont font = chartFont();
    font.setPointSize(m_labelFontSize);
    painter.setFont(font);

    const QPen gridPen(gridColor, 0.8);
    const QPen borderPen(Qt::white, 0.8);
    const QPen textPen(Qt::white, 0.5);
    const int left = int(m_plotLeft);
    const int right = int(m_plotLeft + m_plotWidth);

    float plotBottom = m_plotTop;
    // Walks down from the top level in steps of 3 dB. plotBottom ends up at the last line drawn,
    // and the vertical lines and frequency labels are placed by it.
    for (int level = m_topLevel; level >= m_bottomLevel; level -= gridLineStep) {
        const float y = m_plotTop + float(m_topLevel - level) * m_pxPerDb;
        const bool white = level == 0 || level == m_topLevel || level == m_bottomLevel;
        painter.setPen(white ? borderPen : gridPen);
        painter.drawLine(left, int(y), right, int(y));
        if (level % gridLabelStep == 0) {
            painter.setPen(textPen);
            painter.drawText(QRectF(m_plotLeft - m_labelWidth, y - 8, m_labelWidth, 16),
                             Qt::AlignCenter, QString::number(level));
        }
        plotBottom = y;
    }
    const int bottom = int(plotBottom);
    const int labelY = int(plotBottom + 18);

    painter.setPen(textPen);
    painter.drawText(QPoint(int(m_plotLeft - 5), labelY), QStringLiteral("20"));
    painter.setPen(borderPen);
    painter.drawLine(QLineF(m_plotLeft, m_plotTop, m_plotLeft, plotBottom));

    // The distance from the left edge is cut to whole pixels, which puts a line and its label on
    // the same position.
    auto gridX = [this](int hz) {
        return m_plotLeft + float(int((std::log(float(hz)) - ln20) * m_pxPerNeper));
    };
    for (int hz : verticalLineFreqs) {
        // The right border uses the exact plot edge instead of the truncated grid position.
        if (hz == 20000) {
            painter.setPen(borderPen);
            painter.drawLine(QLineF(m_plotLeft + m_plotWidth, m_plotTop,
                                    m_plotLeft + m_plotWidth, plotBottom));
        } else {
            painter.setPen(gridPen);
            const int x = int(gridX(hz));
            painter.drawLine(x, int(m_plotTop), x, bottom);
        }
    }
    painter.setPen(textPen);
    for (int hz : labelledFreqs)
        painter.drawText(QPoint(int(gridX(hz) - 8), labelY), frequencyLabel(hz));
    // Painting ends before the pixmap is assigned, because a pixmap should not be copied while a
    // painter is still active on it.
    painter.end();
    m_background = picture;
}

void Chartview::redraw()
{
    if (!m_drawingEnabled || m_background.isNull())
        return;
    // Reloads both section tables from the slope codes in the block before the curve is computed.
    enableHpf(true);
    enableLpf(true);
    // The copy shares its pixels until the first stroke separates it, so the stored background
    // stays unchanged.
    m_frame = m_background;
    if (m_block.bandCount == -1) {
        update();
        return;
    }
    QPainter painter(&m_frame);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // SelectionNone is -1 and matches no band, so every area is painted. Areas come first, then
    // the curve, then the handles, so that the handles stay visible on top.
    paintBandAreas(painter, SelectionNone);
    computeCurve();
    drawCurve(painter);
    for (int j = 0; j < m_block.bandCount; ++j)
        drawBandHandle(painter, j, false, ringWidth);
    drawCrossoverHandle(painter, 0, false, ringWidth);
    drawCrossoverHandle(painter, 1, false, ringWidth);
    if (m_bypass)
        drawBypassText(painter);
    painter.end();
    update();
}

void Chartview::redrawBand()
{
    if (!m_drawingEnabled || m_background.isNull())
        return;
    const int sel = selectedBandIndex;
    if (m_block.bandCount == -1) {
        // Without parameters the chart shows its grid only, selected or not.
        m_frame = m_background;
        update();
        return;
    }
    // The cache is null after a resize, when its old picture no longer fits.
    if (m_bands.isNull())
        rebuildBandsPicture(sel);
    // Relies on m_bands having been built without the current selection; otherwise the selected
    // area would be painted twice and another would be missing.
    m_frame = m_bands;
    QPainter painter(&m_frame);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A crossover handle or a band beyond the count has no shaded area or band handle of its own.
    const bool band = isUsedBand(sel);
    if (band) {
        computeBandCurve(sel);
        drawBandFill(painter);
    }
    computeCurve();
    drawCurve(painter);
    for (int j = 0; j < m_block.bandCount; ++j) {
        if (j != sel)
            drawBandHandle(painter, j, false, ringWidth);
    }
    // The selected crossover handle is drawn last so that its ring lies on top.
    if (sel == SelectionHpf) {
        drawCrossoverHandle(painter, 1, false, ringWidth);
        drawCrossoverHandle(painter, 0, true, ringWidth);
    } else {
        drawCrossoverHandle(painter, 0, false, ringWidth);
        drawCrossoverHandle(painter, 1, sel == SelectionLpf, ringWidth);
    }
    // Drawn after all other handles, so the selected band is not covered by its neighbours.
    if (band)
        drawBandHandle(painter, sel, true, ringWidth);
    drawReadout(painter);
    if (m_bypass)
        drawBypassText(painter);
    painter.end();
    update();
}

void Chartview::rebuildBandsPicture(int without)
{
    m_bands = m_background;
    if (m_bands.isNull())
        return;
    // The painter is local and finishes on return, before m_bands is copied into the frame.
    QPainter painter(&m_bands);
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintBandAreas(painter, without);
}

void Chartview::paintBandAreas(QPainter &painter, int without)
{
    for (int j = 0; j < m_block.bandCount; ++j) {
        if (j == without)
            continue;
        // Each pass overwrites m_bandPoints, so computing and filling have to alternate.
        computeBandCurve(j);
        drawBandFill(painter);
    }
}

void Chartview::drawCurve(QPainter &painter)
{
    const PlotEdges edges { m_plotLeft, m_plotTop, float(m_plotRightPx), float(m_plotBottomPx), m_zeroY };
    painter.setPen(QPen(curveColor, 2));
    painter.setBrush(Qt::NoBrush);
    // Each visible run is drawn separately, so parts of the curve beyond the top or bottom leave a
    // gap rather than a line along the edge.
    for (const QPolygonF &run : visibleCurveRuns(m_curvePoints, edges))
        painter.drawPolyline(run);
}

void Chartview::drawBandFill(QPainter &painter)
{
    const PlotEdges edges { m_plotLeft, m_plotTop, float(m_plotRightPx), float(m_plotBottomPx), m_zeroY };
    // No outline is drawn; the half-transparent colour lets overlapping areas show through each
    // other.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(selectionColor, Qt::Dense3Pattern));
    painter.drawPath(bandAreaPath(m_bandPoints, edges));
}

// Drawn before the handle, whose radius of 8 leaves the outer part of this radius of 11 visible as
// a ring.
void Chartview::drawRing(QPainter &painter, const QPointF &centre, int width)
{
    painter.setPen(QPen(Qt::green, width));
    painter.setBrush(Qt::black);
    painter.drawEllipse(centre, ringRadius, ringRadius);
}

void Chartview::drawBandHandle(QPainter &painter, int band, bool selected, int width)
{
    // The frequency is truncated to whole hertz, the same value the readout and the reported edit
    // carry.
    const QPointF centre = mapToPlot(float(int(m_block.freq[band])), m_block.gain[band]);
    // The square used for picking is 20 pixels wide and starts from the truncated centre: a centre
    // at x 100.7 covers 90 to 110.
    m_handleSquares[band] = QRectF(int(centre.x()) - handleHalfSquare,
                                   int(centre.y()) - handleHalfSquare,
                                   2 * handleHalfSquare, 2 * handleHalfSquare);
    if (selected)
        drawRing(painter, centre, width);
    painter.setPen(Qt::white);
    painter.setBrush(m_bandColors[band]);
    painter.drawEllipse(centre, handleRadius, handleRadius);
    QFont font = chartFont();
    font.setPointSize(m_labelFontSize);
    painter.setFont(font);
    painter.drawText(QRectF(centre.x() - handleRadius, centre.y() - handleRadius,
                            2 * handleRadius, 2 * handleRadius),
                     Qt::AlignCenter, QString::number(band + 1));
}

void Chartview::drawCrossoverHandle(QPainter &painter, int which, bool selected, int width)
{
    QRectF &square = m_handleSquares[which == 0 ? hpfSquare : lpfSquare];
    const bool visible = which == 0 ? m_hpfVisible : m_lpfVisible;
    if (!visible || m_block.bandCount < which) {
        // A handle that is not drawn cannot be picked where it was last seen.
        square = QRectF();
        return;
    }
    // Crossover handles have no gain to show, so they always sit 48 pixels below the 0 dB line.
    const QPointF centre(freqToX(which == 0 ? m_block.hpfFreq : m_block.lpfFreq),
                         m_zeroY + crossoverHandleDrop);
    if (selected)
        drawRing(painter, centre, width);
    QRadialGradient gradient(centre, handleRadius);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(0.895735, which == 0 ? Qt::red : Qt::green);
    // The last stop is transparent and softens the rim of the handle.
    gradient.setColorAt(1, QColor(0, 0, 0, 0));
    painter.setPen(Qt::white);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, handleRadius, handleRadius);
    square = QRectF(centre.x() - handleHalfSquare, centre.y() - handleHalfSquare,
                    2 * handleHalfSquare, 2 * handleHalfSquare);
}

void Chartview::drawReadout(QPainter &painter)
{
    const int sel = selectedBandIndex;
    const int pixels = readoutPixelSize();
    if (sel == SelectionNone || pixels <= 0)
        return;
    QFont font = chartFont();
    font.setPixelSize(pixels);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const float y = float(m_readoutPos.y());
    // The texts are tied to the frequency scale: 25/20 is 1.25 and 120/20 is 6, so they start at
    // the 25 Hz and 120 Hz positions at any width.
    const float x25Hz = m_plotLeft + m_pxPerNeper * std::log(1.25f);
    const float x120Hz = m_plotLeft + m_pxPerNeper * std::log(6.0f);
    auto text = [&](float x, const QString &s) {
        m_readoutPos.setX(x);
        painter.drawText(QPointF(x, y), s);
    };
    // Only a band has a Q to show; a crossover handle gets its frequency alone.
    if (isBand(sel)) {
        text(x25Hz, QStringLiteral("F:") + QString::number(int(m_block.freq[sel])));
        text(x120Hz, QStringLiteral("Q:") + QString::number(m_block.q[sel], 'f', 1));
    } else if (sel == SelectionHpf) {
        text(x25Hz, QStringLiteral("F:") + QString::number(int(m_block.hpfFreq)));
    } else if (sel == SelectionLpf) {
        text(x25Hz, QStringLiteral("F:") + QString::number(int(m_block.lpfFreq)));
    }
}

void Chartview::drawBypassText(QPainter &painter)
{
    const int pixels = bypassPixelSize();
    if (pixels <= 0)
        return;
    QFont font = chartFont();
    font.setBold(true);
    font.setPixelSize(pixels);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(plotRect(), Qt::AlignCenter, QStringLiteral("EQ BYPASS"));
}

// ---------------------------------------------------------------- events

void Chartview::paintEvent(QPaintEvent *)
{
    // There is no frame before the first redraw, and then nothing is painted.
    if (m_frame.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_frame);
}

void Chartview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_widgetWidth = float(event->size().width());
    m_widgetHeight = float(event->size().height());
    // Layout comes first because redraw needs the new scales and background. The selected handle
    // is restored after that, since redraw paints without a selection, and sizeChange goes out
    // last, when the geometry is final.
    updateLayout();
    redraw();
    if (selectedBandIndex != SelectionNone)
        selectBand(selectedBandIndex);
    emit sizeChange();
}

// Collects every handle under the point and returns the last one, keeping the rest for later
// presses. If bands 2 and 5 overlap, this returns 5 and leaves 2. Bands are considered first, then
// the high-pass and the low-pass, so a crossover handle wins over a band.
int Chartview::hitTest(const QPoint &point)
{
    m_leftoverHits.clear();
    m_cluster = QRectF();
    auto consider = [&](int code, const QRectF &square) {
        if (!square.contains(point))
            return;
        m_leftoverHits << code;
        // The union of the squares is the area in which a repeated press counts as the same spot.
        m_cluster = m_cluster.united(square);
    };
    for (int j = 0; j < m_block.bandCount; ++j)
        consider(j, m_handleSquares[j]);
    if (m_hpfPickable)
        consider(SelectionHpf, m_handleSquares[hpfSquare]);
    if (m_lpfPickable)
        consider(SelectionLpf, m_handleSquares[lpfSquare]);
    if (m_leftoverHits.isEmpty())
        return SelectionNone;
    return m_leftoverHits.takeLast();
}

void Chartview::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_pressPoint = QPoint(qRound(event->localPos().x()), qRound(event->localPos().y()));

    int sel;
    // A press in the same cluster takes the next handle beneath, which makes covered handles
    // reachable. Once none are left, hitTest starts again from the top one.
    if (!m_leftoverHits.isEmpty() && m_cluster.contains(m_pressPoint))
        sel = m_leftoverHits.takeLast();
    else
        sel = hitTest(m_pressPoint);
    selectedBandIndex = sel;
    rebuildBandsPicture(sel);
    emit selectChang(sel);

    // Read again because a slot connected to selectChang may have changed the shared selection.
    sel = selectedBandIndex;
    if (sel == SelectionNone) {
        redraw();
        m_handleSelected = false;
        // A press on empty space takes the keyboard focus away from whatever held it.
        setFocus(Qt::OtherFocusReason);
        return;
    }
    // dragQ measures from this starting value, so rounding does not add up during a drag.
    if (isBand(sel))
        m_pressQ = m_block.q[sel];
    m_handleSelected = true;
    redrawBand();
}

void Chartview::mouseMoveEvent(QMouseEvent *event)
{
    const int sel = selectedBandIndex;
    // The two flags belong to this chart while the selection is shared, so a handle selected
    // elsewhere is not dragged here without a press on this chart.
    if (!m_pressed || !m_handleSelected || sel == SelectionNone || !hasPlot())
        return;
    const QPoint pos(qRound(event->localPos().x()), qRound(event->localPos().y()));
    // Compared for equality, so holding both buttons at once moves nothing.
    if (event->buttons() == Qt::LeftButton) {
        if (isBand(sel))
            dragBand(pos);
        else if (sel == SelectionHpf || sel == SelectionLpf)
            dragCrossover(pos);
    } else if (event->buttons() == Qt::RightButton) {
        // The frequency lock also blocks Q changes by dragging.
        if (isUsedBand(sel) && !m_frequencyLock)
            dragQ(pos);
    }
}

void Chartview::dragBand(const QPoint &pos)
{
    const int sel = selectedBandIndex;
    // The reverse of mapToPlot: at 10 pixels per dB, a pointer 30 pixels below the top is 3 dB
    // under chartGainMax.
    const float gain = float(chartGainMax) - (float(pos.y()) - m_plotTop) / m_pxPerDb;
    if (!m_frequencyLock)
        setBandFreq(sel, int(frequencyOfX(float(pos.x()))));
    // The pointer can leave the plot while the button is held, so the gain is held to its limits
    // before it is stored and reported.
    m_block.gain[sel] = std::clamp(gain, float(chartGainMin), float(chartGainMax));
    redrawBand();
    emitBandValue(sel);
}

void Chartview::dragCrossover(const QPoint &pos)
{
    const int sel = selectedBandIndex;
    const int which = sel == SelectionHpf ? 0 : 1;
    const Range &drag = which == 0 ? m_hpfDrag : m_lpfDrag;
    const float x = float(pos.x());
    if (x <= m_plotLeft || x >= m_plotLeft + m_plotWidth) {
        // Beyond the plot the filter goes to the end of its drag range, without converting a
        // position that lies off the scale.
        const int target = x <= m_plotLeft ? drag.min : drag.max;
        if (crossoverFreq(which) == float(target) || m_block.hpfFreq == m_block.lpfFreq)
            return;
        setCrossoverFreq(which, target);
    } else {
        // The lower limit is applied first and the upper one last, so the upper one wins if they
        // cross.
        float hz = std::max(xToFreq(x), float(drag.min));
        hz = std::min(hz, float(drag.max));
        setCrossoverFreq(which, int(hz));
    }
    redrawBand();
    // Reports the frequency as stored after all limits, not the pointer's position; gain and Q are
    // 0 and sel carries 100 or 200.
    emit valueChange(makeParam(0, 0, crossoverFreq(which), sel));
}

void Chartview::dragQ(const QPoint &pos)
{
    const int sel = selectedBandIndex;
    const int dx = pos.x() - m_pressPoint.x();
    // Movement under 2 pixels leaves Q alone, so a slightly unsteady click changes nothing. From
    // there each pixel is a tenth: a starting Q of 1.3 moved 2 pixels to the right gives 15.001
    // tenths and so 1.5.
    if (std::abs(dx) >= 2) {
        // Q moves in tenths; the small allowance keeps a tenth that a float holds just
        // below its value (1.3 as 1.2999999) from truncating to the tenth beneath it.
        const float tenths = (float(dx) / 10.0f + m_pressQ) * 10.0f + qTenthAllowance;
        const float q = float(int(tenths)) / 10.0f;
        m_block.q[sel] = std::clamp(q, minimumQ, maximumQ);
    }
    redrawBand();
    emitBandValue(sel);
}

void Chartview::emitBandValue(int band)
{
    emit valueChange(makeParam(m_block.gain[band], m_block.q[band], m_block.freq[band], band));
}

void Chartview::mouseReleaseEvent(QMouseEvent *)
{
    // The selection stays after the release; only dragging ends.
    m_pressed = false;
}

void Chartview::wheelEvent(QWheelEvent *event)
{
    const int sel = selectedBandIndex;
    if (!isBand(sel))
        return;
    const QPoint angle = event->angleDelta();
    // Falls back to the horizontal angle for devices or key combinations that report the wheel
    // sideways.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    // A reference into the block, so the changes below are stored directly.
    float &gain = m_block.gain[sel];
    bool changed = false;
    if (delta > 0 && gain < float(chartGainMax)) {
        // The last step is shortened to end exactly on the limit: 0.1 dB below the maximum, a step
        // of 0.2 adds only 0.1.
        gain = std::min(gain + wheelStep, float(chartGainMax));
        changed = true;
    } else if (delta <= 0 && gain > float(chartGainMin)) {
        gain = std::max(gain - wheelStep, float(chartGainMin));
        changed = true;
    }
    if (changed)
        redrawBand();
    // Both signals go out even when the gain was already at its limit, the selection first and
    // then the value.
    emit selectChang(sel);
    emitBandValue(sel);
}

void Chartview::timerPaintIcon()
{
}
