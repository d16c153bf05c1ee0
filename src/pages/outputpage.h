#pragma once

#include <QByteArray>
#include <QVector>
#include <QWidget>

class HSlider;
class MyLineEdit;
class QSignalMapper;
class SwitchButton;

// The design the centre and surround output pages share: rows of edit and slider,
// each setting one store global sent as one parameter of the page's module, and a
// switch that feeds the effect into the output.
class OutputPage : public QWidget
{
    Q_OBJECT
public:
    void refresh();
    MyLineEdit *editAt(int row) const;
    HSlider *sliderAt(int row) const;

signals:
    void CommunicationWrite(QByteArray expected, QByteArray frame);

private slots:
    void Edit_slot(int num);
    void Slider_slot(int num);
    void OnOffCheckedChanged_slot(bool checked);

protected:
    struct Row
    {
        MyLineEdit *edit;
        HSlider *slider;
        int *global;
        int parameter;
    };

    OutputPage(int module, int *effectIn, QWidget *parent);
    // Called by the subclass once its form is set up.
    void setControls(const QVector<Row> &rows, SwitchButton *onOff);

private:
    QVector<Row> rows;
    int module;
    int *effectIn;
    SwitchButton *onOff = nullptr;
    QSignalMapper *sliderMapper = nullptr;
    QSignalMapper *editMapper = nullptr;
    bool settingSlider = false;
    bool refreshing = false;
};
