#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QWidget>

class HSlider;
class QLabel;
class QSignalMapper;

// The design the two effect mode pages share: a column of sliders, each setting one
// entry of the mode's store array (sent as module 4, parameter firstParameter + row)
// with a label that shows the value in the unit's terms.
class EffectModePage : public QWidget
{
    Q_OBJECT
public:
    // How a row's value label shows its value.
    enum ValueText { PlainValue, EchoDelay, TripleMs, TenthsSeconds, Milliseconds };

    void refresh();
    HSlider *sliderAt(int row) const;
    QLabel *valueLabelAt(int row) const;
    void disableAll();

    // Echo delay in milliseconds of slider values 0..15; other values unchanged.
    static int echoDelayMs(int value);
    static QString valueText(ValueText kind, int value);

signals:
    void CommunicationWrite(QByteArray expected, QByteArray frame);

private slots:
    void Slider_slot(int num);

protected:
    struct Row
    {
        HSlider *slider;
        QLabel *value;
        ValueText text;
    };

    EffectModePage(int *store, int firstParameter, QWidget *parent);
    // Called by the subclass once its form is set up.
    void setRows(const QVector<Row> &rows);

private:
    void showValue(int row);

    QVector<Row> rows;
    int *store;
    int firstParameter;
    QSignalMapper *sliderMapper;
    bool refreshing = false;
};
