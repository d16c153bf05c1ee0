/*
 * Keeps a private parameter block together with the filter sections, limits, curve polygons and
 * pixmaps that belong to its drawing. Settings come in through setters or mouse and wheel events,
 * and edits are reported through signals that carry values rather than pointers into the chart.
 * The plot scales start at zero, so the geometry getters mean something only once the plot has
 * been laid out. Events, setters and the timer slot share plain members without locking, so as a
 * QWidget everything here must run on the GUI thread.
 */
#pragma once

// The equaliser chart of one channel tab: the response of the channel's bands and
// crossover filters on a logarithmic frequency axis, with handles the user drags.
// It never writes the parameter store; every edit goes out through valueChange.

#include "chartmodel.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPolygonF>
#include <QRectF>
#include <QWidget>

class QPainter;

// Pen of the response curve and fill of the band areas.
extern QColor curveColor;
// Shared by all charts rather than held per instance. A pixmap already painted keeps the old
// colour until it is drawn again.
extern QColor selectionColor;

class Chartview : public QWidget
{
    Q_OBJECT
public:
    explicit Chartview(QWidget *parent = nullptr);

    // Parameters and model
    void setParams(ChartParamBlock block);
    // Returns a copy, so changing the result leaves the chart untouched until it is handed back
    // through setParams.
    ChartParamBlock getParams() const { return m_block; }
    void setBandFreq(int band, int hz);
    void setBandFreqUnlocked(int band, int hz);
    void setCrossoverFreq(int which, int hz);
    void setCrossoverType(int type, int which);
    void setHpfCrossoverType(int type) { setCrossoverType(type, 0); }
    void setLpfCrossoverType(int type) { setCrossoverType(type, 1); }
    void setHpfType(int type);
    void setLpfType(int type);
    void enableHpf(bool on);
    void enableLpf(bool on);
    void setBandType(int band, int type);
    int bandType(int band) const;
    CrossoverSections hpfSections() const { return m_hpfSections; }
    CrossoverSections lpfSections() const { return m_lpfSections; }
    float crossoverDb(float f) const;
    void computeCurve();
    void computeBandCurve(int band);
    void computeUsedBandCurve(int band);
    // Refers to the live polygon: later computations show through it, and it dies with the chart.
    // Copy it to keep a snapshot.
    const QPolygonF &curvePoints() const { return m_curvePoints; }
    const QPolygonF &bandPoints() const { return m_bandPoints; }

    // Limits
    void setFrequencyLock(bool on) { m_frequencyLock = on; }
    bool frequencyLock() const { return m_frequencyLock; }
    void setHpfDragRange(int min, int max);
    void setLpfDragRange(int min, int max);
    void setHpfLimits(int a, int b);
    void setLpfLimits(int a, int b);
    void setFreqRange(int a, int b);
    // Band 0 is held at or below 1000 Hz while band0Rule is 1, band 3 at or above 4000 Hz
    // while band3Rule is 4; any other value leaves the band alone.
    void setBandFreqRules(int band0Rule, int band3Rule);

    // Handles, selection and display
    void setCrossoverHandlesSelectable(bool hpf, bool lpf);
    // Only stores the flag. Nothing is redrawn here, so the change shows after a later redraw.
    void setHpfHandleVisible(bool on) { m_hpfVisible = on; }
    void setLpfHandleVisible(bool on) { m_lpfVisible = on; }
    // The index is not a member of this class, so two charts asked at the same moment give the
    // same answer.
    int selectedBand() const { return selectedBandIndex; }
    void selectBand(int index);
    void setDrawingEnabled(bool on);
    void setBypass(bool on);
    bool bypassShown() const { return m_bypass; }
    void setSelectedQ(float q);
    void setSelectedFreq(float hz);
    void setSelectedGain(float db);
    void setCrossoverFreqValue(int which, int hz);
    int setCrossoverPerMille(int which, int permille);
    void setCrossoverFromX(int which, int x);
    int crossoverPerMille(int which) const;

    // Plot geometry
    int plotLeft() const { return int(m_plotLeft); }
    int plotRight() const { return m_plotRightPx; }
    QRectF plotRect() const { return QRectF(m_plotLeft, m_plotTop, m_plotWidth, m_plotHeight); }
    float pixelsPerDb() const { return m_pxPerDb; }
    float pixelsPerNeper() const { return m_pxPerNeper; }
    float zeroLineY() const { return m_zeroY; }
    // Text scales with the plot and is cut to whole pixels: at 4.5 pixels per dB this gives 13,
    // and the bypass text 90. Both are 0 before layout, a size QFont does not accept.
    int readoutPixelSize() const { return int(3 * m_pxPerDb); }
    int bypassPixelSize() const { return int(20 * m_pxPerDb); }
    float freqToX(float hz) const;
    float xToFreq(float x) const;
    QPointF mapToPlot(float hz, float db) const;
    // Hit square of band handles 0..30, then the high-pass and the low-pass handle.
    QRectF handleSquare(int index) const;
    const QPixmap &framePicture() const { return m_frame; }

signals:
    void valueChange(GEQ_Param param);
    void RangeChange();
    void selectChang(int selection);
    void sizeChange();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private slots:
    void timerPaintIcon();

private:
    // An aggregate filled in the order min, max, so swapping the fields would silently reverse the
    // braced initialisers below. A local Range without braces holds indeterminate values.
    struct Range
    {
        int min;
        int max;
    };

