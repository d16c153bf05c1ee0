#include "widgets/gaugeprogressbar.h"

#include "data/frequencyscale.h"
#include "widgets/wheeldelta.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QRandomGenerator>
#include <QtMath>

#include <climits>

namespace {
constexpr double audioLow = 20.0;     // with exactly this range the wheel follows
constexpr double audioHigh = 20000.0; // the unit's frequency scale
constexpr int hoverShrink = 10;       // logical units the discs lose while hovered
constexpr int hoverTime = 300;
constexpr int easingCurveCount = 40;  // QEasingCurve::Linear .. InOutBounce

// Truncates toward zero; a value beyond int (a wide range is allowed) saturates
// instead of overflowing.
int truncatedToInt(double v)
{
    return int(qBound(double(INT_MIN), v, double(INT_MAX)));
}
} // namespace

GaugeProgressBar::GaugeProgressBar(QWidget *parent)
    : QWidget(parent)
    , animation(new QVariantAnimation(this))
{
    // The animation only times the values 0..10 for updateRadius. An animation of a
    // property with no name would write a nameless dynamic property onto the gauge
    // at every frame. Owned by the gauge, so it goes with it.
    animation->setStartValue(0);
    animation->setEndValue(hoverShrink);
    animation->setDuration(hoverTime);
    connect(animation, &QVariantAnimation::valueChanged, this, &GaugeProgressBar::updateRadius);
    setFont(QFont(QStringLiteral("Arial"), 9));
}

QSize GaugeProgressBar::sizeHint() const
{
    return QSize(200, 200);
}

QSize GaugeProgressBar::minimumSizeHint() const
{
    return QSize(20, 20);
}

// Bounds that are not numbers or not in order are refused, so painting and the angle
// mapping never divide by an empty range. A value left outside the new range is
// pulled to its nearer end, as painting expects a value within the range.
void GaugeProgressBar::setRange(double minValue, double maxValue)
{
    if (!qIsFinite(minValue) || !qIsFinite(maxValue) || !(minValue < maxValue))
        return;
    this->minValue = minValue;
    this->maxValue = maxValue;
    setValue(qBound(minValue, value, maxValue));
    update();
}

void GaugeProgressBar::setRange(int minValue, int maxValue)
{
    setRange(double(minValue), double(maxValue));
}

void GaugeProgressBar::setMinValue(double minValue)
{
    if (minValue >= maxValue)
        return;
    setRange(minValue, maxValue);
}

void GaugeProgressBar::setMaxValue(double maxValue)
{
    if (minValue >= maxValue)
        return;
    setRange(minValue, maxValue);
}

// Values outside the range (and NaN, which every comparison lets through) are dropped.
void GaugeProgressBar::setValue(double value)
{
    if (qIsNaN(value) || value < minValue || value > maxValue || value == this->value)
        return;
    this->value = value;
    emit valueChanged(truncatedToInt(value));
    update();
}

void GaugeProgressBar::setValue(int value)
{
    setValue(double(value));
}

void GaugeProgressBar::setPrecision(int precision)
{
    if (precision > 3 || precision == this->precision)
        return;
    this->precision = precision;
    update();
}

void GaugeProgressBar::setStartAngle(int startAngle)
{
    if (startAngle == this->startAngle)
        return;
    this->startAngle = startAngle;
    update();
}

void GaugeProgressBar::setEndAngle(int endAngle)
{
    if (endAngle == this->endAngle)
        return;
    this->endAngle = endAngle;
    update();
}

void GaugeProgressBar::setBgColor(const QColor &bgColor)
{
    if (bgColor == this->bgColor)
        return;
    this->bgColor = bgColor;
    update();
}

void GaugeProgressBar::setProgressColor(const QColor &progressColor)
{
    if (progressColor == this->progressColor)
        return;
    this->progressColor = progressColor;
    update();
}

void GaugeProgressBar::setProgressBgColor(const QColor &progressBgColor)
{
    if (progressBgColor == this->progressBgColor)
        return;
    this->progressBgColor = progressBgColor;
    update();
}

