#pragma once

#include <QByteArray>
#include <QWidget>

class HSlider;
class MyLineEdit;
class QSignalMapper;

namespace Ui {
class CentreOut;
}

// The page of the centre output: how much music and microphone go to it, and whether
// the effect does.
class CentreOut : public QWidget
{
    Q_OBJECT
public:
    explicit CentreOut(QWidget *parent = nullptr);
    ~CentreOut() override;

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
    Ui::CentreOut *ui;
    QSignalMapper *sliderMapper;
    QSignalMapper *editMapper;
    bool settingSlider = false;
    bool refreshing = false;
};
