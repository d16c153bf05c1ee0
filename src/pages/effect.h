#pragma once

#include <QByteArray>
#include <QWidget>

class HSlider;
class MyLineEdit;
class QSignalMapper;
class QStackedLayout;
class mode_effect1;
class mode_effect2;

namespace Ui {
class Effect;
}

// The page of the effect: the effect mode with the parameter page of that mode, and
// the effect's low and high cut, which are also the chart's crossover handles. The
// reverb's cuts are kept but hidden.
class Effect : public QWidget
{
    Q_OBJECT
public:
    explicit Effect(QWidget *parent = nullptr);
    ~Effect() override;

    // Also set by the tab while it moves a cut slider after a drag on the chart.
    bool settingSlider = false;

    void refresh();
    void retranslate();
    MyLineEdit *editAt(int row) const;
    HSlider *sliderAt(int row) const;

signals:
    void CommunicationWrite(QByteArray expected, QByteArray frame);

private slots:
    void button_mode_slot(int num);
    void Edit_slot(int num);
    void Slider_slot(int num);

private:
    bool readRow(int row, int *value) const;
    void showRow(int row);
    void moveHandle(int row);
    void showModeButtons();

    Ui::Effect *ui;
    QStackedLayout *modeStack;
    mode_effect1 *modePage1;
    mode_effect2 *modePage2;
    QSignalMapper *modeMapper;
    QSignalMapper *sliderMapper;
    QSignalMapper *editMapper;
    bool refreshing = false;
};
