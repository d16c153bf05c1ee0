/*
 * Paints a two-state switch from its settings, the state and the knob offset startX. A press flips
 * the state, emits checkedChanged and starts the timer, whose ticks move startX towards endX. A
 * resize ends any slide at once by putting the knob on its end.
 */
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QTimer;

// A painted on/off switch: a track with a knob that slides to the side of the state,
// and a label on the free side. A press toggles it and reports the new state.
class SwitchButton : public QWidget
{
    Q_OBJECT
public:
    enum ButtonStyle {
        RoundedRect = 0,
        Capsule = 1,
        InsetTrack = 2,
        ImagePair = 3,
    };
    Q_ENUM(ButtonStyle)

    explicit SwitchButton(QWidget *parent = nullptr);

    bool isChecked() const { return checked; }

signals:
    void checkedChanged(bool checked);

public slots:
    // Emits nothing, so a listener of checkedChanged may call it without a loop.
    void setChecked(bool checked);
    void setButtonStyle(ButtonStyle buttonStyle);
    void setBgColor(QColor bgColorOff, QColor bgColorOn);
    void setSliderColor(QColor sliderColorOff, QColor sliderColorOn);
    void setTextColor(QColor textColorOff, QColor textColorOn);
    void setText(QString textOff, QString textOn);
    void setImage(QString imageOff, QString imageOn);
    void setSpace(int space);
    void setRectRadius(int rectRadius);
    void ChangeBug();
    void setFontSize(QFont font);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    // A step can pass the end; the next tick then puts the knob on it and stops the timer. A 130 x
    // 25 Capsule switched on moves by 2 towards 105, reaches 106 and returns to 105.
    void updateValue();

private:
    int stepForWidth() const;
    int endPosition(int previous) const;
    void startSliding();
    void placeKnob();
    void drawTrack(QPainter *painter);
    void drawKnob(QPainter *painter);
    void drawText(QPainter *painter);
    void drawImage(QPainter *painter);

    bool checked = false;
    ButtonStyle buttonStyle = RoundedRect;
    QColor bgColorOff { 190, 190, 190 };
    QColor bgColorOn { 209, 233, 255 };
    QColor sliderColorOff { 80, 80, 80 };
    QColor sliderColorOn { 100, 184, 255 };
    QColor textColorOff { 255, 255, 255 };
    QColor textColorOn { 10, 10, 10 };
    QString textOff;
    QString textOn;
    // Loaded when painting; a path that gives no picture leaves an ImagePair switch empty.
    QString imageOff = QStringLiteral(":/image/btncheckoff1.png");
    QString imageOn = QStringLiteral(":/image/btncheckon1.png");
    int space = 2;
    int rectRadius = 5;
    int step;
    int startX = 0;
    int endX = 0;
    QTimer *timer;
    bool animateOnSet = false;
};