void GaugeProgressBar::setCircleColorStart(const QColor &circleColorStart)
{
    if (circleColorStart == this->circleColorStart)
        return;
    this->circleColorStart = circleColorStart;
    update();
}

void GaugeProgressBar::setCircleColorEnd(const QColor &circleColorEnd)
{
    if (circleColorEnd == this->circleColorEnd)
        return;
    this->circleColorEnd = circleColorEnd;
    update();
}

void GaugeProgressBar::setTextColor(const QColor &textColor)
{
    if (textColor == this->textColor)
        return;
    this->textColor = textColor;
    update();
}

void GaugeProgressBar::setShowPointer(bool showPointer)
{
    if (showPointer == this->showPointer)
        return;
    this->showPointer = showPointer;
    update();
}

void GaugeProgressBar::setShowValue(bool showValue)
{
    if (showValue == this->showValue)
        return;
    this->showValue = showValue;
    update();
}

void GaugeProgressBar::setPointerStyle(PointerStyle pointerStyle)
{
    if (pointerStyle == this->pointerStyle)
        return;
    this->pointerStyle = pointerStyle;
    update();
}

void GaugeProgressBar::setEasingCurve()
{
    const int type = int(QRandomGenerator::global()->bounded(easingCurveCount));
    animation->setEasingCurve(QEasingCurve::Type(type));
}

void GaugeProgressBar::updateRadius(QVariant radius)
{
    const int r = radius.toInt();
    if (hover) {
        radiusCoverCircle = 85 - r;
        radiusCircle = 80 - r;
    } else {
        radiusCircle = 70 + r;
        radiusCoverCircle = 75 + r;
    }
    update();
}

// Degrees of the scale: the full turn less the gaps on both sides of straight down.
int GaugeProgressBar::sweep() const
{
    return 360 - startAngle - endAngle;
}

double GaugeProgressBar::filledDegrees() const
{
    return sweep() * (value - minValue) / (maxValue - minValue);
}

// The angle of the point, 0 straight up and positive clockwise, is placed on the
// scale, whose middle is straight up. Points in the gap at the bottom fall outside
// the range and setValue drops them. Angles that leave no scale at all give no value.
void GaugeProgressBar::setValueFromPoint(const QPoint &point)
{
    const int g = sweep();
    if (g <= 0)
        return;
    const int cx = (width() - 1) / 2;
    const int cy = (height() - 1) / 2;
    const double theta = qAtan2(double(cx - point.x()), double(cy - point.y()));
    const double degrees = -theta * 180.0 / M_PI;
    setValue(minValue + (maxValue - minValue) / g * (degrees + g * 0.5));
}

void GaugeProgressBar::mousePressEvent(QMouseEvent *event)
{
    pressed = true;
    setValueFromPoint(event->pos());
}

void GaugeProgressBar::mouseReleaseEvent(QMouseEvent *)
{
    pressed = false;
}

void GaugeProgressBar::mouseMoveEvent(QMouseEvent *event)
{
    if (pressed)
        setValueFromPoint(event->pos());
}

// A frequency dial moves by one step of the unit's scale, so every notch gives a
// frequency the unit can really take.
void GaugeProgressBar::stepOnFrequencyScale(bool up)
{
    const int index = hzToIndex(int(value));
    if (up)
        setValue(index < hzToIndex(int(audioHigh)) ? indexToHz(index + 1) : int(audioHigh));
    else
        setValue(index > hzToIndex(int(audioLow)) ? indexToHz(index - 1) : int(audioLow));
}

void GaugeProgressBar::wheelEvent(QWheelEvent *event)
{
    const bool up = wheelDelta(event) > 0;
    if (minValue == audioLow && maxValue == audioHigh)
        stepOnFrequencyScale(up);
    else if (up)
        setValue(value + 1 > maxValue ? maxValue : value + 1);
    else
        setValue(value - 1 < minValue ? minValue : value - 1);
}

// Restarted from 0 each time, so a quick leave during the shrinking jumps to the
// small discs and grows from there.
void GaugeProgressBar::restartAnimation()
{
    animation->stop();
    animation->start();
}

void GaugeProgressBar::enterEvent(QEvent *)
{
    hover = true;
    restartAnimation();
}

