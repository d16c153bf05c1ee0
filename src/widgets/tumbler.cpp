#include "widgets/tumbler.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

Tumbler::Tumbler(QWidget *parent)
    : QWidget(parent)
{
    for (int i = 1; i <= 12; ++i)
        listValue << QString::number(i);
    currentValue = listValue.first();
    setFont(QFont(QStringLiteral("Arial"), 8));
}

QSize Tumbler::sizeHint() const
{
    return QSize(50, 150);
}

QSize Tumbler::minimumSizeHint() const
{
    return QSize(10, 10);
}

void Tumbler::setListValue(const QStringList &listValue)
{
    if (listValue.isEmpty())
        return;
    this->listValue = listValue;
    setCurrentIndex(0);
    setCurrentValue(listValue.first());
    update();
}

// An index the list has no item for is ignored, at either end.
void Tumbler::setCurrentIndex(int currentIndex)
{
    if (currentIndex < 0 || currentIndex >= listValue.count() || currentIndex == this->currentIndex)
        return;
    this->currentIndex = currentIndex;
    currentValue = listValue.at(currentIndex);
    emit currentIndexChanged(currentIndex);
    emit currentValueChanged(currentValue);
    update();
}

void Tumbler::setCurrentValue(const QString &currentValue)
{
    if (!listValue.contains(currentValue) || currentValue == this->currentValue)
        return;
    this->currentValue = currentValue;
    currentIndex = listValue.indexOf(currentValue);
    emit currentIndexChanged(currentIndex);
    emit currentValueChanged(currentValue);
    update();
}

void Tumbler::setHorizontal(bool horizontal)
{
    if (horizontal == this->horizontal)
        return;
    this->horizontal = horizontal;
    update();
}

void Tumbler::setClickEnable(bool clickEnable)
{
    if (clickEnable == this->clickEnable)
        return;
    this->clickEnable = clickEnable;
    update();
}

void Tumbler::setForeground(const QColor &foreground)
{
    if (foreground == this->foreground)
        return;
    this->foreground = foreground;
    update();
}

void Tumbler::setBackground(const QColor &background)
{
    if (background == this->background)
        return;
    this->background = background;
    update();
}

void Tumbler::setLineColor(const QColor &lineColor)
{
    if (lineColor == this->lineColor)
        return;
    this->lineColor = lineColor;
    update();
}

void Tumbler::setTextColor(const QColor &textColor)
{
    if (textColor == this->textColor)
        return;
    this->textColor = textColor;
    update();
}

int Tumbler::axisPosition(const QMouseEvent *event) const
{
    return horizontal ? event->pos().x() : event->pos().y();
}

int Tumbler::extent() const
{
    return horizontal ? width() : height();
}

int Tumbler::step() const
{
    return extent() / percent;
}

void Tumbler::mousePressEvent(QMouseEvent *event)
{
    pressed = true;
    dragged = false;
    pressedPos = axisPosition(event);
}

// The items follow the pointer by at most one step either way; settleOffset turns a
// whole step into the next or previous item. The roller cannot be dragged past its
// first or last item.
void Tumbler::mouseMoveEvent(QMouseEvent *event)
{
    if (listValue.count() < 2 || !pressed)
        return;
    const int position = axisPosition(event);
    const int idx = listValue.indexOf(currentValue);
    if (idx == 0 && position >= pressedPos)
        return;
    if (idx == listValue.count() - 1 && position <= pressedPos)
        return;
    offset = qBound((-extent()) / percent, position - pressedPos, step());
    dragged = true;
    reportDragIndex();
    update();
}

void Tumbler::mouseReleaseEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    pressed = false;
    if (listValue.count() < 2)
        return;
    if (dragged) {
        // The last move may have completed a step that no later move reported.
        settleOffset();
        reportDragIndex();
    }
    const int position = axisPosition(event);
    if (clickEnable && !dragged && position == pressedPos)
        clickOuterThird(position);
    snap();
    update();
}

void Tumbler::clickOuterThird(int position)
{
    const int length = extent();
    if (position <= length / 3) {
        if (currentIndex > 0)
            setCurrentIndex(currentIndex - 1);
        emit clicked();
    } else if (position >= 2 * length / 3) {
        if (currentIndex < listValue.count() - 1)
            setCurrentIndex(currentIndex + 1);
        emit clicked();
    }
}

