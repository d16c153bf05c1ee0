#pragma once

#include <QByteArray>
#include <QWidget>

class HSlider;
class MyLineEdit;
class QSignalMapper;

namespace Ui {
class surround;
}

// The page of the surround output: how much music and microphone go to it, its
// volume, and whether the effect goes to it.
class surround : public QWidget
{
    Q_OBJECT
public:
    explicit surround(QWidget *parent = nullptr);
    ~surround() override;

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
    Ui::surround *ui;
    QSignalMapper *sliderMapper;
    QSignalMapper *editMapper;
    bool settingSlider = false;
    bool refreshing = false;
};
