#include "widgets/animationbutton.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int growth = 25;        // pixels the picture gains while hovered
constexpr int growthSteps = 5;    // the animations count 0..5, 5 px each
constexpr int animationTime = 200;
constexpr int captionHeight = 20;
constexpr int pictureLift = 10;   // the picture sits above the centre, over the caption
} // namespace

AnimationButton::AnimationButton(QWidget *parent)
    : QWidget(parent)
    , enterAnimation(createAnimation())
    , leaveAnimation(createAnimation())
{
    connect(enterAnimation, &QVariantAnimation::valueChanged, this, &AnimationButton::enterImageChanged);
    connect(leaveAnimation, &QVariantAnimation::valueChanged, this, &AnimationButton::leaveImageChanged);
}

// The animations drive no property: they are only timed sources of the values 0..5.
QVariantAnimation *AnimationButton::createAnimation()
{
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0);
    animation->setEndValue(growthSteps);
    animation->setDuration(animationTime);
    return animation;
}

void AnimationButton::setText(QString text)
{
    this->text = text;
    update();
}

// The picture is kept rather than reloaded at every repaint; the drawn result is the same.
void AnimationButton::setImage(QString image)
{
    this->image = image;
    pixmap = QPixmap(image);
    targetWidth = normalWidth = pixmap.width();
    targetHeight = normalHeight = pixmap.height();
    imageWidth = pixmap.width() - growth;
    imageHeight = pixmap.height() - growth;
    update();
}

void AnimationButton::enterEvent(QEvent *)
{
    targetWidth -= growth;
    targetHeight -= growth;
    enterAnimation->start();
}

void AnimationButton::leaveEvent(QEvent *)
{
    targetWidth = normalWidth;
    targetHeight = normalHeight;
    leaveAnimation->start();
}

void AnimationButton::enterImageChanged(QVariant index)
{
    const int i = index.toInt();
    imageWidth = targetWidth + growthSteps * i;
    imageHeight = targetHeight + growthSteps * i;
    update();
}

void AnimationButton::leaveImageChanged(QVariant index)
{
    const int i = index.toInt();
    imageWidth = targetWidth - growthSteps * i;
    imageHeight = targetHeight - growthSteps * i;
    update();
}

// Placed by the asked-for size, not by the size after the aspect-ratio fit.
void AnimationButton::paintEvent(QPaintEvent *)
{
    if (image.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!pixmap.isNull() && imageWidth > 0 && imageHeight > 0) {
        const QPixmap scaled = pixmap.scaled(imageWidth, imageHeight, Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation);
        const int x = (width() - 1) / 2 - imageWidth / 2;
        const int y = (height() - 1) / 2 - imageHeight / 2 - pictureLift;
        painter.drawPixmap(x, y, scaled);
    }
    painter.drawText(QRect(0, height() - captionHeight, width(), captionHeight), Qt::AlignCenter, text);
}
