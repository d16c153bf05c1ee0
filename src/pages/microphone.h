#pragma once

#include <QByteArray>
#include <QWidget>

class HSlider;
class MyLineEdit;
class QPushButton;
class QSignalMapper;

namespace Ui {
class Microphone;
}

// The page of the microphone channel: feedback suppression and the low cut, which is
// also the high-pass handle of the tab's chart. The H_Curve row is kept but hidden.
class Microphone : public QWidget
{
    Q_OBJECT
public:
    explicit Microphone(QWidget *parent = nullptr);
    ~Microphone() override;

    // Set by the tab while it moves the low-cut slider after a drag on the chart.
    bool chartUpdate = false;

    void refresh();
    void retranslate();
    QPushButton *feedbackButton(int index) const;
    MyLineEdit *editAt(int row) const;
    HSlider *sliderAt(int row) const;

signals:
    void CommunicationWrite(QByteArray expected, QByteArray frame);

private slots:
    void button_input_slot(int num);
    void Edit_slot(int num);
    void Slider_slot(int num);

private:
    void showRow(int row);
    void sendRow(int row);

    Ui::Microphone *ui;
    QSignalMapper *buttonMapper;
    QSignalMapper *sliderMapper;
    QSignalMapper *editMapper;
    bool settingSlider = false;
    bool refreshing = false;
};
