#include "widgets/switchbutton.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {
constexpr int tickInterval = 5;
}

SwitchButton::SwitchButton(QWidget *parent)
    : QWidget(parent)
    , step(stepForWidth())
    , timer(new QTimer(this))
{
    timer->setInterval(tickInterval);
    connect(timer, &QTimer::timeout, this, &SwitchButton::updateValue);
    setFont(QFont(QStringLiteral("Microsoft Yahei"), 10, QFont::Bold, false));
    update();
}

// A fiftieth of the width per tick, but at least one pixel: a switch narrower than
// 50 px would otherwise never reach its end and its timer would run for ever.
int SwitchButton::stepForWidth() const
{
    return qMax(1, width() / 50);
}

// Where the knob rests for the current state. The picture style has no knob, so its
// on position is not computed and the previous one stays.
int SwitchButton::endPosition(int previous) const
{
    if (!checked)
        return 0;
    switch (buttonStyle) {
    case RoundedRect:
        return width() - width() / 2;
    case Capsule:
        return width() - height();
    case InsetTrack:
        return width() - height() + space;
    case ImagePair:
        break;
    }
    return previous;
}

void SwitchButton::startSliding()
{
    step = stepForWidth();
    endX = endPosition(endX);
    timer->start();
}

void SwitchButton::mousePressEvent(QMouseEvent *)
{
    checked = !checked;
    emit checkedChanged(checked);
    startSliding();
}

// Until ChangeBug() the knob does not slide: a form's first refresh puts it at the end
// of the new state at once. That refresh can come after the switch was first shown (a
// tab refreshes its page when it is chosen), when no resize follows to move it there.
void SwitchButton::setChecked(bool checked)
{
    if (this->checked == checked)
        return;
    this->checked = checked;
    if (animateOnSet)
        startSliding();
    else
        placeKnob();
}

// The knob rests at the end of the state for the current size; a slide under way ends
// there too, not at an end computed for the old size.
void SwitchButton::placeKnob()
{
    step = stepForWidth();
    endX = endPosition(endX);
    startX = endX;
    update();
}

void SwitchButton::updateValue()
{
    if (checked && startX < endX) {
        startX += step;
    } else if (!checked && startX > endX) {
        startX -= step;
    } else {
        startX = endX;
        timer->stop();
    }
    update();
}

void SwitchButton::resizeEvent(QResizeEvent *)
{
    placeKnob();
}

void SwitchButton::setButtonStyle(ButtonStyle buttonStyle)
{
    this->buttonStyle = buttonStyle;
    update();
}

void SwitchButton::setBgColor(QColor bgColorOff, QColor bgColorOn)
{
    this->bgColorOff = bgColorOff;
    this->bgColorOn = bgColorOn;
    update();
}

void SwitchButton::setSliderColor(QColor sliderColorOff, QColor sliderColorOn)
{
    this->sliderColorOff = sliderColorOff;
    this->sliderColorOn = sliderColorOn;
    update();
}

void SwitchButton::setTextColor(QColor textColorOff, QColor textColorOn)
{
    this->textColorOff = textColorOff;
    this->textColorOn = textColorOn;
    update();
}

void SwitchButton::setText(QString textOff, QString textOn)
{
    this->textOff = textOff;
    this->textOn = textOn;
    update();
}

void SwitchButton::setImage(QString imageOff, QString imageOn)
{
    this->imageOff = imageOff;
    this->imageOn = imageOn;
    update();
}

void SwitchButton::setSpace(int space)
{
    this->space = space;
    update();
}

void SwitchButton::setRectRadius(int rectRadius)
{
    this->rectRadius = rectRadius;
    update();
}

void SwitchButton::ChangeBug()
{
    animateOnSet = true;
}

void SwitchButton::setFontSize(QFont font)
{
    setFont(font);
    update();
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (buttonStyle == ImagePair) {
        drawImage(&painter);
        return;
    }
    drawTrack(&painter);
    drawKnob(&painter);
    drawText(&painter);
}

void SwitchButton::drawTrack(QPainter *painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(checked ? bgColorOn : bgColorOff);
    const int w = width();
    const int h = height();
    switch (buttonStyle) {
    case RoundedRect:
        painter->drawRoundedRect(QRect(0, 0, w, h), rectRadius, rectRadius);
        break;
    case Capsule: {
        const int r = h / 2;
        QPainterPath path;
        path.moveTo(r, 0);
        path.arcTo(QRectF(0, 0, h, h), 90, 180);
        path.lineTo(w - r, h);
        path.arcTo(QRectF(w - h, 0, h, h), 270, 180);
        path.lineTo(r, 0);
        painter->drawPath(path);
        break;
    }
    case InsetTrack:
        painter->drawRoundedRect(QRect(space, space, w - 2 * space, h - 2 * space), rectRadius, rectRadius);
        break;
    case ImagePair:
        break;
    }
    painter->restore();
}

void SwitchButton::drawKnob(QPainter *painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(checked ? sliderColorOn : sliderColorOff);
    const int w = width();
    const int h = height();
    switch (buttonStyle) {
    case RoundedRect:
        painter->drawRoundedRect(QRect(startX + space, space, w / 2 - 2 * space, h - 2 * space),
                                 rectRadius, rectRadius);
        break;
    case Capsule:
        painter->drawEllipse(QRect(startX + space, space, h - 2 * space, h - 2 * space));
        break;
    case InsetTrack:
        // Taller than the inset track, so the knob stands out above and below it.
        painter->drawEllipse(QRect(startX, space / 2, h - space, h - space));
        break;
    case ImagePair:
        break;
    }
    painter->restore();
}

// The label sits on the side the knob has left: left when on, right when off.
void SwitchButton::drawText(QPainter *painter)
{
    painter->save();
    const int w = width();
    const int h = height();
    if (checked) {
        painter->setPen(textColorOn);
        painter->drawText(QRect(0, 0, w / 2 + 2 * space, h), Qt::AlignCenter, textOn);
    } else {
        painter->setPen(textColorOff);
        painter->drawText(QRect(w / 2, 0, w / 2 - space, h), Qt::AlignCenter, textOff);
    }
    painter->restore();
}

void SwitchButton::drawImage(QPainter *painter)
{
    const QPixmap picture(checked ? imageOn : imageOff);
    if (picture.isNull())
        return;
    const int x = (width() - 1) / 2 - picture.width() / 2;
    const int y = (height() - 1) / 2 - picture.height() / 2;
    painter->drawPixmap(x, y, picture);
}
