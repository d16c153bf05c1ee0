#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A painted stereo level meter: a left and a right gradient bar labelled "L" and "R",
// each masked from the top down to its level and lined like a column of lamps.
// Levels are held within the range.
class Vumeter : public QWidget
{
    Q_OBJECT
public:
    explicit Vumeter(QWidget *parent = nullptr);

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
    void paintEvent(QPaintEvent *event) override;

private:
    double leftValue = 0;
    double rightValue = 0;
    double minValue = 0;
    double maxValue = 100.0;
    int valueDim = 12;
    QColor colorBg { 60, 60, 60 };
    QColor colorValue { 255, 255, 255 };
    QColor colorHigh { 255, 0, 0 };
    QColor colorLow { 80, 255, 0 };
    QColor labelColor { 210, 210, 210 };
};
