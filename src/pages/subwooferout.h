#pragma once

#include <QByteArray>
#include <QWidget>

class HSlider;
class MyLineEdit;
class QSignalMapper;

namespace Ui {
class SubwooferOut;
}

// The page of the subwoofer output: its low and high cut, which are also the chart's
// crossover handles, its volume and microphone volume, and its phase.
class SubwooferOut : public QWidget
{
    Q_OBJECT
public:
    explicit SubwooferOut(QWidget *parent = nullptr);
    ~SubwooferOut() override;

    // Set by the tab while it moves a cut slider after a drag on the chart.
    bool chartUpdate = false;

    void refresh();
    void retranslate();
    MyLineEdit *editAt(int row) const;
    HSlider *sliderAt(int row) const;

signals:
    void CommunicationWrite(QByteArray expected, QByteArray frame);

private slots:
    void Edit_slot(int num);
    void Slider_slot(int num);
    void OnOffCheckedChanged_slot(bool checked);

private:
    void showRow(int row);
    void moveHandle(int row);

    Ui::SubwooferOut *ui;
    QSignalMapper *sliderMapper;
    QSignalMapper *editMapper;
    bool settingSlider = false;
    bool refreshing = false;
};
