/*
 * Holds a number within a range, turns it into angles for painting and turns a mouse position back
 * into a number. Mouse, wheel and range changes all meet in setValue, which alone writes the
 * value, emits valueChanged and asks for a repaint. paintEvent then draws background, ring,
 * covering disc, centre disc, pointer and text from the stored fields, later layers over earlier
 * ones. Enter and leave take a separate path: the animation feeds updateRadius, which changes only
 * the two disc radii and repaints.
 */
#pragma once

#include <QColor>
#include <QVariant>
#include <QWidget>

class QPainter;
class QVariantAnimation;

// A painted round dial: a ring that fills clockwise as the value rises, a centre disc
// with a vertical gradient, a pointer and, optionally, the value as text. Pressing or
// dragging on the dial sets the value from the angle of the point; the wheel steps it,
// along the unit's frequency scale when the range is the audio band 20..20000.
class GaugeProgressBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double minValue READ getMinValue WRITE setMinValue)
    Q_PROPERTY(double maxValue READ getMaxValue WRITE setMaxValue)
    Q_PROPERTY(double value READ getValue WRITE setValue)
    Q_PROPERTY(int precision READ getPrecision WRITE setPrecision)
    Q_PROPERTY(int startAngle READ getStartAngle WRITE setStartAngle)
    Q_PROPERTY(int endAngle READ getEndAngle WRITE setEndAngle)
    Q_PROPERTY(QColor bgColor READ getBgColor WRITE setBgColor)
    Q_PROPERTY(QColor progressColor READ getProgressColor WRITE setProgressColor)
    Q_PROPERTY(QColor progressBgColor READ getProgressBgColor WRITE setProgressBgColor)
    Q_PROPERTY(QColor circleColorStart READ getCircleColorStart WRITE setCircleColorStart)
    Q_PROPERTY(QColor circleColorEnd READ getCircleColorEnd WRITE setCircleColorEnd)
    Q_PROPERTY(QColor textColor READ getTextColor WRITE setTextColor)
    Q_PROPERTY(bool showPointer READ getShowPointer WRITE setShowPointer)
    Q_PROPERTY(bool showValue READ getShowValue WRITE setShowValue)
    Q_PROPERTY(PointerStyle pointerStyle READ getPointerStyle WRITE setPointerStyle)

public:
    enum PointerStyle {
        PointerStyle_Circle = 0,
        PointerStyle_Indicator = 1,
        PointerStyle_IndicatorR = 2,
        PointerStyle_Triangle = 3,
    };
    Q_ENUM(PointerStyle)

    explicit GaugeProgressBar(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    double getMinValue() const { return minValue; }
    double getMaxValue() const { return maxValue; }
    double getValue() const { return value; }
    int getPrecision() const { return precision; }
    int getStartAngle() const { return startAngle; }
    int getEndAngle() const { return endAngle; }
    QColor getBgColor() const { return bgColor; }
    QColor getProgressColor() const { return progressColor; }
    QColor getProgressBgColor() const { return progressBgColor; }
    QColor getCircleColorStart() const { return circleColorStart; }
    QColor getCircleColorEnd() const { return circleColorEnd; }
    QColor getTextColor() const { return textColor; }
    bool getShowPointer() const { return showPointer; }
    bool getShowValue() const { return showValue; }
    PointerStyle getPointerStyle() const { return pointerStyle; }

signals:
    // Carries the value cut to a whole number, so moving from 2.2 to 2.7 emits 2 again; getValue
    // keeps the fraction.
    void valueChanged(int value);

public slots:
    void setRange(double minValue, double maxValue);
    void setRange(int minValue, int maxValue);
    // A bound that would not stay below the maximum is dropped, so the order matters when both
    // ends move: from 0..100 to 200..300, setting the minimum first ends at 0..300. setRange moves
    // both at once.
    void setMinValue(double minValue);
    void setMaxValue(double maxValue);
    void setValue(double value);
    void setValue(int value);
    void setPrecision(int precision);
    void setStartAngle(int startAngle);
    void setEndAngle(int endAngle);
    void setBgColor(const QColor &bgColor);
    void setProgressColor(const QColor &progressColor);
    void setProgressBgColor(const QColor &progressBgColor);
    void setCircleColorStart(const QColor &circleColorStart);
    void setCircleColorEnd(const QColor &circleColorEnd);
    void setTextColor(const QColor &textColor);
    void setShowPointer(bool showPointer);
    void setShowValue(bool showValue);
    void setPointerStyle(PointerStyle pointerStyle);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void setEasingCurve();
    void updateRadius(QVariant radius);

private:
    int sweep() const;
    double filledDegrees() const;
    // With both gap angles 45 and a range of 0..100, a point level with the centre and to its
    // right is at 90 degrees, giving 100 / 270 * (90 + 135), about 83.3.
    void setValueFromPoint(const QPoint &point);
    void stepOnFrequencyScale(bool up);
    void restartAnimation();
    void drawBackground(QPainter *painter);
    void drawRing(QPainter *painter);
    // The pies of drawRing reach the centre, so this disc has to follow them: at radius 85 it
    // leaves a ring 10 units wide inside their radius of 95, and 20 once hovering has shrunk it to
    // 75.
    void drawCoverCircle(QPainter *painter);
    void drawCircle(QPainter *painter);
    void drawPointer(QPainter *painter);
    void drawPointerIndicator(QPainter *painter, bool withLine);
    void drawValue(QPainter *painter);

    double maxValue = 100.0;
    double minValue = 0.0;
    double value = 0.0;
    int precision = 0;
    // Gaps in degrees on the two sides of straight down: 45 and 45 leave a scale of 270, so 50 in
    // 0..100 fills 135. Two zeros make a full turn.
    int startAngle = 0;
    int endAngle = 0;
    QColor bgColor { 30, 30, 30 };
    QColor progressColor { 100, 184, 255 };
    QColor progressBgColor { 50, 50, 50 };
    QColor circleColorStart { 80, 80, 80 };
    QColor circleColorEnd { 50, 50, 50 };
    QColor textColor { 200, 200, 200 };
    bool showPointer = true;
    bool showValue = false;
    PointerStyle pointerStyle = PointerStyle_Circle;
    // Tells updateRadius whether to shrink or grow the discs, so it is set before the animation
    // restarts.
    bool hover = false;
    // Both radii start where the leave animation ends, 75 + 10 and 70 + 10.
    int radiusCoverCircle = 85;
    int radiusCircle = 80;
    QVariantAnimation *animation;
    bool pressed = false;
};
