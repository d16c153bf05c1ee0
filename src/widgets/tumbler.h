#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPainter;

// A painted roller for choosing one text from a list: the current item large in the
// middle third, its neighbours smaller in the outer thirds. The items follow a drag
// and the roller advances one item for each third of its length dragged; a click on
// an outer third steps by one, and so does each notch of the wheel. Vertical unless
// set horizontal.
class Tumbler : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int currentIndex READ getCurrentIndex WRITE setCurrentIndex)
    Q_PROPERTY(QString currentValue READ getCurrentValue WRITE setCurrentValue)
    Q_PROPERTY(bool horizontal READ getHorizontal WRITE setHorizontal)
    Q_PROPERTY(bool clickEnable READ getClickEnable WRITE setClickEnable)
    Q_PROPERTY(QColor foreground READ getForeground WRITE setForeground)
    Q_PROPERTY(QColor background READ getBackground WRITE setBackground)
    Q_PROPERTY(QColor lineColor READ getLineColor WRITE setLineColor)
    Q_PROPERTY(QColor textColor READ getTextColor WRITE setTextColor)

public:
    explicit Tumbler(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int getCurrentIndex() const { return currentIndex; }
    QString getCurrentValue() const { return currentValue; }
    bool getHorizontal() const { return horizontal; }
    bool getClickEnable() const { return clickEnable; }
    QColor getForeground() const { return foreground; }
    QColor getBackground() const { return background; }
    QColor getLineColor() const { return lineColor; }
    QColor getTextColor() const { return textColor; }

signals:
    void clicked();
    void currentIndexChanged(int currentIndex);
    void currentValueChanged(QString currentValue);

public slots:
    void setListValue(const QStringList &listValue);
    void setCurrentIndex(int currentIndex);
    void setCurrentValue(const QString &currentValue);
    void setHorizontal(bool horizontal);
    void setClickEnable(bool clickEnable);
    void setForeground(const QColor &foreground);
    void setBackground(const QColor &background);
    void setLineColor(const QColor &lineColor);
    void setTextColor(const QColor &textColor);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int axisPosition(const QMouseEvent *event) const;
    int extent() const;
    int step() const;
    QFont itemFont(int displacement) const;
    int leadingEdge(const QString &text, int displacement) const;
    void settleOffset();
    void reportDragIndex();
    void clickOuterThird(int position);
    void snap();
    void drawLines(QPainter *painter);
    void drawItem(QPainter *painter, const QString &text, int displacement, const QColor &color);

    QStringList listValue;
    int currentIndex = 0;
    QString currentValue;
    bool horizontal = false;
    bool clickEnable = true;
    QColor foreground { 140, 140, 140 };
    QColor background { 40, 40, 40 };
    QColor lineColor { 46, 142, 180, 200 };
    QColor textColor { 255, 255, 255 };
    int percent = 3;
    int offset = 0;
    bool pressed = false;
    int pressedPos = 0;
    int currentPos = 0;
    // The index a drag reported last. Kept per roller, so what one roller reports
    // never depends on drags made on another.
    int lastEmittedIndex = -1;
    // Whether the items followed the pointer since the press. The drag shifts the
    // reference position by whole steps, so a release there after a drag is no click.
    bool dragged = false;
};