    static int clampToRange(int hz, const Range &range);
    // Being static, it sees no chart state: the result is written into range in place, while outer
    // is only read.
    static void applyLimits(Range &range, const Range &outer, int a, int b);
    bool isBand(int index) const;
    bool isUsedBand(int index) const;
    bool hasPlot() const;
    float frequencyOfX(float x) const;
    // Gives a reference, so an assignment through it stores the value as it is, with no clamping.
    // Limit the frequency before writing.
    float &crossoverFreq(int which);
    void redrawAfterEdit();

    void updateLayout();
    void drawBackground();
    void redraw();
    void redrawBand();
    void rebuildBandsPicture(int without);
    void paintBandAreas(QPainter &painter, int without);
    void drawCurve(QPainter &painter);
    void drawBandFill(QPainter &painter);
    void drawBandHandle(QPainter &painter, int band, bool selected, int ringWidth);
    void drawCrossoverHandle(QPainter &painter, int which, bool selected, int ringWidth);
    void drawRing(QPainter &painter, const QPointF &centre, int ringWidth);
    void drawReadout(QPainter &painter);
    void drawBypassText(QPainter &painter);

    int hitTest(const QPoint &point);
    void dragBand(const QPoint &pos);
    void dragCrossover(const QPoint &pos);
    void dragQ(const QPoint &pos);
    void emitBandValue(int band);

    // Model
    ChartParamBlock m_block;
    Range m_bandRange { BandMinHz, BandMaxHz };
    Range m_hpfRange { BandMinHz, BandMaxHz };
    Range m_lpfRange { BandMinHz, BandMaxHz };
    Range m_hpfDrag { BandMinHz, BandMaxHz };
    Range m_lpfDrag { BandMinHz, BandMaxHz };
    // Zero matches neither 1 nor 4, so both band rules start switched off.
    int m_band0Rule = 0;
    int m_band3Rule = 0;
    bool m_frequencyLock = false;
    CrossoverSections m_hpfSections {};
    CrossoverSections m_lpfSections {};

    // Layout and drawing
    float m_widgetWidth = -1;
    float m_widgetHeight = -1;
    float m_marginLeft = 20;
    float m_marginTop = 10;
    float m_marginRight = 10;
    float m_marginBottom = 15;
    float m_innerGap = 5;
    // Together with the bottom level this spans 12 - (-24) = 36 units.
    int m_topLevel = 12;
    int m_bottomLevel = -24;
    int m_labelFontSize = 8;
    int m_labelWidth = 20;
    float m_plotLeft = 0;
    float m_plotTop = 0;
    float m_plotWidth = 0;
    float m_plotHeight = 0;
    float m_pxPerDb = 0;
    // One neper is a ratio of e, so a doubling is about 0.693 and a tenfold step about 2.303. At
    // 100 pixels per neper these take about 69 and 230 pixels.
    float m_pxPerNeper = 0;
    float m_zeroY = 0;
    int m_plotRightPx = 0;
    int m_plotBottomPx = 0;
    QPointF m_readoutPos;
    bool m_drawingEnabled = true;
    bool m_bypass = false;
    bool m_hpfVisible = true;
    bool m_lpfVisible = true;
    // QColor's default constructor makes an invalid colour, so entries need filling before a band
    // is painted with them.
    QColor m_bandColors[ChartBandCount];
    // The two extra entries follow the bands, so the last valid index is ChartBandCount + 1.
    // Default rectangles are null and contain no point, so nothing can be hit before they are set.
    QRectF m_handleSquares[ChartBandCount + 2];
    QPixmap m_background;
    QPixmap m_bands;
    QPixmap m_frame;
    QPolygonF m_curvePoints;
    QPolygonF m_bandPoints;

    // Editing
    bool m_pressed = false;
    bool m_handleSelected = false;
    // Press, move and release arrive as separate calls, so whatever a drag needs from its start
    // has to live in members.
    QPoint m_pressPoint;
    float m_pressQ = 0;
    // Starts false while the visible flags start true, so a crossover handle can be shown without
    // being pickable.
    bool m_hpfPickable = false;
    bool m_lpfPickable = false;
    QList<int> m_leftoverHits;
    QRectF m_cluster;
};