void GaugeProgressBar::leaveEvent(QEvent *)
{
    hover = false;
    restartAnimation();
}

// Drawn in a 200 x 200 logical square centred on the widget.
void GaugeProgressBar::paintEvent(QPaintEvent *)
{
    const int side = qMin(width(), height());
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.translate(width() / 2, height() / 2);
    painter.scale(side / 200.0, side / 200.0);

    drawBackground(&painter);
    drawRing(&painter);
    drawCoverCircle(&painter);
    drawCircle(&painter);
    drawPointer(&painter);
    drawValue(&painter);
}

void GaugeProgressBar::drawBackground(QPainter *painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(bgColor);
    painter->drawEllipse(-99, -99, 198, 198);
    painter->restore();
}

// Qt's pies start at three o'clock and run counter-clockwise in 1/16 degree; the
// filled part begins startAngle clockwise from straight down and runs clockwise.
void GaugeProgressBar::drawRing(QPainter *painter)
{
    const QRect rect(-95, -95, 190, 190);
    const int g = sweep();
    const double c = filledDegrees();
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(progressColor);
    painter->drawPie(rect, int((270 - startAngle - c) * 16), int(c * 16));
    painter->setBrush(progressBgColor);
    painter->drawPie(rect, int((270 - startAngle - c - (g - c)) * 16), int((g - c) * 16));
    painter->restore();
}

void GaugeProgressBar::drawCoverCircle(QPainter *painter)
{
    const int r = radiusCoverCircle;
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(bgColor);
    painter->drawEllipse(-r, -r, 2 * r, 2 * r);
    painter->restore();
}

void GaugeProgressBar::drawCircle(QPainter *painter)
{
    const int r = radiusCircle;
    QLinearGradient gradient(0, -r, 0, r);
    gradient.setColorAt(0, circleColorStart);
    gradient.setColorAt(1, circleColorEnd);
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawEllipse(-r, -r, 2 * r, 2 * r);
    painter->restore();
}

void GaugeProgressBar::drawPointer(QPainter *painter)
{
    if (!showPointer)
        return;
    const int r = radiusCircle;
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(progressColor);
    painter->rotate(startAngle);
    painter->rotate(filledDegrees());
    switch (pointerStyle) {
    case PointerStyle_Circle:
        painter->drawEllipse(-15, r - 45, 30, 30);
        break;
    case PointerStyle_Indicator:
        drawPointerIndicator(painter, false);
        break;
    case PointerStyle_IndicatorR:
        drawPointerIndicator(painter, true);
        break;
    case PointerStyle_Triangle: {
        const QPolygon triangle({ QPoint(-10, r - 25), QPoint(10, r - 25), QPoint(0, r - 5) });
        painter->drawConvexPolygon(triangle);
        break;
    }
    }
    painter->restore();
}

// A needle from the centre towards the scale with a dot over its root; the R form
// outlines the needle and draws a round-capped line along it.
void GaugeProgressBar::drawPointerIndicator(QPainter *painter, bool withLine)
{
    const int a = radiusCircle - 15;
    if (withLine)
        painter->setPen(progressColor);
    const QPolygon needle({ QPoint(-8, 0), QPoint(8, 0), QPoint(0, a) });
    painter->drawConvexPolygon(needle);
    if (withLine) {
        QPen pen = painter->pen();
        pen.setCapStyle(Qt::RoundCap);
        pen.setWidth(4);
        painter->setPen(pen);
        painter->drawLine(0, 0, 0, a);
    }
    const int dot = a / 4;
    painter->drawEllipse(-dot, -dot, 2 * dot, 2 * dot);
}

void GaugeProgressBar::drawValue(QPainter *painter)
{
    if (!showValue)
        return;
    QFont font;
    font.setPixelSize(showPointer ? 50 : 85);
    font.setWeight(QFont::Bold);
    painter->save();
    painter->setPen(textColor);
    painter->setFont(font);
    const QString text = QStringLiteral("%1").arg(value, 0, 'f', precision, QLatin1Char(' '));
    painter->drawText(QRectF(-100, -100, 200, 200), Qt::AlignCenter, text);
    painter->restore();
}
