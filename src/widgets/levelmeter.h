#pragma once

#include "widgets/meterpainting.h"

#include <QColor>
#include <QList>
#include <QWidget>

// What the single and the stereo level meter share: the range, the two levels held
// within it, the colours and the painting in a logical 100 x 540 window. A meter
// says only where its bars and captions stand.
class LevelMeter : public QWidget
{
    Q_OBJECT
public:
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    double getLeftValue() const { return leftValue; }
    double getRightValue() const { return rightValue; }
    double getMinValue() const { return minValue; }
    double getMaxValue() const { return maxValue; }

signals:
    void valueLChanged(double);
    void valueRChanged(double);

public slots:
    void setColorBg(QColor);
    void setColorValue(QColor);
    void setColorHigh(QColor);
    void setColorLow(QColor);
    void setValueDim(int);
    void setLeftValue(double);
    void setRightValue(double);
    void setMinValue(double);
    void setMaxValue(double);

protected:
    LevelMeter(int valueDim, QWidget *parent);

    void paintEvent(QPaintEvent *event) override;
    // The captions below the bars, in the logical window.
    virtual QList<MeterPainting::Caption> captions() const = 0;
    // The bars with the levels they show, in the logical window.
    virtual QList<MeterPainting::Bar> bars() const = 0;

private:
    double clamped(double value) const;

    double leftValue = 0;
    double rightValue = 0;
    double minValue = 0;
    double maxValue = 100.0;
    int valueDim;
    QColor colorBg { 60, 60, 60 };
    QColor colorValue { 255, 255, 255 };
    QColor colorHigh { 255, 0, 0 };
    QColor colorLow { 80, 255, 0 };
    QColor labelColor { 210, 210, 210 };
};