// An item dragged up past the middle gives way to the next one, one dragged down to
// the middle to the previous one. The edge is measured for the displacement the
// release sees, which may be newer than the last paint. Any other displacement is
// dropped, so the items never rest off centre after a release.
void Tumbler::snap()
{
    const int half = extent() / 2;
    currentPos = leadingEdge(currentValue, offset);
    if (offset < 0 && currentPos <= half) {
        offset = 0;
        if (currentIndex < listValue.count() - 1)
            setCurrentIndex(currentIndex + 1);
    } else if (offset >= 0 && currentPos >= half) {
        offset = 0;
        if (currentIndex > 0)
            setCurrentIndex(currentIndex - 1);
    } else {
        offset = 0;
    }
}

void Tumbler::reportDragIndex()
{
    const int idx = listValue.indexOf(currentValue);
    if (idx == lastEmittedIndex)
        return;
    emit currentIndexChanged(idx);
    emit currentValueChanged(listValue.at(idx));
    lastEmittedIndex = idx;
}

// A displacement of a whole step becomes the neighbouring item, and the reference
// position moves with it so the drag goes on from there.
void Tumbler::settleOffset()
{
    int idx = listValue.indexOf(currentValue);
    const int oneStep = step();
    if (offset >= oneStep && idx > 0) {
        pressedPos += oneStep;
        offset -= oneStep;
        --idx;
    }
    if (offset <= (-extent()) / percent && idx < listValue.count() - 1) {
        pressedPos -= oneStep;
        offset += oneStep;
        ++idx;
    }
    currentIndex = idx;
    currentValue = listValue.at(idx);
}

void Tumbler::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    if (qAbs(delta.x()) > qAbs(delta.y())) {
        event->ignore();
        return;
    }
    const int steps = delta.y() / 120;
    const int target = currentIndex - steps;
    if (steps > 0)
        setCurrentIndex(qMax(target, 0));
    else
        setCurrentIndex(qMin(target, listValue.count() - 1));
}

// Items shrink as they move away from the middle. At least one pixel: Qt refuses a
// pixel size of 0, which a very small roller would ask for.
QFont Tumbler::itemFont(int displacement) const
{
    QFont font;
    font.setPixelSize(qMax(1, (extent() - qAbs(displacement)) / 8));
    return font;
}

// The top (or left) edge of an item's text rectangle at this displacement.
int Tumbler::leadingEdge(const QString &text, int displacement) const
{
    const QFontMetrics metrics(itemFont(displacement), this);
    if (horizontal)
        return displacement + width() / 2 - metrics.horizontalAdvance(text) / 2;
    return displacement + height() / 2 - metrics.height() / 2;
}

void Tumbler::paintEvent(QPaintEvent *)
{
    if (listValue.count() < 2)
        return;
    settleOffset();
    const int idx = currentIndex;

    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRect(rect());
    drawLines(&painter);

    drawItem(&painter, currentValue, offset, textColor);
    currentPos = leadingEdge(currentValue, offset);
    if (idx > 0)
        drawItem(&painter, listValue.at(idx - 1), offset - step(), foreground);
    if (idx < listValue.count() - 1)
        drawItem(&painter, listValue.at(idx + 1), offset + step(), foreground);
}

void Tumbler::drawLines(QPainter *painter)
{
    painter->save();
    painter->setBrush(Qt::NoBrush);
    QPen pen(lineColor, 3);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    const int w = width();
    const int h = height();
    if (horizontal) {
        painter->drawLine(w / 3, 10, w / 3, h - 10);
        painter->drawLine(2 * (w / 3), 10, 2 * (w / 3), h - 10);
    } else {
        painter->drawLine(10, h / 3, w - 10, h / 3);
        painter->drawLine(10, 2 * (h / 3), w - 10, 2 * (h / 3));
    }
    painter->restore();
}

void Tumbler::drawItem(QPainter *painter, const QString &text, int displacement, const QColor &color)
{
    const QFont font = itemFont(displacement);
    const QFontMetrics metrics(font, this);
    const int edge = leadingEdge(text, displacement);
    const QRect rect = horizontal
        ? QRect(edge, 0, metrics.horizontalAdvance(text), height())
        : QRect(0, edge, width(), metrics.height());
    painter->save();
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(rect, Qt::AlignCenter, text);
    painter->restore();
}
