#pragma once

#include <QPixmap>
#include <QString>
#include <QVariant>
#include <QWidget>

class QVariantAnimation;

// A picture with a caption below it. The picture rests 25 px smaller than its own size,
// grows to its own size in 200 ms when the mouse enters and shrinks back when it leaves.
class AnimationButton : public QWidget
{
    Q_OBJECT
public:
    explicit AnimationButton(QWidget *parent = nullptr);

public slots:
    void setText(QString text);
    void setImage(QString image);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void enterImageChanged(QVariant index);
    void leaveImageChanged(QVariant index);

private:
    QVariantAnimation *createAnimation();

    int targetWidth = 0;
    int targetHeight = 0;
    int normalWidth = 0;
    int normalHeight = 0;
    QVariantAnimation *enterAnimation;
    QVariantAnimation *leaveAnimation;
    int imageWidth = 0;
    int imageHeight = 0;
    QString text;
    QString image;
    QPixmap pixmap;
};
