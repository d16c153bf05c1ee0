#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A painted vertical level meter: one gradient bar, red at the top and green at the
// bottom, masked from the top down to the level and lined like a column of lamps,
// with a caption below it. Levels are held within the range.
class OneVumeter : public QWidget
{
    Q_OBJECT
public:
    explicit OneVumeter(QWidget *parent = nullptr);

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
    void setText(QString);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double leftValue = 0;
    double rightValue = 0;
    double minValue = 0;
    double maxValue = 100.0;
    int valueDim = 15;
    QColor colorBg { 60, 60, 60 };
    QColor colorValue { 255, 255, 255 };
    QColor colorHigh { 255, 0, 0 };
    QColor colorLow { 80, 255, 0 };
    QColor labelColor { 210, 210, 210 };
    QString text = QStringLiteral("Text");
};
